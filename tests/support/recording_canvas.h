#pragma once
// A canvas that draws nothing and remembers every drawing call, for tests of what is drawn
// where. Text is measured with fixed metrics: each code point 0.6 x the font size wide, lines
// 1.2 x the font size high (the simulated service's metrics).

#include "platform/graphics.h"

#include <string>
#include <vector>

namespace vd::test {

class RecordingCanvas final : public Canvas {
  public:
    enum class Kind { FillRect, FillOval, StrokeOval, DrawImage, DrawReferenceCursor, DrawText };

    struct Call {
        Kind kind;
        Rect rect;
        Color color;
        double lineWidth = 0; // strokeOval
        double fontSize = 0;  // drawText
        std::string text;     // drawText
    };

    explicit RecordingCanvas(Size points, int pixelsWide = 0, int pixelsHigh = 0);

    Size size() const override { return points_; }
    int pixelsWide() const override { return pixelsWide_; }
    int pixelsHigh() const override { return pixelsHigh_; }

    void fillRect(const Rect& rect, const Color& color) override;
    void fillOval(const Rect& rect, const Color& color) override;
    void strokeOval(const Rect& rect, const Color& color, double lineWidth) override;
    void drawImage(const Image& image, const Rect& destination) override;
    void drawReferenceCursor(ReferenceCursor cursor, const Rect& destination) override;
    Size measureText(const std::string& text, double fontSize) override;
    void drawText(const std::string& text, const Rect& rect, double fontSize, const Color& color) override;
    std::optional<Image> makeImage() const override;

    const std::vector<Call>& calls() const { return calls_; }
    std::vector<Call> callsOf(Kind kind) const;
    // The font sizes text was measured at, in order.
    const std::vector<double>& measuredFontSizes() const { return measuredFontSizes_; }

    static Size textSize(const std::string& text, double fontSize);

  private:
    Size points_;
    int pixelsWide_;
    int pixelsHigh_;
    std::vector<Call> calls_;
    std::vector<double> measuredFontSizes_;
};

} // namespace vd::test
