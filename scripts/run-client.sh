#!/usr/bin/env bash
# Installs what is missing, builds the client and starts it on the simulated device world.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
"$KX_ROOT/scripts/deps.sh"
kx_configure_and_build kxclient
exec "$KX_BUILD_DIR/stage/kxclient" "$@"
