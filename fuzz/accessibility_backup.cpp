// The Accessibility backup reader and the settings file beside it, over arbitrary bytes.
// The first byte chooses which file the rest becomes:
//   even: the backup a killed run left; recovery, then a whole override and restore;
//   odd:  the preferences domain's own file; an override and restore over it.
// Whatever the bytes, the user's values are either back in the settings or still in a file.

#include "accessibility/cursor_accessibility_appearance_controller.h"
#include "fuzz/support/fuzz_host.h"
#include "platform/files.h"

#include <cstddef>
#include <cstdint>
#include <system_error>

using namespace vd;
namespace fs = std::filesystem;

namespace {

constexpr const char* kDomain = "com.apple.universalaccess";
const char* const kManagedKeys[] = {"cursorIsCustomized", "cursorFill", "cursorOutline",
                                    "mouseDriverCursorFillColor", "mouseDriverCursorOutlineColor"};

plist::Dictionary managed(const plist::Dictionary& values) {
    plist::Dictionary subset;
    for (const char* key : kManagedKeys)
        if (const auto it = values.find(key); it != values.end())
            subset.emplace(key, it->second);
    return subset;
}

// The "values" dictionary of a backup file's bytes, as an independent reading.
std::optional<plist::Dictionary> backupValues(std::span<const std::uint8_t> bytes) {
    const auto root = plist::decode(bytes);
    const plist::Value* values = root ? root->find("values") : nullptr;
    if (!values || !values->asDictionary())
        return std::nullopt;
    return *values->asDictionary();
}

bool isPresent(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

void resetFolders(sim::SimPlatform& platform) {
    std::error_code ignored;
    fs::remove_all(platform.folders().root, ignored);
    fs::create_directories(platform.folders().preferences(), ignored);
    fs::create_directories(*platform.folders().applicationSupport(), ignored);
}

// An override and a restore; the backup written on the way holds what was found.
void overrideAndRestore(CursorAccessibilityAppearanceController& controller, sim::SimPlatform& platform) {
    const plist::Dictionary before = managed(platform.preferences().domains[kDomain]);
    if (!controller.activateSystemCursorAppearanceIfNeeded())
        return;
    const auto backup = files::readAll(*controller.backupURL());
    FUZZ_CHECK(backup);
    FUZZ_CHECK(controller.activeSessionBackup());
    const auto written = backupValues(*backup);
    FUZZ_CHECK(written && fuzz::samePropertyList(*written, *controller.activeSessionBackup()));
    controller.restoreOriginalAppearanceIfNeeded();
    if (!controller.isOverrideActive()) {
        FUZZ_CHECK(!isPresent(*controller.backupURL()));
        if (!isPresent(controller.preferencesPlistURL()))
            FUZZ_CHECK(managed(platform.preferences().domains[kDomain]) == before);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    sim::SimPlatform& platform = fuzz::platform();
    resetFolders(platform);
    platform.preferences().domains.clear();
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    if (const auto decoded = plist::decode(bytes); decoded && !fuzz::isCheapToWrite(*decoded))
        return 0;

    CursorAccessibilityAppearanceController controller(platform.preferences(), platform.folders(),
                                                       platform.scheduler());
    const fs::path backupFile = *controller.backupURL();

    if (data[0] % 2 == 0) {
        // What the user has now: a customised pointer.
        platform.preferences().domains[kDomain] = {{"cursorIsCustomized", plist::Value(true)},
                                                   {"cursorFill", plist::Value(plist::Data{1, 2, 3})}};
        fuzz::writeFile(backupFile, bytes);
        controller.recoverPreviousSessionIfNeeded();
        const auto expected = backupValues(bytes);
        if (isPresent(backupFile)) {
            // Kept: either unusable or not applied; it must be the very file that was there.
            const auto kept = files::readAll(backupFile);
            FUZZ_CHECK(kept && std::equal(kept->begin(), kept->end(), bytes.begin(), bytes.end()));
        } else {
            FUZZ_CHECK(expected);
            FUZZ_CHECK(managed(platform.preferences().domains[kDomain]) == managed(*expected));
        }
        overrideAndRestore(controller, platform);
    } else {
        fuzz::writeFile(controller.preferencesPlistURL(), bytes);
        overrideAndRestore(controller, platform);
    }
    return 0;
}
