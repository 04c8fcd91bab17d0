#pragma once
// The application's own settings store (typed values by key).

#include "platform/property_list.h"

#include <optional>
#include <string>

namespace vd {

class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    virtual std::optional<plist::Value> object(const std::string& key) const = 0;
    virtual void set(const std::string& key, const plist::Value& value) = 0;
    virtual void remove(const std::string& key) = 0;

    // The value when it is a string; nothing when absent or of another type.
    std::optional<std::string> string(const std::string& key) const {
        auto v = object(key);
        if (v && v->asString())
            return *v->asString();
        return std::nullopt;
    }
    // The value when it is an integer (a whole real counts too); nothing otherwise.
    std::optional<std::int64_t> integer(const std::string& key) const;
};

// Settings of other applications, by preferences domain ("com.example.domain"): read,
// write, and synchronise with the domain's file.
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;

    virtual std::optional<plist::Value> copyAppValue(const std::string& key, const std::string& domain) = 0;
    // Nothing removes the key.
    virtual void setAppValue(const std::string& key, const std::optional<plist::Value>& value,
                             const std::string& domain) = 0;
    // Writes pending changes and reloads; false when the domain's file could not be written.
    virtual bool synchronize(const std::string& domain) = 0;
};

} // namespace vd
