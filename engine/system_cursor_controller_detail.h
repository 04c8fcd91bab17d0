/*
 * Stateless inline helpers used by the controller's source files: log text for booleans and
 * optional values, lowercasing and substring tests on identifiers, the shared numbered-cursor
 * prefix, and the mapping from a cursor template to the platform's reference cursor.
 */
#pragma once
// Small helpers shared by the controller's source files: log text for optional values and
// booleans, identifier parsing, the reference cursor of a template.

#include "engine/cursor_snapshot.h"
#include "engine/number_format.h"
#include "platform/graphics.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>

namespace vd::cursor_detail {

inline const char* boolText(bool value) {
    return value ? "true" : "false";
}

// Each overload prints "nil" for an empty value; the float overload formats through formatFloat,
// so scale values read the same as elsewhere in the logs.
inline std::string optionalText(const std::optional<std::string>& value) {
    return value ? *value : "nil";
}
inline std::string optionalText(const std::optional<std::int32_t>& value) {
    return value ? std::to_string(*value) : "nil";
}
inline std::string optionalText(const std::optional<float>& value) {
    return value ? formatFloat(*value) : "nil";
}

// Takes its argument by value and returns the changed copy. Each char goes through unsigned char
// so that std::tolower stays defined for bytes above 127; case is folded according to the current
// C locale.
inline std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

inline bool startsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

inline bool contains(const std::string& text, const std::string& needle) {
    return text.find(needle) != std::string::npos;
}

// An inline variable, so every translation unit shares one object; it is also the key form
// buildSystemCursorIDByName writes for numeric ids.
inline const std::string numberedCursorPrefix = "com.apple.cursor.";

// A value outside the enum falls back to the arrow reference.
inline ReferenceCursor referenceCursorFor(CursorTemplate cursorTemplate) {
    switch (cursorTemplate) {
    case CursorTemplate::arrow:
        return ReferenceCursor::Arrow;
    case CursorTemplate::iBeam:
        return ReferenceCursor::IBeam;
    case CursorTemplate::pointingHand:
        return ReferenceCursor::PointingHand;
    }
    return ReferenceCursor::Arrow;
}

inline std::string sizeText(const Size& size) {
    return formatDouble(size.width) + "x" + formatDouble(size.height);
}

} // namespace vd::cursor_detail
