// Writes the decorated reference cursors (arrow, I-beam, pointing hand) for a few languages
// in every marker style as PNG files, drawn with the Qt drawing service:
//
//     cursor_pictures <out-dir>
//
// One file per cursor, language, style and scale: "<cursor>-<language>-<style>@<scale>x.png",
// plus the undecorated cursors as "<cursor>@<scale>x.png".

#include "appearance/cursor_renderer.h"
#include "appearance/cursor_style.h"
#include "language/input_language.h"
#include "platform/platform.h"
#include "platform/qt/qt_graphics.h"
#include "platform/sim/sim_platform.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

namespace {

constexpr const char* kLanguageCodes[] = {"en", "ru", "zh-hans", "de", "ja"};
constexpr vd::CursorStyle kStyles[] = {vd::CursorStyle::letterBadge, vd::CursorStyle::dotBadge,
                                       vd::CursorStyle::highContrast};
constexpr vd::CursorTemplate kTemplates[] = {vd::CursorTemplate::arrow, vd::CursorTemplate::iBeam,
                                             vd::CursorTemplate::pointingHand};
// The scales CursorRenderer::fallbackImages renders at, in its order.
constexpr int kScales[] = {1, 2, 5, 10};

vd::ReferenceCursor referenceCursorOf(vd::CursorTemplate cursorTemplate) {
    switch (cursorTemplate) {
    case vd::CursorTemplate::arrow:
        return vd::ReferenceCursor::Arrow;
    case vd::CursorTemplate::iBeam:
        return vd::ReferenceCursor::IBeam;
    case vd::CursorTemplate::pointingHand:
        return vd::ReferenceCursor::PointingHand;
    }
    return vd::ReferenceCursor::Arrow;
}

bool writePng(const std::filesystem::path& path, const vd::Image& image) {
    const auto png = vd::Platform::current().graphics().encodePng(image);
    if (!png) {
        std::cerr << "cursor_pictures: cannot encode " << path << "\n";
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    out.close();
    if (!out) {
        std::cerr << "cursor_pictures: cannot write " << path << "\n";
        return false;
    }
    return true;
}

// Writes one image per scale; the names end in "@<scale>x.png".
bool writeScales(const std::filesystem::path& folder, const std::string& stem,
                 const std::vector<vd::Image>& images) {
    bool ok = true;
    for (std::size_t i = 0; i < images.size() && i < std::size(kScales); ++i)
        ok &= writePng(folder / (stem + "@" + std::to_string(kScales[i]) + "x.png"), images[i]);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: cursor_pictures <out-dir>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::cerr << "cursor_pictures: cannot create " << folder << ": " << error.message() << "\n";
        return 1;
    }

    // Drawing goes to Qt; the other services are never used here and stay simulated.
    vd::sim::SimPlatform platform(vd::qt::makeQtGraphics());
    vd::Platform::install(&platform);
    bool ok = true;
    int written = 0;
    for (vd::CursorTemplate cursorTemplate : kTemplates) {
        // The cursor as the engine builds it when nothing was captured: the reference
        // pictures at every scale, then decorated as one snapshot.
        const vd::ReferenceCursorInfo info =
            platform.graphics().referenceCursor(referenceCursorOf(cursorTemplate));
        vd::CursorSnapshot snapshot;
        snapshot.size = info.size;
        snapshot.hotSpot = info.hotSpot;
        snapshot.frameCount = 1;
        snapshot.images = vd::CursorRenderer::fallbackImages(cursorTemplate, std::nullopt);
        const std::string cursorName = vd::toString(cursorTemplate);
        ok &= writeScales(folder, cursorName, snapshot.images);
        written += static_cast<int>(snapshot.images.size());

        for (const char* code : kLanguageCodes) {
            const vd::InputLanguage language(code, code, code);
            for (vd::CursorStyle style : kStyles) {
                const auto decorated = vd::CursorRenderer::decoratePayload(
                    snapshot, vd::marker(style, language), cursorTemplate, false, false, false);
                const std::string stem = cursorName + "-" + code + "-" + std::string(vd::rawValue(style));
                ok &= writeScales(folder, stem, decorated.images);
                written += static_cast<int>(decorated.images.size());
            }
        }
    }
    vd::Platform::install(nullptr);
    std::cout << "cursor_pictures: wrote " << written << " pictures to " << folder.string() << "\n";
    return ok ? 0 : 1;
}
