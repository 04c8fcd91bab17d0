#pragma once
// Language codes from the iso-codes data: three-letter ISO 639-3 codes mapped to the two-letter
// ISO 639-1 code where one exists, and the English names of the languages.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vd {

class IsoLanguageCodes {
  public:
    // Where Debian's iso-codes package keeps the table.
    static constexpr const char* kDefaultPath = "/usr/share/iso-codes/json/iso_639-3.json";

    // The table at kDefaultPath, read once on first use; empty when the file is missing or
    // unreadable.
    static const IsoLanguageCodes& shared();

    // The entries of a document shaped like iso_639-3.json: objects holding string members
    // "alpha_3" and, optionally, "alpha_2" and "name". Anything else in the text is skipped. Nothing when
    // the text is not well-formed enough to be scanned (an unterminated string, unbalanced
    // brackets).
    static std::optional<IsoLanguageCodes> parse(std::string_view json);
    static std::optional<IsoLanguageCodes> load(const std::filesystem::path& path);

    // The two-letter code of a three-letter one ("deu" -> "de"); the code itself, lower-cased,
    // when the table has no two-letter code for it.
    std::string shortestCode(std::string_view code) const;
    // Whether the table has this language, by its three- or two-letter code (any case).
    bool knows(std::string_view code) const;
    // Whether the language has a two-letter code (given either code).
    bool hasTwoLetterCode(std::string_view code) const;
    // The shortest code of the language with this English name, compared without regard to
    // ASCII case; a name the table qualifies ("Swahili (macrolanguage)") also answers to its
    // plain form, and where several languages share a name the one with a two-letter code
    // wins. Nothing for a name the table does not have.
    std::optional<std::string> codeNamed(std::string_view name) const;
    bool isEmpty() const { return twoLetterByThreeLetter_.empty(); }

  private:
    void addEntry(const std::string& alpha3, const std::string& alpha2, const std::string& name);

    // Every three-letter code, with its two-letter code or an empty string.
    std::map<std::string, std::string, std::less<>> twoLetterByThreeLetter_;
    std::map<std::string, std::string, std::less<>> threeLetterByTwoLetter_;
    std::map<std::string, std::string, std::less<>> shortestCodeByName_; // lower-case names
};

} // namespace vd
