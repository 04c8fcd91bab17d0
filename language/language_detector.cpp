/*
 * Turns the current keyboard input source into a language: detect reads the source's identifier,
 * name and first listed language into a SourceReading, and languageFor makes the code and the
 * InputLanguage from it. A listed language is normalised; without one, the identifier and name are
 * searched for the table's keywords. The last reading and what was made from it stay in lastMade_,
 * so an equal reading skips the work.
 */
#include "language/language_detector.h"

#include "app/app_log.h"
#include "language/unicode_text.h"

#include <optional>

namespace vd {

// Rows are tried top to bottom and the first keyword found anywhere wins, so broad words sit last:
// a haystack holding both "pinyin" and "chinese" gives "zh-hans", not "zh".
const std::array<LanguageDetector::Keyword, 32> LanguageDetector::kKeywordTable = {{
    {"russian", "ru"},
    {"itabc", "zh-hans"},
    {"abc", "en"},
    {"us", "en"},
    {"english", "en"},
    {"dutch", "nl"},
    {"nederlands", "nl"},
    {"nederland", "nl"},
    {"netherlands", "nl"},
    {"flemish", "nl"},
    {"vlaams", "nl"},
    {"belgian", "nl"},
    {"ukrainian", "uk"},
    {"german", "de"},
    {"french", "fr"},
    {"spanish", "es"},
    {"italian", "it"},
    {"portuguese", "pt"},
    {"japanese", "ja"},
    {"kotoeri", "ja"},
    {"korean", "ko"},
    {"hangul", "ko"},
    {"scim", "zh-hans"},
    {"wubi", "zh-hans"},
    {"shuangpin", "zh-hans"},
    {"simplified", "zh-hans"},
    {"pinyin", "zh-hans"},
    {"tcim", "zh-hant"},
    {"cangjie", "zh-hant"},
    {"zhuyin", "zh-hant"},
    {"traditional", "zh-hant"},
    {"chinese", "zh"},
}};

namespace {

// An empty string is returned as it is; only an absent or non-string value gets the substitute.
std::string stringProperty(const InputSource& source, InputSourceProperty key, const char* substitute) {
    const auto value = source.property(key);
    if (value && value->asString())
        return *value->asString();
    return substitute;
}

// The first listed language, when the source lists its languages as strings and the first is
// not empty.
std::optional<std::string> firstListedLanguage(const InputSource& source) {
    const auto value = source.property(InputSourceProperty::Languages);
    if (!value || !value->asArray())
        return std::nullopt;
    const plist::Array& languages = *value->asArray();
    // One non-string entry anywhere rejects the whole list, so ["en", 5] falls back to the
    // keywords.
    for (const plist::Value& language : languages)
        if (!language.asString())
            return std::nullopt;
    if (languages.empty() || languages.front().asString()->empty())
        return std::nullopt;
    return *languages.front().asString();
}

std::string codeFromKeywords(const std::string& sourceID, const std::string& name) {
    // The space keeps a keyword from spanning the end of the identifier and the start of the name;
    // lower-casing lets "US" match "us".
    const std::string haystack =
        text::lowercasedForMatching(text::replacingAll(sourceID + " " + name, '_', '-'));
    for (const auto& row : LanguageDetector::kKeywordTable)
        if (haystack.find(row.keyword) != std::string::npos)
            return std::string(row.code);
    return "unknown";
}

} // namespace

const LanguageDetector::MadeLanguage& LanguageDetector::languageFor(SourceReading reading) const {
    // The whole reading is compared, so a new name alone also rebuilds the entry.
    if (!lastMade_ || lastMade_->reading != reading) {
        std::string code = reading.listedLanguage ? InputLanguage::normalizedCode(*reading.listedLanguage)
                                                  : codeFromKeywords(reading.sourceID, reading.name);
        InputLanguage language(code, reading.name, reading.sourceID);
        lastMade_ = MadeLanguage{std::move(reading), std::move(code), std::move(language)};
    }
    return *lastMade_;
}

LanguageState LanguageDetector::detect() const {
    const InputSourceRef source = sources_.copyCurrentKeyboardInputSource();
    if (!source) {
        AppLog::warn("LanguageDetector: no current keyboard input source");
        return LanguageState{InputLanguage::unknown()};
    }
    // With no identifier, no name and no listed language the haystack is "unknown unknown", which
    // holds no keyword, so the code is "unknown".
    const MadeLanguage& made =
        languageFor(SourceReading{stringProperty(*source, InputSourceProperty::InputSourceID, "unknown"),
                                  stringProperty(*source, InputSourceProperty::LocalizedName, "Unknown"),
                                  firstListedLanguage(*source)});
    if (AppLog::verboseEnabled()) {
        const SourceReading& reading = made.reading;
        if (reading.listedLanguage)
            AppLog::debug("LanguageDetector via input languages: sourceID=" + reading.sourceID + " name=" +
                          reading.name + " raw=" + *reading.listedLanguage + " normalized=" + made.code);
        else
            AppLog::debug("LanguageDetector via fallback: sourceID=" + reading.sourceID +
                          " name=" + reading.name + " code=" + made.code);
    }
    // The language is copied out of lastMade_, which the next call may replace.
    return LanguageState{made.language};
}

} // namespace vd
