/*
 * Turns the rules-names text and the XKB group names into KeyboardGroup records. parseRulesNames
 * splits the NUL-separated fields and the comma lists. describeKeyboardGroups then chooses, for
 * each group, describeNamedLayout when the rules name a layout for it and describeUnnamedLayout
 * otherwise; both ask the registry for names and languages through registryLanguages.
 * describeRegistryLayout builds the same record for a registry entry, marked with index -1.
 */
#include "platform/x11/x11_keyboard_groups.h"

#include "platform/linux/ascii_text.h"

#include "platform/x11/x11_keyboard_layout_languages.h"

#include <algorithm>

namespace vd {

namespace {

// Splits on commas and trims each piece, keeping empty pieces so positions still line up with
// groups: "us,,ru" gives {"us", "", "ru"}. Empty text gives no pieces at all.
std::vector<std::string> splitList(std::string_view text) {
    std::vector<std::string> pieces;
    if (text.empty())
        return pieces;
    std::size_t start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        pieces.push_back(
            trimmed(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start)));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return pieces;
}

// The languages of a layout the registry has; the unknown language when none of its codes is
// known, so that no guess is made from the name.
std::vector<std::string> registryLanguages(const KeyboardLayoutEntry& entry, const KeyboardLayoutEntry* base,
                                           const IsoLanguageCodes& codes) {
    auto languages = keyboardLayoutLanguages(entry, base, codes);
    if (languages.empty())
        languages.emplace_back(kUnknownLanguage);
    return languages;
}

// The name is the registry description, then the group name, then the identifier. Languages are
// the exact entry's, else the base layout's when only the variant is unknown. For example,
// "de"/"nodeadkeys" with only "de" registered takes de's languages. They stay empty when neither
// is registered.
KeyboardGroup describeNamedLayout(int index, const std::string& layout, const std::string& variant,
                                  const std::string& groupName, const KeyboardLayoutRegistry& registry,
                                  const IsoLanguageCodes& codes) {
    KeyboardGroup group{index, keyboardLayoutIdentifier(layout, variant), {}, {}};
    const KeyboardLayoutEntry* entry = registry.find(layout, variant);
    const KeyboardLayoutEntry* base = variant.empty() ? nullptr : registry.find(layout, "");
    if (entry && !entry->description.empty())
        group.localizedName = translatedLayoutDescription(entry->description);
    else if (!groupName.empty())
        group.localizedName = translatedLayoutDescription(groupName);
    else
        group.localizedName = group.identifier;
    if (entry)
        group.languages = registryLanguages(*entry, base, codes);
    else if (base)
        group.languages = registryLanguages(*base, nullptr, codes);
    return group;
}

KeyboardGroup describeUnnamedLayout(int index, const std::string& groupName,
                                    const KeyboardLayoutRegistry& registry, const IsoLanguageCodes& codes) {
    // The identifier numbers groups from 1, so index 1 gives "xkb:group2". Languages are set only
    // when the registry finds an entry by the group name.
    KeyboardGroup group{
        index, "xkb:group" + std::to_string(index + 1), translatedLayoutDescription(groupName), {}};
    if (group.localizedName.empty())
        group.localizedName = group.identifier;
    if (const KeyboardLayoutEntry* entry = registry.findByDescription(groupName))
        group.languages = registryLanguages(
            *entry, entry->variant.empty() ? nullptr : registry.find(entry->layout, ""), codes);
    return group;
}

} // namespace

// Reads at most five NUL-separated fields, and missing ones become empty through the resize. For
// example, "evdev\0pc105\0us,de\0,nodeadkeys\0\0" gives layouts {us, de} and variants {"",
// nodeadkeys}.
std::optional<XkbRulesNames> parseRulesNames(std::string_view value) {
    std::vector<std::string_view> fields;
    while (!value.empty() && fields.size() < 5) {
        const auto end = value.find('\0');
        fields.push_back(value.substr(0, end));
        if (end == std::string_view::npos)
            break;
        value.remove_prefix(end + 1);
    }
    fields.resize(5);

    XkbRulesNames names{trimmed(fields[0]), trimmed(fields[1]), splitList(fields[2]), splitList(fields[3]),
                        trimmed(fields[4])};
    // A value that names no layout yields nothing, so describeKeyboardGroups falls back to
    // numbered groups.
    if (names.layouts.empty())
        return std::nullopt;
    // Variants are padded or cut to the layouts' count, so each layout has exactly one.
    names.variants.resize(names.layouts.size());
    for (std::size_t i = 0; i < names.layouts.size(); ++i) {
        std::string& layout = names.layouts[i];
        const auto open = layout.find('(');
        // "de(nodeadkeys)" becomes layout "de" either way; its variant is used only if the list
        // left that slot empty. The substring from open+1 of length size-open-2 drops both
        // parentheses.
        if (open != std::string::npos && layout.back() == ')') {
            if (names.variants[i].empty())
                names.variants[i] =
                    trimmed(std::string_view(layout).substr(open + 1, layout.size() - open - 2));
            layout = trimmed(std::string_view(layout).substr(0, open));
        }
    }
    return names;
}

std::string keyboardLayoutIdentifier(const std::string& layout, const std::string& variant) {
    return variant.empty() ? "xkb:" + layout : "xkb:" + layout + "(" + variant + ")";
}

KeyboardGroup describeRegistryLayout(const KeyboardLayoutEntry& entry, const KeyboardLayoutRegistry& registry,
                                     const IsoLanguageCodes& codes) {
    // The name falls back to the identifier when the entry has no description.
    const KeyboardLayoutEntry* base = entry.variant.empty() ? nullptr : registry.find(entry.layout, "");
    return KeyboardGroup{-1, keyboardLayoutIdentifier(entry.layout, entry.variant),
                         entry.description.empty() ? keyboardLayoutIdentifier(entry.layout, entry.variant)
                                                   : translatedLayoutDescription(entry.description),
                         registryLanguages(entry, base, codes)};
}

std::vector<KeyboardGroup> describeKeyboardGroups(const std::vector<std::string>& groupNames,
                                                  const std::optional<XkbRulesNames>& rules,
                                                  const KeyboardLayoutRegistry& registry,
                                                  const IsoLanguageCodes& codes) {
    // Rules are used only when their layout count matches the group count. An empty layout at one
    // position still makes that group unnamed.
    const bool useRules = rules && rules->layouts.size() == groupNames.size();
    std::vector<KeyboardGroup> groups;
    for (std::size_t i = 0; i < groupNames.size(); ++i) {
        const int index = static_cast<int>(i);
        if (useRules && !rules->layouts[i].empty())
            groups.push_back(describeNamedLayout(index, rules->layouts[i], rules->variants[i], groupNames[i],
                                                 registry, codes));
        else
            groups.push_back(describeUnnamedLayout(index, groupNames[i], registry, codes));
    }
    return groups;
}

} // namespace vd
