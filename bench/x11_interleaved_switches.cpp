// Layout switches on two X displays at once, switch by switch, with the X traffic each costs
// (not a test; bench/x11_switch_bench.sh runs it):
//
//     x11_interleaved_switches reference --layouts L1,L2,... [--names program]
//         a minimal client on $DISPLAY: prepared pictures held by the server, one per layout and
//         name; on each XKB state event, or change of the keymap's layouts (the root window's
//         _XKB_RULES_NAMES, read again when it changes), it installs the current layout's
//         cursors by name, "left_ptr" (the one on screen) first in a flush of its own, then the
//         rest in one flush (4 requests a name, no round trip). The names: "left_ptr" alone, or
//         with --names program every name the program decorates that the cursor theme has at
//         this size; runs until SIGTERM
//     x11_interleaved_switches desktop-window
//         a window covering the screen of $DISPLAY under the pointer, showing the theme's
//         "left_ptr" named so, as a desktop's windows do; prints "ready", runs until SIGTERM
//     x11_interleaved_switches run --program-display D1 --reference-display D2 --layouts L1,...
//                                  [--switches N] [--seed S] [--label TEXT]
//         switches both displays through the layouts as a desktop with more layouts than XKB's
//         four groups does: four layouts to a keymap; a layout in the loaded keymap is a group
//         lock, another one loads its keymap (and says so in _XKB_RULES_NAMES) and then locks.
//         The order: each layout once (first switches), each once more (first returns), then
//         a fixed pseudo-random walk. Each switch is made on one display, measured until the
//         cursor has been still for 0.3 s, then on the other (which goes first alternates).
//         The clock starts when the desktop's part is done: at the group lock, or, for a keymap
//         load, when the server has answered the load. It stops at the first showing of the
//         image that stayed (the on-screen change); "all names changed" is the last XFixes
//         change of a cursor by name the server received (RECORD) in the switch. The X traffic
//         of every client other than this tool's own (RECORD) is counted from the switch to the
//         end of the settling. Prints Markdown table rows: what | first display | second
//         display | ratio.
//     x11_interleaved_switches drive --switches N [--groups G] [--settle MS]
//         locks groups 1, 2, ..., G-1, 0, 1, ... of the loaded keymap on $DISPLAY, N times, each
//         until the cursor on screen changed and was then still for MS (default 1000; a program
//         under valgrind is slow); for counting a client's work per switch from outside
//         (callgrind, strace). Prints the number of switches whose cursor changed.
//     x11_interleaved_switches traffic --seconds N
//         the X traffic of every client of $DISPLAY other than this tool over N seconds; prints
//         one line: requests, bytes, round trips (replies), cursors created
//
// The cursor size and theme come from XCURSOR_SIZE and XCURSOR_THEME, as for any Xcursor client.

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrender.h>
#include <X11/extensions/record.h>

#include "bench/x11_screen_cursor.h"
#include "platform/x11/x11_cursor_names.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kLayoutsPerKeymap = 4; // XKB's groups
constexpr int kSettleMillis = 300;
constexpr int kFirstChangeTimeoutMillis = 2000;

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using OwnedDisplay = std::unique_ptr<Display, DisplayCloser>;

volatile std::sig_atomic_t stopRequested = 0;

std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto comma = std::min(text.find(',', start), text.size());
        items.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return items;
}

std::string joinList(const std::vector<std::string>& items, std::size_t first, std::size_t count) {
    std::string text;
    for (std::size_t i = first; i < first + count && i < items.size(); ++i)
        text += (i == first ? "" : ",") + items[i];
    return text;
}

int cursorSize() {
    const char* size = std::getenv("XCURSOR_SIZE");
    const int value = size ? std::atoi(size) : 0;
    return value > 0 ? value : 24;
}

// The layouts of the loaded keymap, from the root window's _XKB_RULES_NAMES (rules, model,
// layouts, variants, options, each ended by a zero byte).
std::vector<std::string> keymapLayouts(Display* dpy, Atom rulesNames) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* raw = nullptr;
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), rulesNames, 0, 1024, False, XA_STRING, &type, &format,
                           &count, &after, &raw) != Success ||
        !raw)
        return {};
    std::unique_ptr<unsigned char, int (*)(void*)> owned(raw, XFree);
    std::vector<std::string> fields;
    std::string field;
    for (unsigned long i = 0; i < count; ++i) {
        if (raw[i] == 0) {
            fields.push_back(field);
            field.clear();
        } else {
            field += static_cast<char>(raw[i]);
        }
    }
    return fields.size() > 2 ? splitList(fields[2]) : std::vector<std::string>{};
}

// A prepared cursor picture at the theme's size, held by the server: a dark arrow and a disc in
// a colour of its own.
Picture preparedPicture(Display* dpy, std::uint32_t colour, int size) {
    const int width = size * 13 / 12;
    const int height = size * 19 / 12;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    const int radius = size * 3 / 8;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool shape = x < width / 2 && y < height / 2 && x <= y;
            const int dx = x - (width - radius - 1);
            const int dy = y - (height - radius - 1);
            const bool disc = dx * dx + dy * dy <= radius * radius;
            pixels[static_cast<std::size_t>(y * width + x)] = disc ? colour : shape ? 0xff000000u : 0u;
        }
    const Window root = DefaultRootWindow(dpy);
    const Pixmap pixmap =
        XCreatePixmap(dpy, root, static_cast<unsigned>(width), static_cast<unsigned>(height), 32);
    XImage image{};
    image.width = width;
    image.height = height;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(pixels.data());
    image.byte_order = LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = 32;
    image.bytes_per_line = width * 4;
    image.bits_per_pixel = 32;
    XInitImage(&image);
    const GC gc = XCreateGC(dpy, pixmap, 0, nullptr);
    XPutImage(dpy, pixmap, gc, &image, 0, 0, 0, 0, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
    XFreeGC(dpy, gc);
    const Picture picture =
        XRenderCreatePicture(dpy, pixmap, XRenderFindStandardFormat(dpy, PictStandardARGB32), 0, nullptr);
    XFreePixmap(dpy, pixmap);
    return picture;
}

// The names the reference installs: "left_ptr" alone, or (`programNames`) every name the program
// decorates (all but the busy ones) that the theme has at this size, "left_ptr" first.
std::vector<std::string> referenceNames(bool programNames) {
    std::vector<std::string> names{"left_ptr"};
    if (!programNames)
        return names;
    const char* theme = std::getenv("XCURSOR_THEME");
    for (const std::string& name : vd::x11cursors::allNames()) {
        if (name == "left_ptr" || vd::x11cursors::isBusyName(name))
            continue;
        std::unique_ptr<XcursorImage, void (*)(XcursorImage*)> image(
            XcursorLibraryLoadImage(name.c_str(), theme, cursorSize()), XcursorImageDestroy);
        if (image)
            names.push_back(name);
    }
    return names;
}

int runReference(const std::vector<std::string>& layouts, bool programNames) {
    OwnedDisplay display(XOpenDisplay(nullptr));
    int xkbEvent = 0;
    int xkbError = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    int opcode = 0;
    if (!display || !XkbQueryExtension(display.get(), &opcode, &xkbEvent, &xkbError, &major, &minor)) {
        std::fprintf(stderr, "x11_interleaved_switches: no display with XKB\n");
        return 1;
    }
    Display* dpy = display.get();
    const std::vector<std::string> names = referenceNames(programNames);
    // Per layout, one held picture per name.
    std::map<std::string, std::vector<Picture>> pictures;
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        const auto hue = static_cast<std::uint32_t>(i * 0x3b2f17u);
        for (std::size_t n = 0; n < names.size(); ++n)
            pictures[layouts[i]].push_back(
                preparedPicture(dpy, 0xff000000u | (hue & 0xffffffu), cursorSize()));
    }
    XSync(dpy, False);
    const Atom rulesNames = XInternAtom(dpy, "_XKB_RULES_NAMES", False);
    XSelectInput(dpy, DefaultRootWindow(dpy), PropertyChangeMask);
    XkbSelectEventDetails(dpy, XkbUseCoreKbd, XkbStateNotify, XkbGroupLockMask, XkbGroupLockMask);
    std::vector<std::string> loaded = keymapLayouts(dpy, rulesNames);
    XkbStateRec state{};
    XkbGetState(dpy, XkbUseCoreKbd, &state);
    int group = state.locked_group;
    const std::vector<Picture>* shown = nullptr;
    // A cursor carries one name, and a change by name points every cursor of that name at the
    // new one: each change makes a new cursor from the held picture, names it, and lets it go.
    // The name on screen goes out first, in a flush of its own.
    const auto show = [&] {
        if (group < 0 || group >= static_cast<int>(loaded.size()))
            return;
        const auto found = pictures.find(loaded[static_cast<std::size_t>(group)]);
        if (found == pictures.end() || &found->second == shown)
            return;
        shown = &found->second;
        for (std::size_t n = 0; n < names.size(); ++n) {
            const Cursor cursor = XRenderCreateCursor(dpy, (*shown)[n], 1, 1);
            XFixesSetCursorName(dpy, cursor, names[n].c_str());
            XFixesChangeCursorByName(dpy, cursor, names[n].c_str());
            XFreeCursor(dpy, cursor);
            if (n == 0 || n + 1 == names.size())
                XFlush(dpy);
        }
    };
    show();
    std::signal(SIGTERM, [](int) { stopRequested = 1; });
    std::signal(SIGINT, [](int) { stopRequested = 1; });
    while (!stopRequested) {
        while (XPending(dpy) > 0) {
            XEvent event;
            XNextEvent(dpy, &event);
            if (event.type == PropertyNotify && event.xproperty.atom == rulesNames) {
                loaded = keymapLayouts(dpy, rulesNames);
                show();
            } else if (event.type == xkbEvent) {
                const auto* xkb = reinterpret_cast<XkbEvent*>(&event);
                if (xkb->any.xkb_type == XkbStateNotify) {
                    group = xkb->state.locked_group;
                    show();
                }
            }
        }
        pollfd entry{ConnectionNumber(dpy), POLLIN, 0};
        ::poll(&entry, 1, 200);
    }
    return 0;
}

// A desktop's window under the pointer, covering the screen, with the theme's "left_ptr" named
// so (XFixes changes by name reach clients' cursors, not the root window's own).
int runDesktopWindow() {
    OwnedDisplay display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "x11_interleaved_switches: no display\n");
        return 1;
    }
    Display* dpy = display.get();
    const Cursor arrow = XcursorLibraryLoadCursor(dpy, "left_ptr");
    XFixesSetCursorName(dpy, arrow, "left_ptr");
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.cursor = arrow;
    const Window window = XCreateWindow(
        dpy, DefaultRootWindow(dpy), 0, 0, static_cast<unsigned>(DisplayWidth(dpy, DefaultScreen(dpy))),
        static_cast<unsigned>(DisplayHeight(dpy, DefaultScreen(dpy))), 0, CopyFromParent, InputOutput,
        CopyFromParent, CWOverrideRedirect | CWCursor, &attributes);
    XMapWindow(dpy, window);
    XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, 500, 400);
    XSync(dpy, False);
    std::printf("ready\n");
    std::fflush(stdout);
    std::signal(SIGTERM, [](int) { stopRequested = 1; });
    std::signal(SIGINT, [](int) { stopRequested = 1; });
    while (!stopRequested) {
        while (XPending(dpy) > 0) {
            XEvent event;
            XNextEvent(dpy, &event);
        }
        pollfd entry{ConnectionNumber(dpy), POLLIN, 0};
        ::poll(&entry, 1, 200);
    }
    return 0;
}

// X traffic as the server sees it.
struct Traffic {
    std::uint64_t requests = 0;
    std::uint64_t bytes = 0;
    std::uint64_t roundTrips = 0; // replies sent
    std::uint64_t cursorsCreated = 0;
    std::uint64_t namesChanged = 0; // XFixes changes of a cursor by name

    Traffic operator-(const Traffic& earlier) const {
        return {requests - earlier.requests, bytes - earlier.bytes, roundTrips - earlier.roundTrips,
                cursorsCreated - earlier.cursorsCreated, namesChanged - earlier.namesChanged};
    }
};

// Counts, through the RECORD extension, every request and reply of the display's clients other
// than the connections this tool names as its own (by their resource bases).
class TrafficRecorder {
  public:
    TrafficRecorder(const std::string& displayName, std::vector<XID> ownBases)
        : control_(XOpenDisplay(displayName.c_str())), data_(XOpenDisplay(displayName.c_str())),
          ownBases_(std::move(ownBases)) {}

    ~TrafficRecorder() { stop(); }

    bool start() {
        int major = 0;
        int minor = 0;
        if (!control_ || !data_ || !XRecordQueryVersion(control_.get(), &major, &minor))
            return false;
        ownBases_.push_back(resourceBase(control_.get()));
        ownBases_.push_back(resourceBase(data_.get()));
        int firstEvent = 0;
        int firstError = 0;
        XQueryExtension(control_.get(), "RENDER", &renderOpcode_, &firstEvent, &firstError);
        XQueryExtension(control_.get(), "XFIXES", &xfixesOpcode_, &firstEvent, &firstError);
        std::unique_ptr<XRecordRange, int (*)(void*)> range(XRecordAllocRange(), XFree);
        range->core_requests = {1, 127};
        range->core_replies = {1, 127};
        range->ext_requests = {{128, 255}, {0, 65535}};
        range->ext_replies = {{128, 255}, {0, 65535}};
        XRecordRange* ranges[] = {range.get()};
        XRecordClientSpec clients = XRecordAllClients;
        context_ = XRecordCreateContext(control_.get(), XRecordFromClientTime, &clients, 1, ranges, 1);
        if (!context_)
            return false;
        XSync(control_.get(), False);
        thread_ = std::thread([this] {
            XRecordEnableContext(data_.get(), context_, &TrafficRecorder::intercept,
                                 reinterpret_cast<XPointer>(this));
        });
        // The data connection says when recording has begun.
        for (int i = 0; i < 200 && !started_.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return started_.load();
    }

    Traffic total() const {
        return {requests_.load(), bytes_.load(), roundTrips_.load(), cursorsCreated_.load(),
                namesChanged_.load()};
    }

    // When the server's last change of a cursor by name came through the recording.
    Clock::time_point lastNameChange() const {
        return Clock::time_point(Clock::duration(lastNameChange_.load()));
    }

    void stop() {
        if (!thread_.joinable())
            return;
        XRecordDisableContext(control_.get(), context_);
        XSync(control_.get(), False);
        thread_.join();
        XRecordFreeContext(control_.get(), context_);
        XSync(control_.get(), False);
    }

    // The base of the connection's resource ids (Xlib's public display struct calls it private3).
    static XID resourceBase(Display* dpy) { return reinterpret_cast<_XPrivDisplay>(dpy)->private3; }

  private:
    static void intercept(XPointer closure, XRecordInterceptData* data) {
        auto* self = reinterpret_cast<TrafficRecorder*>(closure);
        self->count(*data);
        XRecordFreeData(data);
    }

    void count(const XRecordInterceptData& data) {
        if (data.category == XRecordStartOfData) {
            started_ = true;
            return;
        }
        if (std::find(ownBases_.begin(), ownBases_.end(), data.id_base) != ownBases_.end() || !data.data)
            return;
        if (data.category == XRecordFromClient) {
            ++requests_;
            bytes_ += std::uint64_t{data.data_len} * 4;
            const int major = data.data[0];
            const int minor = data.data[1];
            // Core cursors, Render's CreateCursor (27) and CreateAnimCursor (31).
            if (major == X_CreateCursor || major == X_CreateGlyphCursor ||
                (major == renderOpcode_ && (minor == 27 || minor == 31)))
                ++cursorsCreated_;
            if (major == xfixesOpcode_ && minor == X_XFixesChangeCursorByName) {
                ++namesChanged_;
                lastNameChange_ = Clock::now().time_since_epoch().count();
            }
        } else if (data.category == XRecordFromServer && data.data[0] == X_Reply) {
            ++roundTrips_;
        }
    }

    OwnedDisplay control_;
    OwnedDisplay data_;
    std::vector<XID> ownBases_;
    int renderOpcode_ = -1;
    int xfixesOpcode_ = -1;
    XRecordContext context_ = 0;
    std::thread thread_;
    std::atomic<bool> started_{false};
    std::atomic<std::uint64_t> requests_{0};
    std::atomic<std::uint64_t> bytes_{0};
    std::atomic<std::uint64_t> roundTrips_{0};
    std::atomic<std::uint64_t> cursorsCreated_{0};
    std::atomic<std::uint64_t> namesChanged_{0};
    std::atomic<Clock::rep> lastNameChange_{0};
};

enum class Kind { FirstSwitch, FirstReturn, Repeat, RepeatWithKeymapLoad };

struct Measured {
    Kind kind = Kind::Repeat;
    double millis = -1;         // < 0: the image that stayed was not a new one
    double allNamesMillis = -1; // the last change by name; < 0: none
    bool otherImageFirst = false;
    bool unlikeEarlier = false; // the language's image differs from the one it showed before
    Traffic traffic;
};

// One display under test: its connection for switching and watching, its recorder, the keymap
// it holds and what each layout showed.
class SwitchedDisplay {
  public:
    SwitchedDisplay(std::string name, const std::vector<std::string>& layouts)
        : name_(std::move(name)), display_(XOpenDisplay(name_.c_str())), layouts_(layouts) {}

    bool open() {
        if (!display_)
            return false;
        Display* dpy = display_.get();
        int error = 0;
        if (!XFixesQueryExtension(dpy, &cursorEvent_, &error))
            return false;
        rulesNames_ = XInternAtom(dpy, "_XKB_RULES_NAMES", False);
        XFixesSelectCursorInput(dpy, DefaultRootWindow(dpy), XFixesDisplayCursorNotifyMask);
        for (std::size_t first = 0; first < layouts_.size(); first += kLayoutsPerKeymap) {
            const auto components = keymapComponents(joinList(layouts_, first, kLayoutsPerKeymap));
            if (!components)
                return false;
            keymaps_.push_back(*components);
        }
        recorder_ =
            std::make_unique<TrafficRecorder>(name_, std::vector<XID>{TrafficRecorder::resourceBase(dpy)});
        if (!recorder_->start())
            return false;
        // The first keymap, first layout: where the desktop starts.
        loadKeymap(0);
        XkbLockGroup(dpy, XkbUseCoreKbd, 0);
        XSync(dpy, False);
        while (waitForCursorEvent(kSettleMillis)) {
        }
        shownImage_ = vd::bench::screenHash(dpy);
        imageOf_[0] = shownImage_;
        return true;
    }

    const std::string& name() const { return name_; }

    Measured switchTo(std::size_t layout, Kind kind) {
        Display* dpy = display_.get();
        const int keymap = static_cast<int>(layout) / kLayoutsPerKeymap;
        const Traffic before = recorder_->total();
        if (keymap != keymap_) {
            loadKeymap(keymap);
            kind = kind == Kind::Repeat ? Kind::RepeatWithKeymapLoad : kind;
        }
        const auto start = Clock::now();
        XkbLockGroup(dpy, XkbUseCoreKbd, static_cast<unsigned>(layout % kLayoutsPerKeymap));
        XFlush(dpy);

        struct Change {
            double millis;
            std::uint64_t image;
        };
        std::vector<Change> changes;
        int timeout = kFirstChangeTimeoutMillis;
        while (waitForCursorEvent(timeout)) {
            const double millis = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            changes.push_back({millis, vd::bench::screenHash(dpy)});
            timeout = kSettleMillis;
        }
        Measured result;
        result.kind = kind;
        result.traffic = recorder_->total() - before;
        if (result.traffic.namesChanged > 0)
            result.allNamesMillis =
                std::chrono::duration<double, std::milli>(recorder_->lastNameChange() - start).count();
        if (changes.empty())
            return result;
        const std::uint64_t final = changes.back().image;
        if (final == shownImage_)
            return result;
        for (const Change& change : changes) {
            if (change.image == final) {
                result.millis = change.millis;
                break;
            }
            if (change.image != shownImage_)
                result.otherImageFirst = true;
        }
        const auto earlier = imageOf_.find(layout);
        result.unlikeEarlier = earlier != imageOf_.end() && earlier->second != final;
        imageOf_[layout] = final;
        shownImage_ = final;
        return result;
    }

    void stopRecording() { recorder_->stop(); }

  private:
    struct Components {
        std::string layouts;
        std::string keycodes, types, compat, symbols, geometry;
    };

    // What the rules make of the layouts, as setxkbmap prints it.
    std::optional<Components> keymapComponents(const std::string& layouts) const {
        const std::string command = "setxkbmap -display '" + name_ + "' -print -layout '" + layouts + "'";
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
        if (!pipe)
            return std::nullopt;
        Components components{layouts, {}, {}, {}, {}, {}};
        char line[1024];
        while (std::fgets(line, sizeof line, pipe.get())) {
            const std::string text = line;
            const auto open = text.find("include \"");
            const auto close = open == std::string::npos ? open : text.find('"', open + 9);
            if (close == std::string::npos)
                continue;
            const std::string value = text.substr(open + 9, close - open - 9);
            for (auto [key, field] :
                 {std::pair{"xkb_keycodes", &components.keycodes}, std::pair{"xkb_types", &components.types},
                  std::pair{"xkb_compat", &components.compat}, std::pair{"xkb_symbols", &components.symbols},
                  std::pair{"xkb_geometry", &components.geometry}})
                if (text.find(key) != std::string::npos)
                    *field = value;
        }
        if (components.symbols.empty())
            return std::nullopt;
        return components;
    }

    // Loads a keymap as a desktop does (the server compiles it; the answer comes once it is in
    // force), then names its rules for the clients that read them.
    void loadKeymap(int index) {
        Display* dpy = display_.get();
        Components& components = keymaps_[static_cast<std::size_t>(index)];
        XkbComponentNamesRec names{};
        names.keycodes = components.keycodes.data();
        names.types = components.types.data();
        names.compat = components.compat.data();
        names.symbols = components.symbols.data();
        names.geometry = components.geometry.data();
        XkbDescPtr loaded = XkbGetKeyboardByName(dpy, XkbUseCoreKbd, &names, XkbGBN_AllComponentsMask,
                                                 XkbGBN_AllComponentsMask & ~XkbGBN_GeometryMask, True);
        if (loaded)
            XkbFreeKeyboard(loaded, XkbAllComponentsMask, True);
        std::string rules =
            std::string("evdev") + '\0' + "pc105" + '\0' + components.layouts + '\0' + '\0' + '\0';
        XChangeProperty(dpy, DefaultRootWindow(dpy), rulesNames_, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(rules.data()), static_cast<int>(rules.size()));
        keymap_ = index;
    }

    bool waitForCursorEvent(int timeoutMillis) {
        return vd::bench::waitForCursorEvent(display_.get(), cursorEvent_, timeoutMillis);
    }

    std::string name_;
    OwnedDisplay display_;
    std::vector<std::string> layouts_;
    std::vector<Components> keymaps_;
    std::unique_ptr<TrafficRecorder> recorder_;
    int cursorEvent_ = 0;
    Atom rulesNames_ = None;
    int keymap_ = -1;
    std::uint64_t shownImage_ = 0;
    std::map<std::size_t, std::uint64_t> imageOf_;
};

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

std::string ratio(double value, double reference) {
    if (reference <= 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1fx", value / reference);
    return text;
}

// The order of layouts: each once, each once more, then a walk that never stays.
std::vector<std::pair<std::size_t, Kind>> switchOrder(std::size_t layouts, int switches, unsigned seed) {
    std::vector<std::pair<std::size_t, Kind>> order;
    for (std::size_t i = 1; i < layouts; ++i)
        order.emplace_back(i, Kind::FirstSwitch);
    for (std::size_t i = 0; i < layouts; ++i)
        order.emplace_back(i, Kind::FirstReturn);
    std::mt19937 random(seed);
    std::size_t at = layouts - 1;
    while (static_cast<int>(order.size()) < switches) {
        std::size_t next = at;
        while (next == at)
            next = std::uniform_int_distribution<std::size_t>(0, layouts - 1)(random);
        order.emplace_back(next, Kind::Repeat);
        at = next;
    }
    return order;
}

void printTimes(const std::string& what, const std::vector<Measured>& program,
                const std::vector<Measured>& reference, const std::vector<Kind>& kinds,
                double Measured::*field = &Measured::millis) {
    const auto times = [&kinds, field](const std::vector<Measured>& all, int* missed) {
        std::vector<double> values;
        for (const Measured& m : all)
            if (std::find(kinds.begin(), kinds.end(), m.kind) != kinds.end()) {
                if (m.*field >= 0)
                    values.push_back(m.*field);
                else
                    ++*missed;
            }
        return values;
    };
    int programMissed = 0;
    int referenceMissed = 0;
    const auto p = times(program, &programMissed);
    const auto r = times(reference, &referenceMissed);
    if (p.empty() || r.empty())
        return;
    const auto cell = [](const std::vector<double>& values, int missed) {
        char text[96];
        std::snprintf(text, sizeof text, "%.2f / %.2f ms (max %.2f)%s", percentile(values, 0.5),
                      percentile(values, 0.95), *std::max_element(values.begin(), values.end()),
                      missed ? (", " + std::to_string(missed) + " not seen").c_str() : "");
        return std::string(text);
    };
    std::printf("| %s (%zu), median / p95 | %s | %s | %s / %s |\n", what.c_str(), p.size(),
                cell(p, programMissed).c_str(), cell(r, referenceMissed).c_str(),
                ratio(percentile(p, 0.5), percentile(r, 0.5)).c_str(),
                ratio(percentile(p, 0.95), percentile(r, 0.95)).c_str());
}

void printTraffic(const std::string& what, const std::vector<Measured>& program,
                  const std::vector<Measured>& reference, const std::vector<Kind>& kinds) {
    const auto mean = [&kinds](const std::vector<Measured>& all) {
        Traffic sum;
        std::size_t n = 0;
        for (const Measured& m : all)
            if (std::find(kinds.begin(), kinds.end(), m.kind) != kinds.end()) {
                sum.requests += m.traffic.requests;
                sum.bytes += m.traffic.bytes;
                sum.roundTrips += m.traffic.roundTrips;
                sum.cursorsCreated += m.traffic.cursorsCreated;
                sum.namesChanged += m.traffic.namesChanged;
                ++n;
            }
        const double d = n ? static_cast<double>(n) : 1.0;
        return std::array<double, 5>{
            static_cast<double>(sum.requests) / d, static_cast<double>(sum.bytes) / d,
            static_cast<double>(sum.roundTrips) / d, static_cast<double>(sum.cursorsCreated) / d,
            static_cast<double>(sum.namesChanged) / d};
    };
    const auto p = mean(program);
    const auto r = mean(reference);
    const auto cell = [](const std::array<double, 5>& t) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "%.0f requests, %.1f KB, %.1f round trips, %.1f cursors created, %.1f names changed",
                      t[0], t[1] / 1024, t[2], t[3], t[4]);
        return std::string(text);
    };
    std::printf("| %s | %s | %s | %s requests, %s bytes |\n", what.c_str(), cell(p).c_str(), cell(r).c_str(),
                ratio(p[0], r[0]).c_str(), ratio(p[1], r[1]).c_str());
}

int runInterleaved(const std::string& programDisplay, const std::string& referenceDisplay,
                   const std::vector<std::string>& layouts, int switches, unsigned seed,
                   const std::string& label) {
    SwitchedDisplay program(programDisplay, layouts);
    SwitchedDisplay reference(referenceDisplay, layouts);
    if (!program.open() || !reference.open()) {
        std::fprintf(stderr, "x11_interleaved_switches: a display, XFixes, RECORD or setxkbmap is missing\n");
        return 1;
    }
    std::vector<Measured> programResults;
    std::vector<Measured> referenceResults;
    const auto order = switchOrder(layouts.size(), switches, seed);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto [layout, kind] = order[i];
        if (i % 2 == 0) {
            programResults.push_back(program.switchTo(layout, kind));
            referenceResults.push_back(reference.switchTo(layout, kind));
        } else {
            referenceResults.push_back(reference.switchTo(layout, kind));
            programResults.push_back(program.switchTo(layout, kind));
        }
    }
    program.stopRecording();
    reference.stopRecording();

    const std::string prefix = label.empty() ? "" : label + ": ";
    printTimes(prefix + "first switch to a language", programResults, referenceResults, {Kind::FirstSwitch});
    printTimes(prefix + "first return to a language", programResults, referenceResults, {Kind::FirstReturn});
    printTimes(prefix + "repeat, a group lock", programResults, referenceResults, {Kind::Repeat});
    printTimes(prefix + "repeat with a keymap load", programResults, referenceResults,
               {Kind::RepeatWithKeymapLoad});
    printTimes(prefix + "every switch", programResults, referenceResults,
               {Kind::FirstSwitch, Kind::FirstReturn, Kind::Repeat, Kind::RepeatWithKeymapLoad});
    printTimes(prefix + "lock to all names changed, first switch", programResults, referenceResults,
               {Kind::FirstSwitch}, &Measured::allNamesMillis);
    printTimes(prefix + "lock to all names changed, repeat (group lock)", programResults, referenceResults,
               {Kind::Repeat}, &Measured::allNamesMillis);
    printTraffic(prefix + "X traffic per first switch or return", programResults, referenceResults,
                 {Kind::FirstSwitch, Kind::FirstReturn});
    printTraffic(prefix + "X traffic per repeat, a group lock", programResults, referenceResults,
                 {Kind::Repeat});
    printTraffic(prefix + "X traffic per repeat with a keymap load", programResults, referenceResults,
                 {Kind::RepeatWithKeymapLoad});
    const auto count = [](const std::vector<Measured>& all, bool Measured::*flag) {
        return std::count_if(all.begin(), all.end(), [flag](const Measured& m) { return m.*flag; });
    };
    std::printf("| %sswitches with another image shown before the final one / a language's image unlike "
                "its earlier one | %td / %td | %td / %td | |\n",
                prefix.c_str(), count(programResults, &Measured::otherImageFirst),
                count(programResults, &Measured::unlikeEarlier),
                count(referenceResults, &Measured::otherImageFirst),
                count(referenceResults, &Measured::unlikeEarlier));
    return 0;
}

int runDrive(int switches, int groups, int settleMillis) {
    OwnedDisplay display(XOpenDisplay(nullptr));
    int cursorEvent = 0;
    int error = 0;
    if (!display || !XFixesQueryExtension(display.get(), &cursorEvent, &error)) {
        std::fprintf(stderr, "x11_interleaved_switches: no display with XFixes\n");
        return 1;
    }
    Display* dpy = display.get();
    XFixesSelectCursorInput(dpy, DefaultRootWindow(dpy), XFixesDisplayCursorNotifyMask);
    XkbStateRec state{};
    XkbGetState(dpy, XkbUseCoreKbd, &state);
    int group = state.locked_group;
    int changed = 0;
    for (int i = 0; i < switches; ++i) {
        group = (group + 1) % groups;
        XkbLockGroup(dpy, XkbUseCoreKbd, static_cast<unsigned>(group));
        XFlush(dpy);
        if (!vd::bench::waitForCursorEvent(dpy, cursorEvent, 30000))
            continue;
        ++changed;
        while (vd::bench::waitForCursorEvent(dpy, cursorEvent, settleMillis)) {
        }
    }
    std::printf("%d\n", changed);
    return 0;
}

int runTraffic(int seconds) {
    const char* name = std::getenv("DISPLAY");
    TrafficRecorder recorder(name ? name : "", {});
    if (!recorder.start()) {
        std::fprintf(stderr, "x11_interleaved_switches: no display with RECORD\n");
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    recorder.stop();
    const Traffic t = recorder.total();
    std::printf("requests %llu bytes %llu round-trips %llu cursors %llu\n",
                static_cast<unsigned long long>(t.requests), static_cast<unsigned long long>(t.bytes),
                static_cast<unsigned long long>(t.roundTrips),
                static_cast<unsigned long long>(t.cursorsCreated));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    XInitThreads();
    const std::string mode = argc >= 2 ? argv[1] : "";
    std::map<std::string, std::string> options;
    for (int i = 2; i + 1 < argc; i += 2)
        options[argv[i]] = argv[i + 1];
    const auto option = [&options](const std::string& key, const std::string& fallback) {
        const auto found = options.find(key);
        return found == options.end() ? fallback : found->second;
    };
    const auto layouts = splitList(option("--layouts", "us,ru,de"));
    if (mode == "reference")
        return runReference(layouts, option("--names", "") == "program");
    if (mode == "drive")
        return runDrive(std::max(1, std::atoi(option("--switches", "20").c_str())),
                        std::max(2, std::atoi(option("--groups", "4").c_str())),
                        std::max(1, std::atoi(option("--settle", "1000").c_str())));
    if (mode == "desktop-window")
        return runDesktopWindow();
    if (mode == "run" && options.count("--program-display") && options.count("--reference-display"))
        return runInterleaved(options["--program-display"], options["--reference-display"], layouts,
                              std::max(1, std::atoi(option("--switches", "200").c_str())),
                              static_cast<unsigned>(std::atoi(option("--seed", "16").c_str())),
                              option("--label", ""));
    if (mode == "traffic")
        return runTraffic(std::max(1, std::atoi(option("--seconds", "60").c_str())));
    std::fprintf(stderr,
                 "usage: x11_interleaved_switches reference --layouts L1,L2,... [--names program] | "
                 "desktop-window | run --program-display D1 --reference-display D2 --layouts L1,L2,... "
                 "[--switches N] [--seed S] [--label TEXT] | drive --switches N [--groups G] [--settle MS] | "
                 "traffic --seconds N\n");
    return 2;
}
