// A cursor theme's file over arbitrary bytes: whatever it holds, the read keeps within its
// bounds (frames, their sides, their pixels), and every frame kept is of the one nominal size
// chosen, with its hot spot inside it.

#include "fuzz/support/fuzz_host.h"
#include "platform/x11/x11_cursor_theme_files.h"

#include <X11/Xcursor/Xcursor.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

using namespace vd;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0; // fmemopen refuses an empty buffer
    for (const int wanted : {24, 48}) {
        const std::unique_ptr<std::FILE, decltype(&std::fclose)> stream(
            ::fmemopen(const_cast<std::uint8_t*>(data), size, "rb"), &std::fclose);
        FUZZ_CHECK(stream);
        const auto images = x11cursors::readThemeCursorImages(stream.get(), wanted, "input");
        if (!images)
            continue;
        FUZZ_CHECK(images->nimage >= 1 &&
                   static_cast<std::size_t>(images->nimage) <= x11cursors::kMaxThemeFrames);
        std::size_t pixelBytes = 0;
        for (int i = 0; i < images->nimage; ++i) {
            const XcursorImage& image = *images->images[i];
            FUZZ_CHECK(image.size == images->images[0]->size);
            FUZZ_CHECK(image.width >= 1 && image.width <= x11cursors::kMaxThemeFrameSide);
            FUZZ_CHECK(image.height >= 1 && image.height <= x11cursors::kMaxThemeFrameSide);
            FUZZ_CHECK(image.xhot <= image.width && image.yhot <= image.height);
            pixelBytes += std::size_t{image.width} * image.height * 4;
        }
        FUZZ_CHECK(pixelBytes <= x11cursors::kMaxThemePixelBytes);
    }
    return 0;
}
