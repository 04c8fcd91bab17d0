/*
 * Reads the default XKB ruleset through libxkbregistry into a flat list of entries, indexes them
 * by layout and variant and by description, and translates descriptions through the ruleset's
 * gettext domain. readDefaultRuleset gathers the entries, the constructor builds both indexes over
 * them, and shared() does this once for the process. find and findByDescription return pointers
 * into entries_, which no member changes after construction, so those pointers live as long as the
 * registry.
 */
#include "platform/x11/x11_keyboard_layout_registry.h"

#include <xkbcommon/xkbregistry.h>

#include <libintl.h>

#include <memory>

namespace vd {

namespace {

struct UnrefContext {
    void operator()(rxkb_context* context) const { rxkb_context_unref(context); }
};
using RegistryContext = std::unique_ptr<rxkb_context, UnrefContext>;

std::string text(const char* value) {
    return value ? std::string(value) : std::string();
}

// The gettext domain of the layout descriptions (xkeyboard-config's).
constexpr const char* kDescriptionDomain = "xkeyboard-config";

} // namespace

KeyboardLayoutRegistry::KeyboardLayoutRegistry(std::vector<KeyboardLayoutEntry> entries)
    : entries_(std::move(entries)) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // try_emplace keeps the first index seen, so when two entries share a layout and variant,
        // or a description, lookups return the earlier one.
        indexByName_.try_emplace({entries_[i].layout, entries_[i].variant}, i);
        // Entries without a description are not indexed, so findByDescription("") always gives
        // nullptr.
        if (!entries_[i].description.empty())
            indexByDescription_.try_emplace(entries_[i].description, i);
    }
}

KeyboardLayoutRegistry KeyboardLayoutRegistry::readDefaultRuleset() {
    std::vector<KeyboardLayoutEntry> entries;
    RegistryContext context(rxkb_context_new(RXKB_CONTEXT_NO_FLAGS));
    // A context that cannot be made or parsed gives an empty registry rather than an error;
    // through shared() it then stays empty for the rest of the process.
    if (!context || !rxkb_context_parse_default_ruleset(context.get()))
        return KeyboardLayoutRegistry(std::move(entries));
    for (rxkb_layout* layout = rxkb_layout_first(context.get()); layout; layout = rxkb_layout_next(layout)) {
        // Null strings from the library become empty ones, so the base layout of a name gets an
        // empty variant, matching find(layout, "").
        KeyboardLayoutEntry entry{text(rxkb_layout_get_name(layout)),
                                  text(rxkb_layout_get_variant(layout)),
                                  text(rxkb_layout_get_description(layout)),
                                  {},
                                  {}};
        for (rxkb_iso639_code* code = rxkb_layout_get_iso639_first(layout); code;
             code = rxkb_iso639_code_next(code))
            entry.iso639Codes.push_back(text(rxkb_iso639_code_get_code(code)));
        for (rxkb_iso3166_code* code = rxkb_layout_get_iso3166_first(layout); code;
             code = rxkb_iso3166_code_next(code))
            entry.countries.push_back(text(rxkb_iso3166_code_get_code(code)));
        // Entries without a layout name are dropped and can never be found.
        if (!entry.layout.empty())
            entries.push_back(std::move(entry));
    }
    return KeyboardLayoutRegistry(std::move(entries));
}

const KeyboardLayoutRegistry& KeyboardLayoutRegistry::shared() {
    // A function-local static is initialised once, on the first call, and C++ makes that
    // initialisation thread-safe.
    static const KeyboardLayoutRegistry registry = readDefaultRuleset();
    return registry;
}

const KeyboardLayoutEntry* KeyboardLayoutRegistry::find(const std::string& layout,
                                                        const std::string& variant) const {
    const auto it = indexByName_.find({layout, variant});
    return it == indexByName_.end() ? nullptr : &entries_[it->second];
}

const KeyboardLayoutEntry* KeyboardLayoutRegistry::findByDescription(const std::string& description) const {
    const auto it = indexByDescription_.find(description);
    return it == indexByDescription_.end() ? nullptr : &entries_[it->second];
}

std::string translatedLayoutDescription(const std::string& description) {
    if (description.empty())
        return description;
    // Translations come out in UTF-8 whatever the locale's character set.
    static const bool isBound = bind_textdomain_codeset(kDescriptionDomain, "UTF-8") != nullptr;
    (void)isBound;
    const char* translated = dgettext(kDescriptionDomain, description.c_str());
    // Without a translation dgettext hands back the text it was given, so the result equals the
    // description; the null check covers a failed call.
    return translated ? std::string(translated) : description;
}

} // namespace vd
