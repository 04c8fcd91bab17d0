/*
 * Lists, looks up and selects keyboard input sources through sources_, turning each source's
 * properties into a KeyboardInputSourceChoice that carries a normalised language code and a badge.
 * enabledSelectableSources queries afresh on every call: it filters to enabled, select-capable
 * keyboard sources, keeps the first source for each identifier, and sorts by localised name using
 * a simple case folding. sourceExists and sourceChoice search that list. inputSource instead
 * queries by identifier and checks the enabled and select-capable flags on each result itself, and
 * selectSource selects whatever inputSource finds.
 */
#include "language/keyboard_layout_controller.h"

#include "app/app_log.h"
#include "language/input_language.h"
#include "language/unicode_text.h"

#include <algorithm>
#include <set>

namespace vd {

namespace {

// The lower-case partner of a cased letter in the blocks named in the header; any other
// scalar as it is.
char32_t simpleCaseFold(char32_t c) {
    // ASCII capitals move down by 0x20 to their small letters; every other ASCII scalar is
    // returned unchanged.
    if (c >= U'A' && c <= U'Z')
        return c + 0x20;
    if (c < 0x80)
        return c;
    // Latin-1: À..Þ without the multiplication sign.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;
    // Latin Extended-A: upper case at even positions in Ā..ķ and Ŋ..ŷ, at odd ones in Ĺ..ň
    // and Ź..ž. The dotted capital I has no simple folding.
    if (c == 0x130)
        return c;
    // In these ranges each capital sits at an even code point with its small letter just after it,
    // so only even code points move up by one.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c % 2 == 0 ? c + 1 : c;
    // These ranges pair the other way: capitals sit at odd code points.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return c % 2 == 1 ? c + 1 : c;
    if (c == 0x178) // Ÿ
        return 0xFF;
    // Greek: Α..Ω (no letter at U+03A2), the accented capitals, and the final sigma.
    if (c == 0x3C2)
        return 0x3C3;
    // Both Α..Ω and the two capitals that follow them fold by 0x20.
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 0x20;
    if (c == 0x386)
        return 0x3AC;
    // Έ, Ή and Ί fold by the same offset: 0x388 + 0x25 = 0x3AD.
    if (c >= 0x388 && c <= 0x38A)
        return c + 0x25;
    if (c == 0x38C)
        return 0x3CC;
    // 0x38E + 0x3F = 0x3CD and 0x38F + 0x3F = 0x3CE.
    if (c == 0x38E || c == 0x38F)
        return c + 0x3F;
    // Cyrillic: Ѐ..Џ, А..Я, and the paired letters from Ѡ to ҁ and Ҋ to ӿ (Ӏ aside).
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    // Even-capital pairs, as in Latin Extended-A.
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x4FF))
        return c % 2 == 0 ? c + 1 : c;
    // Ӏ folds far from itself, so it is handled apart from the odd-capital run after it.
    if (c == 0x4C0)
        return 0x4CF;
    if (c >= 0x4C1 && c <= 0x4CE)
        return c % 2 == 1 ? c + 1 : c;
    return c;
}

// True only for a value that is present, is a boolean and is true; a missing or non-boolean value
// counts as false.
bool isTrueBoolean(const std::optional<plist::Value>& value) {
    return value && value->asBool() && *value->asBool();
}

// The first element when the value is a non-empty array of strings only.
std::optional<std::string> firstLanguage(const std::optional<plist::Value>& value) {
    // A missing value, a non-array, an empty array, or an array holding any non-string all give
    // nullopt, and choice then falls back to "unknown".
    if (!value || !value->asArray() || value->asArray()->empty())
        return std::nullopt;
    const plist::Array& languages = *value->asArray();
    if (!std::all_of(languages.begin(), languages.end(), [](const plist::Value& v) { return v.asString(); }))
        return std::nullopt;
    return *languages.front().asString();
}

} // namespace

// Stored badge text is preferred; when it is empty the badge is rebuilt from languageCode, so a
// name "Russian" with code "ru" gives "Russian [Ру]".
std::string KeyboardInputSourceChoice::menuTitle() const {
    return localizedName + " [" +
           (badgeText.empty() ? InputLanguage::badgeTextFor(languageCode) : badgeText) + "]";
}

// Compares scalar by scalar after simpleCaseFold, so "É" and "é" compare equal. The order is that
// of the folded code point values, with no locale collation, and when one string is a prefix of
// the other the shorter sorts first.
int KeyboardLayoutController::localizedCaseInsensitiveCompare(std::string_view a, std::string_view b) {
    const auto left = text::unicodeScalars(a);
    const auto right = text::unicodeScalars(b);
    const std::size_t common = std::min(left.size(), right.size());
    for (std::size_t i = 0; i < common; ++i) {
        const char32_t l = simpleCaseFold(left[i]);
        const char32_t r = simpleCaseFold(right[i]);
        if (l != r)
            return l < r ? -1 : 1;
    }
    if (left.size() == right.size())
        return 0;
    return left.size() < right.size() ? -1 : 1;
}

std::optional<KeyboardInputSourceChoice> KeyboardLayoutController::choice(const InputSourceRef& source) {
    // A null source, or one without a non-empty string identifier, cannot become a choice; a
    // missing or non-string name falls back to the identifier.
    if (!source)
        return std::nullopt;
    const auto id = source->property(InputSourceProperty::InputSourceID);
    if (!id || !id->asString() || id->asString()->empty())
        return std::nullopt;
    const std::string& sourceID = *id->asString();

    const auto name = source->property(InputSourceProperty::LocalizedName);
    const std::string localizedName = name && name->asString() ? *name->asString() : sourceID;

    // The first listed language is normalised, so "zh-Hant" becomes "zh-hant" and a source with no
    // usable language list gets "unknown".
    const std::string languageCode = InputLanguage::normalizedCode(
        firstLanguage(source->property(InputSourceProperty::Languages)).value_or("unknown"));
    return KeyboardInputSourceChoice{sourceID, localizedName, languageCode,
                                     InputLanguage::badgeTextFor(languageCode)};
}

std::vector<KeyboardInputSourceChoice> KeyboardLayoutController::enabledSelectableSources() const {
    const InputSourceFilter filter = {
        {InputSourceProperty::Category, plist::Value(kKeyboardInputSourceCategory)},
        {InputSourceProperty::IsSelectCapable, plist::Value(true)},
        {InputSourceProperty::IsEnabled, plist::Value(true)},
    };
    const auto list = sources_.createInputSourceList(filter, false);
    // A failed query is logged and reads as no sources at all.
    if (!list) {
        AppLog::warn("KeyboardLayoutController: failed to create input source list");
        return {};
    }

    std::vector<KeyboardInputSourceChoice> choices;
    std::set<std::string> seen;
    for (const auto& source : *list) {
        auto made = choice(source);
        // The first source seen with an identifier wins, and later duplicates are dropped before
        // sorting.
        if (made && seen.insert(made->sourceID).second)
            choices.push_back(std::move(*made));
    }
    // stable_sort keeps sources whose folded names are equal in the order the list returned them.
    std::stable_sort(choices.begin(), choices.end(), [](const auto& a, const auto& b) {
        return localizedCaseInsensitiveCompare(a.localizedName, b.localizedName) < 0;
    });
    return choices;
}

bool KeyboardLayoutController::sourceExists(const std::string& sourceID) const {
    return sourceChoice(sourceID).has_value();
}

std::optional<KeyboardInputSourceChoice>
KeyboardLayoutController::sourceChoice(const std::string& sourceID) const {
    // Each call rebuilds and re-sorts the whole list, so sourceExists costs a full query too.
    for (auto& entry : enabledSelectableSources()) {
        if (entry.sourceID == sourceID)
            return std::move(entry);
    }
    return std::nullopt;
}

InputSourceRef KeyboardLayoutController::inputSource(const std::string& sourceID) const {
    // The query filters by identifier only, so the loop below checks each result for being enabled
    // and select-capable and returns the first that is both.
    const auto list =
        sources_.createInputSourceList({{InputSourceProperty::InputSourceID, plist::Value(sourceID)}}, false);
    if (!list)
        return nullptr;
    for (const auto& source : *list) {
        if (source && isTrueBoolean(source->property(InputSourceProperty::IsEnabled)) &&
            isTrueBoolean(source->property(InputSourceProperty::IsSelectCapable)))
            return source;
    }
    return nullptr;
}

bool KeyboardLayoutController::selectSource(const std::string& sourceID) {
    const InputSourceRef source = inputSource(sourceID);
    if (!source) {
        AppLog::warn("KeyboardLayoutController: source not found for selection: " + sourceID);
        return false;
    }
    const std::int32_t status = sources_.selectInputSource(source);
    // Only a status of 0 counts as success; any other status is logged with its value and gives
    // false.
    if (status == 0) {
        AppLog::info("KeyboardLayoutController: selected input source " + sourceID);
        return true;
    }
    AppLog::error("KeyboardLayoutController: TISSelectInputSource failed sourceID=" + sourceID +
                  " status=" + std::to_string(status));
    return false;
}

} // namespace vd
