#!/usr/bin/env bash
# Sourced by fuzz.sh and fuzz_check.sh: builds the libFuzzer targets in
# build-fuzz/ (clang, sanitizers, no shell, tests or benchmarks; a build of its
# own beside build/, kept between runs) and sets what both scripts share.
#   FUZZ_TARGETS   the targets to run (default all)
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
build="${TAVOLK_FUZZ_BUILD_DIR:-build-fuzz}"
all=(picture_reader_fuzz decoder_log_fuzz coder_log_fuzz settings_file_fuzz bbr_request_fuzz
     block_file_name_fuzz split_piece_name_fuzz jp2_strict_fuzz)
read -r -a targets <<< "${FUZZ_TARGETS:-${all[*]}}"

launcher=()
if command -v ccache > /dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
mkdir -p "$build"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVOLK_BUILD_FUZZ=ON -DTAVOLK_BUILD_UI=OFF -DTAVOLK_BUILD_TESTS=OFF -DTAVOLK_BUILD_BENCH=OFF \
    "${launcher[@]}" > "$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
fuzz_options=(-timeout=10 -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1)

# Fills $corpus with the target's seeds: every input kept in
# plugins/fuzz/corpus/<target>/ and, for the picture readers, a valid file of
# each format that the target writes itself at start (TAVOLK_FUZZ_SEEDS).
fresh_corpus() {
  local t="$1"
  corpus="$build/fuzz-corpus/$t"
  findings="$build/fuzz-findings/$t"
  rm -rf "$corpus" "$findings"
  mkdir -p "$corpus" "$findings"
  if [ -d "plugins/fuzz/corpus/$t" ]; then
    find "plugins/fuzz/corpus/$t" -maxdepth 1 -type f -exec cp {} "$corpus"/ \;
  fi
  if [ "$t" = picture_reader_fuzz ]; then
    export TAVOLK_FUZZ_SEEDS="$corpus"
  else
    unset TAVOLK_FUZZ_SEEDS
  fi
}

# Keeps what a failed run left (crash-*, leak-*, timeout-*, oom-*) as seeds, so
# that every input that ever failed is replayed from then on.
keep_findings() {
  local t="$1" f sum seeds="plugins/fuzz/corpus/$1"
  mkdir -p "$seeds"
  for f in "$findings"/*; do
    [ -f "$f" ] || continue
    sum="$(sha1sum < "$f" | cut -c1-40)"
    # A seed that fails again is there already.
    if find "$seeds" -maxdepth 1 -type f -exec sha1sum {} + | grep -q "^$sum "; then
      continue
    fi
    cp "$f" "$seeds/finding-${sum:0:16}"
    echo "kept as a seed: $seeds/finding-${sum:0:16}"
  done
}

# Runs the command after the target's name with the target's log; when it
# fails, shows the end of the log, keeps the findings and notes the target.
failed=()
run_target() {
  local t="$1"
  shift
  if "$@" > "$build/fuzz-$t.log" 2>&1; then
    return 0
  fi
  tail -40 "$build/fuzz-$t.log"
  keep_findings "$t"
  failed+=("$t")
  return 1
}
