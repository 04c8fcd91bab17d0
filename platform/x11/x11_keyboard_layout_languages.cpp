/*
 * Picks the languages of a registry layout, with the language it is typed for first. Candidates
 * are the entry's ISO 639 codes, or its base layout's when the entry has none. They are kept only
 * when the table knows them and are reduced to their shortest form. The first language is then
 * sought in the description's qualifiers, its head, the country table and finally the first
 * candidate; the remaining candidates follow it.
 */
#include "platform/x11/x11_keyboard_layout_languages.h"

#include "platform/linux/ascii_text.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

namespace vd {

namespace {

// The language typed in a country whose layout the registry gives several languages or none
// the iso-codes table knows, where the description names no language.
constexpr std::pair<std::string_view, std::string_view> kCountryLanguages[] = {
    {"BE", "nl"},      {"CN", "zh-Hans"}, {"SG", "zh-Hans"},
    {"TW", "zh-Hant"}, {"HK", "zh-Hant"}, {"MO", "zh-Hant"},
};

// Uppercases ASCII letters only; other bytes are unchanged.
std::string upperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// "Arabic (Syria)" -> "Arabic" and {"Syria"}; "Kabyle (QWERTY, UK)" -> "Kabyle", {"QWERTY", "UK"}.
std::pair<std::string, std::vector<std::string>> splitDescription(const std::string& description) {
    const auto open = description.find('(');
    if (open == std::string::npos)
        return {trimmed(description), {}};
    // Without a closing parenthesis, everything after "(" counts as the inside. Empty pieces are
    // dropped.
    const auto close = description.find(')', open);
    const std::string_view inside =
        std::string_view(description)
            .substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= inside.size()) {
        const auto comma = inside.find(',', start);
        const auto piece =
            trimmed(inside.substr(start, comma == std::string_view::npos ? inside.npos : comma - start));
        if (!piece.empty())
            pieces.push_back(piece);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return {trimmed(std::string_view(description).substr(0, open)), pieces};
}

// The country a layout is made for: its name when that is a country code ("be"), else the
// registry's one country.
std::string countryOf(const KeyboardLayoutEntry& entry, const KeyboardLayoutEntry* base) {
    // A two-letter layout name is taken as the country code, e.g. "be" gives "BE". Otherwise the
    // country is used only when exactly one is listed (the base's when the entry lists none), else
    // the result is empty.
    if (entry.layout.size() == 2)
        return upperAscii(entry.layout);
    const auto& countries = !entry.countries.empty() || !base ? entry.countries : base->countries;
    return countries.size() == 1 ? upperAscii(countries.front()) : std::string();
}

std::optional<std::string> countryLanguage(const std::string& country) {
    for (const auto& [code, language] : kCountryLanguages)
        if (code == country)
            return std::string(language);
    return std::nullopt;
}

} // namespace

std::vector<std::string> keyboardLayoutLanguages(const KeyboardLayoutEntry& entry,
                                                 const KeyboardLayoutEntry* base,
                                                 const IsoLanguageCodes& codes) {
    const auto& registered = !entry.iso639Codes.empty() || !base ? entry.iso639Codes : base->iso639Codes;
    std::vector<std::string> candidates;
    for (const auto& code : registered) {
        // When the table is empty, every non-empty code is accepted. Two codes with the same
        // shortest form give one candidate.
        if (code.empty() || (!codes.isEmpty() && !codes.knows(code)))
            continue;
        std::string shortest = codes.shortestCode(code);
        if (std::find(candidates.begin(), candidates.end(), shortest) == candidates.end())
            candidates.push_back(std::move(shortest));
    }
    const auto isCandidate = [&](const std::string& code) {
        return std::find(candidates.begin(), candidates.end(), code) != candidates.end();
    };

    const auto [head, qualifiers] = splitDescription(entry.description);
    std::optional<std::string> chosen;
    for (const auto& qualifier : qualifiers) {
        // The whole qualifier, else its first word ("Manchu Galik").
        for (const auto& name : {qualifier, qualifier.substr(0, qualifier.find(' '))}) {
            const auto named = codes.codeNamed(name);
            if (named && isCandidate(*named)) {
                chosen = named;
                break;
            }
        }
        if (chosen)
            break;
    }
    if (!chosen) {
        const auto named = codes.codeNamed(head);
        // The head's language is taken even when it is not a candidate, provided there are no
        // candidates or the first candidate has no two-letter code.
        if (named &&
            (isCandidate(*named) || candidates.empty() || !codes.hasTwoLetterCode(candidates.front())))
            chosen = named;
    }
    const auto ofCountry = countryLanguage(countryOf(entry, base));
    // The country's language is used only when there are no candidates or it is one of them.
    if (!chosen && ofCountry && (candidates.empty() || isCandidate(*ofCountry)))
        chosen = ofCountry;
    if (!chosen && !candidates.empty())
        chosen = candidates.front();
    if (!chosen)
        return {};
    // A plain "zh" becomes the country's script form; for example, layout "tw" gives country "TW"
    // and so "zh-Hant".
    if (*chosen == "zh" && ofCountry && ofCountry->rfind("zh-", 0) == 0)
        chosen = ofCountry;

    std::vector<std::string> languages{*chosen};
    for (const auto& code : candidates)
        if (code != *chosen && chosen->rfind(code + "-", 0) != 0) // "zh" is in "zh-Hans"
            languages.push_back(code);
    return languages;
}

} // namespace vd
