// The built program under load: a thousand layout switches as fast as the X server takes them.
// Its resident memory stays flat, its log grows by the usual lines of a switch only, and when
// the switching stops the arrow shows the badge of the last layout.

#include "tests/e2e/program_on_screen.h"

#include <map>
#include <set>

namespace vd::test {
namespace {

// Under a sanitizer the program holds freed memory back (AddressSanitizer's quarantine) and
// keeps shadow memory, so its resident memory grows without any leak; LeakSanitizer checks
// for leaks there instead.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kResidentMemoryIsMeaningful = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kResidentMemoryIsMeaningful = false;
#else
constexpr bool kResidentMemoryIsMeaningful = true;
#endif
#else
constexpr bool kResidentMemoryIsMeaningful = true;
#endif

// Paced switches, each waited for on screen. The memory figure needs a thousand to show a small
// leak per switch; under a sanitizer that figure is not taken, and the sanitizer sees every code
// path of a switch within a few hundred (each paced switch costs ten times as much there), so
// that run takes fewer.
constexpr int kPacedSwitches = kResidentMemoryIsMeaningful ? 1000 : 200;

// Resident memory of `program` in KiB; 0 when it cannot be read.
long residentKiB(const ProgramProcess& program) {
    const auto value = program.statusField("VmRSS");
    return value ? std::stol(*value) : 0;
}

// A log line without its time stamp and with every number and value after "=" left out: the
// kind of line it is.
std::string lineKind(const std::string& line) {
    const auto space = line.find(' ');
    std::string kind;
    bool inValue = false;
    bool inNumber = false;
    for (std::size_t i = space == std::string::npos ? 0 : space + 1; i < line.size(); ++i) {
        const char c = line[i];
        if (inValue && c != ' ')
            continue;
        inValue = c == '=';
        const bool digit = c >= '0' && c <= '9';
        if (digit && !inNumber)
            kind += '#';
        inNumber = digit || (inNumber && c == '.');
        if (!inNumber)
            kind += c;
    }
    return kind;
}

class ProgramLoadTest : public ProgramOnScreenTest {
  protected:
    // Switches `count` times through the three layouts, ending on `last`.
    void switchRapidly(int count, int last) {
        for (int i = count - 1; i >= 0; --i)
            ASSERT_TRUE(user->lockKeyboardGroup((last + i) % 3));
        user->sync();
    }
};

TEST_F(ProgramLoadTest, AThousandSwitchesKeepMemoryFlatTheLogPlainAndEndOnTheLastBadge) {
    auto program = launchUntilBadged();
    const std::vector<CursorPicture> badges = [&] {
        const auto english = look();
        const auto russian = switchTo(1, english);
        return std::vector<CursorPicture>{english, russian, switchTo(2, russian)};
    }();
    // A first round fills whatever the program keeps for the three badges; the kinds of log
    // line it writes are those a switch may write.
    const std::size_t warmUpLines = logLines().size();
    for (int i = 0; i < 30; ++i)
        switchTo(i % 3, badges[(i + 2) % 3]);
    waitUntilSettled();
    const auto warmUp = logLines(warmUpLines);
    std::set<std::string> switchKinds;
    for (const auto& line : warmUp)
        switchKinds.insert(lineKind(line));
    // Lines an apply writes, from the warm-up's applies (a switch that follows a badge at once
    // may be taken by the apply before it): their average, rounded up (it varies by a line or
    // two between applies), and one more; a line more on every apply is still caught.
    const auto appliesIn = [](const std::vector<std::string>& lines) {
        return static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
                return line.find("Apply requested trigger=") != std::string::npos;
            }));
    };
    ASSERT_GT(appliesIn(warmUp), 0u);
    const std::size_t linesPerSwitch = (warmUp.size() + appliesIn(warmUp) - 1) / appliesIn(warmUp) + 1;
    const long residentBefore = residentKiB(*program);
    const std::size_t linesBefore = logLines().size();
    ASSERT_GT(residentBefore, 0);

    // Each switch waits for its badge on screen. The badge may show before the program's apply
    // (a layout's cursors are installed ahead on the XKB event), so a switch that follows at
    // once may be taken by the same apply: nearly every one of them is applied.
    for (int i = 30; i < 30 + kPacedSwitches && !HasFailure(); ++i)
        switchTo(i % 3, badges[(i + 2) % 3]);
    const long residentAfterPaced = residentKiB(*program);
    // Then a burst that does not wait: the program may take it as fewer changes, but it ends
    // on the last layout.
    switchRapidly(1000, 2);
    CursorPicture last;
    EXPECT_TRUE(waitForScreen([&](const CursorPicture& p) { return p.samePicture(badges[2]); },
                              kSwitchTimeoutMs, &last))
        << "after the burst the screen shows " << describe(last);
    EXPECT_TRUE(waitUntilSettled().samePicture(badges[2]));
    ASSERT_TRUE(program->isRunning()) << program->output();
    const long residentAfter = residentKiB(*program);

    // Flat: well under a kibibyte per switch, allocator noise included.
    if (kResidentMemoryIsMeaningful) {
        EXPECT_LT(residentAfterPaced - residentBefore, 1024)
            << "resident memory went from " << residentBefore << " KiB to " << residentAfterPaced << " KiB";
        EXPECT_LT(residentAfter - residentBefore, 1024)
            << "resident memory went from " << residentBefore << " KiB to " << residentAfter << " KiB";
    }

    // The log grew by the kinds of line a switch writes, as many as the switches applied write.
    const auto added = logLines(linesBefore);
    std::map<std::string, std::size_t> kinds;
    for (const auto& line : added)
        ++kinds[lineKind(line)];
    std::string report;
    for (const auto& [kind, count] : kinds)
        report += std::to_string(count) + "  " + kind + "\n";
    for (const auto& [kind, count] : kinds)
        EXPECT_TRUE(switchKinds.contains(kind)) << "not a line of a switch: " << kind;
    const auto applies = appliesIn(added);
    EXPECT_GE(applies, static_cast<std::size_t>(kPacedSwitches) * 9 / 10);
    EXPECT_LE(applies, static_cast<std::size_t>(kPacedSwitches) + 1000u);
    // The applies' lines, and what is resolved outside an apply (drawing ahead) on top.
    EXPECT_LE(added.size(), (applies + 2) * linesPerSwitch) << report;
    std::cout << "resident KiB " << residentBefore << " -> " << residentAfterPaced << " -> " << residentAfter
              << "; " << added.size() << " log lines for " << applies << " applies\n";

    stopWith(*program, SIGTERM, "SIGTERM");
}

} // namespace
} // namespace vd::test
