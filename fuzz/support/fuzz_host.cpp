/*
 * Backs the helpers every fuzz target shares: a per-process temporary folder made with mkdtemp and
 * removed at exit, a simulated platform built once with its folder root under that folder, file
 * writing that aborts on failure, a bounded estimate of how costly a property list is to write,
 * and a property-list equality that lets NaN match NaN and lets dates drift. platform() calls
 * scratch() before it sets the root, so the temporary folder always exists first, and scratch()
 * registers its own removal the first time it is called.
 */
#include "fuzz/support/fuzz_host.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include <unistd.h>

namespace vd::fuzz {

namespace fs = std::filesystem;

namespace {

// mkdtemp overwrites the trailing XXXXXX in place, so afterwards the string holds the path of the
// folder it created; failure aborts because no target can run without the folder.
fs::path makeScratch() {
    std::string pattern = (fs::temp_directory_path() / "vd-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("vd-fuzz: mkdtemp");
        std::abort();
    }
    return pattern;
}

// Runs from atexit, after static destructors may have started, which is why scratch() keeps its
// path in a heap object that is never deleted.
void removeScratch() {
    std::error_code ignored;
    fs::remove_all(scratch(), ignored);
}

} // namespace

const fs::path& scratch() {
    // Never destroyed: the removal at exit still needs it.
    static const fs::path* const path = [] {
        // The removal is registered inside the one-time initialiser, so it is registered once per
        // process, however often scratch() is called.
        auto* made = new fs::path(makeScratch());
        std::atexit(removeScratch);
        return made;
    }();
    return *path;
}

sim::SimPlatform& platform() {
    static sim::SimPlatform* const installed = [] {
        auto* made = new sim::SimPlatform();
        // Logging is turned off in the simulated process environment before the platform is
        // installed, so nothing the targets run afterwards writes logs.
        made->process().environment_["BADGEPOINT_ENABLE_LOGS"] = "0";
        made->folders().root = scratch() / "sim";
        // The folder root is set before install, so any code that reaches the installed platform
        // sees folders under the scratch folder.
        Platform::install(made);
        return made;
    }();
    return *installed;
}

void writeFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    // trunc discards whatever the file held before; a failed open or write leaves the stream
    // failed, and the run aborts rather than testing against a stale file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "vd-fuzz: cannot write %s\n", path.c_str());
        std::abort();
    }
}

namespace {

// 65,536 units, counted by writingCost.
constexpr std::size_t kCheapWritingCost = 1u << 16;

// The cost of writing `value`, counted until it passes `limit`.
std::size_t writingCost(const plist::Value& value, std::size_t limit);

// The limit is checked before each entry, so counting stops once the total passes the limit; the
// returned total may overshoot, which is all isCheapToWrite needs. Each entry costs 1, plus its
// key's size / 64, plus the cost of its value.
std::size_t writingCost(const plist::Dictionary& dictionary, std::size_t limit) {
    std::size_t cost = 1;
    for (const auto& [key, item] : dictionary) {
        if (cost > limit)
            break;
        cost += 1 + key.size() / 64 + writingCost(item, limit);
    }
    return cost;
}

// A 130-byte string costs 1 + 130 / 64 = 3; an array of three such strings costs 1 + 3 × 3 = 10;
// any other scalar costs 1.
std::size_t writingCost(const plist::Value& value, std::size_t limit) {
    if (const auto* text = value.asString())
        return 1 + text->size() / 64;
    if (const auto* data = value.asData())
        return 1 + data->size() / 64;
    if (const auto* dictionary = value.asDictionary())
        return writingCost(*dictionary, limit);
    std::size_t cost = 1;
    if (const auto* array = value.asArray())
        for (const auto& item : *array) {
            if (cost > limit)
                break;
            cost += writingCost(item, limit);
        }
    return cost;
}

} // namespace

bool isCheapToWrite(const plist::Value& value) {
    return writingCost(value, kCheapWritingCost) <= kCheapWritingCost;
}

bool isCheapToWrite(const plist::Dictionary& dictionary) {
    return writingCost(dictionary, kCheapWritingCost) <= kCheapWritingCost;
}

bool samePropertyList(const plist::Value& a, const plist::Value& b, double dateTolerance) {
    // Reals use == except that two NaNs match, so 0.0 and -0.0 also match.
    if (const double* x = a.asReal()) {
        const double* y = b.asReal();
        return y && (*x == *y || (std::isnan(*x) && std::isnan(*y)));
    }
    // With a tolerance of 2.0, dates 10.0 and 11.5 seconds after the reference date match, but
    // 10.0 and 12.5 do not.
    if (const plist::Date* x = a.asDate()) {
        const plist::Date* y = b.asDate();
        return y && std::fabs(x->secondsSinceReferenceDate - y->secondsSinceReferenceDate) <= dateTolerance;
    }
    if (const plist::Array* x = a.asArray()) {
        const plist::Array* y = b.asArray();
        if (!y || x->size() != y->size())
            return false;
        for (std::size_t i = 0; i < x->size(); ++i)
            if (!samePropertyList((*x)[i], (*y)[i], dateTolerance))
                return false;
        return true;
    }
    if (const plist::Dictionary* x = a.asDictionary()) {
        const plist::Dictionary* y = b.asDictionary();
        return y && samePropertyList(*x, *y, dateTolerance);
    }
    // Every other kind falls back to the value's own ==.
    return a == b;
}

bool samePropertyList(const plist::Dictionary& a, const plist::Dictionary& b, double dateTolerance) {
    if (a.size() != b.size())
        return false;
    // After the size check, both dictionaries are walked in step, so they match only if their keys
    // come out in the same iteration order.
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first || !samePropertyList(i->second, j->second, dateTolerance))
            return false;
    return true;
}

// The abort is what makes libFuzzer save the input as a crash.
void fail(const char* expectation, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: expectation failed: %s\n", file, line, expectation);
    std::abort();
}

} // namespace vd::fuzz
