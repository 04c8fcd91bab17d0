#pragma once
// The user's stored choices: the cursor style and the primary keyboard input source with its
// idle delay. Every read goes to the store, so changes made elsewhere are seen at once.

#include "appearance/cursor_style.h"
#include "language/input_language.h"
#include "platform/user_defaults.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vd {

class CursorPreferences {
  public:
    static constexpr const char* kGlobalStyleKey = "vavedozavedavi.cursor_style.global";
    // Per-language keys of older versions: read only to migrate, still written on every save.
    static constexpr const char* kLegacyEnglishStyleKey = "vavedozavedavi.cursor_style.en";
    static constexpr const char* kLegacyRussianStyleKey = "vavedozavedavi.cursor_style.ru";
    static constexpr const char* kPrimaryInputSourceIDKey = "vavedozavedavi.primary_input_source_id";
    static constexpr const char* kPrimaryInputSourceReturnDelayKey =
        "vavedozavedavi.primary_input_source_return_delay_seconds";
    static constexpr std::int64_t kMaximumReturnDelaySeconds = 86400;

    explicit CursorPreferences(UserDefaults& defaults) : defaults_(defaults) {}

    // The one global style (the language does not matter); letterBadge when none is stored.
    CursorStyle style(const std::optional<InputLanguage>& language = std::nullopt) const;
    void setStyle(CursorStyle style, const std::optional<InputLanguage>& language = std::nullopt);

    // The primary source's identifier, trimmed; nothing when unset or blank.
    std::optional<std::string> primaryInputSourceID() const;
    // Stores the trimmed identifier, or removes the key when it is absent or blank.
    void setPrimaryInputSourceID(const std::optional<std::string>& sourceID);

    // Keyboard idle seconds before returning to the primary source, 0 to 86400.
    std::int64_t primaryInputSourceReturnDelaySeconds() const;
    void setPrimaryInputSourceReturnDelaySeconds(std::int64_t seconds);

  private:
    std::optional<CursorStyle> storedStyle(const char* key) const;

    UserDefaults& defaults_;
};

} // namespace vd
