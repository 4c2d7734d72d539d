#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test under a virtual X server.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
"$KX_ROOT/scripts/deps.sh"
kx_configure_and_build
cd "$KX_BUILD_DIR"
xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --output-on-failure --no-tests=error -j "$KX_JOBS" --timeout 300 "$@"
