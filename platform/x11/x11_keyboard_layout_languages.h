#pragma once
// The languages typed with a layout of the keyboard-layout registry, the one its users type
// first. The registry's own order is not that: its first code is often a neighbour's language
// ("be": German), a misspelt one ("sy": Syriac for Arabic (Syria)), or one iso-codes does not
// know ("tw": "fox"). The layout's own description and country choose among the codes instead.

#include "platform/linux/iso_codes.h"
#include "platform/x11/x11_keyboard_layout_registry.h"

#include <string>
#include <vector>

namespace vd {

// Two-letter codes where they exist, else three-letter ones; Chinese as "zh-Hans" or "zh-Hant"
// by the layout's country. In this order:
// 1. the registry's codes of the entry (of `base`, the layout itself, when a variant has none),
//    leaving out codes iso-codes does not know (none left out when its table is missing);
// 2. first, a language the description names in its parentheses (a whole piece or its
//    first word) when it is one of these codes ("Mongolian (Manchu Galik)"); else the language
//    the description starts with ("Arabic (Syria)") when it is one of these codes, or there are
//    none, or the first one has no two-letter code (a dialect or a wrong code); else the
//    language of the layout's country when it is one of these codes or there are none; else
//    the first code;
// 3. Chinese ("zh") becomes the country's script: Simplified for China and Singapore,
//    Traditional for Taiwan, Hong Kong and Macao.
// Empty when nothing is known.
std::vector<std::string> keyboardLayoutLanguages(const KeyboardLayoutEntry& entry,
                                                 const KeyboardLayoutEntry* base,
                                                 const IsoLanguageCodes& codes);

} // namespace vd
