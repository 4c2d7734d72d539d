#!/usr/bin/env bash
# Runs every test executable once with all of its classes in one process, so that a class that
# changes process-wide state (the edition, the device-login mode, a registry, a hook) and does not
# put it back fails here even when each class passes on its own. Expects a built tree and a display
# (test.sh starts the virtual X server first).
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$KX_BUILD_DIR"
# What CTest gives each test.
export KX_SOURCE_DIR="$KX_ROOT"
export KX_BUILD_DIR
# The simulated devices' clock stopped at the day's end, so that tests of today's recordings do not
# depend on the hour they run at.
export KX_SIM_DEVICE_CLOCK=day-end
# Qt Test's own bound of a test function is held to five minutes of the class's run; a class of road
# tests runs longer here, and the bound against a hang is the timeout below.
export QTEST_FUNCTION_TIMEOUT=900000

# Executables holding tests that decode real-time streams with other programs, or that follow the
# display's real pointer (which other programs on the display move), run alone, after the rest.
alone=" tst_onvif tst_localplayback "
# Executables holding tests that follow the real pointer, run beside the rest: each on a virtual X
# server of its own, where no other program moves its pointer.
own_display=" tst_startup tst_playbackroad tst_widgets tst_emap tst_client tst_shell "
log_dir="$KX_BUILD_DIR/together"
rm -rf "$log_dir"
mkdir -p "$log_dir"

run_one() {
    local exe="$1" log_dir="$2"
    local name
    name=$(basename "$exe")
    local start=$SECONDS
    # Bounded against a hang only: the start-up roads' executable runs its classes for about 14
    # minutes on a quiet machine and for more than 24 on a busy one.
    local run=("$exe")
    if [[ "$own_display" == *" $name "* ]]; then
        run=(bash "$KX_ROOT/scripts/own-display.sh" "$exe")
    fi
    if timeout 2700 "${run[@]}" > "$log_dir/$name.log" 2>&1; then
        echo "passed  $name ($((SECONDS - start)) s)"
    else
        echo "FAILED  $name ($((SECONDS - start)) s)"
        touch "$log_dir/$name.failed"
    fi
}
export -f run_one
export own_display KX_ROOT

mapfile -t all < <(find tests -path '*/CMakeFiles' -prune -o -type f -name 'tst_*' -perm -u+x -print | sort)
together=()
separate=()
for exe in "${all[@]}"; do
    if [[ "$alone" == *" $(basename "$exe") "* ]]; then
        separate+=("$exe")
    else
        together+=("$exe")
    fi
done
if [ ${#all[@]} -eq 0 ]; then
    echo "no test executables under $KX_BUILD_DIR/tests" >&2
    exit 2
fi
printf '%s\n' "${together[@]}" | xargs -P "$KX_JOBS" -I{} bash -c 'run_one "$1" "$2"' _ {} "$log_dir"
for exe in "${separate[@]}"; do
    run_one "$exe" "$log_dir"
done

failed=$(find "$log_dir" -name '*.failed' | sort)
if [ -n "$failed" ]; then
    for f in $failed; do
        name=$(basename "$f" .failed)
        echo "=== $name, all classes in one process:"
        # Each failure with its whole message (a message of several lines, such as a road's list of
        # faults, up to its location line) and the class it belongs to.
        awk '/^\*\*\*\*\*\*\*\*\* Start/ { start = $0 }
             /^(FAIL!|QFATAL)/ { print start; inside = 1 }
             inside { print; if (/^   Loc/) inside = 0 }' "$log_dir/$name.log" | head -80
        tail -5 "$log_dir/$name.log"
    done
    exit 1
fi
echo "every test executable passed with all its classes in one process"
