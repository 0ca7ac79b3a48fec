#!/usr/bin/env bash
# Random fuzzing for a while, to run whenever parsing code changes: each
# libFuzzer target (built in build-fuzz/) runs for the given time on its seeds
# from plugins/fuzz/corpus/, from a new random seed each time. Fails when any
# target finds a crash, a sanitizer report or a broken promise; the input that
# did it is left in build-fuzz/fuzz-findings/<target>/ and kept as a seed in
# plugins/fuzz/corpus/<target>/, to be mended, tested and committed.
#   scripts/fuzz.sh [SECONDS]   seconds per target (or FUZZ_SECONDS; default 600)
#   FUZZ_TARGETS                the targets to run (default all)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/fuzz_build.sh"
seconds="${1:-${FUZZ_SECONDS:-600}}"

for t in "${targets[@]}"; do
  fresh_corpus "$t"
  echo "== $t: ${seconds} s"
  if run_target "$t" "$build/plugins/fuzz/$t" -max_total_time="$seconds" "${fuzz_options[@]}" \
       -artifact_prefix="$findings/" "$corpus"; then
    grep -E "stat::number_of_executed_units|cov:.*DONE|^Done" "$build/fuzz-$t.log" | tail -2 || true
  fi
done

if [ "${#failed[@]}" -eq 0 ]; then
  echo "fuzz: ${#targets[@]} targets, ${seconds} s each, no findings"
else
  echo "fuzz: ${#targets[@]} targets, ${seconds} s each, findings in: ${failed[*]} (kept in plugins/fuzz/corpus/)"
  exit 1
fi
