/*
 * Maps cursor styles to their stored names and back, and builds the marker each style draws for a
 * language. letterBadge and dotBadge colour the disc by language, highContrast uses fixed yellow
 * and black, and system yields no marker.
 */
#include "appearance/cursor_style.h"

namespace vd {

namespace {

constexpr double kMarkerDiameter = 18;

// The disc colour of the letter and dot styles: fixed for English and Russian, derived from
// the code for every other language.
Color languageFillColor(const InputLanguage& language) {
    if (language.code == "en")
        return Color::rgb(0.0, 0.2, 0.7, 1.0);
    if (language.code == "ru")
        return Color::systemRed();
    // Only the exact codes "en" and "ru" get the fixed colours; "EN" or "en-GB" get the derived
    // one.
    return InputLanguage::stableColor(language.code);
}

} // namespace

std::string_view rawValue(CursorStyle style) {
    switch (style) {
    case CursorStyle::system:
        return "system";
    case CursorStyle::letterBadge:
        return "letterBadge";
    case CursorStyle::dotBadge:
        return "dotBadge";
    case CursorStyle::highContrast:
        return "highContrast";
    }
    // Reached only for a value outside the enumeration; it answers with the default style's name.
    return "letterBadge";
}

std::optional<CursorStyle> cursorStyleFromRaw(std::string_view raw) {
    // The comparison is exact, so "LetterBadge" or a name with surrounding spaces yields nothing.
    for (const CursorStyle style : kAllCursorStyles)
        if (rawValue(style) == raw)
            return style;
    return std::nullopt;
}

std::optional<CursorMarker> marker(CursorStyle style, const InputLanguage& language) {
    switch (style) {
    case CursorStyle::system:
        return std::nullopt;
    case CursorStyle::letterBadge:
        return CursorMarker{language.badgeText, languageFillColor(language),
                            Color::white(),     Color::white().withAlpha(0.85),
                            kMarkerDiameter,    1.0};
    case CursorStyle::dotBadge:
        return CursorMarker{std::nullopt,    languageFillColor(language),
                            Color::clear(),  Color::black().withAlpha(0.85),
                            kMarkerDiameter, 1.4};
    case CursorStyle::highContrast:
        return CursorMarker{language.badgeText, Color::systemYellow(),
                            Color::black(),     Color::black().withAlpha(0.9),
                            kMarkerDiameter,    1.2};
    }
    return std::nullopt;
}

} // namespace vd
