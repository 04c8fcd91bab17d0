#pragma once
// Reads the current keyboard input source and tells which language it types.

#include "language/input_language.h"
#include "platform/input_sources.h"
#include "platform/platform.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vd {

class LanguageDetector {
  public:
    struct Keyword {
        std::string_view keyword;
        std::string_view code;
    };
    // For sources that do not list their languages: the first keyword found in the source's
    // identifier and name (lower-cased) gives the code. Order matters ("russian" before "us",
    // "itabc" before "abc").
    static const std::array<Keyword, 32> kKeywordTable;

    explicit LanguageDetector(InputSources& sources = Platform::current().inputSources())
        : sources_(sources) {}

    // The language of the current keyboard input source; the unknown language when there is
    // no current source or nothing in it can be recognised. Asked four times a second while
    // the source rarely changes: a source read as before gives the language made last time.
    LanguageState detect() const;

  private:
    // What a language is made from, as read from a source.
    struct SourceReading {
        std::string sourceID;
        std::string name;
        std::optional<std::string> listedLanguage;
        friend bool operator==(const SourceReading&, const SourceReading&) = default;
    };
    struct MadeLanguage {
        SourceReading reading;
        std::string code; // normalised from the listed language, or found by keyword
        InputLanguage language;
    };
    const MadeLanguage& languageFor(SourceReading reading) const;

    InputSources& sources_;
    mutable std::optional<MadeLanguage> lastMade_;
};

} // namespace vd
