/*
 * Implements a canvas that draws nothing: each drawing call is stored as a Call entry in calls_,
 * and text is measured with fixed per-code-point metrics. Tests read calls() or callsOf()
 * afterwards, and measureText also records each font size it was asked for.
 */
#include "tests/support/recording_canvas.h"

#include <algorithm>
#include <cmath>

namespace vd::test {

RecordingCanvas::RecordingCanvas(Size points, int pixelsWide, int pixelsHigh)
    : points_(points),
      pixelsWide_(pixelsWide > 0 ? pixelsWide : std::max(1, static_cast<int>(std::ceil(points.width)))),
      pixelsHigh_(pixelsHigh > 0 ? pixelsHigh : std::max(1, static_cast<int>(std::ceil(points.height)))) {}

void RecordingCanvas::fillRect(const Rect& rect, const Color& color) {
    calls_.push_back({Kind::FillRect, rect, color, 0, 0, {}});
}

void RecordingCanvas::fillOval(const Rect& rect, const Color& color) {
    calls_.push_back({Kind::FillOval, rect, color, 0, 0, {}});
}

void RecordingCanvas::strokeOval(const Rect& rect, const Color& color, double lineWidth) {
    calls_.push_back({Kind::StrokeOval, rect, color, lineWidth, 0, {}});
}

void RecordingCanvas::drawImage(const Image&, const Rect& destination) {
    calls_.push_back({Kind::DrawImage, destination, {}, 0, 0, {}});
}

void RecordingCanvas::drawReferenceCursor(ReferenceCursor, const Rect& destination) {
    calls_.push_back({Kind::DrawReferenceCursor, destination, {}, 0, 0, {}});
}

Size RecordingCanvas::textSize(const std::string& text, double fontSize) {
    // Counts code points by skipping UTF-8 continuation bytes (top bits 10): "Яa" is three bytes
    // but two code points, so at font size 10 its size is 12 wide by 12 high.
    const auto codePoints = std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    return {static_cast<double>(codePoints) * 0.6 * fontSize, 1.2 * fontSize};
}

Size RecordingCanvas::measureText(const std::string& text, double fontSize) {
    measuredFontSizes_.push_back(fontSize);
    return textSize(text, fontSize);
}

void RecordingCanvas::drawText(const std::string& text, const Rect& rect, double fontSize,
                               const Color& color) {
    calls_.push_back({Kind::DrawText, rect, color, 0, fontSize, text});
}

// Returns a transparent image of the pixel size; the recorded calls are never drawn into it.
std::optional<Image> RecordingCanvas::makeImage() const {
    return Image::transparent(pixelsWide_, pixelsHigh_);
}

std::vector<RecordingCanvas::Call> RecordingCanvas::callsOf(Kind kind) const {
    std::vector<Call> found;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(found),
                 [kind](const Call& call) { return call.kind == kind; });
    return found;
}

} // namespace vd::test
