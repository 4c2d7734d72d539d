#!/usr/bin/env bash
# Installs what is missing, checks the formatting and the named texts, builds everything (warnings
# are errors), checks the library layers against that build (the check's self-test first), runs every
# test under one virtual X server, then every test executable once more with all of its classes in one
# process, and the tests that read the date once more with the wall clock moved to a day and time
# zone chosen from a short list (scripts/test-moved-clock.sh).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
source "$KX_ROOT/scripts/xserver.sh"
"$KX_ROOT/scripts/deps.sh"
"$KX_ROOT/scripts/check-format.sh"
"$KX_ROOT/scripts/check-text-ids.sh"
kx_configure_and_build
python3 "$KX_ROOT/scripts/check-layers.py" --self-test
python3 "$KX_ROOT/scripts/check-layers.py" --build "$KX_BUILD_DIR"
kx_start_xserver
cd "$KX_BUILD_DIR"
ctest --output-on-failure --no-tests=error -j "$KX_JOBS" --timeout 300 "$@"
# Only for the whole suite: a selection of tests given to ctest is not a run of every executable,
# nor the tests that read the date, which then run once more on a moved clock.
if [ $# -eq 0 ]; then
    "$KX_ROOT/scripts/test-together.sh"
    "$KX_ROOT/scripts/test-moved-clock.sh"
fi
