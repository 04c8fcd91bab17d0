#pragma once
// The keyboard-layout registry (the default XKB ruleset, read through libxkbregistry): each
// layout and variant with its human-readable description, its ISO 639-3 language codes and its
// countries; and the descriptions in the user's language (the ruleset's own translations).
// Reading the ruleset takes tens of milliseconds, so the shared registry reads it once and keeps
// only what is needed here.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vd {

struct KeyboardLayoutEntry {
    std::string layout;                   // "de"
    std::string variant;                  // "nodeadkeys", empty for the layout itself
    std::string description;              // "German (no dead keys)"
    std::vector<std::string> iso639Codes; // "deu", most relevant first; may be empty
    std::vector<std::string> countries;   // ISO 3166 codes in capitals ("DE"); may be empty
};

// A layout description ("Russian") in the language of the process's message locale ("Русская"
// under ru_RU), through the ruleset's gettext domain; the description itself where there is no
// translation.
std::string translatedLayoutDescription(const std::string& description);

class KeyboardLayoutRegistry {
  public:
    // The default ruleset, read on first use; empty when it cannot be read.
    static const KeyboardLayoutRegistry& shared();
    static KeyboardLayoutRegistry readDefaultRuleset();
    // A registry holding exactly these entries (for tests and for callers with their own data).
    explicit KeyboardLayoutRegistry(std::vector<KeyboardLayoutEntry> entries);

    // The entry of this layout and variant (empty variant: the layout itself), or nullptr.
    const KeyboardLayoutEntry* find(const std::string& layout, const std::string& variant) const;
    // The first entry whose description is exactly `description`, or nullptr.
    const KeyboardLayoutEntry* findByDescription(const std::string& description) const;
    const std::vector<KeyboardLayoutEntry>& entries() const { return entries_; }

  private:
    std::vector<KeyboardLayoutEntry> entries_;
    std::map<std::pair<std::string, std::string>, std::size_t> indexByName_;
    std::map<std::string, std::size_t> indexByDescription_;
};

} // namespace vd
