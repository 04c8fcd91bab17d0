// Locks the keyboard's XKB group, as a desktop's layout switcher does:
//
//     xkb_switch [--display :N] <group>     lock group <group> (0 is the first layout)
//     xkb_switch [--display :N] --show      print the group now locked
//
// The display is the one named, else $DISPLAY. setxkbmap sets the layouts but locks no group;
// this is the switch itself.

#include "platform/x11/x11_display.h"
#include "platform/x11/x11_input_driver.h"

#include <X11/XKBlib.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

int usage() {
    std::cerr << "usage: xkb_switch [--display :N] <group>|--show\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string displayName = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    std::string what;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--display" && i + 1 < argc)
            displayName = argv[++i];
        else if (what.empty())
            what = argument;
        else
            return usage();
    }
    if (what.empty())
        return usage();
    const auto display = vd::X11Display::open(displayName);
    if (!display) {
        std::cerr << "xkb_switch: cannot open display \"" << displayName << "\"\n";
        return 1;
    }
    if (what == "--show") {
        XkbStateRec state{};
        if (XkbGetState(display->handle(), XkbUseCoreKbd, &state) != Success) {
            std::cerr << "xkb_switch: no keyboard state\n";
            return 1;
        }
        std::cout << static_cast<int>(state.locked_group) << "\n";
        return 0;
    }
    char* end = nullptr;
    const long group = std::strtol(what.c_str(), &end, 10);
    if (end == what.c_str() || *end != '\0' || group < 0 || group > 3)
        return usage();
    vd::X11InputDriver driver(*display);
    if (!driver.lockKeyboardGroup(static_cast<int>(group))) {
        std::cerr << "xkb_switch: the group could not be locked\n";
        return 1;
    }
    driver.sync();
    return 0;
}
