#pragma once
// Other applications' settings on Linux, one XML property list per domain in the
// preferences folder ("<domain>.plist"). Changes are kept in memory until synchronize
// writes them; a domain's file is read on first use and again at each synchronize. A file
// that cannot be used reads as empty and is moved aside ("<domain>.plist.corrupt") before
// a synchronize replaces it; so does one that another user owns or could write. Domain names
// that could leave the folder are refused.

#include "platform/folders.h"
#include "platform/user_defaults.h"

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>

namespace vd {

class LinuxPreferencesStore final : public PreferencesStore {
  public:
    explicit LinuxPreferencesStore(const StandardFolders& folders);
    // Domains kept in `folder` (an absolute path; with any other nothing is read or written).
    explicit LinuxPreferencesStore(std::filesystem::path folder);

    std::optional<plist::Value> copyAppValue(const std::string& key, const std::string& domain) override;
    void setAppValue(const std::string& key, const std::optional<plist::Value>& value,
                     const std::string& domain) override;
    bool synchronize(const std::string& domain) override;

    // A name of one file in the folder: not empty, no "/", no "..", no NUL.
    static bool isValidDomain(const std::string& domain);
    // The domain's file; empty for an invalid domain or an unusable folder.
    std::filesystem::path domainFile(const std::string& domain) const;

    // Receives a line for each domain file refused for who could have written it or for what
    // it is. Nothing by default.
    using ProblemReport = std::function<void(const std::string& line)>;
    void setProblemReport(ProblemReport report);

  private:
    struct Domain {
        bool isLoaded = false;
        plist::Dictionary stored;                                   // as last read or written
        std::map<std::string, std::optional<plist::Value>> pending; // not yet written
    };

    Domain* loadedDomain(const std::string& domain);
    plist::Dictionary readDomainFile(const std::filesystem::path& file);

    std::filesystem::path folder_;
    std::map<std::string, Domain> domains_;
    ProblemReport report_;
    std::mutex mutex_;
};

} // namespace vd
