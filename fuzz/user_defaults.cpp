// The settings file over arbitrary bytes: reading never fails, the stored preferences are
// always within their ranges, and the next write keeps what the file held (its values, or
// the whole unusable file moved aside).

#include "appearance/cursor_preferences.h"
#include "fuzz/support/fuzz_host.h"
#include "platform/files.h"
#include "platform/linux/linux_user_defaults.h"
#include "platform/linux/plist_dictionary_file.h"

#include <cstddef>
#include <cstdint>
#include <system_error>

using namespace vd;
namespace fs = std::filesystem;

namespace {

bool sameBytes(const std::optional<std::vector<std::uint8_t>>& file, std::span<const std::uint8_t> bytes) {
    return file && std::equal(file->begin(), file->end(), bytes.begin(), bytes.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path folder = fuzz::scratch() / "config" / "VavedozaveDavi";
    const fs::path file = folder / "defaults.plist";
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    const std::span<const std::uint8_t> bytes(data, size);
    fuzz::writeFile(file, bytes);

    const auto before = linux_host::readDictionaryFile(file);
    FUZZ_CHECK(before.state != linux_host::DictionaryFileState::Missing);

    LinuxUserDefaults defaults(file);
    for (const auto& [key, value] : before.values) {
        const auto read = defaults.object(key);
        FUZZ_CHECK(read && fuzz::samePropertyList(*read, value));
    }
    // Reading wrote nothing.
    FUZZ_CHECK(sameBytes(files::readAll(file), bytes));
    if (!fuzz::isCheapToWrite(before.values))
        return 0;

    const std::string key = CursorPreferences::kPrimaryInputSourceIDKey;
    FUZZ_CHECK(defaults.store(key, plist::Value("xkb:us")));
    const auto after = linux_host::readDictionaryFile(file);
    FUZZ_CHECK(after.state == linux_host::DictionaryFileState::Valid);
    plist::Dictionary expected = before.values;
    expected[key] = plist::Value("xkb:us");
    FUZZ_CHECK(fuzz::samePropertyList(after.values, expected));
    if (before.state == linux_host::DictionaryFileState::Unusable)
        FUZZ_CHECK(sameBytes(files::readAll(folder / "defaults.plist.corrupt"), bytes));

    // The typed preferences over what the file held (a legacy style key may be migrated).
    fuzz::writeFile(file, bytes);
    CursorPreferences preferences(defaults);
    (void)preferences.style();
    if (const auto primary = preferences.primaryInputSourceID())
        FUZZ_CHECK(!primary->empty());
    const std::int64_t delay = preferences.primaryInputSourceReturnDelaySeconds();
    FUZZ_CHECK(delay >= 0 && delay <= CursorPreferences::kMaximumReturnDelaySeconds);
    return 0;
}
