#pragma once
// What a desktop service's replies have shown of it: whether it has fallen silent (a call got
// no reply in time: the service counts as gone until it answers or signals again), and which of
// the bounds on its replies it went past. Each falling silent and each bound is one line in the
// log, never the service's text itself, and a bound once per service, not per read.

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <utility>

namespace vd {

class ServiceHealth {
  public:
    using Report = std::function<void(const std::string& line)>;

    explicit ServiceHealth(std::string serviceName) : serviceName_(std::move(serviceName)) {}

    void setReport(Report report) { report_ = std::move(report); }

    bool isSilent() const { return isSilent_; }
    // The service answered or signalled; true when it was silent until now.
    bool heard() {
        if (!isSilent_)
            return false;
        isSilent_ = false;
        say(serviceName_ + " answers again");
        return true;
    }
    // A call got no reply in time; true when it was not silent until now.
    bool fellSilent() {
        if (isSilent_)
            return false;
        isSilent_ = true;
        say(serviceName_ + " did not answer in time: taken as gone until it answers again");
        return true;
    }
    // A reply went past a bound ("an input method's name longer than 256 characters").
    void wentPast(const std::string& bound) {
        ++passes_;
        if (boundsPassed_.insert(bound).second)
            say(serviceName_ + " replied past a bound, the rest left unread: " + bound);
    }

    // How many times a reply went past a bound, for telling whether one read did.
    std::size_t passes() const { return passes_; }

  private:
    void say(const std::string& line) {
        if (report_)
            report_(line);
    }

    std::string serviceName_;
    Report report_;
    bool isSilent_ = false;
    std::size_t passes_ = 0;
    std::set<std::string> boundsPassed_;
};

} // namespace vd
