#pragma once
// Other running applications, found by bundle identifier, and hiding them.

#include <memory>
#include <string>
#include <vector>

namespace vd {

class RunningApplication {
  public:
    virtual ~RunningApplication() = default;
    virtual void hide() = 0;
};

class RunningApplications {
  public:
    virtual ~RunningApplications() = default;
    // The running instances of the application with this bundle identifier, in the host's
    // order; empty when it is not running.
    virtual std::vector<std::shared_ptr<RunningApplication>>
    runningApplications(const std::string& bundleIdentifier) = 0;
};

// Hosts without bundle identifiers (Linux): nothing is ever found.
class NoRunningApplications final : public RunningApplications {
  public:
    std::vector<std::shared_ptr<RunningApplication>> runningApplications(const std::string&) override {
        return {};
    }
};

} // namespace vd
