#pragma once
// The application delegate: owns every component, brings the cursor machinery up at launch,
// runs the refresh-and-apply cycle with its timers and self-healing re-applies, returns the
// keyboard to the primary layout after idleness, and puts everything back at termination.
// Everything here runs on the main thread.

#include "accessibility/cursor_accessibility_appearance_controller.h"
#include "app/login_item_file.h"
#include "app/tray_menu_icon.h"
#include "appearance/cursor_preferences.h"
#include "appearance/cursor_style.h"
#include "engine/cgs_runtime.h"
#include "engine/system_cursor_controller.h"
#include "language/input_language.h"
#include "language/keyboard_layout_controller.h"
#include "language/language_detector.h"
#include "platform/application.h"
#include "platform/menu.h"
#include "platform/platform.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vd {

class CursorCapeStore;

namespace test {
struct TrayAppInspector;
}

class BadgepointTrayApp final : public ApplicationDelegate {
  public:
    // Builds the owned components over the installed platform and starts nothing. The cursor
    // controller is made at launch over `runtime` and `capeStore` (the shared store when none
    // is given).
    explicit BadgepointTrayApp(CGSRuntime& runtime = CGSRuntime::shared(),
                               CursorCapeStore* capeStore = nullptr);
    ~BadgepointTrayApp() override;
    BadgepointTrayApp(const BadgepointTrayApp&) = delete;
    BadgepointTrayApp& operator=(const BadgepointTrayApp&) = delete;

    // --- Application hooks -------------------------------------------------------------
    void applicationDidFinishLaunching() override;
    void applicationWillTerminate() override;
    // The display is gone with the loop: puts back the user's Accessibility values only.
    void applicationWillExitAbruptly() override;

    // --- Refresh-and-apply cycle ---------------------------------------------------------
    // Detects the current language and applies its marker when forced or when the language
    // or the source changed; always updates the status item's title.
    void refreshStateAndApplyCursor(bool force, const std::string& trigger);
    // True when the cursor engine reported success.
    bool applyCursor(const InputLanguage& language);
    void startInputSourcePollingFallback();
    void onInputSourceChanged();

    // --- Self-healing ----------------------------------------------------------------------
    void scheduleStabilizationReapply(const InputLanguage& expectedLanguage, int attempt);
    void cancelStabilizationReapplies();
    // The desktop's cursor theme or size changed: on the next turn of the loop, the baseline is
    // captured again from the new theme and the current language applied afresh (several
    // changes in one turn are followed once).
    void onCursorThemeChanged();
    void followCursorTheme();
    void startCursorSeedWatchdog();
    void handleCursorSeedWatchdogTick();

    // --- Drawing ahead ---------------------------------------------------------------------
    // Once the launch has settled, draws the decorated cursors of the other sources' languages,
    // one language per turn of the main loop, so that a first switch to one finds them drawn.
    void scheduleDrawingAhead();
    void drawAhead(std::vector<InputLanguage> languages);

    // --- Primary layout auto-return --------------------------------------------------------
    void schedulePrimaryLayoutReturnIfNeeded(const std::string& currentSourceID, const std::string& trigger);
    void performPrimaryLayoutReturn(const std::string& expectedPrimarySourceID, double windowStartedAt);
    void confirmAutoReturnSelection(const std::string& expectedPrimarySourceID);
    // Seconds since the last key press or modifier change; the largest finite double when
    // the system has no such history.
    double keyboardIdleSeconds() const;
    void cancelPrimaryLayoutReturnTimer(bool clearIdleWindow);
    // Menu actions of the primary layout submenu.
    void setCurrentInputSourceAsPrimary();
    // `sourceID` is the chosen item's represented object; nothing happens without one.
    void selectPrimaryInputSource(const std::optional<std::string>& sourceID);
    void clearPrimaryInputSource();

    // --- Status item and menu -----------------------------------------------------------------
    // Creates the status item with the title "BPF" and its menu: the three submenus, the
    // commands, "Launch at Login" checked when the login item file exists.
    void setupTrayMenu();
    // Sets the status item's title to the badge of the detected language; the icon is drawn
    // again only when the title or the style changed.
    void updateMenu(const LanguageState& state, const std::string& code, const std::string& trigger);
    // The submenus, built afresh from the settings. The primary layout and auto-return makers
    // also retitle their root entries.
    MenuDescription makeStyleMenu();
    MenuDescription makePrimaryLayoutMenu();
    MenuDescription makeAutoReturnMenu();
    // The entry the user chose, handed to its handler by its action.
    void handleMenuChoice(const MenuItemDescription& chosen);

    // --- Menu commands (each takes what the entry carries, when it reads it) -------------------
    void onSelectStyle(const RepresentedObject& style);
    void forceApply();
    void restoreSystemCursors();
    void showCustomAutoReturnDelayDialog();
    void selectAutoReturnDelay(const RepresentedObject& delay);
    void quitApp();

    // --- Launch at login -----------------------------------------------------------------------
    // Installs the login item file when it is missing, removes it when it is there, then
    // checks "Launch at Login" as the file system now says.
    void toggleLaunchAtLogin();
    void installLaunchAgent();
    void removeLaunchAgent();
    const LoginItemFile& loginItemFile() const { return *loginItem_; }

    // The status menu as last given to the menu service.
    const MenuDescription& trayMenu() const { return trayMenu_; }

    // --- Read-only state for the menu and diagnostics --------------------------------------
    SystemCursorController* cursorController() const { return cursorController_.get(); }
    const CursorPreferences& preferences() const { return preferences_; }
    CursorPreferences& preferences() { return preferences_; }
    const KeyboardLayoutController& keyboardLayouts() const { return keyboardLayouts_; }
    const LanguageDetector& detector() const { return detector_; }
    const std::shared_ptr<StatusItem>& statusItem() const { return statusItem_; }
    Updater* updaterController() const { return updaterController_; }
    const std::optional<InputLanguage>& lastLanguage() const { return lastLanguage_; }
    bool enableCursorSeedWatchdog() const { return enableCursorSeedWatchdog_; }

  private:
    friend struct test::TrayAppInspector;

    // The window server's cursor fingerprint now, when there is a connection.
    std::optional<std::string> currentFingerprint() const;
    // The window server's cursor seed, when the runtime can read it.
    std::optional<std::int32_t> currentCursorSeed() const;
    double now() const;
    // A task body that does nothing once this object is gone.
    std::function<void()> whileAlive(std::function<void()> body) const;
    // The submenus that show the primary layout and the delay, built afresh (nothing before
    // the menu exists).
    void rebuildPrimaryLayoutAndAutoReturnMenus();
    // Rebuilds the primary layout submenu (its list, its "Use current:" entry, its root title)
    // from the sources as they are now, and gives the menu again when that changed it.
    void followInputSourcesInMenu();
    MenuItemDescription& rootItem(std::size_t index) { return trayMenu_.items.at(index); }
    // Gives the status item the menu as it now stands.
    void installTrayMenu();
    // Gives the status item the icon for `language` in the current style (drawn once per
    // badge).
    void showIcon(const InputLanguage& language);
    void cancelTimer(std::optional<Scheduler::TaskId>& timer);

    // Fields, in the order the rest of the program knows them.
    static constexpr std::int64_t maxTrackedCursorID = 101;
    LanguageDetector detector_;
    KeyboardLayoutController keyboardLayouts_;
    CursorPreferences preferences_;
    CursorAccessibilityAppearanceController accessibilityAppearanceController_;
    CGSRuntime& runtime_;
    std::unique_ptr<SystemCursorController> cursorController_;
    Updater* updaterController_ = nullptr;
    std::shared_ptr<StatusItem> statusItem_;
    // The status menu; its root entries (style, primary layout, auto-return, launch at login)
    // sit at the positions menu_model names.
    MenuDescription trayMenu_;
    std::optional<InputLanguage> lastLanguage_;
    std::optional<std::string> lastLanguageCode_;
    std::optional<std::string> lastInputSourceID_;
    std::optional<Scheduler::TaskId> inputSourcePollTimer_;
    std::optional<Scheduler::TaskId> primaryLayoutReturnTimer_;
    std::optional<Scheduler::TaskId> cursorSeedWatchdogTimer_;
    std::optional<Scheduler::TaskId> drawingAheadTimer_;
    std::optional<std::string> pendingAutoReturnTargetSourceID_;
    std::optional<double> primaryLayoutReturnWindowStartedAt_;
    std::optional<std::string> primaryLayoutReturnSourceID_;
    std::optional<std::int32_t> lastObservedCursorSeed_;
    bool isWatchdogReapplyInProgress_ = false;
    double watchdogSuppressedUntil_;
    static constexpr double watchdogReapplyCooldown = 1.0;
    std::vector<Scheduler::TaskId> stabilizationReapplyWorkItems_;
    bool isCursorThemeFollowPending_ = false;
    const bool enableCursorSeedWatchdog_;

    // Wiring, not state of the cycle.
    Platform& platform_;
    CursorCapeStore* capeStore_;
    std::unique_ptr<LoginItemFile> loginItem_ =
        makeLoginItemFile(Platform::current().folders(), Platform::current().loginItems());
    // The title the icon was last drawn for; cleared when the style changes.
    std::optional<std::string> iconTitle_;
    TrayIconMemo trayIcons_;
    std::shared_ptr<int> liveness_ = std::make_shared<int>(0);
};

} // namespace vd
