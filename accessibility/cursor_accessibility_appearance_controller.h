#pragma once
// Switches off the user's pointer-colour customisation in the Accessibility settings while
// the application runs (it would keep the decorated cursors from showing), and puts the
// user's values back at the end. The values found are kept in memory and in a backup file,
// so that a run that ended without restoring (a crash, a kill) is made good at the next
// launch. The user's values are never dropped: the backup file stays until they are back.

#include "platform/folders.h"
#include "platform/platform.h"
#include "platform/property_list.h"
#include "platform/scheduler.h"
#include "platform/user_defaults.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vd {

class CursorAccessibilityAppearanceController {
  public:
    // Some of the managed keys with the property-list values found for them; keys without a
    // value are absent.
    using ManagedValues = plist::Dictionary;
    // Shows the user a message asking them to change a setting by hand.
    using ManualActionHandler = std::function<void(const std::string& message)>;

    // Works on the installed platform's preferences, folders and clock.
    CursorAccessibilityAppearanceController();
    CursorAccessibilityAppearanceController(PreferencesStore& preferences, const StandardFolders& folders,
                                            const Scheduler& scheduler);

    // At launch, first: puts back the values of a backup left by an earlier run.
    void recoverPreviousSessionIfNeeded();
    // At launch, after recovery: switches the customisation off when it is on. True when
    // this run's override is now in force.
    bool activateSystemCursorAppearanceIfNeeded();
    // At termination: puts the user's values back.
    void restoreOriginalAppearanceIfNeeded();

    // Receives the message logged when the customisation could not be switched off (the
    // place for an alert). Nothing by default.
    void setManualActionHandler(ManualActionHandler handler) { manualActionHandler_ = std::move(handler); }

    const std::string& preferencesDomain() const { return preferencesDomain_; }
    const std::vector<std::string>& managedKeys() const { return managedKeys_; }
    // Nothing when the platform has no Application Support folder (no override is made then).
    const std::optional<std::filesystem::path>& backupURL() const { return backupURL_; }
    const std::filesystem::path& preferencesPlistURL() const { return preferencesPlistURL_; }
    const std::optional<ManagedValues>& activeSessionBackup() const { return activeSessionBackup_; }
    bool isOverrideActive() const { return isOverrideActive_; }
    bool hasUnresolvedCustomizationConflict() const { return hasUnresolvedCustomizationConflict_; }

  private:
    ManagedValues loadCurrentManagedValues() const;
    std::optional<ManagedValues> loadManagedValuesFromDisk() const;
    // The domain file's values when it can be read, else those of the preferences API.
    ManagedValues readManagedValues() const;
    ManagedValues managedSubset(const plist::Dictionary& values) const;
    static bool hasConflictingCustomization(const ManagedValues& values);
    void setPreferenceValue(const std::optional<plist::Value>& value, const std::string& key);
    bool applyValues(const ManagedValues& values);
    bool persistBackupFile(const ManagedValues& values);
    bool keepEarlierBackupAside();
    void removeBackupFile();
    std::string currentTimestamp() const;

    PreferencesStore& preferences_;
    const Scheduler& scheduler_;
    ManualActionHandler manualActionHandler_;

    std::string preferencesDomain_;
    std::vector<std::string> managedKeys_;
    std::optional<std::filesystem::path> backupURL_;
    std::filesystem::path preferencesPlistURL_;
    std::optional<ManagedValues> activeSessionBackup_;
    bool isOverrideActive_ = false;
    bool hasUnresolvedCustomizationConflict_ = false;
};

} // namespace vd
