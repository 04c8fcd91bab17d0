/*
 * Implements the simulated services as recorders and lookups. Each call is appended to a public
 * list or answered from a public map, and public flags set by the test decide success. Input
 * sources keep shared source objects plus a current pointer, and they reach the registered
 * observer only through notify.
 */
#include "platform/sim/sim_services.h"

namespace vd::sim {

bool SimProcess::launchDetached(const std::string& executable, const std::vector<std::string>& arguments,
                                const Environment& environment) {
    launches.push_back({executable, arguments, environment});
    // The launch is recorded even when launchSucceeds is false.
    return launchSucceeds;
}

std::optional<plist::Value> SimUserDefaults::object(const std::string& key) const {
    const auto it = values.find(key);
    if (it == values.end())
        return std::nullopt;
    return it->second;
}

std::optional<plist::Value> SimPreferencesStore::copyAppValue(const std::string& key,
                                                              const std::string& domain) {
    // A missing domain and a missing key both give nullopt.
    const auto d = domains.find(domain);
    if (d == domains.end())
        return std::nullopt;
    const auto it = d->second.find(key);
    if (it == d->second.end())
        return std::nullopt;
    return it->second;
}

void SimPreferencesStore::setAppValue(const std::string& key, const std::optional<plist::Value>& value,
                                      const std::string& domain) {
    // A nullopt value removes the key. Because operator[] is used on both branches, removing a key
    // still creates an empty domain entry.
    if (value)
        domains[domain][key] = *value;
    else
        domains[domain].erase(key);
}

bool SimPreferencesStore::synchronize(const std::string&) {
    // The domain is ignored, and the count rises even when the call reports failure.
    ++synchronizeCount;
    return synchronizeSucceeds;
}

void SimSystemLog::write(SystemLogType type, const std::string& message) {
    // Writers may run on several threads, and entries returns a copy taken under the same lock.
    std::lock_guard lock(mutex_);
    entries_.push_back({type, message});
}

std::vector<SimSystemLog::Entry> SimSystemLog::entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

void SimSystemLog::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

bool SimInputEvents::postMouseMoved(Point position) {
    // A failed post leaves postedMoves unchanged.
    if (!postSucceeds)
        return false;
    postedMoves.push_back(position);
    return true;
}

std::optional<plist::Value> SimInputSource::property(InputSourceProperty key) const {
    const auto it = properties.find(key);
    if (it == properties.end())
        return std::nullopt;
    return it->second;
}

std::shared_ptr<SimInputSource>
SimInputSources::addKeyboardLayout(const std::string& id, const std::string& name,
                                   const std::vector<std::string>& languages) {
    plist::Array langs;
    for (const auto& l : languages)
        langs.emplace_back(l);
    auto source = std::make_shared<SimInputSource>(std::map<InputSourceProperty, plist::Value>{
        {InputSourceProperty::InputSourceID, plist::Value(id)},
        {InputSourceProperty::LocalizedName, plist::Value(name)},
        {InputSourceProperty::Languages, plist::Value(std::move(langs))},
        {InputSourceProperty::Category, plist::Value(kKeyboardInputSourceCategory)},
        {InputSourceProperty::IsSelectCapable, plist::Value(true)},
        {InputSourceProperty::IsEnabled, plist::Value(true)},
    });
    sources.push_back(source);
    // Only the first added source becomes current on its own.
    if (!current)
        current = source;
    return source;
}

bool SimInputSources::switchTo(const std::string& id, bool notifyObserver) {
    for (const auto& s : sources) {
        const auto v = s->property(InputSourceProperty::InputSourceID);
        // Sources without a string identifier are skipped, and the first match wins.
        if (v && v->asString() && *v->asString() == id) {
            current = s;
            // Passing false changes the current source silently, with no observer callback.
            if (notifyObserver)
                notify();
            return true;
        }
    }
    return false;
}

std::optional<std::vector<InputSourceRef>>
SimInputSources::createInputSourceList(const InputSourceFilter& filter, bool includeAllInstalled) {
    if (listFails)
        return std::nullopt;
    std::vector<InputSourceRef> out;
    for (const auto& s : sources) {
        // Unless every installed source is asked for, a source is dropped when IsEnabled is
        // missing, is not a bool or is false. The filter is applied after that.
        if (!includeAllInstalled) {
            const auto enabled = s->property(InputSourceProperty::IsEnabled);
            if (!enabled || !enabled->asBool() || !*enabled->asBool())
                continue;
        }
        if (matchesFilter(*s, filter))
            out.push_back(s);
    }
    return out;
}

std::int32_t SimInputSources::selectInputSource(const InputSourceRef& source) {
    // A null source records nothing. Any other source records its identifier before the status
    // check, so failed selections are logged too, with an empty string when there is no
    // identifier.
    if (source) {
        const auto v = source->property(InputSourceProperty::InputSourceID);
        selectedIDs.push_back(v && v->asString() ? *v->asString() : std::string());
    }
    // A nonzero selectStatus wins over everything, and a null source alone gives -50. For example,
    // selectStatus -1 always returns -1, while selectStatus 0 with a null source returns -50.
    if (selectStatus != 0 || !source)
        return selectStatus != 0 ? selectStatus : -50;
    // With selectTakesEffect false, the call reports success but current stays as it was.
    if (selectTakesEffect) {
        current = source;
        if (selectNotifies)
            notify();
    }
    return 0;
}

} // namespace vd::sim
