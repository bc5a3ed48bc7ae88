#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer (in ./build-fuzz) and runs each one for a bounded time.
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
#
# SECONDS per target, 30 by default; TARGETs are names like fuzz_launchurl, all by default.
# Each target starts from its committed seeds in tests/fuzz/corpus/<name> and keeps what it finds
# in build-fuzz/corpus/<name>, so a later run goes on from there. An input that breaks a target is
# written to build-fuzz/findings/ and the script fails; replay it with
#   build-fuzz/tests/fuzz/fuzz_<name> build-fuzz/findings/<file>
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
shift || true

bash scripts/deps.sh
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is not installed, the fuzz targets are skipped"
  exit 0
fi

jobs=$(( $(nproc) > 4 ? 4 : $(nproc) ))
cmake -S . -B build-fuzz -DORVEX_FUZZ=ON -DORVEX_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzzers

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in tests/fuzz/fuzz_*.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
fi

mkdir -p build-fuzz/findings
# Leaks are looked for in each input's own allocations; Qt's caches filled on first use stay
# reachable and are not reported.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export QT_QPA_PLATFORM=offscreen
failed=()
for target in "${targets[@]}"; do
  name=${target#fuzz_}
  mkdir -p "build-fuzz/corpus/$name"
  # A target whose code libFuzzer cannot see inside (Qt's parsers, the JavaScript engine) gets the
  # pieces of its inputs from a dictionary, tests/fuzz/<name>.dict.
  dictionary=()
  [ -f "tests/fuzz/$name.dict" ] && dictionary=(-dict="tests/fuzz/$name.dict")
  echo "fuzz: $target for ${seconds} s"
  if ! "build-fuzz/tests/fuzz/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
      -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$target-" "${dictionary[@]}" \
      "build-fuzz/corpus/$name" "tests/fuzz/corpus/$name" 2>"build-fuzz/$target.log"; then
    failed+=("$target")
    tail -n 60 "build-fuzz/$target.log"
  fi
  grep -E '^stat::number_of_executed_units|^Done [0-9]+ runs' "build-fuzz/$target.log" | tail -n 1 || true
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: FAILED: ${failed[*]} (inputs in build-fuzz/findings/)"
  exit 1
fi
echo "fuzz: all targets passed"
