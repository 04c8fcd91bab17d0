/*
 * Resolves user-visible texts through a catalogue that install publishes once, falling back to the
 * English source when none is installed or it lacks a translation. Plural lookups reduce the count
 * to an int for the catalogue's rules, then substitute the real count for "%n". Separate helpers
 * turn environment variables into an ordered language list and pick the matching catalogue name
 * from those available.
 */
#include "platform/translations.h"

#include <algorithm>
#include <atomic>
#include <climits>

namespace vd::ui {

namespace {

// Stored with release in install and loaded with acquire in lookUp, so a reader sees a fully built
// catalogue.
std::atomic<const Translations*> installed{nullptr};

std::string_view orEmpty(const char* text) {
    return text ? std::string_view(text) : std::string_view();
}

// A count the catalogue's plural rules can take (they work on int): counts beyond its range
// keep their last six digits, which is all any language's rule looks at besides 0, 1 and 2.
int pluralCount(std::int64_t count) {
    if (count >= 0 && count <= INT_MAX)
        return static_cast<int>(count);
    if (count < 0 && count >= -INT_MAX)
        return static_cast<int>(count);
    // Written as -(count + 1) so INT64_MIN does not overflow when negated; e.g. 3000000005 keeps 5
    // and becomes 1000005, never 0, 1 or 2.
    const std::int64_t magnitude = count < 0 ? -(count + 1) : count;
    return static_cast<int>(magnitude % 1000000 + 1000000);
}

std::string replaceCount(std::string text, std::int64_t count) {
    const std::string number = std::to_string(count);
    // Searching resumes after the inserted number, so each placeholder is replaced once; "%n of
    // %n" with 12 gives "12 of 12".
    for (std::size_t at = text.find("%n"); at != std::string::npos; at = text.find("%n", at + number.size()))
        text.replace(at, 2, number);
    return text;
}

std::string lookUp(const char* context, std::string_view source, const char* disambiguation,
                   std::optional<int> count) {
    // A missing catalogue and a missing entry both end in the unchanged source text.
    if (const Translations* translations = installed.load(std::memory_order_acquire))
        if (auto found = translations->find(orEmpty(context), source, orEmpty(disambiguation), count))
            return std::move(*found);
    return std::string(source);
}

// "de_DE.UTF-8@euro" -> "de_DE"; "C.UTF-8" -> "C"; "zh-Hant" -> "zh_Hant".
std::string bareLocale(std::string_view value) {
    std::string name(value.substr(0, value.find_first_of(".@")));
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

bool isPosixLocale(const std::string& name) {
    return name == "C" || name == "POSIX";
}

std::string languageOf(const std::string& name) {
    return name.substr(0, name.find('_'));
}

} // namespace

void install(const Translations* translations) {
    installed.store(translations, std::memory_order_release);
}

std::string translated(const char* context, const char* source, const char* disambiguation) {
    return lookUp(context, orEmpty(source), disambiguation, std::nullopt);
}

std::string translatedCount(const char* context, const char* source, const char* disambiguation,
                            std::int64_t count) {
    return replaceCount(lookUp(context, orEmpty(source), disambiguation, pluralCount(count)), count);
}

std::string translatedMarked(const char* context, std::string_view source) {
    return lookUp(context, source, nullptr, std::nullopt);
}

std::string withArguments(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        const char c = pattern[at];
        // Only a single digit 1 to 9 counts, so "%10" is "%1" followed by "0", and "%0" or a
        // trailing "%" is copied as is.
        if (c == '%' && at + 1 < pattern.size() && pattern[at + 1] >= '1' && pattern[at + 1] <= '9') {
            const auto index = static_cast<std::size_t>(pattern[at + 1] - '1');
            if (index < arguments.size()) {
                out += *(arguments.begin() + index);
                ++at;
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::vector<std::string> preferredLanguages(const std::function<const char*(const char*)>& variable) {
    const auto value = [&](const char* name) -> std::string_view {
        const char* text = variable(name);
        return text ? std::string_view(text) : std::string_view();
    };
    // With all three variables unset or empty the locale stays "C", which gives English alone.
    std::string locale = "C";
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (!value(name).empty()) {
            locale = bareLocale(value(name));
            break;
        }
    // An empty result arises when the value starts with "." or "@", such as ".UTF-8".
    if (locale.empty() || isPosixLocale(locale))
        return {"en"};

    std::vector<std::string> languages;
    // Skips empty entries (as from "fr::de"), maps "C" and "POSIX" to "en", and keeps only the
    // first copy of a name.
    const auto add = [&](std::string name) {
        if (name.empty())
            return;
        if (isPosixLocale(name))
            name = "en";
        if (std::find(languages.begin(), languages.end(), name) == languages.end())
            languages.push_back(std::move(name));
    };
    std::string_view list = value("LANGUAGE");
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        add(bareLocale(list.substr(0, colon)));
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    // The locale comes last, after LANGUAGE; e.g. LANGUAGE="fr:de_DE" with LANG="de_DE.UTF-8"
    // gives {"fr", "de_DE"}.
    add(locale);
    return languages;
}

std::optional<std::string> chooseCatalogue(const std::vector<std::string>& preferred,
                                           const std::vector<std::string>& available) {
    const auto has = [&](const std::string& name) {
        return std::find(available.begin(), available.end(), name) != available.end();
    };
    for (const std::string& name : preferred) {
        const std::string language = languageOf(name);
        // English needs no catalogue, so a preferred English stops the search before any later
        // language.
        if (language == "en")
            return std::nullopt;
        if (language == "zh") {
            // The part after "zh_": "zh_Hant_TW" gives "Hant_TW" (Traditional); bare "zh" gives an
            // empty rest and the Simplified catalogue.
            const std::string rest = name.size() > 3 ? name.substr(3) : std::string();
            const bool traditional =
                rest == "TW" || rest == "HK" || rest == "MO" || rest.rfind("Hant", 0) == 0;
            const std::string catalogue = traditional ? "zh_TW" : "zh_CN";
            if (has(catalogue))
                return catalogue;
            // Chinese never falls back to a plain "zh" catalogue; the next preferred language is
            // tried instead.
            continue;
        }
        if (has(name))
            return name;
        if (has(language))
            return language;
    }
    return std::nullopt;
}

} // namespace vd::ui
