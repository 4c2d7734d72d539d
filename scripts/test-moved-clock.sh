#!/usr/bin/env bash
# Runs the tests that read the date once more with the wall clock moved (Debian's faketime; the
# monotonic clock, which waits and time-outs use, is left alone) to a day and time zone the
# tests were not written on: the end of a year, a Monday in a year's first week, 29 February, a
# zone whose calendar day is not the UTC one, the days a zone starts and ends summer time.
#   test-moved-clock.sh            one pair from the list, another each run (printed first)
#   test-moved-clock.sh N          the pair at index N of the list
#   test-moved-clock.sh all        every pair in turn
# Expects a built tree and a display (test.sh starts the virtual X server first). Further CTest
# options may follow (after N or "all").
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
cd "$KX_BUILD_DIR"

# Local wall-clock time | time zone. Each time is read in its own zone.
moments=(
  "2027-01-04 09:10:00|UTC"                 # Monday of the first week of 2027
  "2026-12-31 16:30:00|America/Los_Angeles" # already 1 January in UTC
  "2027-01-01 03:00:00|Asia/Kolkata"        # still 31 December in UTC
  "2028-02-29 11:00:00|Europe/Berlin"       # a leap day
  "2026-12-28 19:00:00|America/Los_Angeles" # a Monday here, Tuesday in UTC
  "2027-03-01 05:00:00|Asia/Kolkata"        # the day after 28 February, a Monday
  "2027-03-28 10:00:00|Europe/Berlin"       # summer time starts: 02:00-03:00 does not exist
  "2027-11-07 14:00:00|America/New_York"    # summer time ends: 01:00-02:00 comes twice
)
# The tests that read today's date or the time of day (CTest names): every test of these areas,
# and these of other areas.
areas="attendance|playback|playbackroad|localplayback|localrecord|logs|face|files|vendors|sdkwrapper_playback|kxnet|sim|alarms"
roads="attendance_road|face_search_road|file_management_road|local_playback_road|local_playback_seek_road"
roads+="|face_strip_rights_road|local_record_road"
roads+="|playback_sound_road|repeat_visitors_road|restart_channels_road"
tests="^($areas)\.|^startup\.tst_($roads)\$|^widgets\.tst_(calendar|date_time_edit)\$"
tests+="|^(users\.tst_small_pages|shell\.tst_window_parts|device\.tst_device_urgent_alarms)\$"
tests+="|^remoteconfig\.tst_remote_parameter_dialog\$"

pick="${1:-}"
[ $# -gt 0 ] && shift
if [ -z "$pick" ]; then
  # Another pair each run: the run's own minute of the (real) clock chooses.
  pick=$(( $(date -u +%s) / 60 % ${#moments[@]} ))
fi
if [ "$pick" = all ]; then
  chosen=("${!moments[@]}")
elif [[ "$pick" =~ ^[0-9]+$ ]] && [ "$pick" -lt ${#moments[@]} ]; then
  chosen=("$pick")
else
  echo "no moment $pick: 0 to $(( ${#moments[@]} - 1 )) or all" >&2
  exit 2
fi
if ! command -v faketime >/dev/null; then
  echo "faketime is missing (scripts/deps.sh installs it)" >&2
  exit 2
fi

status=0
for i in "${chosen[@]}"; do
  moment="${moments[$i]%%|*}"
  zone="${moments[$i]##*|}"
  echo "=== tests that read the date, with the clock at $moment in $zone (moment $i)"
  # faketime's library is preloaded into every process CTest starts. The monotonic clock stays
  # the machine's, and so do the time-outs of waits on it: without FAKETIME_FORCE_MONOTONIC_FIX=0
  # the library takes such a wait's end for a wall-clock time, and a wait of a thread (QThread::wait,
  # QWaitCondition) on a clock moved forward ends at once.
  if ! TZ="$zone" FAKETIME_DONT_FAKE_MONOTONIC=1 FAKETIME_FORCE_MONOTONIC_FIX=0 faketime "$moment" \
      ctest --output-on-failure --no-tests=error -j "$KX_JOBS" --timeout 300 -R "$tests" "$@"; then
    echo "=== FAILED with the clock at $moment in $zone (moment $i)"
    status=1
  fi
done
exit $status
