#pragma once
// The decorated cursors the engine has already drawn, so that showing a marker again (a
// layout switch back to a language shown before) registers the very images drawn the first
// time instead of drawing them again. Keyed by everything the drawing depends on: the source
// snapshot with its images by identity (captured images are shared and never change), the
// marker, the template, the resize flags and the drawing service. Main thread only.

#include "appearance/cursor_marker.h"
#include "appearance/cursor_renderer.h"
#include "engine/cursor_snapshot.h"
#include "platform/graphics.h"
#include "platform/image.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace vd {

class DecorationMemo {
  public:
    // How many markers are kept (the most recently used), and how many decorated cursors for
    // one marker before they are all dropped (captured cursors only change when the baseline
    // is captured again).
    static constexpr std::size_t kRememberedMarkers = 4;
    static constexpr std::size_t kMaxCursorsPerMarker = 512;

    // CursorRenderer::decoratePayload, or what it gave for the same inputs before. Results with
    // a frame that could not be drawn are not kept.
    CursorRenderer::DecoratedPayload decorate(const CursorSnapshot& snapshot,
                                              const std::optional<CursorMarker>& marker,
                                              std::optional<CursorTemplate> cursorTemplate,
                                              bool isHorizontalResize, bool isVerticalResize,
                                              bool isDiagonalResize);
    // CursorRenderer::fallbackImages of the template without a marker, drawn once; the same
    // images every time, so their decorations are found again too.
    std::vector<Image> undecoratedTemplateImages(CursorTemplate cursorTemplate);

  private:
    struct Decorated {
        CursorSnapshot source;
        std::optional<CursorTemplate> cursorTemplate;
        bool isHorizontalResize = false;
        bool isVerticalResize = false;
        bool isDiagonalResize = false;
        CursorRenderer::DecoratedPayload result;
    };
    struct ForMarker {
        CursorMarker marker;
        std::vector<Decorated> cursors;
        std::uint64_t lastUse = 0;
    };

    // Forgets everything when the installed drawing service is not the one that drew it.
    void followDrawingService();
    ForMarker& entriesFor(const CursorMarker& marker);

    const Graphics* drawnWith_ = nullptr;
    std::vector<ForMarker> markers_;
    std::array<std::vector<Image>, 3> templateImages_; // by CursorTemplate; empty until drawn
    std::uint64_t useClock_ = 0;
};

} // namespace vd
