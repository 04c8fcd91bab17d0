#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/*.cpp) with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/, then runs each one for a bounded time, starting
# from its seed corpus in fuzz/corpus/<name>/. Any crash, sanitizer report, failed expectation,
# leak or time-out fails the script; the input that caused it is left in
# build-fuzz/artifacts/<name>/.
#
#   bash scripts/fuzz.sh          30 seconds per target
#   bash scripts/fuzz.sh 600      ten minutes per target
#   FUZZ_TARGETS="cape_file plist_decode" bash scripts/fuzz.sh 60
#
# New inputs that the runs find are kept in build-fuzz/corpus/<name>/ (not in the repository).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: scripts/fuzz.sh [seconds-per-target]" >&2
  exit 2
fi

bash scripts/setup.sh

root="$(pwd)"
build="$root/build-fuzz"
# Full optimisation for the rate of inputs; line tables only, which is all a finding's stack
# needs and compiles much faster than full debug information.
optimise="-O2 -gline-tables-only -DNDEBUG"
sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVD_WERROR=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$sanitizers" -DCMAKE_CXX_FLAGS="$sanitizers" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$optimise" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$optimise" \
  -DVD_BUILD_TESTS=OFF -DVD_BUILD_BENCHMARKS=OFF -DVD_BUILD_FUZZERS=ON >/dev/null

if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a names <<<"$FUZZ_TARGETS"
else
  names=()
  for source in fuzz/*.cpp; do
    names+=("$(basename "$source" .cpp)")
  done
fi
targets=()
for name in "${names[@]}"; do
  targets+=("fuzz_$name")
done
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen
# The targets' scratch folders (settings and backup files written on every input) go to a
# private folder in memory when there is one: atomic writes flush, and a disk makes that slow.
scratch_parent="$build"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then scratch_parent=/dev/shm; fi
export TMPDIR="$(mktemp -d "$scratch_parent/vd-fuzz-tmp.XXXXXX")"
trap 'rm -rf "$TMPDIR"' EXIT

failed=()
for name in "${names[@]}"; do
  seeds="$root/fuzz/corpus/$name"
  corpus="$build/corpus/$name"
  artifacts="$build/artifacts/$name"
  mkdir -p "$corpus" "$artifacts" "$seeds"
  echo "fuzz: $name for ${seconds}s"
  # Inputs up to 1 MiB: crafted lists need room (deep nesting, many shared references).
  if "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=1048576 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "$seeds" \
    >"$build/$name.log" 2>&1; then
    grep -E '^(stat::number_of_executed_units|stat::new_units_added)' "$build/$name.log" |
      sed "s/^/fuzz: $name /" || true
  else
    echo "fuzz: $name FAILED; the end of $build/$name.log:"
    tail -n 60 "$build/$name.log"
    failed+=("$name")
  fi
done

if [ "${#failed[@]}" -ne 0 ]; then
  echo "fuzz: ${#failed[@]} target(s) failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: ${#names[@]} target(s) ran ${seconds}s each without a finding"
