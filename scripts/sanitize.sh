#!/usr/bin/env bash
# Sanitizer runs, separate from CI (see README):
#   scripts/sanitize.sh [address|thread|all] [ctest arguments]
# address: AddressSanitizer + UndefinedBehaviorSanitizer + LeakSanitizer over every test suite
#          (build-asan/); thread: ThreadSanitizer over the player, network, wrapper, database and
#          device suites (build-tsan/). Any report in our code fails the run: errors halt, leaks and races
#          give a failing exit code, and the suppression files under tests/sanitizers/ name only
#          single functions inside Qt and the system libraries.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
source "$KX_ROOT/scripts/xserver.sh"
kind="${1:-all}"
[ $# -gt 0 ] && shift
supp="$KX_ROOT/tests/sanitizers"
"$KX_ROOT/scripts/deps.sh"

# Warnings stay errors in the normal build (CI) only: the instrumented code misleads the compiler's
# flow warnings (a false "writing 32 bytes into a region of size 24" under ASan).
build() {  # build <dir> <sanitizer>
  cmake -S "$KX_ROOT" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_SANITIZE="$2" \
    -DKX_BUILD_BENCH=OFF -DKX_WERROR=OFF >/dev/null
  cmake --build "$1" -j "$KX_JOBS"
}

run_address() {
  local dir="$KX_ROOT/build-asan"
  build "$dir" address
  (
    cd "$dir"
    export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:exitcode=66:abort_on_error=0:detect_stack_use_after_return=1"
    export LSAN_OPTIONS="exitcode=66:suppressions=$supp/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp"
    ctest --output-on-failure --no-tests=error -j "$KX_JOBS" --timeout 900 "$@"
  )
}

run_thread() {
  local dir="$KX_ROOT/build-tsan"
  build "$dir" thread
  (
    cd "$dir"
    # Only accesses of our own (instrumented) code count: Qt, GLib and GStreamer are not built with
    # the checker, so their own locks (futexes) are invisible to it, and the memory functions they
    # call (malloc, memmove) would otherwise show every hand-over inside them as a race. Our code's
    # accesses, and every lock and wait of ours, are still checked.
    export TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1:ignore_noninstrumented_modules=1"
    TSAN_OPTIONS+=":suppressions=$supp/tsan.supp"
    ctest --output-on-failure --no-tests=error -j "$KX_JOBS" --timeout 900 \
      -L '^(kxplay|kxnet|sdkwrapper|sdkwrapper_jobs|sdkwrapper_playback|database|device)$' "$@"
  )
}

kx_start_xserver
# No session bus: a window's accessibility bridge would otherwise autolaunch one and leave libdbus's
# read buffer behind (a leak inside the system library), and Qt's D-Bus thread adds noise the thread
# checker cannot see through. No test needs the bus; the file manager call falls back without it.
export DBUS_SESSION_BUS_ADDRESS="disabled:"
case "$kind" in
  address) run_address "$@" ;;
  thread) run_thread "$@" ;;
  all) run_address "$@"; run_thread "$@" ;;
  *) echo "usage: $0 [address|thread|all] [ctest arguments]" >&2; exit 2 ;;
esac
