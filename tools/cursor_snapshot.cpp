// Saves the pointer as it is on screen (XFixesGetCursorImage) as a PNG at its own pixel size,
// and prints one line describing it:
//
//     cursor_snapshot [--display :N] <out.png>
//     -> "24x24 hot=4,4 serial=12 name=left_ptr pixels=<16 hex digits>"
//
// With --theme NAME it saves the screen's own cursor of that X name instead (the cursor
// theme's first frame at the display's cursor size, or the core cursor font's glyph where there
// is no theme), described the same way with serial 0, for comparing with what is on screen.
//
// "pixels" is a 64-bit FNV-1a hash of the premultiplied ARGB pixels and the hot spot: two
// snapshots with the same value show the same cursor. The display is the one named, else
// $DISPLAY. A new connection is opened for every run: one that was open while another client
// went may no longer read the cursor that client left.

#include "platform/x11/x11_cursor_pixels.h"
#include "platform/x11/x11_cursor_theme.h"
#include "platform/x11/x11_display.h"
#include "platform/qt/qt_png.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

namespace {

struct CursorImageDeleter {
    void operator()(XFixesCursorImage* image) const { XFree(image); }
};

int usage() {
    std::cerr << "usage: cursor_snapshot [--display :N] [--theme NAME] <out.png>\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string displayName = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    std::string outPath;
    std::string themeName;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--display" && i + 1 < argc)
            displayName = argv[++i];
        else if (argument == "--theme" && i + 1 < argc)
            themeName = argv[++i];
        else if (outPath.empty())
            outPath = argument;
        else
            return usage();
    }
    if (outPath.empty())
        return usage();
    const auto display = vd::X11Display::open(displayName);
    if (!display) {
        std::cerr << "cursor_snapshot: cannot open display \"" << displayName << "\"\n";
        return 1;
    }
    vd::x11cursors::PixelCursor cursor;
    unsigned long serial = 0;
    std::string name = themeName;
    if (!themeName.empty()) {
        vd::x11cursors::X11CursorTheme theme(display->handle());
        const auto own = theme.exact(themeName);
        if (!own) {
            std::cerr << "cursor_snapshot: the screen has no cursor named " << themeName << "\n";
            return 1;
        }
        cursor = *own;
        cursor.frames.resize(1);
    } else {
        const std::unique_ptr<XFixesCursorImage, CursorImageDeleter> shown(
            XFixesGetCursorImage(display->handle()));
        if (!shown || shown->width == 0 || shown->height == 0) {
            std::cerr << "cursor_snapshot: the cursor on screen cannot be read\n";
            return 1;
        }
        cursor.width = shown->width;
        cursor.height = shown->height;
        cursor.xHot = shown->xhot;
        cursor.yHot = shown->yhot;
        cursor.frames.emplace_back();
        for (std::size_t i = 0; i < std::size_t{shown->width} * shown->height; ++i)
            cursor.frames.back().push_back(static_cast<std::uint32_t>(shown->pixels[i]));
        serial = shown->cursor_serial;
        name = shown->name && *shown->name ? shown->name : "-";
    }

    const auto png =
        vd::qt::encodePng(vd::x11cursors::imageFromArgb(cursor.width, cursor.height, cursor.frames.back()));
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    if (!png ||
        !out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()))) {
        std::cerr << "cursor_snapshot: cannot write " << outPath << "\n";
        return 1;
    }
    std::printf("%dx%d hot=%d,%d serial=%lu name=%s pixels=%016" PRIx64 "\n", cursor.width, cursor.height,
                cursor.xHot, cursor.yHot, serial, name.c_str(), cursor.contentKey());
    return 0;
}
