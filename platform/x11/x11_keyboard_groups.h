#pragma once
// What the keyboard's XKB groups are called: a stable identifier, a human-readable name and the
// languages of each group, worked out from the keymap's rules names, the group names and the
// keyboard-layout registry. No X connection here: the reading is X11InputSources'.

#include "platform/linux/iso_codes.h"
#include "platform/x11/x11_keyboard_layout_registry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

// The names the keymap was built from (the root window property "_XKB_RULES_NAMES").
struct XkbRulesNames {
    std::string rules;
    std::string model;
    std::vector<std::string> layouts;  // one per group: "us", "ru", "de"
    std::vector<std::string> variants; // as many as layouts, empty where none
    std::string options;
};

// The property's value: up to five strings, each ended by a NUL (rules, model, layouts,
// variants, options; layouts and variants comma-separated). A layout written as
// "de(nodeadkeys)" gives its variant when the variant list leaves it empty. Nothing when no
// layout is named.
std::optional<XkbRulesNames> parseRulesNames(std::string_view value);

struct KeyboardGroup {
    int index = 0;                      // the XKB group, from 0
    std::string identifier;             // "xkb:us", "xkb:de(nodeadkeys)", or "xkb:group2"
    std::string localizedName;          // "English (US)"
    std::vector<std::string> languages; // two-letter codes where they exist, the one typed first

    friend bool operator==(const KeyboardGroup&, const KeyboardGroup&) = default;
};

// The language of a layout the registry has but whose languages no one knows.
inline constexpr const char* kUnknownLanguage = "unknown";

// "xkb:" + layout, followed by "(variant)" when there is a variant.
std::string keyboardLayoutIdentifier(const std::string& layout, const std::string& variant);

// The source describing one layout of the registry (index -1), for listing installed layouts.
KeyboardGroup describeRegistryLayout(const KeyboardLayoutEntry& entry, const KeyboardLayoutRegistry& registry,
                                     const IsoLanguageCodes& codes);

// One entry per group. `groupNames` holds the text of each group's name atom (empty when the
// group has none); its size is the number of groups. The rules names are used only when they
// name exactly one layout per group (otherwise they describe another keymap than the one in
// force); without them each group is "xkb:group<N>" (N from 1) named by its group name.
// Names come from the registry's descriptions, then the group name (both translated for the
// user's locale), then the identifier; languages from the registry (keyboardLayoutLanguages;
// the unknown language when it knows none), by description when there are no rules names.
std::vector<KeyboardGroup> describeKeyboardGroups(const std::vector<std::string>& groupNames,
                                                  const std::optional<XkbRulesNames>& rules,
                                                  const KeyboardLayoutRegistry& registry,
                                                  const IsoLanguageCodes& codes);

} // namespace vd
