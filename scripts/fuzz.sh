#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz/ (clang, sanitizers, no shell,
# tests or benchmarks) and runs each for a fixed time on a copy of its seed
# corpus from plugins/fuzz/corpus/. Fails when any target finds a crash, a
# sanitizer report or a broken promise; the input that did it is left in
# build-fuzz/fuzz-findings/<target>/.
#   FUZZ_SECONDS   seconds per target (default 60)
#   FUZZ_TARGETS   the targets to run (default all)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
build="${TAVOLK_FUZZ_BUILD_DIR:-build-fuzz}"
seconds="${FUZZ_SECONDS:-60}"
all=(picture_reader_fuzz decoder_log_fuzz coder_log_fuzz settings_file_fuzz bbr_request_fuzz
     block_file_name_fuzz split_piece_name_fuzz jp2_strict_fuzz)
read -r -a targets <<< "${FUZZ_TARGETS:-${all[*]}}"

launcher=()
if command -v ccache > /dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
mkdir -p "$build"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAVOLK_BUILD_FUZZ=ON -DTAVOLK_BUILD_UI=OFF -DTAVOLK_BUILD_TESTS=OFF -DTAVOLK_BUILD_BENCH=OFF \
  "${launcher[@]}" > "$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=()
for t in "${targets[@]}"; do
  corpus="$build/fuzz-corpus/$t"
  findings="$build/fuzz-findings/$t"
  rm -rf "$corpus" "$findings"
  mkdir -p "$corpus" "$findings"
  if [ -d "plugins/fuzz/corpus/$t" ]; then
    cp plugins/fuzz/corpus/"$t"/* "$corpus"/
  fi
  # The picture readers write their seeds themselves, one of each format.
  if [ "$t" = picture_reader_fuzz ]; then
    export TAVOLK_FUZZ_SEEDS="$corpus"
  else
    unset TAVOLK_FUZZ_SEEDS
  fi
  echo "== $t: ${seconds} s"
  if "$build/plugins/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
       -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" > "$build/fuzz-$t.log" 2>&1; then
    grep -E "stat::number_of_executed_units|cov:.*DONE|^Done" "$build/fuzz-$t.log" | tail -2 || true
  else
    tail -40 "$build/fuzz-$t.log"
    failed+=("$t")
  fi
done

if [ "${#failed[@]}" -eq 0 ]; then
  echo "fuzz: ${#targets[@]} targets, ${seconds} s each, no findings"
else
  echo "fuzz: ${#targets[@]} targets, ${seconds} s each, findings in: ${failed[*]} (inputs in $build/fuzz-findings/)"
  exit 1
fi
