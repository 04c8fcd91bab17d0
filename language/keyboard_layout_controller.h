#pragma once
// The keyboard layouts the user has enabled and can switch to, as menu entries, and the
// selection of one of them by identifier. Nothing is kept: every call asks the system.

#include "platform/input_sources.h"
#include "platform/platform.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

// One selectable keyboard layout as shown in the menu.
struct KeyboardInputSourceChoice {
    std::string sourceID;      // as the system reports it
    std::string localizedName; // as reported; the identifier when the source has no name
    std::string languageCode;  // normalised code of the source's first language, or "unknown"
    std::string badgeText;     // badge text of `languageCode`

    // "Russian [Ру]": the name and the badge text in brackets.
    std::string menuTitle() const;

    friend bool operator==(const KeyboardInputSourceChoice&, const KeyboardInputSourceChoice&) = default;
};

class KeyboardLayoutController {
  public:
    explicit KeyboardLayoutController(InputSources& sources = Platform::current().inputSources())
        : sources_(sources) {}

    // Enabled, selectable keyboard sources, one per identifier (the first listed wins),
    // sorted by name with `localizedCaseInsensitiveCompare`; names that compare equal keep
    // the system's order. Empty (with a warning) when the system gives no list.
    std::vector<KeyboardInputSourceChoice> enabledSelectableSources() const;
    // Whether an entry of enabledSelectableSources() has exactly this identifier.
    bool sourceExists(const std::string& sourceID) const;
    // The first entry of enabledSelectableSources() with exactly this identifier.
    std::optional<KeyboardInputSourceChoice> sourceChoice(const std::string& sourceID) const;
    // Describes one source; nothing when it has no identifier (absent, not a string, empty).
    static std::optional<KeyboardInputSourceChoice> choice(const InputSourceRef& source);
    // Makes the enabled, selectable source with this identifier current; true on success.
    bool selectSource(const std::string& sourceID);

    // Orders two names ignoring letter case: negative, zero or positive. Names are compared
    // by Unicode scalar after a simple case fold of the cased letters of the Latin (ASCII,
    // Latin-1, Latin Extended-A), Greek and Cyrillic blocks; other characters compare by
    // code point. A malformed UTF-8 sequence counts as U+FFFD.
    static int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b);

  private:
    // The system's object for an enabled, selectable source with this identifier.
    InputSourceRef inputSource(const std::string& sourceID) const;

    InputSources& sources_;
};

} // namespace vd
