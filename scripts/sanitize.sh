#!/usr/bin/env bash
# Sanitizer runs, separate from CI (see README):
#   scripts/sanitize.sh [address|thread|all] [ctest arguments]
#   scripts/sanitize.sh selftest [address|thread|all]
# address: AddressSanitizer + UndefinedBehaviorSanitizer + LeakSanitizer over every test suite
#          (build-asan/); thread: ThreadSanitizer over the player, network, wrapper, database and
#          device suites (build-tsan/); all: both legs, the second one even when the first is red.
# Any report in our code fails the run: errors halt, leaks and races give a failing exit code, and
# the suppression files under tests/sanitizers/ name only functions inside Qt and the system
# libraries that never call back into our code. Each leg first runs its self-test: the program
# tests/sanitizers/planted_faults.cpp, whose planted faults must each be reported and whose clean
# runs must not (selftest builds and runs only that). After the suites every leg prints what its
# suppressions hid.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
source "$KX_ROOT/scripts/xserver.sh"
kind="${1:-all}"
[ $# -gt 0 ] && shift
supp="$KX_ROOT/tests/sanitizers"
"$KX_ROOT/scripts/deps.sh"

# Warnings stay errors in the normal build (CI) only: the instrumented code misleads the compiler's
# flow warnings (a false "writing 32 bytes into a region of size 24" under ASan).
build() {  # build <dir> <sanitizer> [target ...]
  local dir="$1" sanitizer="$2"
  shift 2
  cmake -S "$KX_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_SANITIZE="$sanitizer" \
    -DKX_BUILD_BENCH=OFF -DKX_WERROR=OFF >/dev/null
  if [ $# -gt 0 ]; then
    cmake --build "$dir" -j "$KX_JOBS" --target "$@"
  else
    cmake --build "$dir" -j "$KX_JOBS"
  fi
}

address_env() {
  # GLib's slice allocator keeps freed blocks in its own magazines and hands GStreamer's objects out
  # of them, out of the leak checker's sight: every slice is a plain allocation here. GLib and its
  # users are built without frame pointers, so allocation stacks are unwound fully (from the unwind
  # tables), or a stack through GLib would end in its allocator and name none of its callers.
  export G_SLICE=always-malloc G_DEBUG=gc-friendly
  export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:exitcode=66:abort_on_error=0:detect_stack_use_after_return=1"
  ASAN_OPTIONS+=":fast_unwind_on_malloc=0:malloc_context_size=40"
  export LSAN_OPTIONS="exitcode=66:suppressions=$supp/lsan.supp:print_suppressions=1"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp"
}

thread_env() {
  # Only accesses of our own (instrumented) code count: Qt, GLib and GStreamer are not built with
  # the checker, so their own locks (futexes) are invisible to it, and the memory functions they
  # call (malloc, memmove) would otherwise show every hand-over inside them as a race. Our code's
  # accesses, and every lock and wait of ours, are still checked.
  export TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1:ignore_noninstrumented_modules=1"
  TSAN_OPTIONS+=":suppressions=$supp/tsan.supp:print_suppressions=1"
}

# The gate's self-test: selftest <build dir> <clean run> <planted fault ...>
selftest() {
  local exe="$1/tests/sanitizers/sanitizer_planted" clean="$2" fault out status failed=0
  shift 2
  status=0
  out="$("$exe" "$clean" 2>&1)" || status=$?
  if [ "$status" -ne 0 ]; then
    printf '%s\n' "$out" | tail -n 60
    echo "sanitizer self-test: the clean run '$clean' was reported (exit $status)" >&2
    failed=1
  else
    echo "sanitizer self-test: clean run '$clean' silent"
  fi
  for fault in "$@"; do
    status=0
    out="$("$exe" "$fault" 2>&1)" || status=$?
    if [ "$status" -ne 0 ] &&
      grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|WARNING: ThreadSanitizer' <<<"$out"; then
      echo "sanitizer self-test: planted '$fault' reported"
    else
      printf '%s\n' "$out" | tail -n 40
      echo "sanitizer self-test: planted '$fault' NOT reported (exit $status)" >&2
      failed=1
    fi
  done
  return "$failed"
}

# What the suppressions hid over the last ctest run of a build: report_suppressed <dir> <leg>
report_suppressed() {
  local log="$1/Testing/Temporary/LastTest.log"
  [ -f "$log" ] || return 0
  echo "== $2: reports hidden by tests/sanitizers/*.supp over the run (count, suppression)"
  awk '
    /^Suppressions used:/ { lsan = 1; next }
    lsan && /^-+$/ { lsan = 0; next }
    lsan && $1 ~ /^[0-9]+$/ && NF >= 3 { hidden["leak:" $3] += $1; bytes["leak:" $3] += $2; next }
    /ThreadSanitizer: Matched [0-9]+ suppressions/ { tsan = 1; next }
    tsan && $1 ~ /^[0-9]+$/ && NF == 2 { hidden[$2] += $1; next }
    tsan { tsan = 0 }
    END {
      n = 0
      for (k in hidden) { printf "  %8d  %s%s\n", hidden[k], k, (k in bytes) ? " (" bytes[k] " bytes)" : ""; n++ }
      if (n == 0) print "  none"
    }' "$log" | sort -k2
}

address_selftest() {
  selftest "$1" clean-address leak overflow undefined glib-leak gst-leak
}

thread_selftest() {
  selftest "$1" clean-thread race queued-copy-race posted-event-race queued-lambda-race
}

run_address() {
  local dir="$KX_ROOT/build-asan" status=0
  build "$dir" address
  (
    cd "$dir"
    address_env
    address_selftest "$dir" || status=1
    ctest --output-on-failure --no-tests=error -j "$KX_JOBS" --timeout 900 "$@" || status=1
    report_suppressed "$dir" address
    exit "$status"
  )
}

run_thread() {
  local dir="$KX_ROOT/build-tsan" status=0
  build "$dir" thread
  (
    cd "$dir"
    thread_env
    thread_selftest "$dir" || status=1
    ctest --output-on-failure --no-tests=error -j "$KX_JOBS" --timeout 900 \
      -L '^(kxplay|kxnet|sdkwrapper|sdkwrapper_jobs|sdkwrapper_playback|database|device)$' "$@" || status=1
    report_suppressed "$dir" thread
    exit "$status"
  )
}

# Builds only the self-test program of a leg and runs it.
run_selftest() {  # run_selftest address|thread
  local dir="$KX_ROOT/build-$([ "$1" = address ] && echo asan || echo tsan)"
  build "$dir" "$1" sanitizer_planted
  (
    "${1}_env"
    "${1}_selftest" "$dir"
  )
}

# Both legs run whatever the first gave; the result is red when either is.
run_both() {
  local status=0
  "$@" address || status=1
  "$@" thread || status=1
  return "$status"
}

kx_start_xserver
# No session bus: a window's accessibility bridge would otherwise autolaunch one and leave libdbus's
# read buffer behind (a leak inside the system library), and Qt's D-Bus thread adds noise the thread
# checker cannot see through. No test needs the bus; the file manager call falls back without it.
export DBUS_SESSION_BUS_ADDRESS="disabled:"
case "$kind" in
  address) run_address "$@" ;;
  thread) run_thread "$@" ;;
  all)
    status=0
    run_address "$@" || status=1
    run_thread "$@" || status=1
    exit "$status"
    ;;
  selftest)
    case "${1:-all}" in
      address | thread) run_selftest "$1" ;;
      all) run_both run_selftest ;;
      *) echo "usage: $0 selftest [address|thread|all]" >&2; exit 2 ;;
    esac
    ;;
  *) echo "usage: $0 [address|thread|all|selftest] [ctest arguments]" >&2; exit 2 ;;
esac
