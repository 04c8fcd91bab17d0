#pragma once
// What every fuzz target shares: the simulated platform, installed once with logging off and
// its folders under a private temporary folder, and a check that stops the run (so that
// libFuzzer keeps the input) when an expectation does not hold.

#include "platform/property_list.h"
#include "platform/sim/sim_platform.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace vd::fuzz {

// The installed simulated platform; its folders live under scratch().
sim::SimPlatform& platform();

// A private temporary folder for this process, removed at exit.
const std::filesystem::path& scratch();

// Writes `bytes` to `path` (creating its folder), replacing what was there.
void writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Equality of property-list values in which a NaN equals a NaN (a stored NaN stays a NaN; it
// just never compares equal) and dates may differ by up to `dateTolerance` seconds.
bool samePropertyList(const plist::Value& a, const plist::Value& b, double dateTolerance = 0);
bool samePropertyList(const plist::Dictionary& a, const plist::Dictionary& b, double dateTolerance = 0);

// Whether writing `value` costs little enough to do for every input: at most 65,536 values'
// worth (values, plus bytes of text and data / 64). The readers accept far larger lists, up to
// their bounds, and the largest are written and read back in the platform tests; under the
// sanitizers libplist's XML writer takes many seconds of reallocation for one (half a second
// without), which the fuzzer's time limit would take for a hang.
bool isCheapToWrite(const plist::Value& value);
bool isCheapToWrite(const plist::Dictionary& dictionary);

// Prints what failed and aborts; libFuzzer then saves the input as a crash.
[[noreturn]] void fail(const char* expectation, const char* file, int line);

inline std::string asString(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

} // namespace vd::fuzz

#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            ::vd::fuzz::fail(#condition, __FILE__, __LINE__);                                                \
    } while (false)
