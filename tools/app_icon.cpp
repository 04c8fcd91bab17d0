// Draws the program's icon, the letter badge the tray shows, with the project's own marker
// drawing, as PNG files in the layout of an icon theme:
//
//     app_icon <out-dir> <icon-name>
//
// writes <out-dir>/<size>x<size>/apps/<icon-name>.png for each usual icon size.
#include "app/tray_menu_icon.h"
#include "platform/platform.h"
#include "platform/qt/qt_graphics.h"
#include "platform/sim/sim_platform.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: app_icon <out-dir> <icon-name>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::string name = argv[2];
    // Drawing goes to Qt; the other services are never used here and stay simulated.
    vd::sim::SimPlatform platform(vd::qt::makeQtGraphics());
    vd::Platform::install(&platform);
    const vd::CursorMarker badge = vd::applicationIconMarker();
    bool ok = true;
    for (const int pixels : kIconSizes) {
        const std::string size = std::to_string(pixels);
        const auto file = folder / (size + "x" + size) / "apps" / (name + ".png");
        std::error_code error;
        std::filesystem::create_directories(file.parent_path(), error);
        const auto image = vd::drawBadgeIcon(platform.graphics(), badge, pixels);
        const auto png = image ? platform.graphics().encodePng(*image) : std::nullopt;
        if (!png) {
            std::cerr << "app_icon: cannot draw the " << size << " pixel icon\n";
            ok = false;
            continue;
        }
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        out.close();
        if (!out) {
            std::cerr << "app_icon: cannot write " << file << "\n";
            ok = false;
        }
    }
    vd::Platform::install(nullptr);
    return ok ? 0 : 1;
}
