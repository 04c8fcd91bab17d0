// Faults made from outside against the built program on a virtual display: folders and files it
// cannot use, a full disk, settings files full of garbage, a display that goes away, and a kill
// while the Accessibility override is in force. The program keeps decorating where it can,
// logs what went wrong, and leaves the user's cursors and Accessibility values as they were.
//
// The read-only folder and the full disk are small tmpfs mounts; where mounting is not allowed
// (not root) those cases are skipped with a message.

#include "tests/e2e/program_on_screen.h"
#include "tests/support/cursor_file.h"

#include "platform/files.h"
#include "platform/property_list.h"

#include <sys/mount.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace vd::test {
namespace {

// The user's pointer colours customised in the Accessibility settings, with a key the program
// does not manage.
constexpr const char* kCustomisedAccessibility =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<plist version=\"1.0\"><dict>"
    "<key>cursorIsCustomized</key><true/>"
    "<key>cursorFill</key><dict><key>red</key><real>1</real><key>green</key><real>0.2</real></dict>"
    "<key>mouseDriverCursorSize</key><real>1.5</real>"
    "</dict></plist>\n";

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A tmpfs mounted over a folder until the object goes.
class TmpfsMount {
  public:
    // Nothing, with the reason in `problem`, when it cannot be mounted.
    static std::unique_ptr<TmpfsMount> mount(const std::filesystem::path& folder, const std::string& options,
                                             unsigned long flags, std::string& problem) {
        std::filesystem::create_directories(folder);
        if (::mount("tmpfs", folder.c_str(), "tmpfs", flags, options.c_str()) != 0) {
            problem = "cannot mount a tmpfs (" + std::string(std::strerror(errno)) + "); needs root";
            return nullptr;
        }
        return std::unique_ptr<TmpfsMount>(new TmpfsMount(folder));
    }
    ~TmpfsMount() { ::umount2(folder_.c_str(), MNT_DETACH); }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

  private:
    explicit TmpfsMount(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::filesystem::path folder_;
};

class ProgramFaultTest : public ProgramOnScreenTest {
  protected:
    void SetUp() override {
        ProgramOnScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        writeBytes(accessibilityFile(), kCustomisedAccessibility);
    }

    void TearDown() override {
        mounts.clear();
        ProgramOnScreenTest::TearDown();
    }

    std::filesystem::path configFolder() const { return programHome() / "config" / "VavedozaveDavi"; }
    std::filesystem::path accessibilityFile() const {
        return configFolder() / "preferences" / "com.apple.universalaccess.plist";
    }
    std::filesystem::path dataFolder() const { return programHome() / "data"; }
    std::filesystem::path backupFile() const {
        return dataFolder() / "VavedozaveDavi" / "cursor_accessibility_backup.plist";
    }

    // The Accessibility settings as the user's other programs read them.
    std::optional<plist::Value> accessibilityValues() const {
        const auto bytes = files::readAll(accessibilityFile());
        return bytes ? plist::decode(*bytes) : std::nullopt;
    }
    bool overrideInForce() const {
        const auto values = accessibilityValues();
        const plist::Value* customised = values ? values->find("cursorIsCustomized") : nullptr;
        return customised && *customised == plist::Value(false);
    }

    bool mountTmpfs(const std::filesystem::path& folder, const std::string& options, unsigned long flags,
                    std::string& problem) {
        auto mounted = TmpfsMount::mount(folder, options, flags, problem);
        if (!mounted)
            return false;
        mounts.push_back(std::move(mounted));
        return true;
    }

    // Runs the program through a launch, a layout switch and SIGTERM, expecting each of
    // `expectedLines` in its log (unless `readLog` is false) and the own arrow back at the end.
    void runThroughAFault(const std::vector<std::vector<std::string>>& expectedLines, bool readLog = true) {
        auto program = launchUntilBadged(readLog);
        for (const auto& pieces : expectedLines)
            EXPECT_TRUE(waitForLogLine(pieces, *program)) << "no log line with " << pieces.front();
        switchTo(1, readLog ? look() : waitUntilSettled());
        EXPECT_TRUE(program->isRunning());
        stopWith(*program, SIGTERM, "SIGTERM");
    }

    // The user's Accessibility values are as they were before the run and no backup is left.
    void expectAccessibilityAsBefore(const std::optional<plist::Value>& before) {
        EXPECT_EQ(accessibilityValues(), before) << readBytes(accessibilityFile());
        EXPECT_FALSE(std::filesystem::exists(backupFile()));
    }

    std::vector<std::unique_ptr<TmpfsMount>> mounts;
};

TEST_F(ProgramFaultTest, ACapesFolderThatCannotBeWrittenOnlyLosesTheCache) {
    std::string problem;
    if (!mountTmpfs(dataFolder() / "VavedozaveDavi" / "capes", "size=1m", MS_RDONLY, problem))
        GTEST_SKIP() << problem;
    const auto before = accessibilityValues();
    runThroughAFault({{"CursorCapeStore save failed", "Read-only file system"},
                      {"Accessibility cursor override active=true"}});
    expectAccessibilityAsBefore(before);
}

TEST_F(ProgramFaultTest, AnApplicationSupportFolderThatIsAFileMeansNoCacheAndNoOverride) {
    writeBytes(programHome() / "not-a-folder", "a file where the data folder should be\n");
    environment = {"XDG_DATA_HOME=" + (programHome() / "not-a-folder").string()};
    const auto bytesBefore = readBytes(accessibilityFile());
    runThroughAFault({{"CursorCapeStore init failed: unable to create directory"},
                      {"Skipped temporary cursor accessibility override: no backup of the current settings"},
                      {"Accessibility cursor override active=false"}});
    // Without a place for the backup the settings are never touched.
    EXPECT_EQ(readBytes(accessibilityFile()), bytesBefore);
    EXPECT_EQ(readBytes(programHome() / "not-a-folder"), "a file where the data folder should be\n");
}

TEST_F(ProgramFaultTest, AFullDiskLeavesNoHalfWrittenFilesAndTheSettingsUntouched) {
    std::string problem;
    if (!mountTmpfs(dataFolder(), "size=256k", 0, problem))
        GTEST_SKIP() << problem;
    {
        std::ofstream filler(dataFolder() / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        for (int i = 0; i < 1024 && filler.write(block.data(), block.size()); ++i)
            filler.flush();
    }
    const auto bytesBefore = readBytes(accessibilityFile());
    runThroughAFault(
        {{"Failed to persist cursor accessibility backup"},
         {"Skipped temporary cursor accessibility override: no backup of the current settings"}});
    EXPECT_EQ(readBytes(accessibilityFile()), bytesBefore);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dataFolder()))
        if (entry.is_regular_file())
            files.push_back(entry.path().lexically_relative(dataFolder()).string());
    EXPECT_EQ(files, std::vector<std::string>{"filler"});
}

TEST_F(ProgramFaultTest, GarbageSettingsFilesAreReadAsEmptyAndKept) {
    const std::string garbageAccessibility("\x00\xff<plist><dict><key>cursorIsCustomized", 38);
    const std::string garbageDefaults("bplist00\x01\x02\x03 not a property list", 29);
    writeBytes(accessibilityFile(), garbageAccessibility);
    writeBytes(configFolder() / "defaults.plist", garbageDefaults);
    runThroughAFault({{"Accessibility cursor override active=false"}});
    EXPECT_EQ(readBytes(accessibilityFile()), garbageAccessibility);
    EXPECT_EQ(readBytes(configFolder() / "defaults.plist"), garbageDefaults);
}

TEST_F(ProgramFaultTest, ALogFileThatCannotBeWrittenChangesNothingElse) {
    std::error_code ignored;
    if (!std::filesystem::is_directory(kProgramLog, ignored))
        std::filesystem::remove(kProgramLog, ignored);
    ASSERT_TRUE(std::filesystem::create_directory(kProgramLog) || std::filesystem::is_directory(kProgramLog));
    struct RemoveAtEnd {
        ~RemoveAtEnd() {
            std::error_code ignored;
            std::filesystem::remove(kProgramLog, ignored);
        }
    } removeAtEnd;
    const auto before = accessibilityValues();
    runThroughAFault({}, /*readLog=*/false);
    expectAccessibilityAsBefore(before);
    EXPECT_TRUE(std::filesystem::is_empty(kProgramLog));
}

// Whether the running program ignores `signal`.
bool ignoresSignal(const ProgramProcess& program, int signal) {
    const auto mask = program.statusField("SigIgn");
    return mask && ((std::stoull(*mask, nullptr, 16) >> (signal - 1)) & 1U);
}

// The display goes away on its own, and together with a hang-up (a session ending: the server
// and its clients are told at once). For the second the program is held while both happen, so
// that its termination starts against a connection that is already broken.
TEST_F(ProgramFaultTest, WhenTheDisplayGoesAwayTheProgramEndsAndPutsTheAccessibilityValuesBack) {
    for (const bool withHangUp : {false, true}) {
        SCOPED_TRACE(withHangUp ? "display gone with a hang-up" : "display gone");
        std::string problem;
        auto display = XvfbServer::start(problem);
        ASSERT_TRUE(display) << problem;
        const auto before = accessibilityValues();
        auto program = launch(display->displayName());
        ASSERT_TRUE(waitForLogLine({"Apply requested trigger=launch", "applied=true"}, *program))
            << program->output();
        ASSERT_TRUE(overrideInForce());
        // A write to a server that has gone must be an error that takes the exit path.
        EXPECT_TRUE(ignoresSignal(*program, SIGPIPE));

        if (withHangUp) {
            ASSERT_TRUE(program->signal(SIGSTOP));
        }
        display.reset(); // the X server ends; its clients' connections break
        if (withHangUp) {
            ASSERT_TRUE(program->signal(SIGHUP));
            ASSERT_TRUE(program->signal(SIGCONT));
        }
        const auto status = program->waitForExit(kExitTimeout);
        ASSERT_TRUE(status) << "the program outlived its display\n" << program->output();
        EXPECT_TRUE(WIFEXITED(*status))
            << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0) << "\n"
            << program->output();
        expectAccessibilityAsBefore(before);
    }
}

// Both runs under a locale that writes a decimal comma, as a user in most of Europe has it: the
// fractions in the settings and in the backup come back exactly.
TEST_F(ProgramFaultTest, AfterAKillDuringTheOverrideTheNextLaunchPutsTheUsersValuesBackFirst) {
    environment = {"LC_ALL=ru_RU.UTF-8", "LANG=ru_RU.UTF-8"};
    const auto before = accessibilityValues();
    auto program = launchUntilBadged();
    ASSERT_TRUE(overrideInForce());
    ASSERT_TRUE(program->signal(SIGKILL));
    ASSERT_TRUE(program->waitForExit(kExitTimeout));
    // Nothing ran at the kill: the override is still in force and the backup holds the values.
    EXPECT_TRUE(overrideInForce());
    ASSERT_TRUE(std::filesystem::exists(backupFile()));

    lookAgain();
    auto next = launch();
    ASSERT_TRUE(waitForLogLine({"Apply requested trigger=launch", "applied=true"}, *next)) << next->output();
    const auto lines = logLines();
    const auto lineWith = [&](const std::string& piece) {
        return std::find_if(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.find(piece) != std::string::npos; });
    };
    const auto recovered = lineWith("Recovered pending cursor accessibility backup from previous run");
    ASSERT_NE(recovered, lines.end());
    ASSERT_NE(std::next(recovered), lines.end());
    EXPECT_NE(std::next(recovered)->find("Cursor accessibility values applied"), std::string::npos)
        << *std::next(recovered);
    EXPECT_NE(std::next(recovered)->find("applied=true"), std::string::npos) << *std::next(recovered);
    // Only the window-server binding's start comes before the recovery.
    for (auto it = lines.begin(); it != recovered; ++it)
        EXPECT_NE(it->find("CGSRuntime initialized"), std::string::npos) << "before the recovery: " << *it;

    stopWith(*next, SIGTERM, "SIGTERM");
    expectAccessibilityAsBefore(before);
}

// Every other signal whose default would end the program ends it in order: the own cursor back,
// the Accessibility values back, each signal logged. They are sent together while the program
// is stopped, so that one it does not handle would end it at once when it goes on, before any
// handler ran, with the badge left on screen.
TEST_F(ProgramFaultTest, EveryOtherSignalThatWouldEndTheProgramEndsItInOrder) {
    std::vector<int> signals{SIGUSR1, SIGUSR2, SIGALRM,   SIGVTALRM, SIGPROF,
                             SIGXCPU, SIGXFSZ, SIGSTKFLT, SIGIO,     SIGPWR};
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        signals.push_back(signal);
    const auto before = accessibilityValues();
    auto program = launchUntilBadged();
    ASSERT_TRUE(overrideInForce());

    ASSERT_TRUE(program->signal(SIGSTOP));
    const auto deadline = std::chrono::steady_clock::now() + kExitTimeout;
    while (program->statusField("State").value_or("").rfind('T', 0) != 0 &&
           std::chrono::steady_clock::now() < deadline)
        ::poll(nullptr, 0, 5); // the stop is delivered on the program's next return to user space
    for (const int signal : signals)
        ASSERT_TRUE(program->signal(signal)) << strsignal(signal);
    ASSERT_TRUE(program->signal(SIGCONT));

    const auto status = program->waitForExit(kExitTimeout);
    ASSERT_TRUE(status) << "the program did not end\n" << program->output();
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by " << strsignal(WIFSIGNALED(*status) ? WTERMSIG(*status) : 0)
                                    << "\n"
                                    << program->output();
    EXPECT_EQ(WEXITSTATUS(*status), 0) << program->output();
    const auto after = lookAfresh();
    EXPECT_TRUE(after.samePicture(desktopBefore))
        << "the screen shows " << describe(after) << " instead of " << describe(desktopBefore);
    expectAccessibilityAsBefore(before);
    const auto lines = logLines();
    for (const int signal : signals) {
        const std::string received =
            "[INFO] Received signal " + std::to_string(signal) + "; requesting graceful termination";
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.ends_with(received);
        })) << strsignal(signal);
    }
}

// A hostile cursor theme (a 4096x4096 arrow, a 10,000-frame I-beam; then the same theme reached
// through a name with "../"): the launch takes what is within the bounds, the badge comes at
// once, and SIGTERM still ends the program in order with the desktop's own cursor back.
TEST_F(ProgramFaultTest, AHostileCursorThemeNeitherDelaysTheBadgeNorHoldsUpSigterm) {
    const std::filesystem::path icons = home / "icons";
    // 64 MB of pixels announced; the file is as large (sparse), the pixels all zero.
    const std::filesystem::path arrow = icons / "Hostile" / "cursors" / "left_ptr";
    writeBytes(arrow, cursorFile({{24, 4096, 4096, 0, false}}));
    std::filesystem::resize_file(arrow, std::filesystem::file_size(arrow) + std::uintmax_t{4096} * 4096 * 4);
    writeBytes(icons / "Hostile" / "cursors" / "xterm",
               cursorFile(std::vector<CursorFileFrame>(10'000, CursorFileFrame{24, 24, 24})));
    std::filesystem::create_directories(icons / "nested");
    const struct {
        const char* what;
        std::string path;
        std::string theme;
        std::vector<std::string> said;
    } runs[] = {
        {"the theme itself",
         icons.string(),
         "Hostile",
         {"1 frames wider or taller than 1024 pixels refused"}},
        {"reached with ../", (icons / "nested").string(), "../Hostile", {"is not a theme name"}},
    };
    using Clock = std::chrono::steady_clock;
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        environment = {"XCURSOR_PATH=" + run.path, "XCURSOR_THEME=" + run.theme};
        const auto started = Clock::now();
        auto program = launch();
        CursorPicture last;
        // The badge's disc is the only colour: the theme's arrow is refused, the core font's is
        // black and white.
        EXPECT_TRUE(waitForScreen([](const CursorPicture& p) { return p.colourfulPixels() > 20; },
                                  kLaunchTimeoutMs, &last))
            << describe(last) << "\n"
            << program->output();
        const auto badged = Clock::now();
        for (const auto& piece : run.said)
            EXPECT_TRUE(waitForLogLine({"X11 cursors", piece}, *program)) << piece << "\n"
                                                                          << program->output();

        ASSERT_TRUE(program->signal(SIGTERM));
        const auto signalled = Clock::now();
        const auto status = program->waitForExit(kExitTimeout);
        const auto ended = Clock::now();
        ASSERT_TRUE(status) << "SIGTERM did not end the program\n" << program->output();
        EXPECT_TRUE(WIFEXITED(*status)) << program->output();
        const auto ms = [](Clock::duration d) {
            return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
        };
        std::printf("%s: badge %lld ms after the start, exit %lld ms after SIGTERM\n", run.what,
                    static_cast<long long>(ms(badged - started)),
                    static_cast<long long>(ms(ended - signalled)));
        // Generous for a busy machine; a read of the whole theme took ten seconds and more.
        EXPECT_LT(ended - signalled, std::chrono::seconds(5)) << program->output();
        const auto after = lookAfresh();
        EXPECT_TRUE(after.samePicture(desktopBefore))
            << "the screen shows " << describe(after) << " instead of " << describe(desktopBefore);
    }
}

// A crash cannot put anything back safely; the cursor guardian puts the cursors back, and the
// next launch the rest, as after SIGKILL: it recovers the Accessibility values and decorates
// the own arrow. Each relaunch is the program that the next crash ends. A crash raises its
// signal inside the program (a fault, abort()): the same signals sent with kill() end it in
// order (the cursor guardian's test).
TEST_F(ProgramFaultTest, AfterACrashTheNextLaunchPutsEverythingBack) {
    const auto before = accessibilityValues();
    auto program = launchUntilBadged();
    const auto russian = switchTo(1, look());
    const auto english = switchTo(0, russian);
    for (const auto& [signal, name] : std::vector<std::pair<int, const char*>>{
             {SIGSEGV, "SIGSEGV"}, {SIGABRT, "SIGABRT"}, {SIGBUS, "SIGBUS"}}) {
        SCOPED_TRACE(name);
        const rlimit noCoreFile{0, 0};
        ::prlimit(program->pid(), RLIMIT_CORE, &noCoreFile, nullptr);
        ASSERT_TRUE(overrideInForce());
        ASSERT_TRUE(program->raiseInside(signal));
        // Ended at once (by the signal, or by a sanitizer's report of it), not in order.
        ASSERT_TRUE(program->waitForExit(kExitTimeout)) << name << " did not end the program";
        for (const auto& line : logLines())
            EXPECT_EQ(line.find("Received signal"), std::string::npos) << line;
        EXPECT_TRUE(overrideInForce());
        CursorPicture left;
        EXPECT_TRUE(waitForDesktopsOwn(kSwitchTimeoutMs, &left)) << "the screen shows " << describe(left);

        lookAgain();
        program = launch();
        ASSERT_TRUE(waitForLogLine({"Apply requested trigger=launch", "applied=true"}, *program))
            << program->output();
        const auto lines = logLines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("Recovered pending cursor accessibility backup from previous run") !=
                   std::string::npos;
        }));
        const auto relaunched = look();
        EXPECT_TRUE(relaunched.samePicture(english))
            << "on screen: " << describe(relaunched) << ", expected " << describe(english);
    }
    stopWith(*program, SIGTERM, "SIGTERM");
    expectAccessibilityAsBefore(before);
}

} // namespace
} // namespace vd::test
