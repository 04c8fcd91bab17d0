// The one-copy lock: its place per display and user, who holds it, a lock left by a killed copy
// taken over, and a file that is not this user's own plain file left alone.

#include "platform/linux/linux_instance_lock.h"
#include "platform/posix/instance_lock_file.h"
#include "tests/support/sim_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vd {
namespace {

namespace fs = std::filesystem;
using Outcome = InstanceClaim::Outcome;

std::string contents(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(InstanceLockPath, OnePerDisplayAndUser) {
    const std::vector<std::pair<std::string, std::string>> keys{
        {":0", "0"},
        {":0.0", "0"},
        {":0.1", "0"},
        {"unix:0", "0"},
        {":12", "12"},
        {"host:10.0", "host-10"},
        {"[::1]:3", "___1_-3"},
        {"a/b:1", "a_b-1"},
        {"", ""},
    };
    for (const auto& [display, key] : keys)
        EXPECT_EQ(displayLockKey(display), key) << display;

    EXPECT_EQ(
        instanceLockPath({{"DISPLAY", ":1.0"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}}, "/home/ann", "box"),
        "/run/user/1000/VavedozaveDavi-display-1.lock");
    // Without a runtime folder (or a relative one) the home folder, named after the machine too.
    EXPECT_EQ(instanceLockPath({{"DISPLAY", ":1"}}, "/home/ann", "box"),
              "/home/ann/.VavedozaveDavi-box-display-1.lock");
    EXPECT_EQ(instanceLockPath({{"DISPLAY", ":1"}, {"XDG_RUNTIME_DIR", "run"}}, "/home/ann", "box"),
              "/home/ann/.VavedozaveDavi-box-display-1.lock");
    EXPECT_EQ(instanceLockPath({{"DISPLAY", ":1"}}, "", "box"), "");
}

TEST(LockFileInstanceLock, TheFirstHoldsItUntilItGoes) {
    test::TempDir folder;
    const fs::path path = folder.path() / "runtime" / "lock";
    auto first = std::make_unique<LockFileInstanceLock>(path);
    EXPECT_EQ(first->claim().outcome, Outcome::Acquired);
    EXPECT_EQ(first->claim().outcome, Outcome::Acquired); // asking again changes nothing
    EXPECT_EQ(contents(path), std::to_string(::getpid()) + "\n");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    LockFileInstanceLock second(path);
    const InstanceClaim refused = second.claim();
    EXPECT_EQ(refused.outcome, Outcome::HeldByAnother);
    EXPECT_EQ(refused.holder, ::getpid());
    EXPECT_EQ(refused.location, path.string());

    first.reset();
    EXPECT_EQ(second.claim().outcome, Outcome::Acquired);
}

TEST(LockFileInstanceLock, ALockLeftByAKilledCopyIsTakenOver) {
    // What a kill -9 leaves: the file with the dead copy's id, and no lock (the kernel dropped
    // it with the process). The end-to-end tests kill a real copy.
    test::TempDir folder;
    const fs::path path = folder.path() / "lock";
    std::ofstream(path) << "999999999\n";
    ::chmod(path.c_str(), 0600);

    LockFileInstanceLock next(path);
    EXPECT_EQ(next.claim().outcome, Outcome::Acquired);
    EXPECT_EQ(contents(path), std::to_string(::getpid()) + "\n");
}

TEST(LockFileInstanceLock, LeavesAloneWhatIsNotItsOwnPlainFile) {
    test::TempDir folder;
    const fs::path target = folder.path() / "elsewhere";
    std::ofstream(target) << "keep\n";
    const fs::path link = folder.path() / "link";
    fs::create_symlink(target, link);
    const fs::path directory = folder.path() / "directory";
    fs::create_directory(directory);

    for (const fs::path& path : {link, directory}) {
        LockFileInstanceLock lock(path);
        const InstanceClaim claim = lock.claim();
        EXPECT_EQ(claim.outcome, Outcome::Refused) << path;
        EXPECT_FALSE(claim.problem.empty());
    }
    EXPECT_EQ(contents(target), "keep\n");
    EXPECT_EQ(LockFileInstanceLock("").claim().outcome, Outcome::Refused);

    // Another user's lock file, even one nobody holds, is not taken over (needs the right to
    // give a file away).
    const fs::path foreign = folder.path() / "foreign";
    std::ofstream(foreign) << "4242\n";
    if (::chown(foreign.c_str(), 65534, 65534) != 0)
        GTEST_SKIP() << "cannot give a file to another user here";
    LockFileInstanceLock lock(foreign);
    const InstanceClaim claim = lock.claim();
    EXPECT_EQ(claim.outcome, Outcome::Refused);
    EXPECT_NE(claim.problem.find("another user"), std::string::npos) << claim.problem;
    EXPECT_EQ(contents(foreign), "4242\n");
}

} // namespace
} // namespace vd
