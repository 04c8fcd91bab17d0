#pragma once
// Reads the current keyboard input source and tells which language it types.

#include "language/input_language.h"
#include "platform/input_sources.h"
#include "platform/platform.h"

#include <array>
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
    // no current source or nothing in it can be recognised.
    LanguageState detect() const;

  private:
    InputSources& sources_;
};

} // namespace vd
