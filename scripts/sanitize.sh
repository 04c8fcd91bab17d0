#!/usr/bin/env bash
# Builds the test suites under a sanitizer and runs them:
#
#   bash scripts/sanitize.sh asan    AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/)
#   bash scripts/sanitize.sh tsan    ThreadSanitizer (build-tsan/)
#
# Any sanitizer report fails the test that caused it, and so the script. Extra arguments
# go to ctest (for example -R CursorCapeStore). The compiler is the default c++ (g++);
# CXX=clang++ CC=clang picks clang instead.
set -euo pipefail
cd "$(dirname "$0")/.."
kind="${1:-}"
case "$kind" in
  asan)
    flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
    build=build-asan
    ;;
  tsan)
    flags="-fsanitize=thread -fno-omit-frame-pointer"
    build=build-tsan
    ;;
  *)
    echo "usage: scripts/sanitize.sh asan|tsan [ctest arguments]" >&2
    exit 2
    ;;
esac
shift

bash scripts/setup.sh

root="$(pwd)"
compilers=()
if [ -n "${CXX:-}" ]; then compilers+=(-DCMAKE_CXX_COMPILER="$CXX"); fi
if [ -n "${CC:-}" ]; then compilers+=(-DCMAKE_C_COMPILER="$CC"); fi
# -O1 and line tables only: what the sanitizers' reports need (file and line of each frame), at
# about two thirds of the compile time of -O2 -g on this two-core machine. At -O1 g++ warns of
# "maybe uninitialized" values it cannot follow through std::optional; the plain build at -O2
# keeps that warning an error.
optimise="-O1 -g1 -DNDEBUG -Wno-maybe-uninitialized"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVD_WERROR=ON "${compilers[@]}" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$optimise" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$optimise" \
  -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
  -DVD_BUILD_TESTS=ON -DVD_BUILD_BENCHMARKS=OFF -DVD_BUILD_FUZZERS=OFF -DVD_BUILD_PACKAGE=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

suppressions="$root/scripts/sanitizers"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_init_order=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$suppressions/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$suppressions/tsan.supp}"
export QT_QPA_PLATFORM=offscreen

cd "$build"
# The package test (label "package") belongs to the plain run: a package of instrumented
# binaries is of no use, and it is built once per CI run there. This build defines no package
# (VD_BUILD_PACKAGE=OFF above); the label is left out too, in case an older configuration has it.
# The GNOME Shell session test (label "gnome") belongs to the plain run too: it starts a whole
# headless desktop, none of which is instrumented, and the program's side of it (the companion's
# backend and input sources) runs under the sanitizers in the stand-in companion's end-to-end
# tests. The KWin session test (label "kde") likewise: a whole headless KWin, none of it
# instrumented.
ctest --output-on-failure -j "$(nproc)" -LE 'package|gnome|kde' "$@"
