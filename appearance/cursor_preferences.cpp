/*
 * Reads and writes the cursor style, the primary input source and its return delay through the
 * defaults store, going to the store on every call. The style read prefers the global key, then
 * migrates from the per-language keys, and otherwise falls back to letterBadge. Saving writes all
 * three style keys. Source identifiers are trimmed, and blank ones count as unset. Delays are
 * clamped to 0 through 86400 both when read and when written.
 */
#include "appearance/cursor_preferences.h"

#include "app/app_log.h"
#include "language/unicode_text.h"

#include <algorithm>

namespace vd {

namespace {

std::int64_t clampedDelay(std::int64_t seconds) {
    // A stored 100000 reads back as 86400, and -5 reads back as 0.
    return std::clamp<std::int64_t>(seconds, 0, CursorPreferences::kMaximumReturnDelaySeconds);
}

} // namespace

std::optional<CursorStyle> CursorPreferences::storedStyle(const char* key) const {
    const auto raw = defaults_.string(key);
    // Stored text that names no style counts as absent, so style() goes on to the next key.
    return raw ? cursorStyleFromRaw(*raw) : std::nullopt;
}

CursorStyle CursorPreferences::style(const std::optional<InputLanguage>&) const {
    if (const auto global = storedStyle(kGlobalStyleKey)) {
        AppLog::debug("Preference global style loaded: " + std::string(rawValue(*global)));
        return *global;
    }
    // The English key is checked before the Russian one, so when both hold different styles the
    // English one wins and is copied to the global key.
    for (const char* legacyKey : {kLegacyEnglishStyleKey, kLegacyRussianStyleKey}) {
        if (const auto legacy = storedStyle(legacyKey)) {
            const std::string raw(rawValue(*legacy));
            defaults_.set(kGlobalStyleKey, raw);
            // A store that cannot be written (a read-only configuration folder) keeps only the
            // legacy key: every read migrates again, and only a migration that took is news.
            if (storedStyle(kGlobalStyleKey) == legacy)
                AppLog::info("Preference migrated to global style from legacy key: " + raw);
            else
                AppLog::debug("Preference migration to global style not stored; using legacy key: " + raw);
            return *legacy;
        }
    }
    AppLog::debug("Preference missing global style; using default letterBadge");
    return CursorStyle::letterBadge;
}

void CursorPreferences::setStyle(CursorStyle style, const std::optional<InputLanguage>&) {
    const std::string raw(rawValue(style));
    for (const char* key : {kGlobalStyleKey, kLegacyEnglishStyleKey, kLegacyRussianStyleKey})
        defaults_.set(key, raw);
    AppLog::info("Preference global style saved: " + raw);
}

std::optional<std::string> CursorPreferences::primaryInputSourceID() const {
    const auto stored = defaults_.string(kPrimaryInputSourceIDKey);
    if (!stored)
        return std::nullopt;
    std::string trimmed = text::trimmingWhitespaceAndNewlines(*stored);
    if (trimmed.empty())
        return std::nullopt;
    return trimmed;
}

void CursorPreferences::setPrimaryInputSourceID(const std::optional<std::string>& sourceID) {
    // An absent identifier becomes empty text and so takes the removal path, just like a blank
    // one.
    const std::string trimmed = text::trimmingWhitespaceAndNewlines(sourceID.value_or(""));
    if (trimmed.empty()) {
        defaults_.remove(kPrimaryInputSourceIDKey);
        AppLog::info("Preference primary input source cleared");
        return;
    }
    defaults_.set(kPrimaryInputSourceIDKey, trimmed);
    AppLog::info("Preference primary input source saved: " + trimmed);
}

// Reads never write, so an out-of-range stored value stays in the store and is clamped again on
// every read.
std::int64_t CursorPreferences::primaryInputSourceReturnDelaySeconds() const {
    // Absent, or of a type that holds no whole number: no delay.
    return clampedDelay(defaults_.integer(kPrimaryInputSourceReturnDelayKey).value_or(0));
}

void CursorPreferences::setPrimaryInputSourceReturnDelaySeconds(std::int64_t seconds) {
    const std::int64_t clamped = clampedDelay(seconds);
    defaults_.set(kPrimaryInputSourceReturnDelayKey, clamped);
    AppLog::info("Preference primary input source return delay saved: " + std::to_string(clamped) + "s");
}

} // namespace vd
