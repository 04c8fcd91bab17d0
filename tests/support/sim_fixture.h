#pragma once
// A test fixture with a fresh simulated platform installed and a private temporary folder.

#include "platform/sim/sim_platform.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vd::test {

// A unique temporary folder, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class SimTest : public ::testing::Test {
protected:
    SimTest();
    ~SimTest() override;

    sim::SimPlatform platform;
    TempDir temp;
};

} // namespace vd::test
