#pragma once
// The application's settings on Linux: one XML property list,
// configuration / "VavedozaveDavi" / "defaults.plist". Every read looks at the file, so values
// changed by someone else are seen on the next read; the file is parsed again only when it
// changed on disk. A file that cannot be used (one that another user owns or could write
// included) reads as empty and is moved aside to "defaults.plist.corrupt" before the first
// write replaces it. A file too large to read (plist_dictionary_file.h) is kept as it is and
// never written: the program goes on with the defaults, and settings changed meanwhile are kept
// in memory until the file can be read again.

#include "platform/folders.h"
#include "platform/linux/plist_dictionary_file.h"
#include "platform/user_defaults.h"

#include <filesystem>
#include <functional>
#include <mutex>

namespace vd {

class LinuxUserDefaults final : public UserDefaults {
  public:
    // The file in the user's configuration folder.
    explicit LinuxUserDefaults(const StandardFolders& folders);
    // The file at `file` (an absolute path; with any other path nothing is read or written).
    explicit LinuxUserDefaults(std::filesystem::path file);

    static std::filesystem::path standardFile(const StandardFolders& folders);

    std::optional<plist::Value> object(const std::string& key) const override;
    void set(const std::string& key, const plist::Value& value) override;
    void remove(const std::string& key) override;

    // As set and remove (nothing removes the key), telling whether the file was written (not
    // while it is too large: the change is then kept in memory).
    bool store(const std::string& key, const std::optional<plist::Value>& value);

    const std::filesystem::path& file() const { return file_; }

    // Receives a line for each refused version of the file (another owner, writable by
    // others, not a regular file). Nothing by default.
    using ProblemReport = std::function<void(const std::string& line)>;
    void setProblemReport(ProblemReport report);

  private:
    // The file's content, parsed again only when its stamp changed. Under `mutex_`.
    const linux_host::DictionaryFileContent& current() const;

    std::filesystem::path file_;
    ProblemReport report_;
    mutable std::optional<linux_host::DictionaryFileContent> cached_;
    // Settings changed while the file is too large to be read or written.
    mutable std::optional<plist::Dictionary> inMemory_;
    mutable std::mutex mutex_;
};

} // namespace vd
