#!/usr/bin/env bash
# Runs one command on a virtual X server of its own, which stops when the command ends:
#   own-display.sh program [argument ...]
# For the tests that follow the display's real pointer (a bar shown while the pointer is over a
# pane): on a display shared with other test programs, those programs move the same pointer.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/xserver.sh"
kx_start_xserver || exit 1
"$@"
