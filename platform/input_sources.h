#pragma once
// Keyboard input sources: the current one, filtered lists, their properties, selection, and
// a notification when the selected source changes.

#include "platform/property_list.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vd {

enum class InputSourceProperty {
    InputSourceID,   // string
    LocalizedName,   // string
    Languages,       // array of strings, most relevant first
    Category,        // string, see kKeyboardInputSourceCategory
    IsSelectCapable, // bool
    IsEnabled,       // bool
};

inline constexpr const char* kKeyboardInputSourceCategory = "TISCategoryKeyboardInputSource";

class InputSource {
  public:
    virtual ~InputSource() = default;
    // Nothing when the source has no such property.
    virtual std::optional<plist::Value> property(InputSourceProperty key) const = 0;
};

using InputSourceRef = std::shared_ptr<const InputSource>;
// Every listed property must equal the given value.
using InputSourceFilter = std::vector<std::pair<InputSourceProperty, plist::Value>>;

// Whether `source` has every property of `filter`, each with the value given there.
inline bool matchesFilter(const InputSource& source, const InputSourceFilter& filter) {
    return std::all_of(filter.begin(), filter.end(), [&](const auto& entry) {
        const auto value = source.property(entry.first);
        return value && *value == entry.second;
    });
}

class InputSources {
  public:
    virtual ~InputSources() = default;

    virtual InputSourceRef copyCurrentKeyboardInputSource() = 0;
    // Sources matching `filter`; `includeAllInstalled` adds installed but disabled ones.
    // Nothing when the list cannot be made.
    virtual std::optional<std::vector<InputSourceRef>> createInputSourceList(const InputSourceFilter& filter,
                                                                             bool includeAllInstalled) = 0;
    // Makes the source current; 0 on success, another status otherwise.
    virtual std::int32_t selectInputSource(const InputSourceRef& source) = 0;
    // Called on the main thread whenever the selected keyboard source changes. One observer;
    // an empty function removes it.
    virtual void setSelectionChangedObserver(std::function<void()> observer) = 0;
    // The name of that notification, for the log.
    virtual std::string selectionChangedNotificationName() const = 0;
};

} // namespace vd
