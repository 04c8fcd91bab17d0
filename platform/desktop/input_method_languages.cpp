/*
 * Derives one language tag for an input method by trying four sources in order: the
 * keyboard-layout registry, the framework's own field, a table of engine-name words, and finally
 * the bare field or "unknown". The registry is consulted only when a layout is given. The field
 * path shortens a known three-letter code and keeps any region suffix. The engine table is reached
 * only when the field is empty, "zh" or "und".
 */
#include "platform/desktop/input_method_languages.h"

#include "platform/x11/x11_keyboard_layout_languages.h"

#include <string_view>
#include <utility>

namespace vd {

namespace {

// Engines whose language the frameworks leave vague, by a word of the engine's name.
constexpr std::pair<std::string_view, std::string_view> kEngineLanguages[] = {
    {"pinyin", "zh-Hans"},  {"shuangpin", "zh-Hans"}, {"wubi", "zh-Hans"},
    {"chewing", "zh-Hant"}, {"cangjie", "zh-Hant"},   {"zhuyin", "zh-Hant"},
    {"mozc", "ja"},         {"anthy", "ja"},          {"hangul", "ko"},
};

// Folds only ASCII capitals, so bytes outside A to Z, including those of UTF-8 sequences, pass
// through unchanged.
std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace

std::string inputMethodLanguage(const std::string& languageField, const std::string& engine,
                                const std::string& layout, const std::string& variant,
                                const KeyboardLayoutRegistry& registry, const IsoLanguageCodes& codes) {
    if (!layout.empty()) {
        // The plain layout is looked up even when a variant is asked for, and it is passed as the
        // base only when the entry found is a different, variant entry; otherwise nullptr is
        // passed.
        const KeyboardLayoutEntry* base = registry.find(layout, "");
        const KeyboardLayoutEntry* entry = variant.empty() ? base : registry.find(layout, variant);
        // An unknown layout or variant, or one yielding no languages, falls through to the field
        // instead of ending the search.
        if (entry) {
            const auto languages = keyboardLayoutLanguages(*entry, entry == base ? nullptr : base, codes);
            if (!languages.empty())
                return languages.front();
        }
    }
    const std::string field = lowerAscii(languageField);
    // The test uses the lowered copy, so "ZH" and "Und" count as vague too.
    const bool isVague = field.empty() || field == "zh" || field == "und";
    if (!isVague) {
        // "nld" -> "nl"; "zh_CN" stays.
        const auto end = field.find_first_of("_-");
        // Example: "deu-CH" gives first = "deu"; if codes knows it, the result is
        // shortestCode("deu") followed by "-CH", the suffix cut from the unlowered field so its
        // case is kept.
        const std::string first = field.substr(0, end);
        if (first.size() == 3 && codes.knows(first))
            return codes.shortestCode(first) +
                   (end == std::string::npos ? std::string() : languageField.substr(end));
        // Two-letter codes, unknown three-letter codes and other shapes are returned exactly as
        // given, original case included.
        return languageField;
    }
    const std::string name = lowerAscii(engine);
    // The first matching word in table order wins, and matching is by substring, so a name such as
    // "libpinyin" hits "pinyin".
    for (const auto& [word, language] : kEngineLanguages)
        if (name.find(word) != std::string::npos)
            return std::string(language);
    // Reached with a vague field and an unrecognised engine: a bare "zh" is returned in its
    // original case, while an empty field or "und" becomes "unknown".
    return field == "zh" ? languageField : "unknown";
}

} // namespace vd
