/*
 * Turns the pointer-colour accessibility settings off for the length of a run and puts the user's
 * values back afterwards, working on five keys of one preferences domain. Values are read from the
 * domain's property-list file when it can be read, else through the preferences store, and every
 * write goes through the store and is checked by reading back.
 * activateSystemCursorAppearanceIfNeeded saves the values it finds to a backup file before
 * changing anything and keeps them in activeSessionBackup_; restoreOriginalAppearanceIfNeeded
 * writes them back, and recoverPreviousSessionIfNeeded replays a backup file a previous run left.
 * Recovery has to run before activation, since activation moves any backup file still present
 * aside under a numbered name.
 */
#include "accessibility/cursor_accessibility_appearance_controller.h"

#include "app/app_log.h"
#include "platform/files.h"

#include <chrono>
#include <cstdio>
#include <system_error>

namespace vd {

namespace {

namespace fs = std::filesystem;

// The one managed key whose value counts, read as a boolean; the four colour keys count by being
// present at all.
constexpr const char* kCustomizedKey = "cursorIsCustomized";

const char* boolText(bool value) {
    return value ? "true" : "false";
}

// A symbolic link counts as present by itself, even when its target is gone; a failed status query
// reads as absent.
bool isPresent(const fs::path& path) {
    std::error_code ec;
    const auto status = fs::symlink_status(path, ec);
    return !ec && status.type() != fs::file_type::not_found;
}

// A property-list number or boolean read as a boolean: anything but zero is true.
bool isTrue(const plist::Value& value) {
    // Example: an integer 2 or a real 0.5 gives true; a string "1", a dictionary or any other type
    // gives false.
    if (const auto* b = value.asBool())
        return *b;
    if (const auto* i = value.asInteger())
        return *i != 0;
    if (const auto* r = value.asReal())
        return *r != 0;
    return false;
}

// The file's property list. The values in these files are put into the user's settings, so a
// file that another user owns or could have written is refused (and logged), as is anything
// that is not a regular file.
std::optional<plist::Value> readPropertyListFile(const fs::path& path, const char* what) {
    // The read is capped at 64 << 20 = 67,108,864 bytes. Only the three ownership and file-type
    // refusals are logged; a missing or otherwise unreadable file just yields nothing.
    const files::ReadResult read = files::read(path, 64u << 20, files::Trust::UserOnly);
    switch (read.problem) {
    case files::ReadProblem::NotARegularFile:
    case files::ReadProblem::NotOwnedByUser:
    case files::ReadProblem::WritableByOthers:
        AppLog::warn(std::string("Refused ") + what + " (" + files::describe(read.problem) +
                     "): " + path.string());
        break;
    default:
        break;
    }
    if (!read.bytes)
        return std::nullopt;
    return plist::decode(*read.bytes);
}

} // namespace

// Delegates to the explicit constructor with the installed platform's services, so the platform
// must be installed before this is built.
CursorAccessibilityAppearanceController::CursorAccessibilityAppearanceController()
    : CursorAccessibilityAppearanceController(
          Platform::current().preferences(), Platform::current().folders(), Platform::current().scheduler()) {
}

CursorAccessibilityAppearanceController::CursorAccessibilityAppearanceController(
    PreferencesStore& preferences, const StandardFolders& folders, const Scheduler& scheduler)
    : preferences_(preferences), scheduler_(scheduler), preferencesDomain_("com.apple.universalaccess"),
      managedKeys_({kCustomizedKey, "cursorFill", "cursorOutline", "mouseDriverCursorFillColor",
                    "mouseDriverCursorOutlineColor"}),
      preferencesPlistURL_(folders.preferences() / "com.apple.universalaccess.plist") {
    // With no Application Support folder backupURL_ stays empty; persistBackupFile then fails, so
    // activation makes no change.
    if (const auto support = folders.applicationSupport())
        backupURL_ = *support / "VavedozaveDavi" / "cursor_accessibility_backup.plist";
}

// --- reading ---------------------------------------------------------------------------

CursorAccessibilityAppearanceController::ManagedValues
CursorAccessibilityAppearanceController::managedSubset(const plist::Dictionary& values) const {
    // Keeps only managed keys that have an entry; e.g. a dictionary with cursorFill and an
    // unrelated key yields just cursorFill.
    ManagedValues subset;
    for (const auto& key : managedKeys_) {
        if (const auto it = values.find(key); it != values.end())
            subset.emplace(key, it->second);
    }
    return subset;
}

std::optional<CursorAccessibilityAppearanceController::ManagedValues>
CursorAccessibilityAppearanceController::loadManagedValuesFromDisk() const {
    // Gives nothing when the file cannot be read or its root is not a dictionary; a readable
    // dictionary with none of the keys gives an empty set, which readManagedValues takes as the
    // answer without asking the preferences store.
    const auto root = readPropertyListFile(preferencesPlistURL_, "Accessibility settings file");
    if (!root || !root->asDictionary())
        return std::nullopt;
    return managedSubset(*root->asDictionary());
}

CursorAccessibilityAppearanceController::ManagedValues
CursorAccessibilityAppearanceController::loadCurrentManagedValues() const {
    ManagedValues values;
    for (const auto& key : managedKeys_) {
        // Each key is asked for separately; a key the store has no value for is left out rather
        // than stored as empty.
        if (auto value = preferences_.copyAppValue(key, preferencesDomain_))
            values.emplace(key, std::move(*value));
    }
    return values;
}

CursorAccessibilityAppearanceController::ManagedValues
CursorAccessibilityAppearanceController::readManagedValues() const {
    if (auto fromDisk = loadManagedValuesFromDisk())
        return std::move(*fromDisk);
    return loadCurrentManagedValues();
}

// Example: {cursorIsCustomized: false} alone is no conflict, {cursorIsCustomized: 1} is one, and a
// colour key with any value, even false, is one too.
bool CursorAccessibilityAppearanceController::hasConflictingCustomization(const ManagedValues& values) {
    if (const auto it = values.find(kCustomizedKey); it != values.end() && isTrue(it->second))
        return true;
    for (const char* colourKey :
         {"cursorFill", "cursorOutline", "mouseDriverCursorFillColor", "mouseDriverCursorOutlineColor"}) {
        if (values.contains(colourKey))
            return true;
    }
    return false;
}

// --- writing ---------------------------------------------------------------------------

void CursorAccessibilityAppearanceController::setPreferenceValue(const std::optional<plist::Value>& value,
                                                                 const std::string& key) {
    // An empty optional is passed for a key that is to have no value in the domain.
    preferences_.setAppValue(key, value, preferencesDomain_);
}

bool CursorAccessibilityAppearanceController::applyValues(const ManagedValues& values) {
    // Every managed key is cleared first, so a key missing from values ends up absent rather than
    // keeping whatever the domain held.
    for (const auto& key : managedKeys_)
        setPreferenceValue(std::nullopt, key);
    for (const auto& [key, value] : values)
        setPreferenceValue(value, key);
    // The synchronize result is only logged; success is decided by reading the values back (file
    // first) and comparing whole dictionaries, so an extra or differing key counts as failure.
    const bool synchronized = preferences_.synchronize(preferencesDomain_);
    const bool applied = readManagedValues() == values;

    std::string keys; // the dictionary keeps its keys sorted
    for (const auto& entry : values)
        keys += (keys.empty() ? "" : ",") + entry.first;
    AppLog::info(std::string("Cursor accessibility values applied synchronized=") + boolText(synchronized) +
                 " applied=" + boolText(applied) + " keys=" + keys);
    return applied;
}

// --- the backup file -------------------------------------------------------------------

std::string CursorAccessibilityAppearanceController::currentTimestamp() const {
    using namespace std::chrono;
    // Milliseconds are floored to whole seconds, giving UTC with second precision; e.g. 3,723,500
    // ms past a midnight prints as 01:02:03 of that day.
    const sys_seconds moment{floor<seconds>(milliseconds(scheduler_.wallClockMillis()))};
    const auto day = floor<days>(moment);
    const year_month_day date{day};
    const hh_mm_ss time{moment - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

// A backup that an earlier run left and that could not be recovered is the only copy of
// what the user had: it is renamed, never written over.
bool CursorAccessibilityAppearanceController::keepEarlierBackupAside() {
    // Precondition: backupURL_ holds a path; persistBackupFile checks this before calling.
    const fs::path& path = *backupURL_;
    if (!isPresent(path))
        return true;
    // Tries -1 up to -999 and takes the first free name, so repeated failed recoveries pile up as
    // -1, -2 and so on; once all 999 are taken the new backup is not written.
    for (int n = 1; n < 1000; ++n) {
        const fs::path kept =
            path.parent_path() / ("cursor_accessibility_backup.unrecovered-" + std::to_string(n) + ".plist");
        if (isPresent(kept))
            continue;
        std::error_code ec;
        // A failed rename returns false, which makes persistBackupFile fail and so keeps the
        // override from being made.
        fs::rename(path, kept, ec);
        if (ec) {
            AppLog::error("Failed to persist cursor accessibility backup: " + ec.message());
            return false;
        }
        AppLog::warn("Kept earlier cursor accessibility backup for manual recovery: " + kept.string());
        return true;
    }
    AppLog::error("Failed to persist cursor accessibility backup: too many earlier backups in " +
                  path.parent_path().string());
    return false;
}

bool CursorAccessibilityAppearanceController::persistBackupFile(const ManagedValues& values) {
    if (!backupURL_) {
        AppLog::error("Failed to persist cursor accessibility backup: no Application Support folder");
        return false;
    }
    // The values sit under "values", the entry recoverPreviousSessionIfNeeded reads back; savedAt
    // is not read anywhere in this file.
    const plist::Dictionary root = {
        {"values", plist::Value(values)},
        {"savedAt", plist::Value(currentTimestamp())},
    };
    std::error_code ec;
    // Creates the backup's folder when needed; an error here stops before any file is touched.
    fs::create_directories(backupURL_->parent_path(), ec);
    if (ec) {
        AppLog::error("Failed to persist cursor accessibility backup: " + ec.message());
        return false;
    }
    // While this run's override is active the file at backupURL_ is this run's own and is
    // replaced; otherwise a file there came from an earlier run and is moved aside first.
    if (!isOverrideActive_ && !keepEarlierBackupAside())
        return false;
    const auto bytes = plist::encode(plist::Value(root), plist::Format::Xml);
    // An encoding failure and a write failure share one log message and both return false.
    if (!bytes || !files::writeAtomically(*backupURL_, *bytes)) {
        AppLog::error("Failed to persist cursor accessibility backup: could not write " +
                      backupURL_->string());
        return false;
    }
    AppLog::info("Saved cursor accessibility backup: " + backupURL_->string());
    return true;
}

void CursorAccessibilityAppearanceController::removeBackupFile() {
    if (!backupURL_)
        return;
    std::error_code ec;
    fs::remove(*backupURL_, ec); // a missing file is no error
    // Failure is only logged; the file then stays, and the next launch's recovery replays it.
    if (ec)
        AppLog::warn("Failed to remove cursor accessibility backup: " + ec.message());
}

// --- the three steps -------------------------------------------------------------------

bool CursorAccessibilityAppearanceController::activateSystemCursorAppearanceIfNeeded() {
    // These values are both what the backup holds and what a failed change is rolled back to.
    const ManagedValues before = readManagedValues();
    if (!hasConflictingCustomization(before)) {
        // Finding nothing to do clears any conflict an earlier call recorded.
        hasUnresolvedCustomizationConflict_ = false;
        AppLog::info("Accessibility cursor appearance already standard; no override needed");
        return false;
    }

    // The backup is on disk before anything is changed, so a crash at any later point
    // still finds the user's values at the next launch.
    if (!persistBackupFile(before)) {
        // No backup means no change at all: the conflict is reported through the flag only,
        // without calling the manual-action handler.
        hasUnresolvedCustomizationConflict_ = true;
        AppLog::error("Skipped temporary cursor accessibility override: no backup of the current settings");
        return false;
    }

    // The flag is written as false rather than removed, while the four colour keys are removed.
    setPreferenceValue(plist::Value(false), kCustomizedKey);
    for (const char* colourKey :
         {"cursorFill", "cursorOutline", "mouseDriverCursorFillColor", "mouseDriverCursorOutlineColor"})
        setPreferenceValue(std::nullopt, colourKey);
    const bool synchronized = preferences_.synchronize(preferencesDomain_);

    // Success is judged by re-reading, not by synchronize; activeSessionBackup_ is set only here,
    // and restoreOriginalAppearanceIfNeeded relies on it.
    if (!hasConflictingCustomization(readManagedValues())) {
        activeSessionBackup_ = before;
        hasUnresolvedCustomizationConflict_ = false;
        isOverrideActive_ = true;
        AppLog::warn(
            std::string("Applied temporary cursor accessibility override for native cursor replacement "
                        "synchronized=") +
            boolText(synchronized));
        return true;
    }

    // The state is cleared before the rollback, so a later restore call does nothing.
    hasUnresolvedCustomizationConflict_ = true;
    isOverrideActive_ = false;
    activeSessionBackup_.reset();
    // Part of the change may have taken: put back what the user had; the backup file goes
    // only once that has worked.
    if (applyValues(before))
        removeBackupFile();
    else
        AppLog::error(
            "Failed to roll back cursor accessibility override; keeping backup file for manual recovery");
    const std::string message =
        std::string("Failed to auto-disable Accessibility cursor customization (synchronized=") +
        boolText(synchronized) + "); " + "native cursor replacement can remain shake/Launchpad-only. " +
        "Please disable custom pointer color manually in System Settings > Accessibility > "
        "Display > Pointer.";
    AppLog::error(message);
    // The handler, when set, gets the same text as the log, called synchronously before returning
    // false.
    if (manualActionHandler_)
        manualActionHandler_(message);
    return false;
}

void CursorAccessibilityAppearanceController::restoreOriginalAppearanceIfNeeded() {
    // Does nothing unless activation succeeded in this run.
    if (!isOverrideActive_)
        return;
    if (activeSessionBackup_) {
        // On failure everything stays as it was, backup file included, so a later call retries and
        // the next launch's recovery can still replay it.
        if (!applyValues(*activeSessionBackup_)) {
            AppLog::error("Failed to restore original Accessibility cursor appearance settings");
            return;
        }
        removeBackupFile();
        isOverrideActive_ = false;
        activeSessionBackup_.reset();
        hasUnresolvedCustomizationConflict_ = false;
        AppLog::info("Restored original Accessibility cursor appearance settings");
        return;
    }
    // Without the in-memory copy nothing is written back; only the file is removed and the flag
    // cleared.
    AppLog::warn("restoreOriginalAppearanceIfNeeded: active override without in-memory backup");
    removeBackupFile();
    isOverrideActive_ = false;
}

void CursorAccessibilityAppearanceController::recoverPreviousSessionIfNeeded() {
    // Silent when there is no backup path or no file.
    if (!backupURL_ || !isPresent(*backupURL_))
        return;
    const auto root = readPropertyListFile(*backupURL_, "cursor accessibility backup");
    // A missing root, a missing "values" entry or a value that is not a dictionary all lead to the
    // warning below, and the file is left in place.
    const plist::Value* values = root ? root->find("values") : nullptr;
    if (!values || !values->asDictionary()) {
        AppLog::warn("Ignored unreadable cursor accessibility backup: " + backupURL_->string());
        return;
    }
    AppLog::warn("Recovered pending cursor accessibility backup from previous run; restoring user settings");
    // Keys in the file that are not managed are dropped before applying. On failure the file
    // stays, and a later activation in this run moves it aside rather than writing over it.
    if (applyValues(managedSubset(*values->asDictionary())))
        removeBackupFile();
    else
        AppLog::error(
            "Failed to restore recovered cursor accessibility backup; keeping backup file for manual "
            "recovery");
}

} // namespace vd
