/*
 * Gives each simulated-platform test a fresh mkdtemp folder as platform root and log location;
 * teardown flushes the log and uninstalls the platform.
 */
#include "tests/support/sim_fixture.h"

#include "app/app_log.h"

#include <cstdlib>
#include <string>

namespace vd::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vd-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

SimTest::SimTest() {
    platform.folders().root = temp.path();
    Platform::install(&platform);
    AppLog::resetForTesting(temp.path() / "VavedozaveDavi.log");
}

SimTest::~SimTest() {
    // Runs before the members are destroyed, so the log is flushed while its folder still exists.
    AppLog::flush();
    AppLog::setObserver(nullptr);
    Platform::install(nullptr);
}

} // namespace vd::test
