/*
 * Turns the input sources a GNOME Shell companion reports into KeyboardGroup descriptions and
 * serves the program's input-source calls from them. Shell ids of the form "type:id" are split:
 * xkb ones are described as keyboard layouts, and others keep their id and take languages from
 * IBus engine data or a fallback. sources() builds the list lazily and caches it, together with a
 * map from program identifier to shell id. Companion events drop that cache and notify observers.
 * Selecting a source looks up the map and asks the shell over D-Bus.
 */
#include "platform/desktop/companion_input_sources.h"

#include "platform/desktop/input_method_languages.h"

#include <algorithm>

namespace vd {

namespace {

constexpr char kIBusType[] = "ibus";
constexpr char kXkbType[] = "xkb";

} // namespace

// Only "xkb:" ids are rewritten: "xkb:us+dvorak" becomes layout "us" with variant "dvorak", and
// "xkb:us" gets an empty variant. Any other id, or one with no colon, is returned unchanged.
std::string programSourceIdentifier(const std::string& shellId) {
    const auto colon = shellId.find(':');
    if (colon == std::string::npos || shellId.compare(0, colon, kXkbType) != 0)
        return shellId;
    const std::string id = shellId.substr(colon + 1);
    const auto plus = id.find('+');
    return keyboardLayoutIdentifier(id.substr(0, plus),
                                    plus == std::string::npos ? std::string() : id.substr(plus + 1));
}

CompanionInputSources::CompanionInputSources(GnomeShellCompanion& companion, InputSources* inputMethods,
                                             Report report, const KeyboardLayoutRegistry& registry,
                                             const IsoLanguageCodes& codes)
    : companion_(companion), inputMethods_(inputMethods), report_(std::move(report)), registry_(registry),
      codes_(codes) {
    // Stays registered for this object's whole life; the destructor removes it, so the companion
    // must outlive this object.
    companion_.addListener(this);
}

CompanionInputSources::~CompanionInputSources() {
    companion_.removeListener(this);
}

// Appearing or disappearing invalidates the cached list, since the set of sources may differ. It
// notifies the availability observer, not the change observer.
void CompanionInputSources::companionAppeared() {
    sources_.reset();
    if (availabilityObserver_)
        availabilityObserver_();
}

void CompanionInputSources::companionGone() {
    sources_.reset();
    if (availabilityObserver_)
        availabilityObserver_();
}

// Only the current source switched, so the cached list is kept.
void CompanionInputSources::inputSourceChanged() {
    if (observer_)
        observer_();
}

void CompanionInputSources::inputSourcesChanged() {
    sources_.reset();
    if (observer_)
        observer_();
}

KeyboardGroup CompanionInputSources::describe(const companion::ShellInputSource& source) const {
    const auto colon = source.id.find(':');
    const std::string type = colon == std::string::npos ? std::string() : source.id.substr(0, colon);
    const std::string id = colon == std::string::npos ? source.id : source.id.substr(colon + 1);
    if (type == kXkbType) {
        const auto plus = id.find('+');
        XkbRulesNames names;
        names.layouts = {id.substr(0, plus)};
        names.variants = {plus == std::string::npos ? std::string() : id.substr(plus + 1)};
        // Describes the layout as one keyboard group and takes the single group described for the
        // single layout name given.
        KeyboardGroup group = describeKeyboardGroups({std::string()}, names, registry_, codes_).front();
        group.index = -1;
        if (!source.name.empty())
            group.localizedName = source.name;
        // The language list is never left empty; kUnknownLanguage stands in when nothing is known.
        if (group.languages.empty())
            group.languages = {kUnknownLanguage};
        return group;
    }
    KeyboardGroup group{-1, source.id, source.name.empty() ? id : source.name, {}};
    // IBus's own language field, as the IBus service lists its engines.
    if (type == kIBusType && inputMethods_) {
        // Scans the IBus engine list for the entry whose identifier equals the full shell id. The
        // first match supplies its languages and ends the scan.
        if (const auto list = inputMethods_->createInputSourceList({}, true)) {
            for (const auto& engine : *list) {
                const auto identifier = engine->property(InputSourceProperty::InputSourceID);
                const std::string* text = identifier ? identifier->asString() : nullptr;
                if (!text || *text != source.id)
                    continue;
                if (const auto languages = engine->property(InputSourceProperty::Languages))
                    if (const auto* array = languages->asArray())
                        for (const auto& language : *array)
                            if (const std::string* code = language.asString())
                                group.languages.push_back(*code);
                break;
            }
        }
    }
    // Falls back when no languages were found: IBus sources pass the part after the colon, others
    // pass the whole shell id.
    if (group.languages.empty())
        group.languages = {
            inputMethodLanguage({}, type == kIBusType ? id : source.id, {}, {}, registry_, codes_)};
    return group;
}

const std::vector<KeyboardGroup>& CompanionInputSources::sources() {
    if (!sources_) {
        sources_.emplace();
        shellIds_.clear();
        for (const auto& source : companion_.sources()) {
            KeyboardGroup group = describe(source);
            // When two shell sources describe the same program identifier, only the first is kept,
            // both in the list and in the map.
            if (shellIds_.count(group.identifier) > 0)
                continue;
            shellIds_[group.identifier] = source.id;
            sources_->push_back(std::move(group));
        }
    }
    return *sources_;
}

InputSourceRef CompanionInputSources::copyCurrentKeyboardInputSource() {
    if (!companion_.isPresent())
        return nullptr;
    // Translates the shell's current id with programSourceIdentifier so it can be compared with
    // the identifiers in sources(). No match gives null.
    const std::string identifier = programSourceIdentifier(companion_.currentSourceId());
    for (const auto& group : sources())
        if (group.identifier == identifier)
            return current_.sourceFor(group, true, true);
    return nullptr;
}

std::optional<std::vector<InputSourceRef>>
CompanionInputSources::createInputSourceList(const InputSourceFilter& filter, bool) {
    if (!companion_.isPresent())
        return std::nullopt;
    std::vector<InputSourceRef> result;
    for (const auto& group : sources()) {
        auto ref = std::make_shared<X11InputSource>(group, true, true);
        if (matchesFilter(*ref, filter))
            result.push_back(std::move(ref));
    }
    return result;
}

std::int32_t CompanionInputSources::selectInputSource(const InputSourceRef& source) {
    if (!companion_.isPresent())
        return kStatusUnavailable;
    const auto identifier = source ? source->property(InputSourceProperty::InputSourceID) : std::nullopt;
    const std::string* text = identifier ? identifier->asString() : nullptr;
    // Called for its side effect: it rebuilds shellIds_ if the cache was dropped.
    sources();
    const auto it = text ? shellIds_.find(*text) : shellIds_.end();
    if (it == shellIds_.end())
        return kStatusUnknownSource;
    // The call is asynchronous: 0 is returned once the request is sent. A failed reply is only
    // reported, and the report callback and id are captured by value, so the callback does not
    // depend on this object.
    companion_.call(QStringLiteral("SelectInputSource"), {QString::fromStdString(it->second)},
                    [report = report_, id = it->second](const QDBusMessage& reply) {
                        if (reply.type() != QDBusMessage::ReplyMessage && report)
                            report("GNOME Shell did not switch to " + id + ": " +
                                   reply.errorMessage().toStdString());
                    });
    return 0;
}

} // namespace vd
