// What one poll of the current input source costs on this desktop: with Fcitx5 on the session
// bus (one D-Bus round trip), beside the plain XKB read (a keymap read over the X connection).
// Run by bench/input_method_bench.sh, which starts Xvfb, a private session bus and Fcitx5.

#include "platform/desktop/fcitx5_input_sources.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_input_sources.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QtDBus/QDBusConnection>

#include <cstdlib>
#include <memory>

namespace {

void BM_XkbPoll(benchmark::State& state) {
    const char* name = std::getenv("DISPLAY");
    auto display = vd::X11Display::open(name ? name : "");
    if (!display) {
        state.SkipWithError("no X display");
        return;
    }
    vd::X11InputSources sources(*display);
    for (auto _ : state)
        benchmark::DoNotOptimize(sources.copyCurrentKeyboardInputSource());
}
BENCHMARK(BM_XkbPoll);

void BM_Fcitx5Poll(benchmark::State& state) {
    vd::Fcitx5InputSources sources(QDBusConnection::sessionBus());
    if (!sources.isAvailable()) {
        state.SkipWithError("no Fcitx5 on the session bus");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(sources.copyCurrentKeyboardInputSource());
}
BENCHMARK(BM_Fcitx5Poll);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
