#!/usr/bin/env bash
# Builds everything and runs every test (core, real sound, real modem tools,
# the Qt shell offscreen) after checking the sources are formatted, then the
# Debian package installed and used as a new user would, then each fuzz target
# over its seeds and for a fixed number of runs from a fixed seed (the same
# result on every run; longer random fuzzing is scripts/fuzz.sh).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/build.sh" --test
bash "$here/scripts/check_format.sh"
cd "$here/build"
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure -j "$(nproc)" --timeout 900
bash "$here/scripts/package_test.sh"
bash "$here/scripts/fuzz_check.sh"
