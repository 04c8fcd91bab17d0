#pragma once
// Coalesces the cues to read something again (a service's signals, the poll): however many
// arrive, one read is under way at a time and at most one starts per interval. A cue is a flag,
// so a flood of them costs no memory; a cue that comes while a read is under way, or too soon
// after the last start, is kept and served by the next begin() that may start.
//
// A read whose answer went past a bound or did not come in time slows its kind to one start per
// 5 s until an answer is good again.
//
// Time is the caller's (seconds on a steady clock), so the rule runs in virtual time in tests.

#include <algorithm>
#include <chrono>

namespace vd {

// The least time between two starts of a read of one kind: a little under the program's 0.25 s
// poll, so that each poll may start one.
inline constexpr double kBusReadInterval = 0.2;
// The pace of reads of a service whose last answer of the kind went past a bound or did not
// come in time: each such reply costs its whole size or the whole timeout.
inline constexpr double kBusReadIntervalAfterFault = 5.0;

// Seconds on the steady clock, for services given no clock of their own.
inline double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class CoalescedRead {
  public:
    explicit CoalescedRead(double interval) : interval_(interval) {}

    // Something may have changed: read again when allowed.
    void request() { isRequested_ = true; }
    // True when a read is to start now (asked for, none under way, the interval since the last
    // start passed, or the clock went back); the request is then taken and the read counted as
    // under way until end().
    bool begin(double now) {
        if (!isRequested_ || isUnderWay_)
            return false;
        if (hasStarted_ && now >= lastStart_ &&
            now - lastStart_ < (isSlowed_ ? std::max(interval_, kBusReadIntervalAfterFault) : interval_))
            return false;
        isRequested_ = false;
        isUnderWay_ = true;
        hasStarted_ = true;
        lastStart_ = now;
        return true;
    }
    // The read ended, with an answer or without one; `isFaulty` when the answer went past a
    // bound or did not come, which slows the next reads to kBusReadIntervalAfterFault until one
    // answers well.
    void end(bool isFaulty = false) {
        isUnderWay_ = false;
        isSlowed_ = isFaulty;
    }

    bool isRequested() const { return isRequested_; }
    // Asked for and not under way: a begin() later will start it.
    bool isWaiting() const { return isRequested_ && !isUnderWay_; }
    bool isUnderWay() const { return isUnderWay_; }

  private:
    double interval_;
    double lastStart_ = 0;
    bool hasStarted_ = false;
    bool isSlowed_ = false;
    bool isRequested_ = false;
    bool isUnderWay_ = false;
};

} // namespace vd
