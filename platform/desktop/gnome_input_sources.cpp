/*
 * Parses GNOME's input-source list from the settings tool's text, tells whether a desktop name
 * means GNOME, and maps the user's sources onto the XKB keymap's groups to give the current source
 * and the list. sources() decides when the list must be read again: the watch on GNOME Shell's bus
 * name fired, the settings store told of a write, or, with the store unheard, the keymap's
 * identifiers differ from those noted at the last request. collectSettings() then takes a finished
 * read's text and starts the next read on a detached thread. That thread and this object share
 * only a SettingsRead behind a mutex, held by shared_ptr so it outlives whichever side ends first.
 */
#include "platform/desktop/gnome_input_sources.h"

#include "platform/desktop/dbus_name_watch.h"
#include "platform/desktop/dbus_signal_relay.h"
#include "platform/desktop/input_method_languages.h"
#include "platform/linux/command_output.h"
#include "platform/utf8.h"
#include "platform/x11/x11_input_sources.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

namespace vd {

namespace {

// An owner of this name counts as GNOME in isAvailable, and any change of owner marks the list
// stale.
constexpr const char* kShellService = "org.gnome.Shell";
// GNOME's settings store tells of every write on the session bus.
constexpr const char* kSettingsWriterPath = "/ca/desrt/dconf/Writer/user";
constexpr const char* kSettingsWriterInterface = "ca.desrt.dconf.Writer";
// Identifiers with this prefix are IBus engines, not layouts; keyboardGroupDecides and
// copyCurrentKeyboardInputSource tell the two apart by it.
constexpr const char* kIBusPrefix = "ibus:";
// The most sources taken from GNOME's list (its settings tool's output is bounded in bytes too).
constexpr std::size_t kMaxSources = 512;

// Reads the printed forms of GLib's variant text format that an a(ss) value takes.
class VariantText {
  public:
    // A cursor over the text. Each reading method skips blanks first, and moves `at_` past more
    // only when it accepts, so a failed take leaves the cursor just after the blanks.
    explicit VariantText(std::string_view text) : text_(text) {}

    void skipBlanks() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\t' || text_[at_] == '\r'))
            ++at_;
    }
    // False at the end of the text as well as on another character.
    bool take(char c) {
        skipBlanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // `at_` never passes text_.size(), so substr cannot throw; near the end it clamps, and a word
    // longer than the rest simply fails to match.
    bool takeWord(std::string_view word) {
        skipBlanks();
        if (text_.substr(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }
    bool atEnd() {
        skipBlanks();
        return at_ == text_.size();
    }
    // Either quote opens a string; only the same quote closes it, so the other one is kept
    // literally. For example 'de+nodeadkeys' gives de+nodeadkeys, and 'it\'s' gives it's. An
    // unknown escape or a missing closing quote gives nothing.
    std::optional<std::string> string() {
        skipBlanks();
        if (at_ >= text_.size() || (text_[at_] != '\'' && text_[at_] != '"'))
            return std::nullopt;
        const char quote = text_[at_++];
        std::string value;
        while (at_ < text_.size() && text_[at_] != quote) {
            const char c = text_[at_++];
            if (c != '\\') {
                value += c;
                continue;
            }
            // A backslash as the text's last character has nothing to escape.
            if (at_ >= text_.size())
                return std::nullopt;
            const char escaped = text_[at_++];
            switch (escaped) {
            case '\\':
            case '\'':
            case '"':
                value += escaped;
                break;
            case 'n':
                value += '\n';
                break;
            case 't':
                value += '\t';
                break;
            case 'r':
                value += '\r';
                break;
            case 'u':
            case 'U': {
                const std::size_t digits = escaped == 'u' ? 4 : 8;
                if (at_ + digits > text_.size())
                    return std::nullopt;
                std::uint32_t code = 0;
                for (std::size_t i = 0; i < digits; ++i) {
                    const char d = text_[at_++];
                    const int v = d >= '0' && d <= '9'   ? d - '0'
                                  : d >= 'a' && d <= 'f' ? d - 'a' + 10
                                  : d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                         : -1;
                    if (v < 0)
                        return std::nullopt;
                    code = code * 16 + static_cast<std::uint32_t>(v);
                }
                // NUL, codes past the Unicode range and surrogate halves are refused rather than
                // encoded.
                if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                    return std::nullopt;
                utf8::append(value, static_cast<char32_t>(code));
                break;
            }
            default:
                return std::nullopt;
            }
        }
        if (at_ >= text_.size())
            return std::nullopt; // no closing quote
        ++at_;
        return value;
    }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace

// Takes an optional "@a(ss)" annotation, then a bracketed list of (type, id) pairs split by
// commas. "@a(ss) []" gives an empty list, not nothing. A trailing comma fails, because the next
// take('(') fails.
std::optional<std::vector<GnomeInputSource>> parseGnomeInputSources(std::string_view text) {
    VariantText reader(text);
    // The result is ignored: the annotation may or may not be there.
    reader.takeWord("@a(ss)");
    if (!reader.take('['))
        return std::nullopt;
    std::vector<GnomeInputSource> sources;
    if (!reader.take(']')) {
        do {
            if (!reader.take('('))
                return std::nullopt;
            auto type = reader.string();
            if (!type || !reader.take(','))
                return std::nullopt;
            auto id = reader.string();
            if (!id || !reader.take(')'))
                return std::nullopt;
            sources.push_back({std::move(*type), std::move(*id)});
        } while (reader.take(','));
        if (!reader.take(']'))
            return std::nullopt;
    }
    // The tool's trailing newline counts as blanks; any other text after ']' rejects the whole
    // list.
    if (!reader.atEnd())
        return std::nullopt;
    return sources;
}

// Splits at each ':' and compares each piece, ignoring ASCII case, with exactly "GNOME".
// "ubuntu:GNOME" matches at its second piece, "GNOME-Classic" alone does not (13 characters), and
// an empty text gives false.
bool isGnomeDesktop(std::string_view currentDesktop) {
    while (!currentDesktop.empty()) {
        const auto colon = currentDesktop.find(':');
        const std::string_view piece = currentDesktop.substr(0, colon);
        // Only `a` is uppercased, since `b` runs over the uppercase literal; the size test first
        // keeps the comparison to five characters.
        if (piece.size() == 5 && std::equal(piece.begin(), piece.end(), "GNOME", [](char a, char b) {
                return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
            }))
            return true;
        if (colon == std::string_view::npos)
            break;
        // Empty pieces, as in "::GNOME", are passed over; "GNOME:" matches on its first piece.
        currentDesktop.remove_prefix(colon + 1);
    }
    return false;
}

GnomeInputSources::GnomeInputSources(X11InputSources& keyboard, InputSources* inputMethods,
                                     QDBusConnection bus, bool isGnomeSession, ReadSettings readSettings,
                                     Report report, const KeyboardLayoutRegistry& registry,
                                     const IsoLanguageCodes& codes)
    : keyboard_(keyboard), inputMethods_(inputMethods), isGnomeSession_(isGnomeSession),
      readSettings_(std::move(readSettings)), report_(std::move(report)), registry_(registry), codes_(codes) {
    // Without a bus neither watch exists: isAvailable then rests on isGnomeSession_ alone, and
    // sources() treats the store as unheard, so a change of layouts brings a read.
    if (!bus.isConnected())
        return;
    shell_ = std::make_unique<DBusNameWatch>(bus, QString::fromLatin1(kShellService), [this] {
        isStale_ = true;
        if (availabilityObserver_)
            availabilityObserver_();
    });
    // A Notify only marks the list stale; the read itself starts at the next call to sources().
    settingsChanged_ = std::make_unique<DBusSignalRelay>(
        bus, QString::fromLatin1(kSettingsWriterPath), QString::fromLatin1(kSettingsWriterInterface),
        QStringLiteral("Notify"), [this] { isStale_ = true; });
}

GnomeInputSources::ReadSettings GnomeInputSources::settingsTool(int timeoutMs) {
    // Captures only the timeout, so the function can run on a thread after this object is gone.
    return [timeoutMs] {
        return commandOutput({"gsettings", "get", "org.gnome.desktop.input-sources", "sources"}, timeoutMs);
    };
}

// Asked afresh on each call, since the shell's name may gain or lose an owner; the report is made
// at most once per object.
bool GnomeInputSources::isAvailable() {
    const bool isGnome = isGnomeSession_ || (shell_ && shell_->hasOwner());
    if (isGnome && !hasReported_) {
        hasReported_ = true;
        if (report_)
            report_("GNOME lets no other program switch its input sources: they are followed, never "
                    "selected, and none is offered as a primary layout for the auto-return");
    }
    return isGnome;
}

bool GnomeInputSources::keyboardGroupDecides() const {
    // True while no list has been read, and while every listed identifier is neither an IBus nor a
    // "gnome:" one.
    return !sources_ || std::all_of(sources_->begin(), sources_->end(), [](const KeyboardGroup& source) {
        return source.identifier.rfind(kIBusPrefix, 0) != 0 && source.identifier.rfind("gnome:", 0) != 0;
    });
}

KeyboardGroup GnomeInputSources::describe(const GnomeInputSource& source) const {
    // The id splits at its first '+': "de+nodeadkeys" gives layout "de" and variant "nodeadkeys",
    // "us" gives an empty variant. The index is -1 because the group is a listed source, not a
    // group of the loaded keymap. An empty layout, as in "" or "+x", becomes "xkb:unknown".
    if (source.type == "xkb") {
        const auto plus = source.id.find('+');
        XkbRulesNames names;
        names.layouts = {source.id.substr(0, plus)};
        names.variants = {plus == std::string::npos ? std::string() : source.id.substr(plus + 1)};
        KeyboardGroup group = describeKeyboardGroups({std::string()}, names, registry_, codes_).front();
        group.index = -1;
        if (names.layouts.front().empty())
            group.identifier = "xkb:unknown";
        if (group.languages.empty())
            group.languages = {kUnknownLanguage};
        return group;
    }
    // IBus sources keep the bare engine name ("hangul" becomes "ibus:hangul"); any other type is
    // joined into it, so type "t" with id "x" asks about the engine "t:x" and is listed as
    // "gnome:x".
    const std::string engine = source.type == "ibus" ? source.id : source.type + ":" + source.id;
    return KeyboardGroup{-1,
                         (source.type == "ibus" ? std::string(kIBusPrefix) : std::string("gnome:")) +
                             source.id,
                         source.id.empty() ? std::string("Unknown") : source.id,
                         {inputMethodLanguage({}, engine, {}, {}, registry_, codes_)}};
}

// The mutex guards both fields; isDone is set only after text is stored, so a reader that sees it
// done finds the final text.
struct GnomeInputSources::SettingsRead {
    std::mutex mutex;
    bool isDone = false;
    std::optional<std::string> text;
};

GnomeInputSources::~GnomeInputSources() = default;

void GnomeInputSources::collectSettings() {
    // A read that has not finished returns at once without starting another, so one thread runs at
    // a time; isReadWanted_ stays set and brings one more read in the call that collects it.
    if (reading_) {
        std::optional<std::string> text;
        {
            const std::lock_guard lock(reading_->mutex);
            if (!reading_->isDone)
                return;
            text = std::move(reading_->text);
        }
        reading_.reset();
        // A finished read always replaces the old list: a failed run, text that does not parse, or
        // an empty list leave none, and callers then use the keymap's groups.
        sources_.reset();
        const auto list = text ? parseGnomeInputSources(*text) : std::nullopt;
        if (list && !list->empty()) {
            sources_.emplace();
            for (const GnomeInputSource& source : *list) {
                // Counts the kept entries; duplicates passed over do not count toward it.
                if (sources_->size() >= kMaxSources)
                    break;
                KeyboardGroup group = describe(source);
                // Sources that come to the same identifier are kept once: ('xkb', 'de') twice, or
                // two with empty layouts, which both become "xkb:unknown".
                const bool isListed =
                    std::any_of(sources_->begin(), sources_->end(),
                                [&](const KeyboardGroup& g) { return g.identifier == group.identifier; });
                if (!isListed)
                    sources_->push_back(std::move(group));
            }
        }
    }
    if (!isReadWanted_ || !readSettings_)
        return;
    isReadWanted_ = false;
    reading_ = std::make_shared<SettingsRead>();
    try {
        // The thread holds its own copies of the shared state and the function, so nothing in it
        // refers to this object; it is detached and never joined.
        std::thread([read = reading_, readSettings = readSettings_] {
            auto text = readSettings();
            const std::lock_guard lock(read->mutex);
            read->text = std::move(text);
            read->isDone = true;
        }).detach();
    } catch (const std::system_error&) {
        reading_.reset(); // no thread to be had: the list as it was, asked again later
        isReadWanted_ = true;
    }
}

const std::vector<KeyboardGroup>* GnomeInputSources::sources(const std::vector<KeyboardGroup>& keymap) {
    // The store counts as heard only while the relay says it is connected.
    const bool isStoreHeard = settingsChanged_ && settingsChanged_->isConnected();
    if (isStale_ ||
        (!isStoreHeard && !std::ranges::equal(keymap, keymapAtRead_, {}, &KeyboardGroup::identifier))) {
        isStale_ = false;
        keymapAtRead_.clear();
        for (const KeyboardGroup& group : keymap)
            keymapAtRead_.push_back(group.identifier);
        isReadWanted_ = true;
    }
    collectSettings();
    // The pointer stays valid until collectSettings next replaces the list.
    return sources_ ? &*sources_ : nullptr;
}

InputSourceRef GnomeInputSources::copyCurrentKeyboardInputSource() {
    const auto* keymap = keyboard_.readKeyboardGroups();
    const auto group = keyboard_.readCurrentGroup();
    // Nothing when the keymap or the locked group cannot be read, or the group lies outside the
    // keymap.
    if (!keymap || !group || *group < 0 || *group >= static_cast<int>(keymap->size()))
        return nullptr;
    const KeyboardGroup& locked = (*keymap)[static_cast<std::size_t>(*group)];
    const auto* list = sources(*keymap);
    if (!list)
        return current_.sourceFor(locked, true, false);
    const auto findListed = [&](const std::string& identifier) {
        return std::find_if(list->begin(), list->end(),
                            [&](const KeyboardGroup& source) { return source.identifier == identifier; });
    };
    // An input method of the user's runs in IBus over the layout it needs.
    if (inputMethods_ && std::any_of(list->begin(), list->end(), [](const KeyboardGroup& source) {
            return source.identifier.rfind(kIBusPrefix, 0) == 0;
        })) {
        // The engine IBus reports wins only when its identifier is one of the listed ones, as
        // "ibus:hangul"; otherwise the locked group decides.
        if (const auto engine = inputMethods_->copyCurrentKeyboardInputSource()) {
            const auto identifier = engine->property(InputSourceProperty::InputSourceID);
            if (const std::string* text = identifier ? identifier->asString() : nullptr) {
                if (const auto listed = findListed(*text); listed != list->end())
                    return current_.sourceFor(*listed, true, false);
            }
        }
    }
    if (const auto listed = findListed(locked.identifier); listed != list->end())
        return current_.sourceFor(*listed, true, false);
    // A group that is none of the user's sources (the desktop language's extra one).
    return current_.sourceFor(locked, true, false);
}

std::optional<std::vector<InputSourceRef>>
GnomeInputSources::createInputSourceList(const InputSourceFilter& filter, bool) {
    const auto* keymap = keyboard_.readKeyboardGroups();
    if (!keymap)
        return std::nullopt;
    const auto* list = sources(*keymap);
    const std::vector<KeyboardGroup>& shown = list ? *list : *keymap;
    std::vector<InputSourceRef> result;
    for (const KeyboardGroup& source : shown) {
        auto ref = std::make_shared<X11InputSource>(source, true, false);
        if (matchesFilter(*ref, filter))
            result.push_back(std::move(ref));
    }
    return result;
}

// The same status for every source, whatever is passed.
std::int32_t GnomeInputSources::selectInputSource(const InputSourceRef&) {
    return kStatusNotSupported;
}

} // namespace vd
