#!/usr/bin/env bash
# Installs what is missing, checks the formatting, the named texts and the library layers, builds
# everything (warnings are errors) and runs every test under one virtual X server.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
source "$KX_ROOT/scripts/xserver.sh"
"$KX_ROOT/scripts/deps.sh"
"$KX_ROOT/scripts/check-format.sh"
"$KX_ROOT/scripts/check-text-ids.sh"
python3 "$KX_ROOT/scripts/check-layers.py"
kx_configure_and_build
kx_start_xserver
cd "$KX_BUILD_DIR"
ctest --output-on-failure --no-tests=error -j "$KX_JOBS" --timeout 300 "$@"
