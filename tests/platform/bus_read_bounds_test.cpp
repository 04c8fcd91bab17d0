// The rules that keep a flood of bus signals and a hostile service's replies cheap, in virtual
// time: cues coalesced into at most one read per interval, and each bound and silence said once.

#include "platform/desktop/coalesced_read.h"
#include "platform/desktop/service_health.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vd {
namespace {

// 5,000 cues a second for two seconds, each read answered 30 ms after it starts: one read under
// way at a time, at most one started per interval, and a cue during a read still served.
TEST(CoalescedRead, AFloodOfCuesStartsAtMostOneReadPerInterval) {
    CoalescedRead read(kBusReadInterval);
    std::vector<double> starts;
    double answerAt = -1;
    for (int tick = 0; tick < 10000; ++tick) {
        const double now = tick * 0.0002;
        if (answerAt >= 0 && now >= answerAt) {
            read.end();
            answerAt = -1;
        }
        read.request();
        if (read.begin(now)) {
            EXPECT_LT(answerAt, 0) << "two reads under way at " << now;
            starts.push_back(now);
            answerAt = now + 0.03;
        }
    }
    ASSERT_FALSE(starts.empty());
    EXPECT_LE(starts.size(), static_cast<std::size_t>(2.0 / kBusReadInterval) + 1);
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_GE(starts[i] - starts[i - 1], kBusReadInterval - 1e-9);

    // A last cue after the flood is not lost: the next allowed begin serves it.
    read.end();
    read.request();
    EXPECT_TRUE(read.begin(starts.back() + 1.0));
}

TEST(CoalescedRead, NothingStartsUnaskedAndABackwardClockDoesNotStallIt) {
    CoalescedRead read(kBusReadInterval);
    EXPECT_FALSE(read.begin(10.0));
    read.request();
    ASSERT_TRUE(read.begin(10.0));
    read.request();
    EXPECT_FALSE(read.begin(20.0)) << "started while one is under way";
    read.end();
    EXPECT_TRUE(read.begin(5.0)) << "a clock that went back stalls the reads";
}

// An answer past a bound, or none in time, slows that kind of read until one answers well.
TEST(CoalescedRead, AFaultyAnswerSlowsTheNextReadsUntilOneIsGood) {
    CoalescedRead read(kBusReadInterval);
    read.request();
    ASSERT_TRUE(read.begin(0.0));
    read.end(true);
    read.request();
    EXPECT_FALSE(read.begin(1.0));
    EXPECT_FALSE(read.begin(kBusReadIntervalAfterFault - 0.1));
    ASSERT_TRUE(read.begin(kBusReadIntervalAfterFault));
    read.end(false);
    read.request();
    EXPECT_TRUE(read.begin(kBusReadIntervalAfterFault + kBusReadInterval));
}

TEST(ServiceHealth, SilenceAndEachBoundAreSaidOnceWithoutTheServicesText) {
    ServiceHealth health("Fcitx5");
    std::vector<std::string> lines;
    health.setReport([&](const std::string& line) { lines.push_back(line); });
    for (int poll = 0; poll < 100; ++poll) {
        health.wentPast("an input method's name longer than 256 characters");
        health.wentPast("more than 4096 input methods");
    }
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_FALSE(health.heard()) << "a service that never fell silent answers 'again'";
    EXPECT_TRUE(health.fellSilent());
    EXPECT_FALSE(health.fellSilent());
    EXPECT_TRUE(health.isSilent());
    EXPECT_TRUE(health.heard());
    EXPECT_FALSE(health.isSilent());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[2].find("did not answer in time"), std::string::npos);
    EXPECT_NE(lines[3].find("answers again"), std::string::npos);
}

} // namespace
} // namespace vd
