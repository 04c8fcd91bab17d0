// The built program on a virtual desktop: a private Xvfb with a tray host (trayer). Its tray
// icon shows the badge of the current language, hovering it shows the title as a tooltip, a
// right click opens the menu, and a termination signal ends it normally. Texts on screen are
// read back with OCR (tesseract). Set VD_TRAY_SCREENSHOT to a file name to keep a picture of
// the open menu.
//
// Every wait for the programs involved is bounded; the bounds only keep a broken run from
// hanging.

#include "platform/x11/x11_display.h"
#include "platform/qt/qt_png.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/xvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

extern char** environ;

namespace vd::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kBound = std::chrono::seconds(30);

// Checks `done` every 20 ms until it holds or the bound passes.
bool waitUntil(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + kBound;
    while (!done()) {
        if (Clock::now() >= deadline)
            return false;
        ::poll(nullptr, 0, 20);
    }
    return true;
}

// The built program sits beside this test executable.
fs::path programPath() {
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error).parent_path() / "VavedozaveDavi";
}

// A child process with the given environment, its output in `log`; stopped with the object.
class Child {
  public:
    Child(const std::vector<std::string>& command, const std::vector<std::string>& environment,
          const fs::path& log) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<std::string> args = command;
        std::vector<std::string> env = environment;
        std::vector<char*> argv, envp;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        if (::posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (pid_ <= 0 || status_)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool isRunning() const { return pid_ > 0 && !status_; }
    void signal(int number) const { ::kill(pid_, number); }
    // The wait status once it ended within the bound.
    std::optional<int> finish() {
        waitUntil([&] {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_)
                status_ = status;
            return status_.has_value();
        });
        return status_;
    }

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

struct Rgb {
    int r, g, b;
};

// A picture of part of the screen.
class Capture {
  public:
    // A part of the screen.
    Capture(Display* display, int x, int y, int width, int height)
        : Capture(display, DefaultRootWindow(display), x, y, width, height) {}
    // A part of one window, in its own depth (the screen's picture of a window of another
    // depth, such as a translucent tooltip, is undefined).
    Capture(Display* display, Drawable drawable, int x, int y, int width, int height)
        : width_(width), height_(height) {
        XImage* image = XGetImage(display, drawable, x, y, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (!image)
            return;
        pixels_.reserve(static_cast<std::size_t>(width) * height);
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                const unsigned long value = XGetPixel(image, column, row);
                pixels_.push_back({static_cast<int>((value & image->red_mask) >> shift(image->red_mask)),
                                   static_cast<int>((value & image->green_mask) >> shift(image->green_mask)),
                                   static_cast<int>((value & image->blue_mask) >> shift(image->blue_mask))});
            }
        XDestroyImage(image);
    }

    bool isValid() const { return !pixels_.empty(); }
    int width() const { return width_; }
    int height() const { return height_; }
    Rgb at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

    // Opaque RGBA, scaled up smoothly by a whole factor inside a margin of the most common
    // colour (OCR reads small text far better that way).
    std::optional<std::vector<std::uint8_t>> png(int factor = 1, int margin = 0) const {
        if (!isValid())
            return std::nullopt;
        const Rgb background = mostCommon();
        auto sample = [&](double x, double y) -> Rgb {
            if (x < 0 || y < 0 || x > width_ - 1 || y > height_ - 1)
                return background;
            const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
            const int x1 = std::min(x0 + 1, width_ - 1), y1 = std::min(y0 + 1, height_ - 1);
            const double fx = x - x0, fy = y - y0;
            auto mix = [&](int Rgb::*channel) {
                const double top = at(x0, y0).*channel * (1 - fx) + at(x1, y0).*channel * fx;
                const double bottom = at(x0, y1).*channel * (1 - fx) + at(x1, y1).*channel * fx;
                return static_cast<int>(top * (1 - fy) + bottom * fy + 0.5);
            };
            return {mix(&Rgb::r), mix(&Rgb::g), mix(&Rgb::b)};
        };
        const int w = (width_ + 2 * margin) * factor, h = (height_ + 2 * margin) * factor;
        std::vector<std::uint8_t> bytes;
        bytes.reserve(static_cast<std::size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Rgb p = sample((x + 0.5) / factor - 0.5 - margin, (y + 0.5) / factor - 0.5 - margin);
                bytes.insert(bytes.end(), {static_cast<std::uint8_t>(p.r), static_cast<std::uint8_t>(p.g),
                                           static_cast<std::uint8_t>(p.b), 255});
            }
        const auto image = Image::make(w, h, w * 4, AlphaInfo::PremultipliedLast, std::move(bytes));
        return image ? qt::encodePng(*image) : std::nullopt;
    }

  private:
    Rgb mostCommon() const {
        std::map<std::tuple<int, int, int>, int> counts;
        for (const Rgb& p : pixels_)
            ++counts[{p.r, p.g, p.b}];
        const auto top = std::max_element(counts.begin(), counts.end(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
        return {std::get<0>(top->first), std::get<1>(top->first), std::get<2>(top->first)};
    }
    static int shift(unsigned long mask) {
        int s = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++s;
        }
        return s;
    }
    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};

bool isNear(Rgb p, Rgb q, int tolerance = 12) {
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance &&
           std::abs(p.b - q.b) <= tolerance;
}

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    Window window = 0; // for a window's box
};

// Text as compared with what OCR read: without blanks, lower case, and "rn" read as the "m"
// it is often mistaken for.
std::string normalized(const std::string& text) {
    std::string out;
    for (const char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::size_t at = out.find("rn"); at != std::string::npos; at = out.find("rn", at))
        out.replace(at, 2, "m");
    return out;
}

bool shows(const std::string& ocrText, const std::string& title) {
    return normalized(ocrText).find(normalized(title)) != std::string::npos;
}

// The viewable top-level windows that no window manager would frame (tooltips, menus).
std::vector<Window> popups(Display* display) {
    std::vector<Window> found;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return found;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            attributes.override_redirect)
            found.push_back(children[i]);
    }
    if (children)
        XFree(children);
    return found;
}

std::optional<Box> boxOf(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return std::nullopt;
    return Box{attributes.x, attributes.y, attributes.width, attributes.height, window};
}

class TrayDesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "trayer", "tesseract"})
            if (!XvfbServer::isInstalled(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
        if (!fs::exists(programPath()))
            GTEST_SKIP() << "the program is not built beside the tests: " << programPath();
        std::string problem;
        server = XvfbServer::start(problem);
        ASSERT_TRUE(server) << problem;
        connection = X11Display::open(server->displayName());
        ASSERT_TRUE(connection);
        display = connection->handle();
    }

    std::vector<std::string> environmentFor(const std::vector<std::string>& extra) const {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text(*entry);
            if (text.rfind("BADGEPOINT_", 0) != 0 && text.rfind("DISPLAY=", 0) != 0 &&
                text.rfind("QT_QPA_PLATFORM=", 0) != 0 && text.rfind("XDG_", 0) != 0 &&
                text.rfind("HOME=", 0) != 0 && text.rfind("DBUS_", 0) != 0)
                environment.push_back(text);
        }
        environment.push_back("DISPLAY=" + server->displayName());
        environment.insert(environment.end(), extra.begin(), extra.end());
        return environment;
    }

    // The text tesseract reads in `capture`: a block of lines, or a single line.
    std::string read(const Capture& capture, bool isSingleLine = false) {
        const auto png = capture.png(4, 8);
        if (!png)
            return {};
        const fs::path picture = temp.path() / "ocr.png";
        std::ofstream(picture, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        const fs::path base = temp.path() / "ocr";
        if (XvfbServer::run("tesseract", {picture.string(), base.string(), "--psm", isSingleLine ? "7" : "6"},
                            60000) != 0)
            return {};
        std::ifstream text(base.string() + ".txt");
        std::stringstream all;
        all << text.rdbuf();
        return all.str();
    }

    // Waits for a new popup window (one not in `before`) that is at least `minimumWidth` wide.
    std::optional<Box> waitForPopup(const std::vector<Window>& before, int minimumWidth) {
        std::optional<Box> box;
        waitUntil([&] {
            for (const Window window : popups(display)) {
                if (std::find(before.begin(), before.end(), window) != before.end())
                    continue;
                const auto candidate = boxOf(display, window);
                if (candidate && candidate->width >= minimumWidth) {
                    box = candidate;
                    return true;
                }
            }
            return false;
        });
        return box;
    }

    TempDir temp;
    std::unique_ptr<XvfbServer> server;
    std::unique_ptr<X11Display> connection;
    Display* display = nullptr;
};

TEST_F(TrayDesktopTest, TheTrayIconShowsTheBadgeItsTooltipTheTitleAndItsMenuTheCommands) {
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    constexpr int kTrayHeight = 32;
    Child trayer({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height",
                  std::to_string(kTrayHeight), "--transparent", "false", "--tint", "0xdddddd",
                  "--SetDockType", "true"},
                 environmentFor({}), temp.path() / "trayer.log");
    const Atom trayManager = XInternAtom(display, "_NET_SYSTEM_TRAY_S0", False);
    ASSERT_TRUE(waitUntil([&] { return XGetSelectionOwner(display, trayManager) != None; }))
        << "the tray host did not start";

    Child program({programPath().string()},
                  environmentFor({"HOME=" + (temp.path() / "home").string(),
                                  "XDG_CONFIG_HOME=" + (temp.path() / "config").string(),
                                  "XDG_DATA_HOME=" + (temp.path() / "data").string(),
                                  // Leaves the shared log file to other runs.
                                  "BADGEPOINT_ENABLE_LOGS=0"}),
                  temp.path() / "program.log");
    ASSERT_TRUE(program.isRunning());

    // The English badge: a blue disc with white letters, docked at the right end of the tray.
    const Rgb englishBlue{0, 51, 178};
    const int stripX = screenWidth - 160;
    std::optional<Box> icon;
    ASSERT_TRUE(waitUntil([&] {
        Capture strip(display, stripX, 0, 160, kTrayHeight);
        if (!strip.isValid())
            return false;
        int minX = strip.width(), minY = strip.height(), maxX = -1, maxY = -1;
        for (int y = 0; y < strip.height(); ++y)
            for (int x = 0; x < strip.width(); ++x)
                if (isNear(strip.at(x, y), englishBlue)) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
        if (maxX - minX < 10 || maxY - minY < 10)
            return false;
        icon = Box{stripX + minX, minY, maxX - minX + 1, maxY - minY + 1};
        return true;
    })) << "no badge in the tray; program output:\n"
        << std::ifstream(temp.path() / "program.log").rdbuf();
    // Round: the disc is about as high as it is wide, and its letters are white.
    EXPECT_NEAR(icon->width, icon->height, 3);
    Capture badge(display, icon->x, icon->y, icon->width, icon->height);
    int white = 0;
    for (int y = 0; y < badge.height(); ++y)
        for (int x = 0; x < badge.width(); ++x)
            white += isNear(badge.at(x, y), {255, 255, 255}, 40) ? 1 : 0;
    EXPECT_GT(white, 6) << "the badge's letters";

    const int iconX = icon->x + icon->width / 2;
    const int iconY = icon->y + icon->height / 2;

    // Hovering shows the title.
    const auto before = popups(display);
    XTestFakeMotionEvent(display, DefaultScreen(display), iconX - 2, iconY, CurrentTime);
    XTestFakeMotionEvent(display, DefaultScreen(display), iconX, iconY, CurrentTime);
    XSync(display, False);
    const auto tooltip = waitForPopup(before, 20);
    ASSERT_TRUE(tooltip) << "no tooltip";
    // Read until painted (a new window may still be blank for a moment).
    std::string tooltipText;
    waitUntil([&] {
        tooltipText = read(Capture(display, tooltip->window, 0, 0, tooltip->width, tooltip->height), true);
        return shows(tooltipText, "BPF [En]");
    });
    EXPECT_TRUE(shows(tooltipText, "BPF [En]")) << tooltipText;

    // A right click opens the menu; at the icon's lower left corner, so that the menu leaves
    // the icon in sight.
    const auto beforeMenu = popups(display);
    XTestFakeMotionEvent(display, DefaultScreen(display), icon->x + 1, icon->y + icon->height - 2,
                         CurrentTime);
    XTestFakeButtonEvent(display, 3, True, CurrentTime);
    XTestFakeButtonEvent(display, 3, False, CurrentTime);
    XSync(display, False);
    const auto menu = waitForPopup(beforeMenu, 150);
    ASSERT_TRUE(menu) << "no menu";
    std::string menuText;
    waitUntil([&] {
        menuText = read(Capture(display, menu->window, 0, 0, menu->width, menu->height));
        return shows(menuText, "Quit");
    });
    for (const char* title :
         {"Cursor style", "Primary layout: Not set", "Auto-return: Off", "Reapply for current language",
          "Restore system cursors", "Check for Updates...", "Launch at Login", "Quit"})
        EXPECT_TRUE(shows(menuText, title)) << title << " in:\n" << menuText;

    if (const char* keep = std::getenv("VD_TRAY_SCREENSHOT")) {
        const int left = std::max(0, std::min(menu->x, icon->x) - 16);
        const int width =
            std::min(screenWidth, std::max(menu->x + menu->width, icon->x + icon->width) + 16) - left;
        const int height = std::max(menu->y + menu->height, icon->y + icon->height) + 16;
        const auto png = Capture(display, left, 0, width, height).png();
        ASSERT_TRUE(png);
        std::ofstream(keep, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    }

    // A termination signal ends the program normally.
    program.signal(SIGTERM);
    const auto status = program.finish();
    ASSERT_TRUE(status) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
}

} // namespace
} // namespace vd::test
