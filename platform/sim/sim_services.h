/*
 * Declares simulated process, defaults, preferences, folders, log, input-event and input-source
 * services. Most state is public, so a test sets it beforehand and reads it afterwards, while the
 * overridden methods only read or record that state. SimSystemLog keeps its entries private behind
 * a mutex, and SimInputSources keeps its observer private.
 */
#pragma once
// The simulated host services: in memory, deterministic, steered by tests.

#include "platform/folders.h"
#include "platform/input_events.h"
#include "platform/input_sources.h"
#include "platform/process.h"
#include "platform/system_log.h"
#include "platform/user_defaults.h"

#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace vd::sim {

// Thrown by SimProcess::exit so that a test can see the status.
struct ExitRequested : std::runtime_error {
    // what() reads "exit " followed by the status, and the status is also kept as a number.
    explicit ExitRequested(int s) : std::runtime_error("exit " + std::to_string(s)), status(s) {}
    int status;
};

class SimProcess final : public Process {
public:
    struct Launch {
        std::string executable;
        std::vector<std::string> arguments;
        Environment environment;
    };

    const Environment& environment() const override { return environment_; }
    const std::vector<std::string>& arguments() const override { return arguments_; }
    // Only descriptors 0 to 2 can be terminals, and all three start as false. Any other descriptor
    // answers false.
    bool isTerminal(int fd) const override { return fd >= 0 && fd < 3 && terminals_[fd]; }
    bool launchDetached(const std::string& executable, const std::vector<std::string>& arguments,
                        const Environment& environment) override;
    // Throwing satisfies [[noreturn]]. Code after exit never runs, and the test catches
    // ExitRequested to read the status.
    [[noreturn]] void exit(int status) override { throw ExitRequested(status); }

    Environment environment_;
    // The default argument list holds only the program path.
    std::vector<std::string> arguments_{"/usr/bin/VavedozaveDavi"};
    bool terminals_[3] = {false, false, false};
    bool launchSucceeds = true;
    // Holds one entry per launchDetached call in call order, including failed ones.
    std::vector<Launch> launches;
};

class SimUserDefaults final : public UserDefaults {
public:
    std::optional<plist::Value> object(const std::string& key) const override;
    // Setting a key that exists overwrites its value.
    void set(const std::string& key, const plist::Value& value) override { values[key] = value; }
    void remove(const std::string& key) override { values.erase(key); }

    std::map<std::string, plist::Value> values;
};

class SimPreferencesStore final : public PreferencesStore {
public:
    std::optional<plist::Value> copyAppValue(const std::string& key, const std::string& domain) override;
    void setAppValue(const std::string& key, const std::optional<plist::Value>& value,
                     const std::string& domain) override;
    bool synchronize(const std::string& domain) override;

    // Maps a domain name to its key-value dictionary.
    std::map<std::string, plist::Dictionary> domains;
    bool synchronizeSucceeds = true;
    int synchronizeCount = 0;
};

// Folders under one root (a temporary folder of the test).
class SimFolders final : public StandardFolders {
public:
    // All paths are built under root, and nothing here creates them on disk.
    std::filesystem::path home() const override { return root / "home"; }
    std::optional<std::filesystem::path> applicationSupport() const override {
        // Clearing hasApplicationSupport makes this folder report as absent.
        if (!hasApplicationSupport)
            return std::nullopt;
        return root / "data";
    }
    std::filesystem::path preferences() const override { return root / "preferences"; }
    std::filesystem::path configuration() const override { return root / "config"; }

    // The default root sits in the system temporary folder and is shared by every instance that
    // keeps it.
    std::filesystem::path root = std::filesystem::temp_directory_path() / "vd-sim";
    bool hasApplicationSupport = true;
};

class SimSystemLog final : public SystemLog {
public:
    struct Entry {
        SystemLogType type;
        std::string message;
    };
    void write(SystemLogType type, const std::string& message) override;
    std::vector<Entry> entries() const;
    void clear();

private:
    // The mutex is mutable so that the const entries() can lock it.
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

class SimInputEvents final : public InputEvents {
public:
    double secondsSinceLastEvent(InputEventType type) const override {
        // Every event type other than KeyDown gets the flags-changed value.
        return type == InputEventType::KeyDown ? secondsSinceKeyDown : secondsSinceFlagsChanged;
    }
    Point mouseLocation() const override { return mouse; }
    std::vector<Rect> screenFrames() const override { return screens; }
    bool postMouseMoved(Point position) override;

    // The 1e9-second defaults mean there has been no recent input.
    double secondsSinceKeyDown = 1e9;
    double secondsSinceFlagsChanged = 1e9;
    Point mouse{100, 100};
    // By default there is one 1440 by 900 screen at the origin.
    std::vector<Rect> screens{Rect{0, 0, 1440, 900}};
    bool postSucceeds = true;
    std::vector<Point> postedMoves;
};

// One simulated input source: a bag of properties.
class SimInputSource final : public InputSource {
public:
    explicit SimInputSource(std::map<InputSourceProperty, plist::Value> properties)
        : properties(std::move(properties)) {}
    std::optional<plist::Value> property(InputSourceProperty key) const override;

    std::map<InputSourceProperty, plist::Value> properties;
};

class SimInputSources final : public InputSources {
public:
    // Adds an enabled, selectable keyboard source and returns it for further changes.
    std::shared_ptr<SimInputSource> addKeyboardLayout(const std::string& id, const std::string& name,
                                                      const std::vector<std::string>& languages);
    // Unlike addKeyboardLayout, this never makes the source current.
    void add(std::shared_ptr<SimInputSource> source) { sources.push_back(std::move(source)); }
    // Makes the first source with this identifier current and notifies the observer, as a
    // user's switch would. False when there is no such source.
    bool switchTo(const std::string& id, bool notify = true);

    // May be null when no source has been added.
    InputSourceRef copyCurrentKeyboardInputSource() override { return current; }
    std::optional<std::vector<InputSourceRef>> createInputSourceList(const InputSourceFilter& filter,
                                                                     bool includeAllInstalled) override;
    std::int32_t selectInputSource(const InputSourceRef& source) override;
    void setSelectionChangedObserver(std::function<void()> observer) override { observer_ = std::move(observer); }
    std::string selectionChangedNotificationName() const override {
        return "com.apple.Carbon.TISNotifySelectedKeyboardInputSourceChanged";
    }
    bool hasObserver() const { return static_cast<bool>(observer_); }
    // Does nothing without an observer. A test can call it directly to play a system notification.
    void notify() {
        if (observer_)
            observer_();
    }

    std::vector<std::shared_ptr<SimInputSource>> sources;
    InputSourceRef current;
    bool listFails = false;
    // Any nonzero value makes every selectInputSource call fail with that code.
    std::int32_t selectStatus = 0;     // returned by selectInputSource
    bool selectTakesEffect = true;     // a successful select changes the current source
    bool selectNotifies = true;        // ... and notifies the observer
    std::vector<std::string> selectedIDs;

private:
    // Only one observer is held, and setting a new one replaces it.
    std::function<void()> observer_;
};

} // namespace vd::sim
