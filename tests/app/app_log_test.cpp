/*
 * Tests AppLog, which lets log lines through according to environment variables and writes each
 * passing line in three places. The file gets the line with a UTC millisecond timestamp and a
 * level tag, while the system log and any observer get only the message. The SimTest fixture
 * supplies a simulated environment, wall clock and system log. AppLog reads its flags once, so the
 * tests call resetForTesting after changing variables and flush before reading the file. Later
 * tests cover message escaping, cutting at kMaxMessageBytes, the file's mode and owner, and a file
 * at the path that was deleted, replaced, linked or owned by someone else.
 */
#include "app/app_log.h"

#include "platform/files.h"
#include "tests/support/log_capture.h"
#include "tests/support/sim_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vd {
namespace {

namespace fs = std::filesystem;

// Returns nullopt when readAll yields nothing, so a test can tell a file that is absent from one
// that is empty.
std::optional<std::string> readText(const fs::path& path) {
    auto bytes = files::readAll(path);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

void writeText(const fs::path& path, const std::string& text) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes it
    // before the next line runs; binary mode keeps "\n" exactly as given.
    std::ofstream(path, std::ios::binary) << text;
}

// Splits on '\n' and drops the separators. "a\nb\n" gives {"a","b"} with no empty last element, ""
// gives no lines, and "\n\n" gives two empty lines.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        // When no '\n' is left, end is npos and end - start is still huge, so substr takes the
        // rest of the text.
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

class AppLogTest : public test::SimTest {
  protected:
    fs::path logFile() const { return AppLog::fileURL(); }

    // Forgets the flags so that the next call reads the environment again.
    void applyEnvironment() { AppLog::resetForTesting(logFile()); }

    // nullopt erases the variable so it is absent rather than empty; the table below expects ""
    // and absent to behave differently.
    void setVariable(const std::string& name, const std::optional<std::string>& value) {
        if (value)
            platform.process().environment_[name] = *value;
        else
            platform.process().environment_.erase(name);
    }

    // "<missing>" makes an absent file fail a comparison with an expected empty text instead of
    // matching it.
    std::string fileText() {
        AppLog::flush();
        return readText(logFile()).value_or("<missing>");
    }
};

// The rows show that a variable is on when it is absent (ENABLE_LOGS only) or equals "1" or "true"
// in any letter case. Any other value, including "", " 1" and "yes", turns it off. Verbose is
// never on while logging is off, as the "0","1" row shows.
TEST_F(AppLogTest, EnvironmentGatesLevels) {
    struct Row {
        std::optional<std::string> enableLogs;
        std::optional<std::string> verbose;
        bool logging;
        bool verboseLines;
    };
    const std::vector<Row> rows = {
        {std::nullopt, std::nullopt, true, false},
        {std::nullopt, "1", true, true},
        {std::nullopt, "TRUE", true, true},
        {std::nullopt, "yes", true, false},
        {std::nullopt, "", true, false},
        {"1", "true", true, true},
        {"TRUE", std::nullopt, true, false},
        {"True", "tRuE", true, true},
        {"0", "1", false, false},
        {"", "1", false, false},
        {"false", "1", false, false},
        {" 1", "1", false, false},
        {"yes", std::nullopt, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("ENABLE_LOGS=" + row.enableLogs.value_or("<absent>") +
                     " VERBOSE=" + row.verbose.value_or("<absent>"));
        setVariable("BADGEPOINT_ENABLE_LOGS", row.enableLogs);
        setVariable("BADGEPOINT_VERBOSE", row.verbose);
        // Both variables are set before the reset, because the flags are read only once after it.
        applyEnvironment();
        std::error_code ignored;
        fs::remove(logFile(), ignored);
        platform.systemLog().clear();

        EXPECT_EQ(AppLog::loggingEnabled(), row.logging);
        EXPECT_EQ(AppLog::verboseEnabled(), row.verboseLines);

        AppLog::debug("d");
        AppLog::info("i");
        AppLog::warn("w");
        AppLog::error("e");

        std::vector<std::string> expectedTags;
        std::vector<std::string> expectedMessages;
        if (row.verboseLines) {
            expectedTags.push_back("[DEBUG] d");
            expectedMessages.push_back("d");
        }
        if (row.logging) {
            for (const char* line : {"[INFO] i", "[WARN] w", "[ERROR] e"})
                expectedTags.push_back(line);
            for (const char* message : {"i", "w", "e"})
                expectedMessages.push_back(message);
        }

        AppLog::flush();
        const auto text = readText(logFile());
        std::vector<std::string> tagsInFile;
        if (text)
            for (const auto& line : splitLines(*text))
                tagsInFile.push_back(line.substr(line.find(' ') + 1));
        EXPECT_EQ(tagsInFile, expectedTags);
        // With logging off, the file is never created at all, not merely left empty.
        EXPECT_EQ(text.has_value(), row.logging);

        std::vector<std::string> systemMessages;
        for (const auto& entry : platform.systemLog().entries())
            systemMessages.push_back(entry.message);
        EXPECT_EQ(systemMessages, expectedMessages);
    }
}

TEST_F(AppLogTest, FlagsAreFixedUntilReset) {
    // Verbose starts off. Changing the variable alone changes nothing until applyEnvironment
    // resets the cached flags.
    EXPECT_FALSE(AppLog::verboseEnabled());
    setVariable("BADGEPOINT_VERBOSE", "1");
    EXPECT_FALSE(AppLog::verboseEnabled());
    applyEnvironment();
    EXPECT_TRUE(AppLog::verboseEnabled());
}

TEST_F(AppLogTest, FileLineHasUtcMillisecondTimestampTagAndMessage) {
    struct Row {
        std::int64_t millis;
        std::string timestamp;
    };
    // The origin is in milliseconds since the Unix epoch. 0 gives 1970-01-01T00:00:00.000Z, and
    // the last three digits become the fraction, such as .123 in the first row.
    const std::vector<Row> rows = {
        {1'796'455'238'123, "2026-12-05T07:20:38.123Z"},
        {1'709'251'199'999, "2024-02-29T23:59:59.999Z"},
        {0, "1970-01-01T00:00:00.000Z"},
        {1'000'000'000'007, "2001-09-09T01:46:40.007Z"},
    };
    std::string expected;
    for (const Row& row : rows) {
        platform.scheduler().setWallClockOrigin(row.millis);
        AppLog::warn("x");
        expected += row.timestamp + " [WARN] x\n";
    }
    EXPECT_EQ(fileText(), expected);
}

TEST_F(AppLogTest, TimestampIsTakenWhenTheCallIsMade) {
    platform.scheduler().setWallClockOrigin(1'796'455'238'000);
    AppLog::info("first");
    // The clock moves 1.5 s, so the second line reads 39.500 instead of 38.000; each stamp is
    // taken at the call, not at flush.
    platform.scheduler().advance(1.5);
    AppLog::info("second");
    EXPECT_EQ(fileText(), "2026-12-05T07:20:38.000Z [INFO] first\n"
                          "2026-12-05T07:20:39.500Z [INFO] second\n");
}

TEST_F(AppLogTest, SystemLogGetsBareMessageWithWarnAsError) {
    platform.process().environment_["BADGEPOINT_VERBOSE"] = "1";
    applyEnvironment();
    AppLog::debug("a");
    AppLog::info("b");
    AppLog::warn("c");
    AppLog::error("d");
    const auto entries = platform.systemLog().entries();
    ASSERT_EQ(entries.size(), 4u);
    // Warn has no system log type of its own here and is sent as Error.
    const SystemLogType types[] = {SystemLogType::Debug, SystemLogType::Info, SystemLogType::Error,
                                   SystemLogType::Error};
    const char* messages[] = {"a", "b", "c", "d"};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].type, types[i]);
        EXPECT_EQ(entries[i].message, messages[i]);
    }
}

TEST_F(AppLogTest, ObserverSeesLevelAndMessageOfPassingLines) {
    test::LogCapture capture;
    // Verbose is off by default, so the debug line never reaches the observer; observers see only
    // lines that pass the level gate.
    AppLog::debug("hidden");
    AppLog::warn("shown");
    EXPECT_EQ(capture.lines(), (std::vector<test::LogCapture::Line>{{AppLog::Level::Warn, "shown"}}));
}

TEST_F(AppLogTest, ControlCharactersInAMessageCannotStartALineOfTheirOwn) {
    platform.scheduler().setWallClockOrigin(0);
    // Without escaping, the embedded newline would start a forged second line in the file;
    // escaped, the file holds exactly two lines.
    AppLog::error("layout=us\n1970-01-01T00:00:00.000Z [INFO] forged\r");
    AppLog::info("three");
    EXPECT_EQ(splitLines(fileText()),
              (std::vector<std::string>{
                  "1970-01-01T00:00:00.000Z [ERROR] layout=us\\n1970-01-01T00:00:00.000Z [INFO] forged\\r",
                  "1970-01-01T00:00:00.000Z [INFO] three"}));
    // The system log and observers get the same escaped text.
    EXPECT_EQ(platform.systemLog().entries().front().message,
              "layout=us\\n1970-01-01T00:00:00.000Z [INFO] forged\\r");
}

TEST(AppLogEscapeTest, EscapesControlCharactersBackslashesAndMalformedBytesOnly) {
    struct Row {
        std::string message;
        std::string logged;
    };
    const std::vector<Row> rows = {
        {"plain text, (x=1) [y] {z}", "plain text, (x=1) [y] {z}"},
        {"\u0420\u0443 \u7b80 \u00e9", "\u0420\u0443 \u7b80 \u00e9"}, // letters of any script stay
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {"C:\\path\\n", "C:\\\\path\\\\n"}, // a literal backslash-n is not a line feed
        {std::string("nul\0end", 7), "nul\\u0000end"},
        {"\x1b[31mred\x1b[0m", "\\u001b[31mred\\u001b[0m"},
        {"del\x7f", "del\\u007f"},
        {"c1\u0085\u009b", "c1\\u0085\\u009b"},               // next line and CSI written as UTF-8
        {"bad\xff\xc2 \xe2\x80", "bad\\xff\\xc2 \\xe2\\x80"}, // not UTF-8, one byte at a time
        // What reorders or hides text: bidirectional controls, other format characters and the
        // line and paragraph separators; the letters around them stay.
        {"file\u202Egpj.exe", "file\\u202egpj.exe"},
        {"\u202A\u202B\u202C\u202D \u2066\u2067\u2068\u2069 \u200E\u200F\u061C",
         "\\u202a\\u202b\\u202c\\u202d \\u2066\\u2067\\u2068\\u2069 \\u200e\\u200f\\u061c"},
        {"zero\u200Bwidth\u2060\uFEFF\u00AD \u2028\u2029",
         "zero\\u200bwidth\\u2060\\ufeff\\u00ad \\u2028\\u2029"},
        {"tag\U000E0041", "tag\\U000e0041"},
        {"\u05D0\u05D1 \u0627 \u200D\u2010", "\u05D0\u05D1 \u0627 \\u200d\u2010"}, // RTL letters stay
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(AppLog::escaped(row.message), row.logged) << row.logged;
}

TEST_F(AppLogTest, ALongMessageIsCutBetweenCharactersWithAVisibleMark) {
    test::LogCapture capture;
    // A three-byte character straddles the bound; ten megabytes in all.
    const std::string message = std::string(AppLog::kMaxMessageBytes - 1, 'a') + "\u7b80" +
                                std::string((10u << 20) - AppLog::kMaxMessageBytes - 2, 'b');
    AppLog::info(message);
    AppLog::info(std::string(AppLog::kMaxMessageBytes, 'c'));
    const auto lines = capture.messages();
    ASSERT_EQ(lines.size(), 2u);
    // The mark gives the size of the whole message before the cut, not the number of bytes
    // dropped.
    EXPECT_EQ(lines[0], std::string(AppLog::kMaxMessageBytes - 1, 'a') +
                            " [... cut: " + std::to_string(message.size()) + " bytes in all]");
    EXPECT_EQ(lines[1], std::string(AppLog::kMaxMessageBytes, 'c')); // at the bound: whole
}

TEST_F(AppLogTest, LinesFromOneThreadKeepCallOrder) {
    std::string expected;
    for (int i = 0; i < 500; ++i) {
        AppLog::info(std::to_string(i));
        expected += std::to_string(i) + "\n";
    }
    std::string messages;
    for (const auto& line : splitLines(fileText()))
        messages += line.substr(line.find("] ") + 2) + "\n";
    EXPECT_EQ(messages, expected);
}

TEST_F(AppLogTest, NewFileIsPrivateToTheUser) {
    AppLog::info("x");
    AppLog::flush();
    struct stat info {};
    // lstat checks the path itself, so a link at the path would not stand in for the file.
    ASSERT_EQ(::lstat(logFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_uid, ::geteuid());
}

TEST_F(AppLogTest, FileDeletedWhileRunningIsRecreatedByNextLine) {
    AppLog::info("before");
    AppLog::flush();
    // Removal must succeed, which proves the flushed file existed; the next line then creates a
    // new file holding only "after".
    ASSERT_TRUE(fs::remove(logFile()));
    AppLog::info("after");
    const auto lines = splitLines(fileText());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with(" [INFO] after"));
}

// The file stays open between lines; whatever takes its place at the path is what the next
// line is judged by, and the file that was moved away gets nothing more.
TEST_F(AppLogTest, FileReplacedWhileRunningIsJudgedAfreshByTheNextLine) {
    const fs::path movedAway = temp.path() / "moved-away.log";
    const fs::path target = temp.path() / "victim.txt";
    struct Case {
        const char* name;
        std::function<void()> replace;
        bool isWrittenAtPath; // otherwise the path is neither followed nor written
    };
    // For a plain new file, the logger appends after its existing "new" line. For a symbolic or
    // hard link, the target keeps "precious" and nothing is written through the path.
    const std::vector<Case> cases{
        {"a new file", [&] { writeText(logFile(), "new\n"); }, true},
        {"a symbolic link", [&] { fs::create_symlink(target, logFile()); }, false},
        {"a second name", [&] { fs::create_hard_link(target, logFile()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears whatever the previous case left at the path; for a symbolic link, this removes
        // the link, not its target.
        fs::remove(logFile());
        writeText(target, "precious\n");
        AppLog::info("before");
        AppLog::flush();
        // The logger still has the old file open; after the rename, "before" must be the only line
        // the moved file ever holds.
        fs::rename(logFile(), movedAway);
        c.replace();
        AppLog::info("after");
        AppLog::flush();
        EXPECT_EQ(readText(target), "precious\n");
        const auto moved = splitLines(readText(movedAway).value_or(""));
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_TRUE(moved[0].ends_with(" [INFO] before"));
        if (c.isWrittenAtPath) {
            const auto lines = splitLines(readText(logFile()).value_or(""));
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines[0], "new");
            EXPECT_TRUE(lines[1].ends_with(" [INFO] after"));
        }
        fs::remove(movedAway);
    }
}

TEST_F(AppLogTest, ClearFileDeletesTheFileBeforeLaterLines) {
    // The line is never flushed, yet it must not appear in the file created after clearFile.
    AppLog::info("old");
    AppLog::clearFile();
    EXPECT_FALSE(fs::exists(logFile()));
    AppLog::clearFile(); // a missing file is fine
    AppLog::info("new");
    const auto lines = splitLines(fileText());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with(" [INFO] new"));
}

TEST_F(AppLogTest, ClearFileKeepsTheFileWhenLoggingIsOff) {
    // With logging off, clearFile keeps an earlier run's file, and an error reaches neither the
    // file nor the system log.
    writeText(logFile(), "earlier run\n");
    platform.process().environment_["BADGEPOINT_ENABLE_LOGS"] = "0";
    applyEnvironment();
    AppLog::clearFile();
    AppLog::error("ignored");
    EXPECT_EQ(fileText(), "earlier run\n");
    EXPECT_TRUE(platform.systemLog().entries().empty());
}

TEST_F(AppLogTest, SymbolicLinkAtThePathIsNeitherFollowedNorItsTargetDeleted) {
    const fs::path target = temp.path() / "victim.txt";
    writeText(target, "precious\n");
    fs::create_symlink(target, logFile());

    // The line still reaches the system log, while the link's target stays as it was.
    AppLog::warn("planted");
    AppLog::flush();
    EXPECT_EQ(readText(target), "precious\n");
    ASSERT_EQ(platform.systemLog().entries().size(), 1u);
    EXPECT_EQ(platform.systemLog().entries()[0].message, "planted");

    // clearFile removes neither the target nor the link itself, which is still a symbolic link
    // afterwards.
    AppLog::clearFile();
    EXPECT_EQ(readText(target), "precious\n");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(logFile())));
}

TEST_F(AppLogTest, SymbolicLinkToAMissingFileCreatesNothing) {
    const fs::path target = temp.path() / "would-be-created";
    // The link points at a file that does not exist; logging must not create that file by opening
    // through the link.
    fs::create_symlink(target, logFile());
    AppLog::info("x");
    AppLog::flush();
    EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
}

TEST_F(AppLogTest, FileOwnedByAnotherUserIsLeftAlone) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the file to another user";
    // A uid other than root's, so the file belongs to another user when the test runs as root.
    const uid_t nobody = 65534;
    writeText(logFile(), "someone else's\n");
    ASSERT_EQ(::chown(logFile().c_str(), nobody, nobody), 0);

    testing::internal::CaptureStderr();
    AppLog::error("mine");
    AppLog::info("more");
    AppLog::flush();
    // The user is told once, not at every line.
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(told, "VavedozaveDavi: cannot write the log file " + logFile().string() +
                        " (it may belong to another user); log lines go to the system log only\n");
    EXPECT_EQ(readText(logFile()), "someone else's\n");
    ASSERT_EQ(platform.systemLog().entries().size(), 2u);
    EXPECT_EQ(platform.systemLog().entries()[0].message, "mine");

    AppLog::clearFile();
    EXPECT_EQ(readText(logFile()), "someone else's\n");
}

// A file with a second hard link is skipped, so text cannot reach another name through it.
TEST_F(AppLogTest, FileWithAnotherHardLinkIsNotAppendedTo) {
    const fs::path other = temp.path() / "elsewhere.txt";
    writeText(other, "kept\n");
    fs::create_hard_link(other, logFile());
    AppLog::info("x");
    AppLog::flush();
    EXPECT_EQ(readText(other), "kept\n");
}

} // namespace
} // namespace vd
