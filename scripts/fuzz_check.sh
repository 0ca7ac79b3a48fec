#!/usr/bin/env bash
# The fuzz step of the test command: the same result on every run. Each
# libFuzzer target (built in build-fuzz/) first replays its seeds, every input
# in plugins/fuzz/corpus/<target>/ (inputs that once failed stay there for
# good), then fuzzes for a fixed number of runs from a fixed seed. Fails on a
# crash, a sanitizer report or a broken promise; the input that did it is left
# in build-fuzz/fuzz-findings/<target>/ and kept as a seed.
#   FUZZ_RUNS      runs of the short fuzz per target (default 4000, and 1000
#                  for the JPEG 2000 plug-in, which decodes far slower)
#   FUZZ_SEED      its random seed (default 1)
#   FUZZ_TARGETS   the targets to run (default all)
# Longer random fuzzing, to run whenever parsing code changes: scripts/fuzz.sh.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/fuzz_build.sh"
seed="${FUZZ_SEED:-1}"
runs_of() {
  if [ -n "${FUZZ_RUNS:-}" ]; then
    echo "$FUZZ_RUNS"
  elif [ "$1" = jp2_strict_fuzz ]; then
    echo 1000
  else
    echo 4000
  fi
}

# The seeds alone (-runs=0 runs every input once and stops), then the short
# fuzz, which adds what it finds to the scratch copy of the corpus only.
check() {
  local fuzzer="$build/plugins/fuzz/$1"
  "$fuzzer" -runs=0 "${fuzz_options[@]}" -artifact_prefix="$findings/" "$corpus" &&
    "$fuzzer" -seed="$seed" -runs="$runs" "${fuzz_options[@]}" -artifact_prefix="$findings/" "$corpus"
}

for t in "${targets[@]}"; do
  fresh_corpus "$t"
  runs="$(runs_of "$t")"
  start=$SECONDS
  if run_target "$t" check "$t"; then
    echo "== $t: seeds and $runs runs from seed $seed in $((SECONDS - start)) s"
  fi
done

if [ "${#failed[@]}" -eq 0 ]; then
  echo "fuzz check: ${#targets[@]} targets, seeds replayed and a fixed fuzz from seed $seed, no findings"
else
  echo "fuzz check: findings in: ${failed[*]} (inputs in $build/fuzz-findings/, kept in plugins/fuzz/corpus/)"
  exit 1
fi
