#pragma once
// The language of an input method as a framework describes it: the framework's own language
// field, the keyboard-layout registry for the frameworks' keyboard layouts, and the few
// well-known engines whose field says only "zh" or nothing.

#include "platform/linux/iso_codes.h"
#include "platform/x11/x11_keyboard_layout_registry.h"

#include <string>

namespace vd {

// `languageField` as the framework gives it ("ko", "zh_CN", "", "zh"); `engine` the engine's
// name ("hangul", "pinyin"); `layout` and `variant` the keyboard layout of a framework's
// keyboard engine ("us", ""), empty for other engines. The registry's choice for a layout it
// knows, else the field when it says more than "zh", else the engine's well-known language,
// else the field ("zh"), else "unknown".
std::string inputMethodLanguage(const std::string& languageField, const std::string& engine,
                                const std::string& layout, const std::string& variant,
                                const KeyboardLayoutRegistry& registry, const IsoLanguageCodes& codes);

} // namespace vd
