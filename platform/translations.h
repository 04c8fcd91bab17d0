#pragma once
// The texts the user sees, in the user's language. Code marks each such text where it is
// written, with its context (the part of the program it belongs to) and its English source:
//
//     ui::translated("TrayMenu", "Quit")
//     ui::translatedCount("TrayMenu", "%n seconds", nullptr, seconds)
//     ui::withArguments(ui::translated("TrayMenu", "Use current: %1"), {title})
//     VD_UI_TEXT_NOOP("Console", "...")   // a text looked up later, by its source
//
// Qt's lupdate finds these calls (the build names them as aliases of its own translate and
// QT_TRANSLATE_NOOP) and writes every source text into the catalogues in translations/.
// At run time the texts come from the catalogue installed at start (the Qt host loads the one
// for the user's locale); without one, or where it has no translation, the English source
// text is used unchanged. Log lines never go through here: the log stays in English.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Marks a source text for the catalogues without translating it; the expression is the
// source text itself.
#define VD_UI_TEXT_NOOP(context, source) source

namespace vd {

// A catalogue of translations for one language.
class Translations {
  public:
    virtual ~Translations() = default;
    // The translation of `source` in `context` (and `disambiguation`, when the same source has
    // two meanings), still with its placeholders; nothing when the catalogue has none.
    // `count` chooses among the language's plural forms for a text with "%n".
    virtual std::optional<std::string> find(std::string_view context, std::string_view source,
                                            std::string_view disambiguation,
                                            std::optional<int> count) const = 0;
};

namespace ui {

// Installs the process's catalogue (nullptr: the English source texts). Call once at start,
// before any other thread runs; `translations` must outlive every later call.
void install(const Translations* translations);

// `source` in the user's language.
std::string translated(const char* context, const char* source, const char* disambiguation = nullptr);

// `source` in the plural form the user's language uses for `count`, with "%n" replaced by
// `count` in decimal.
std::string translatedCount(const char* context, const char* source, const char* disambiguation,
                            std::int64_t count);

// A text whose source was marked with VD_UI_TEXT_NOOP elsewhere, looked up by that source;
// a text the catalogue does not have comes back unchanged.
std::string translatedMarked(const char* context, std::string_view source);

// `pattern` with "%1" to "%9" replaced by the arguments in order, in one pass (an argument
// that itself holds "%2" stays as it is). A placeholder without an argument stays too.
std::string withArguments(std::string_view pattern, std::initializer_list<std::string_view> arguments);

// The languages the user asked for, most wanted first, as gettext reads them: the locale is
// the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty; LANGUAGE (a list
// separated by colons) comes before it unless that locale is "C" or "POSIX" (then English
// alone). Each as "ll" or "ll_CC", without encoding or modifier; "C" and "POSIX" as "en".
// `variable` gives an environment variable's value, nullptr when it is unset.
std::vector<std::string> preferredLanguages(const std::function<const char*(const char*)>& variable);

// The catalogue among `available` (names such as "de", "pt_BR", "zh_TW") for the first
// preferred language that has one: the same language and country, else the language alone;
// Chinese by script (Hong Kong, Macau and "zh_Hant" take the Traditional catalogue "zh_TW",
// the others the Simplified "zh_CN"). Nothing when English comes first or nothing matches.
std::optional<std::string> chooseCatalogue(const std::vector<std::string>& preferred,
                                           const std::vector<std::string>& available);

} // namespace ui
} // namespace vd
