// The cape file reader over arbitrary bytes: whatever a file holds, a load either refuses it
// or gives cursors with at least one intact frame and finite geometry, and the frames decode
// to sound images.

#include "capes/cursor_cape_store.h"
#include "fuzz/support/fuzz_host.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

using namespace vd;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CursorCapeStore& store =
        *new CursorCapeStore(fuzz::scratch() / "capes", fuzz::platform().graphics());

    const auto cursors = store.decodeCape(std::span(data, size), "en", "letterBadge");
    if (!cursors)
        return 0;
    FUZZ_CHECK(!cursors->empty());
    for (const auto& [identifier, payload] : *cursors) {
        const CursorSnapshot& snapshot = payload.snapshot;
        FUZZ_CHECK(payload.frameImageCount() != 0);
        FUZZ_CHECK(payload.decodedImages().size() <= payload.frameImageCount());
        FUZZ_CHECK(std::isfinite(snapshot.size.width) && std::isfinite(snapshot.size.height));
        FUZZ_CHECK(std::isfinite(snapshot.hotSpot.x) && std::isfinite(snapshot.hotSpot.y));
        FUZZ_CHECK(std::isfinite(snapshot.frameDuration));
        for (const Image& image : payload.decodedImages()) {
            FUZZ_CHECK(image.width() > 0 && image.height() > 0);
            FUZZ_CHECK(image.bytes().size() >= static_cast<std::size_t>(image.bytesPerRow()) *
                                                   static_cast<std::size_t>(image.height()));
        }
    }
    return 0;
}
