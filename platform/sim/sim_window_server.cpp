/*
 * Simulates the window server's cursor entry points in memory. It paints a table of core cursors,
 * maps system cursor names onto them, and serves registration, lookup, show and copy calls against
 * that state. Each entry point first calls begin, which records a Call and returns any failure a
 * test set with failWith. Most then call finish, which stores the result on that Call. The object
 * installs itself as the window-server backend on construction and, on destruction, puts back the
 * previous backend only if it is still installed. HidingResolver makes omitted symbols look absent
 * from the default handle.
 */
#include "platform/sim/sim_window_server.h"

#include "platform/cgs/system_cursor_names.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace vd::sim {

namespace {

// The constructor builds core cursors 0 to 44, and setCoreCursor rejects any id outside that range
// as an illegal argument.
constexpr std::int32_t kMaxCoreCursorID = 44;
// setCursorScale accepts only values from 0.5 to 16 inclusive.
constexpr float kMinScale = 0.5f;
constexpr float kMaxScale = 16.0f;

enum class Shape { Arrow, IBeam, PointingHand, Busy, Plain };

// Any id not listed here is drawn as a plain coloured square.
Shape shapeOf(std::int32_t coreID) {
    switch (coreID) {
    case 0:
    case 6:
        return Shape::Arrow;
    case 1:
    case 2:
        return Shape::IBeam;
    case 13:
        return Shape::PointingHand;
    case 4:
    case 7:
    case 14:
    case 15:
    case 16:
        return Shape::Busy;
    default:
        return Shape::Plain;
    }
}

struct Rgba {
    std::uint8_t r, g, b, a;
};

// Paints `inside` in `fill` with a one-pixel white outline around it, on transparency.
Image paint(int width, int height, const std::function<bool(int, int)>& inside,
            const std::function<Rgba(int, int)>& fill) {
    // Each pixel takes four zeroed bytes, so the image starts fully transparent.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 4, 0);
    // The bounds check lets the neighbour tests below look past the edges without calling inside
    // outside the image.
    const auto in = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height && inside(x, y); };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgba colour{0, 0, 0, 0};
            // A pixel outside the shape turns opaque white when any of its four direct neighbours
            // is inside; diagonal neighbours do not count. In the arrow, (3,4) becomes white
            // because (4,4) is inside.
            if (in(x, y))
                colour = fill(x, y);
            else if (in(x - 1, y) || in(x + 1, y) || in(x, y - 1) || in(x, y + 1))
                colour = {255, 255, 255, 255};
            auto* p = &bytes[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = colour.r;
            p[1] = colour.g;
            p[2] = colour.b;
            p[3] = colour.a;
        }
    }
    // The row stride is width times 4 bytes, for example 96 for a 24-pixel row.
    return *Image::make(width, height, width * 4, AlphaInfo::PremultipliedLast, std::move(bytes));
}

Rgba black(int, int) {
    return {0, 0, 0, 255};
}

// A colour of its own for every id, so that no two plain cursors look alike.
Rgba colourFor(std::int32_t id) {
    // The product wraps modulo 2^32, and its top three bytes become red, green and blue. Alpha is
    // always 255.
    const auto v = static_cast<std::uint32_t>(id) * 2654435761u;
    return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 8), 255};
}

// The core cursor a numbered built-in cursor shows.
std::int32_t coreIDForSystemCursor(std::int32_t id) {
    // Ids 100 and 101 show cores 0 and 1. Any other id is its own core id, and an id with no core
    // entry gets no built-in cursor.
    if (id == 100)
        return 0;
    if (id == 101)
        return 1;
    return id;
}

// The constructor points both of these names at the arrow, core 0.
const std::string kGlobalCurrent = "com.apple.coregraphics.GlobalCurrent";
const std::string kConnectionCurrent = "com.apple.coregraphics.ConnectionCurrent";

} // namespace

cgs::CursorFrames SimWindowServer::makeCoreCursor(std::int32_t id) {
    cgs::CursorFrames cursor;
    cursor.frameCount = 1;
    switch (shapeOf(id)) {
    case Shape::Arrow:
        cursor.size = {24, 24};
        cursor.hotSpot = {4, 4};
        // The arrow fills rows 4 to 19 from column 4 while (x-4)*5 <= (y-4)*3. On row 19 that
        // allows x from 4 to 13, so the triangle widens to 10 pixels.
        cursor.images.push_back(paint(
            24, 24, [](int x, int y) { return y >= 4 && y < 20 && x >= 4 && (x - 4) * 5 <= (y - 4) * 3; },
            black));
        break;
    case Shape::IBeam:
        cursor.size = {16, 24};
        cursor.hotSpot = {8, 12};
        cursor.images.push_back(paint(
            16, 24,
            [id](int x, int y) {
                const bool stem = (x == 7 || x == 8) && y >= 3 && y <= 20;
                const bool serif = (y == 2 || y == 21) && x >= 4 && x <= 11;
                // The extra pixel at (12,12) makes id 2 differ from id 1.
                return stem || serif || (id == 2 && x == 12 && y == 12);
            },
            black));
        break;
    case Shape::PointingHand:
        cursor.size = {24, 24};
        cursor.hotSpot = {9, 2};
        cursor.images.push_back(paint(
            24, 24,
            [](int x, int y) {
                // A finger at columns 8 to 10 and rows 2 to 12 sits on a palm at columns 6 to 17
                // and rows 11 to 21. The hot spot (9,2) is the fingertip.
                return (x >= 8 && x <= 10 && y >= 2 && y <= 12) || (x >= 6 && x <= 17 && y >= 11 && y <= 21);
            },
            black));
        break;
    case Shape::Busy:
        cursor.size = {24, 24};
        cursor.hotSpot = {12, 12};
        cursor.frameCount = 8;
        cursor.frameDuration = 0.1;
        for (int frame = 0; frame < 8; ++frame) {
            cursor.images.push_back(paint(
                24, 24, [](int x, int y) { return (x - 12) * (x - 12) + (y - 12) * (y - 12) <= 81; },
                [frame, id](int x, int y) {
                    // Quadrants are numbered 0 top-left, 1 top-right, 2 bottom-left and 3
                    // bottom-right, and frame % 4 picks the black one. Frames 4 to 7 repeat those
                    // positions but differ in blue, which is frame*30: frame 5 blackens quadrant 1
                    // and uses blue 150.
                    const int quadrant = (x >= 12 ? 1 : 0) + (y >= 12 ? 2 : 0);
                    const auto base = colourFor(id);
                    return quadrant == frame % 4
                               ? Rgba{0, 0, 0, 255}
                               : Rgba{base.r, base.g, static_cast<std::uint8_t>(frame * 30), 255};
                }));
        }
        break;
    case Shape::Plain:
        cursor.size = {24, 24};
        cursor.hotSpot = {12, 12};
        cursor.images.push_back(paint(
            24, 24, [](int x, int y) { return x >= 4 && x < 20 && y >= 4 && y < 20; },
            [id](int, int) { return colourFor(id); }));
        break;
    }
    return cursor;
}

// The core table must be filled before the name loop, because system names resolve through it.
SimWindowServer::SimWindowServer() : systemCursorNames(cgs::systemCursorNames()) {
    for (std::int32_t id = 0; id <= kMaxCoreCursorID; ++id)
        coreCursors[id] = makeCoreCursor(id);
    for (const auto& [id, name] : systemCursorNames) {
        const auto core = coreCursors.find(coreIDForSystemCursor(id));
        if (core != coreCursors.end())
            builtInCursors[name] = core->second;
    }
    // These assignments run after the name loop, so both keys show the arrow even if the name
    // table already holds them.
    builtInCursors[kGlobalCurrent] = coreCursors[0];
    builtInCursors[kConnectionCurrent] = coreCursors[0];
    // The first shown cursor is core 0. The seed stays unchanged because show is not called.
    shown = {ShownKind::Core, "", 0, coreCursors[0]};
    // The server installs itself last, once its state is ready, and keeps the previous backend for
    // the destructor.
    previousBackend_ = cgs::installWindowServerBackend(this);
}

SimWindowServer::~SimWindowServer() {
    // The check avoids displacing a backend that was installed after this one.
    if (cgs::installedWindowServerBackend() == this)
        cgs::installWindowServerBackend(previousBackend_);
}

// --- Steering and observation ----------------------------------------------------------------

void SimWindowServer::requireKnown(const std::string& entryPoint) {
    // An unknown name throws instead of silently steering nothing.
    const auto& names = cgs::entryPointNames;
    if (std::find(names.begin(), names.end(), entryPoint) == names.end())
        throw std::invalid_argument("unknown window-server entry point: " + entryPoint);
}

void SimWindowServer::omit(const std::vector<std::string>& entryPoints) {
    for (const auto& name : entryPoints) {
        requireKnown(name);
        // Omitted names are held in a set, so duplicates do no harm.
        omitted_.insert(name);
    }
}

void SimWindowServer::omitAll() {
    // No check is needed here, since the names come from the list itself.
    omitted_.insert(cgs::entryPointNames.begin(), cgs::entryPointNames.end());
}

void SimWindowServer::failWith(const std::string& entryPoint, std::int32_t code) {
    requireKnown(entryPoint);
    // Code 0 means success, so setting it clears the failure instead.
    if (code == 0)
        failures_.erase(entryPoint);
    else
        failures_[entryPoint] = code;
}

void SimWindowServer::setArrayOutcome(const std::string& entryPoint, ArrayOutcome outcome) {
    // Only these two entry points hand out image arrays through copyOut.
    if (entryPoint != "CGSCopyRegisteredCursorImages" && entryPoint != "CoreCursorCopyImages")
        throw std::invalid_argument("no image array from " + entryPoint);
    arrayOutcomes_[entryPoint] = outcome;
}

std::vector<SimWindowServer::Call> SimWindowServer::callsTo(const std::string& entryPoint) const {
    std::vector<Call> matching;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(matching),
                 [&](const Call& call) { return call.entryPoint == entryPoint; });
    return matching;
}

std::vector<std::string> SimWindowServer::entryPointSequence() const {
    std::vector<std::string> sequence;
    for (const auto& call : calls_)
        sequence.push_back(call.entryPoint);
    return sequence;
}

std::optional<cgs::CursorFrames> SimWindowServer::cursorNamed(const std::string& name) const {
    // A registered name shadows a built-in one of the same name. The result is returned by value,
    // so callers may move from it.
    if (const auto it = registeredCursors.find(name); it != registeredCursors.end())
        return it->second;
    if (const auto it = builtInCursors.find(name); it != builtInCursors.end())
        return it->second;
    return std::nullopt;
}

void* SimWindowServer::HidingResolver::openLibrary(const std::string& path) const {
    return cgs::dynamicLinker().openLibrary(path);
}

void* SimWindowServer::HidingResolver::defaultHandle() const {
    return cgs::dynamicLinker().defaultHandle();
}

void* SimWindowServer::HidingResolver::findSymbol(void* handle, const std::string& name) const {
    // Only lookups through the default handle are hidden, so a symbol found through an explicitly
    // opened library still resolves.
    if (handle == defaultHandle() && server_.isOmitted(name))
        return nullptr;
    return cgs::dynamicLinker().findSymbol(handle, name);
}

// --- Helpers -----------------------------------------------------------------------------------

std::int32_t SimWindowServer::begin(Call call) {
    // The failure is looked up before the Call is moved, because the move may empty
    // call.entryPoint.
    const auto failure = failures_.find(call.entryPoint);
    // The Call is recorded even when it is about to fail, so callsTo and entryPointSequence show
    // failed attempts too.
    calls_.push_back(std::move(call));
    return failure == failures_.end() ? 0 : failure->second;
}

std::int32_t SimWindowServer::finish(std::int32_t result) {
    // Writes to the last recorded Call, so it relies on begin having just pushed the Call for this
    // entry point.
    calls_.back().result = result;
    return result;
}

std::int32_t SimWindowServer::checkConnection(cgs::ConnectionID caller) const {
    // Only the connection this server hands out is accepted.
    return caller == connection ? 0 : kVDErrorInvalidConnection;
}

void SimWindowServer::show(ShownCursor cursor) {
    shown = std::move(cursor);
    // The seed rises on every show, even when the same cursor is shown again, so callers can
    // detect that a change was made.
    ++seed;
}

const cgs::CursorFrames* SimWindowServer::shownFrames() const {
    // When the shown cursor has no images, the global-data entry points fail.
    return shown.frames.images.empty() ? nullptr : &shown.frames;
}

cgs::Status SimWindowServer::copyOut(const std::string& entryPoint, const cgs::CursorFrames& frames,
                                     cgs::CursorCopy& copy) const {
    copy.size = frames.size;
    copy.hotSpot = frames.hotSpot;
    copy.frameCount = frames.frameCount;
    copy.frameDuration = frames.frameDuration;
    const auto outcome = arrayOutcomes_.find(entryPoint);
    // Normal is the default. Empty gives a present but empty list, and Null gives no list at all.
    switch (outcome == arrayOutcomes_.end() ? ArrayOutcome::Normal : outcome->second) {
    case ArrayOutcome::Normal:
        copy.images = frames.images;
        break;
    case ArrayOutcome::Empty:
        copy.images = std::vector<Image>{};
        break;
    case ArrayOutcome::Null:
        copy.images = std::nullopt;
        break;
    }
    // The size, hot spot and frame metadata are copied whatever the outcome, and the call always
    // succeeds.
    return 0;
}

// --- The entry points ------------------------------------------------------------------------

cgs::ConnectionID SimWindowServer::mainConnectionID() {
    // A failure set for this entry point is recorded but ignored, and no result is stored. The
    // connection is always returned.
    begin({.entryPoint = "CGSMainConnectionID"});
    return connection;
}

cgs::Status SimWindowServer::registerCursorWithImages(cgs::ConnectionID caller, const std::string& name,
                                                      bool setGlobally, bool instantly,
                                                      const cgs::CursorFrames& frames,
                                                      std::int32_t& outSeed) {
    // Checks run in a fixed order: injected failure, then connection, then arguments.
    if (const auto failure = begin({.entryPoint = "CGSRegisterCursorWithImages",
                                    .connection = caller,
                                    .cursorName = name,
                                    .setGlobally = setGlobally,
                                    .instantly = instantly,
                                    .size = frames.size,
                                    .hotSpot = frames.hotSpot,
                                    .frameCount = frames.frameCount,
                                    .frameDuration = frames.frameDuration,
                                    .imageCount = frames.images.size()}))
        return finish(failure);
    if (const auto error = checkConnection(caller))
        return finish(error);
    // frameCount must lie between 1 and the number of images. Eight frames with eight images pass,
    // while eight frames with three images are illegal.
    if (name.empty() || frames.images.empty() || frames.frameCount < 1 ||
        frames.frameCount > frames.images.size())
        return finish(kVDErrorIllegalArgument);
    // Replaces any registration with the same name. setGlobally is only recorded.
    registeredCursors[name] = frames;
    // instantly changes what is shown only when this name is already the shown registered cursor.
    // In every other case the seed stays as it was, and outSeed still receives it.
    if (instantly && shown.kind == ShownKind::Registered && shown.name == name)
        show({ShownKind::Registered, name, 0, frames});
    outSeed = seed;
    return finish(0);
}

cgs::Status SimWindowServer::registerCursorWithImage(cgs::ConnectionID caller, const std::string& name,
                                                     bool setGlobally, bool instantly, const Image& image,
                                                     Size size, Point hotSpot, std::int32_t& outSeed) {
    if (const auto failure = begin({.entryPoint = "CGSRegisterCursorWithImage",
                                    .connection = caller,
                                    .cursorName = name,
                                    .setGlobally = setGlobally,
                                    .instantly = instantly,
                                    .size = size,
                                    .hotSpot = hotSpot,
                                    .frameCount = 1,
                                    .imageCount = 1}))
        return finish(failure);
    if (const auto error = checkConnection(caller))
        return finish(error);
    if (name.empty())
        return finish(kVDErrorIllegalArgument);
    // The cursor has a single frame with a duration of 0.
    const cgs::CursorFrames frames{size, hotSpot, 1, 0, {image}};
    registeredCursors[name] = frames;
    if (instantly && shown.kind == ShownKind::Registered && shown.name == name)
        show({ShownKind::Registered, name, 0, frames});
    outSeed = seed;
    return finish(0);
}

cgs::Status SimWindowServer::copyRegisteredCursorImages(cgs::ConnectionID caller, const std::string& name,
                                                        cgs::CursorCopy& copy) {
    const std::string entry = "CGSCopyRegisteredCursorImages";
    if (const auto failure = begin({.entryPoint = entry, .connection = caller, .cursorName = name}))
        return finish(failure);
    if (const auto error = checkConnection(caller))
        return finish(error);
    // The lookup includes built-in names, so system cursors can be copied as well.
    const auto frames = cursorNamed(name);
    if (!frames)
        return finish(kVDErrorNotFound);
    return finish(copyOut(entry, *frames, copy));
}

cgs::Status SimWindowServer::setRegisteredCursor(cgs::ConnectionID caller, const std::string& name,
                                                 std::int32_t& outSeed) {
    if (const auto failure =
            begin({.entryPoint = "CGSSetRegisteredCursor", .connection = caller, .cursorName = name}))
        return finish(failure);
    if (const auto error = checkConnection(caller))
        return finish(error);
    auto frames = cursorNamed(name);
    if (!frames)
        return finish(kVDErrorNotFound);
    // The kind is Registered even when the name is a built-in one.
    show({ShownKind::Registered, name, 0, std::move(*frames)});
    outSeed = seed;
    return finish(0);
}

std::optional<Image> SimWindowServer::createRegisteredCursorImage(cgs::ConnectionID caller,
                                                                  const std::string& name, Point& hotSpot) {
    // Failure gives nullopt without an error code, stores no result and leaves hotSpot unchanged.
    if (begin({.entryPoint = "CGSCreateRegisteredCursorImage", .connection = caller, .cursorName = name}) !=
            0 ||
        checkConnection(caller) != 0)
        return std::nullopt;
    const auto frames = cursorNamed(name);
    if (!frames || frames->images.empty())
        return std::nullopt;
    hotSpot = frames->hotSpot;
    // Only the first frame is returned.
    return frames->images.front();
}

std::optional<std::string> SimWindowServer::cursorNameForSystemCursor(std::int32_t cursorID) {
    // Unlike most entry points, this one makes no connection check.
    if (begin({.entryPoint = "CGSCursorNameForSystemCursor", .cursorID = cursorID}) != 0)
        return std::nullopt;
    const auto it = systemCursorNames.find(cursorID);
    if (it == systemCursorNames.end())
        return std::nullopt;
    return it->second;
}

void SimWindowServer::setDockCursorOverride(cgs::ConnectionID caller, bool enabled) {
    // Failures are silent here, and the flag is left unchanged.
    if (begin({.entryPoint = "CGSSetDockCursorOverride", .connection = caller, .flag = enabled}) != 0 ||
        checkConnection(caller) != 0)
        return;
    dockCursorOverride = enabled;
}

cgs::Status SimWindowServer::setSystemDefinedCursor(cgs::ConnectionID caller, std::int32_t cursorID) {
    if (const auto failure =
            begin({.entryPoint = "CGSSetSystemDefinedCursor", .connection = caller, .cursorID = cursorID}))
        return finish(failure);
    if (const auto error = checkConnection(caller))
        return finish(error);
    // The id must be in the name table, or the call returns an illegal-argument error. Its name
    // must then resolve, or the call returns not-found.
    const auto name = systemCursorNames.find(cursorID);
    if (name == systemCursorNames.end())
        return finish(kVDErrorIllegalArgument);
    auto frames = cursorNamed(name->second);
    if (!frames)
        return finish(kVDErrorNotFound);
    // The seed rises but is not handed back from this entry point.
    show({ShownKind::SystemDefined, name->second, cursorID, std::move(*frames)});
    return finish(0);
}

void SimWindowServer::setSystemDefinedCursorWithSeed(cgs::ConnectionID caller, std::int32_t cursorID,
                                                     std::int32_t& outSeed) {
    if (begin({.entryPoint = "CGSSetSystemDefinedCursorWithSeed",
               .connection = caller,
               .cursorID = cursorID}) != 0 ||
        checkConnection(caller) != 0)
        return;
    // Every failure path returns silently and leaves outSeed untouched.
    const auto name = systemCursorNames.find(cursorID);
    if (name == systemCursorNames.end())
        return;
    auto frames = cursorNamed(name->second);
    if (!frames)
        return;
    show({ShownKind::SystemDefined, name->second, cursorID, std::move(*frames)});
    outSeed = seed;
}

cgs::Status SimWindowServer::showCursor(cgs::ConnectionID caller) {
    if (const auto failure = begin({.entryPoint = "CGSShowCursor", .connection = caller}))
        return finish(failure);
    if (const auto error = checkConnection(caller))
        return finish(error);
    // The hide level never drops below 0. Two hides followed by one show leave it at 1, and extra
    // shows at 0 keep it at 0.
    hideLevel = std::max(0, hideLevel - 1);
    return finish(0);
}

cgs::Status SimWindowServer::hideCursor(cgs::ConnectionID caller) {
    if (const auto failure = begin({.entryPoint = "CGSHideCursor", .connection = caller}))
        return finish(failure);
    if (const auto error = checkConnection(caller))
        return finish(error);
    ++hideLevel;
    return finish(0);
}

cgs::Status SimWindowServer::cursorScale(cgs::ConnectionID caller, float& outScale) {
    if (const auto failure = begin({.entryPoint = "CGSGetCursorScale", .connection = caller}))
        return finish(failure);
    if (const auto error = checkConnection(caller))
        return finish(error);
    outScale = scale;
    return finish(0);
}

cgs::Status SimWindowServer::setCursorScale(cgs::ConnectionID caller, float requested) {
    if (const auto failure =
            begin({.entryPoint = "CGSSetCursorScale", .connection = caller, .scale = requested}))
        return finish(failure);
    if (const auto error = checkConnection(caller))
        return finish(error);
    // The negated test rejects NaN as well. For example, 0.4 is rejected and 16 is accepted.
    if (!(requested >= kMinScale && requested <= kMaxScale))
        return finish(kVDErrorIllegalArgument);
    scale = requested;
    return finish(0);
}

cgs::Status SimWindowServer::unregisterAllCursors(cgs::ConnectionID caller) {
    if (const auto failure = begin({.entryPoint = "CoreCursorUnregisterAll", .connection = caller}))
        return finish(failure);
    if (const auto error = checkConnection(caller))
        return finish(error);
    // Built-in cursors stay, and the shown cursor is left as it was even if it was registered.
    registeredCursors.clear();
    return finish(0);
}

cgs::Status SimWindowServer::setCoreCursor(cgs::ConnectionID caller, std::int32_t cursorID) {
    if (const auto failure =
            begin({.entryPoint = "CoreCursorSet", .connection = caller, .cursorID = cursorID}))
        return finish(failure);
    if (const auto error = checkConnection(caller))
        return finish(error);
    const auto core = coreCursors.find(cursorID);
    if (core == coreCursors.end())
        return finish(kVDErrorIllegalArgument);
    show({ShownKind::Core, "", cursorID, core->second});
    return finish(0);
}

cgs::Status SimWindowServer::setCoreCursorAndReturnSeed(cgs::ConnectionID caller, std::int32_t cursorID,
                                                        std::int32_t& outSeed) {
    if (const auto failure =
            begin({.entryPoint = "CoreCursorSetAndReturnSeed", .connection = caller, .cursorID = cursorID}))
        return finish(failure);
    if (const auto error = checkConnection(caller))
        return finish(error);
    const auto core = coreCursors.find(cursorID);
    if (core == coreCursors.end())
        return finish(kVDErrorIllegalArgument);
    show({ShownKind::Core, "", cursorID, core->second});
    outSeed = seed;
    return finish(0);
}

cgs::Status SimWindowServer::copyCoreCursorImages(cgs::ConnectionID caller, std::int32_t cursorID,
                                                  cgs::CursorCopy& copy) {
    const std::string entry = "CoreCursorCopyImages";
    if (const auto failure = begin({.entryPoint = entry, .connection = caller, .cursorID = cursorID}))
        return finish(failure);
    if (const auto error = checkConnection(caller))
        return finish(error);
    const auto core = coreCursors.find(cursorID);
    if (core == coreCursors.end())
        return finish(kVDErrorIllegalArgument);
    return finish(copyOut(entry, core->second, copy));
}

cgs::Status SimWindowServer::removeRegisteredCursor(cgs::ConnectionID caller, const std::string& name,
                                                    bool flag) {
    if (const auto failure = begin({.entryPoint = "CGSRemoveRegisteredCursor",
                                    .connection = caller,
                                    .cursorName = name,
                                    .flag = flag}))
        return finish(failure);
    if (const auto error = checkConnection(caller))
        return finish(error);
    // The flag is only recorded. A name that was never registered gives not-found.
    return finish(registeredCursors.erase(name) > 0 ? 0 : kVDErrorNotFound);
}

cgs::Status SimWindowServer::globalCursorDataSize(cgs::ConnectionID caller, std::int32_t& byteCount) {
    if (const auto failure = begin({.entryPoint = "CGSGetGlobalCursorDataSize", .connection = caller}))
        return finish(failure);
    if (const auto error = checkConnection(caller))
        return finish(error);
    const auto* frames = shownFrames();
    if (!frames)
        return finish(kVDErrorFailure);
    // A reportedGlobalDataSize set by the test replaces the real size. Otherwise the size is the
    // first frame's byte count, for example 2304 for 24 by 24 RGBA.
    byteCount =
        reportedGlobalDataSize.value_or(static_cast<std::int32_t>(frames->images.front().bytes().size()));
    return finish(0);
}

cgs::Status SimWindowServer::globalCursorData(cgs::ConnectionID caller, cgs::GlobalCursorData& data) {
    if (const auto failure = begin({.entryPoint = "CGSGetGlobalCursorData", .connection = caller}))
        return finish(failure);
    if (const auto error = checkConnection(caller))
        return finish(error);
    const auto* frames = shownFrames();
    if (!frames)
        return finish(kVDErrorFailure);
    // Only the first frame is copied, described as 32-bit pixels of four 8-bit components.
    data.bytes = frames->images.front().bytes();
    data.size = frames->size;
    data.hotSpot = frames->hotSpot;
    data.depth = 32;
    data.components = 4;
    data.bitsPerComponent = 8;
    return finish(0);
}

std::int32_t SimWindowServer::currentCursorSeed() {
    // Any injected failure is ignored, no result is stored, and the current seed is returned.
    begin({.entryPoint = "CGSCurrentCursorSeed"});
    return seed;
}

} // namespace vd::sim
