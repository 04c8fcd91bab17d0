#pragma once
// The simulated window server: a backend of the window-server library that keeps named cursor
// registrations, built-in numbered and core cursors, the cursor now shown with its seed, and
// the cursor scale, and records every call it receives.
//
// Constructing one installs it as the library's backend (the destructor uninstalls it), so
// the real exported entry points, found through dlopen/dlsym, reach it.
//
// Leaving entry points out: the library is linked into the process, so its entry points are
// always visible through the default search handle. A test therefore builds the runtime
// binding with resolver() instead of the process's dynamic linker: that resolver answers
// "not found" for an omitted name asked of the default handle and forwards everything else
// (library files opened explicitly, other names) to the real dynamic linker. Omit before the
// binding is built; it resolves once. Library files opened by path (test fixtures) keep all
// their names, so lookup order can be proven with real libraries.

#include "platform/cgs/symbol_resolver.h"
#include "platform/cgs/window_server_backend.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vd::sim {

class SimWindowServer final : public cgs::WindowServerBackend {
  public:
    // One call as it reached the window server. Fields a call does not take stay zero.
    struct Call {
        std::string entryPoint{}; // the exported name, e.g. "CoreCursorSet"
        std::int32_t connection = 0;
        std::string cursorName{};  // calls that name a cursor
        std::int32_t cursorID = 0; // calls that take a cursor number
        bool setGlobally = false;
        bool instantly = false;
        bool flag = false; // dock override, remove flag
        Size size{};
        Point hotSpot{};
        std::uint64_t frameCount = 0;
        double frameDuration = 0;
        std::size_t imageCount = 0;
        float scale = 0;
        std::int32_t result = 0; // the status returned; 0 for calls without one
    };

    enum class ShownKind { Registered, Core, SystemDefined };
    struct ShownCursor {
        ShownKind kind = ShownKind::Core;
        std::string name;    // Registered, SystemDefined
        std::int32_t id = 0; // Core, SystemDefined
        cgs::CursorFrames frames;
    };

    // What the two copy entry points put in their array.
    enum class ArrayOutcome { Normal, Empty, Null };

    SimWindowServer();
    ~SimWindowServer() override;
    SimWindowServer(const SimWindowServer&) = delete;
    SimWindowServer& operator=(const SimWindowServer&) = delete;

    // --- Steering ----------------------------------------------------------------------
    // Entry points are named as exported (cgs::entryPointNames); an unknown name throws
    // std::invalid_argument.
    void omit(const std::vector<std::string>& entryPoints);
    void omitAll();
    bool isOmitted(const std::string& entryPoint) const { return omitted_.count(entryPoint) > 0; }
    // The entry point fails with `code` and has no effect (0 clears). Entry points without a
    // status result fail by returning null or by leaving their seed untouched.
    void failWith(const std::string& entryPoint, std::int32_t code);
    // CGSCopyRegisteredCursorImages or CoreCursorCopyImages: on success hand back an empty
    // array or no array at all instead of the cursor's images.
    void setArrayOutcome(const std::string& entryPoint, ArrayOutcome outcome);
    // The byte count CGSGetGlobalCursorDataSize reports instead of the real one.
    std::optional<std::int32_t> reportedGlobalDataSize;

    // Resolver for the runtime binding that hides the omitted entry points (see above).
    const cgs::SymbolResolver& resolver() const { return resolver_; }

    // --- State (tests read and change it) -------------------------------------------------
    cgs::ConnectionID connection = 0x5a17;
    std::map<std::int32_t, std::string> systemCursorNames;      // numbered built-in cursors
    std::map<std::int32_t, cgs::CursorFrames> coreCursors;      // ids 0 to 44
    std::map<std::string, cgs::CursorFrames> builtInCursors;    // the server's own names
    std::map<std::string, cgs::CursorFrames> registeredCursors; // the connection's registrations
    ShownCursor shown;
    std::int32_t seed = 1;
    float scale = 1.0f;
    bool dockCursorOverride = false;
    int hideLevel = 0;

    // The frames a name stands for: the connection's registration, else the built-in one.
    std::optional<cgs::CursorFrames> cursorNamed(const std::string& name) const;
    // The built-in cursor pictures (deterministic pixels, RGBA premultiplied).
    static cgs::CursorFrames makeCoreCursor(std::int32_t id);

    // --- Observation ---------------------------------------------------------------------
    const std::vector<Call>& calls() const { return calls_; }
    std::vector<Call> callsTo(const std::string& entryPoint) const;
    std::vector<std::string> entryPointSequence() const;
    void clearCalls() { calls_.clear(); }

    // --- WindowServerBackend ---------------------------------------------------------------
    cgs::ConnectionID mainConnectionID() override;
    cgs::Status registerCursorWithImages(cgs::ConnectionID connection, const std::string& name,
                                         bool setGlobally, bool instantly, const cgs::CursorFrames& frames,
                                         std::int32_t& seed) override;
    cgs::Status registerCursorWithImage(cgs::ConnectionID connection, const std::string& name,
                                        bool setGlobally, bool instantly, const Image& image, Size size,
                                        Point hotSpot, std::int32_t& seed) override;
    cgs::Status copyRegisteredCursorImages(cgs::ConnectionID connection, const std::string& name,
                                           cgs::CursorCopy& copy) override;
    cgs::Status setRegisteredCursor(cgs::ConnectionID connection, const std::string& name,
                                    std::int32_t& seed) override;
    std::optional<Image> createRegisteredCursorImage(cgs::ConnectionID connection, const std::string& name,
                                                     Point& hotSpot) override;
    std::optional<std::string> cursorNameForSystemCursor(std::int32_t cursorID) override;
    void setDockCursorOverride(cgs::ConnectionID connection, bool enabled) override;
    cgs::Status setSystemDefinedCursor(cgs::ConnectionID connection, std::int32_t cursorID) override;
    void setSystemDefinedCursorWithSeed(cgs::ConnectionID connection, std::int32_t cursorID,
                                        std::int32_t& seed) override;
    cgs::Status showCursor(cgs::ConnectionID connection) override;
    cgs::Status hideCursor(cgs::ConnectionID connection) override;
    cgs::Status cursorScale(cgs::ConnectionID connection, float& scale) override;
    cgs::Status setCursorScale(cgs::ConnectionID connection, float scale) override;
    cgs::Status unregisterAllCursors(cgs::ConnectionID connection) override;
    cgs::Status setCoreCursor(cgs::ConnectionID connection, std::int32_t cursorID) override;
    cgs::Status setCoreCursorAndReturnSeed(cgs::ConnectionID connection, std::int32_t cursorID,
                                           std::int32_t& seed) override;
    cgs::Status copyCoreCursorImages(cgs::ConnectionID connection, std::int32_t cursorID,
                                     cgs::CursorCopy& copy) override;
    cgs::Status removeRegisteredCursor(cgs::ConnectionID connection, const std::string& name,
                                       bool flag) override;
    cgs::Status globalCursorDataSize(cgs::ConnectionID connection, std::int32_t& byteCount) override;
    cgs::Status globalCursorData(cgs::ConnectionID connection, cgs::GlobalCursorData& data) override;
    std::int32_t currentCursorSeed() override;

  private:
    class HidingResolver final : public cgs::SymbolResolver {
      public:
        explicit HidingResolver(const SimWindowServer& server) : server_(server) {}
        void* openLibrary(const std::string& path) const override;
        void* defaultHandle() const override;
        void* findSymbol(void* handle, const std::string& name) const override;

      private:
        const SimWindowServer& server_;
    };

    static void requireKnown(const std::string& entryPoint);
    // Records the call; returns the injected failure code, if any.
    std::int32_t begin(Call call);
    std::int32_t finish(std::int32_t result);
    std::int32_t checkConnection(cgs::ConnectionID connection) const;
    void show(ShownCursor cursor);
    cgs::Status copyOut(const std::string& entryPoint, const cgs::CursorFrames& frames,
                        cgs::CursorCopy& copy) const;
    const cgs::CursorFrames* shownFrames() const;

    std::set<std::string> omitted_;
    std::map<std::string, std::int32_t> failures_;
    std::map<std::string, ArrayOutcome> arrayOutcomes_;
    std::vector<Call> calls_;
    HidingResolver resolver_{*this};
    cgs::WindowServerBackend* previousBackend_ = nullptr;
};

} // namespace vd::sim
