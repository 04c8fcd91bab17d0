// A settings lookup against a large settings file: the file unchanged since the last lookup
// (the parse is kept) beside the same lookup after the file was touched (parsed again, as
// every lookup was before the file's stamp was compared).

#include "platform/linux/linux_user_defaults.h"
#include "platform/property_list.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A settings file of `keys` string values (about 60 bytes each in XML).
fs::path largeSettingsFile(int keys) {
    const fs::path folder = fs::temp_directory_path() / ("vd-settings-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    vd::plist::Dictionary values;
    for (int i = 0; i < keys; ++i)
        values["key." + std::to_string(i)] = vd::plist::Value("value number " + std::to_string(i));
    values["vavedozavedavi.cursor_style.global"] = vd::plist::Value("dotBadge");
    const auto bytes = vd::plist::encode(vd::plist::Value(values), vd::plist::Format::Xml);
    const fs::path file = folder / "defaults.plist";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    return file;
}

void lookups(benchmark::State& state, bool touchEachTime) {
    const fs::path file = largeSettingsFile(static_cast<int>(state.range(0)));
    const vd::LinuxUserDefaults defaults(file);
    for (auto _ : state) {
        if (touchEachTime) {
            state.PauseTiming();
            ::utimensat(AT_FDCWD, file.c_str(), nullptr, 0);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(defaults.string("vavedozavedavi.cursor_style.global"));
    }
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(file));
    fs::remove_all(file.parent_path());
}

void BM_SettingsLookupUnchangedFile(benchmark::State& state) {
    lookups(state, false);
}
void BM_SettingsLookupTouchedFile(benchmark::State& state) {
    lookups(state, true);
}

BENCHMARK(BM_SettingsLookupUnchangedFile)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettingsLookupTouchedFile)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
