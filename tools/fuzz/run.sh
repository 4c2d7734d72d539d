#!/bin/bash
# Builds and runs the libFuzzer targets (not part of the normal build):
#   tools/fuzz/run.sh [seconds]          device message translation and device information records
#   tools/fuzz/run.sh params [seconds]   every parameter page of src/params/pages
#   tools/fuzz/run.sh push [seconds]     the device layer's decoder of pushed device records
#   tools/fuzz/run.sh hik [seconds]      the Hikvision adapter's alarm, work-state and search records
#   tools/fuzz/run.sh dh [seconds]       the Dahua adapter's alarm, camera-state, search and LAN records
#   tools/fuzz/run.sh soap [seconds]     the readers of ONVIF device answers (SOAP, discovery, HTTP)
#   tools/fuzz/run.sh onvif [seconds]    the ONVIF adapter's parameter, alarm and set records
#   tools/fuzz/run.sh media [seconds]    the player's file readers (record files, .mp4 and .avi files)
#   tools/fuzz/run.sh all [seconds]      every target above in turn, each for the seconds given (CI)
# default 90 s. The target and the seconds may come in either order: the seconds are a whole number,
# which is never a target name; "messages" names the first target; anything else is refused.
# Each target starts from its seeds under tools/fuzz/corpus/<target>.
# Fails (exit 1) when the fuzzer finds a crash, a leak, undefined behaviour or a timeout; the input
# that did it is left in $FUZZ_OUT/artifacts.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="${FUZZ_OUT:-$root/build-fuzz}"
seeds="$root/tools/fuzz/corpus"

# Runs a built fuzzer for the given seconds on a working corpus that starts from the seeds kept in
# the tree (tools/fuzz/corpus/<name>; the fuzzer adds its finds to the working copy only); exits 1
# on any finding.
run_fuzzer() {
    local binary="$1" seeds="$2" seconds="$3"
    shift 3
    local corpus="$out/corpus-$(basename "$seeds")"
    if [ -z "$(ls -A "$seeds" 2>/dev/null)" ]; then
        echo "no seed corpus in $seeds" >&2
        exit 1
    fi
    mkdir -p "$corpus"
    cp -n "$seeds"/* "$corpus"/
    local log="$binary.log" status=0
    "$binary" -max_total_time="$seconds" -timeout=10 -artifact_prefix="$out/artifacts/" \
        -print_final_stats=1 "$@" "$corpus" >"$log" 2>&1 || status=$?
    grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)|ERROR|SUMMARY|^Done|stat::number_of_executed_units|stat::peak_rss|crash-|leak-|timeout-' \
        "$log" || true
    local found
    found=$(find "$out/artifacts" -type f | wc -l)
    echo "artifacts: $found file(s) in $out/artifacts"
    if [ "$status" -ne 0 ] || [ "$found" -gt 0 ]; then
        echo "fuzzing found a fault (exit $status); full log: $log" >&2
        exit 1
    fi
}

# Compiles one fuzz target under the checks every target runs with:
#   build_fuzzer <name> <compiler arguments and sources...>
build_fuzzer() {
    local name="$1"
    shift
    clang++-14 -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
        -I"$root/src" "$@" -o "$out/$name"
}

# A Qt-free record reader (device layer or vendor adapter) on jsoncpp, the wrapper's utilities and the
# base helpers; the target's own source is tools/fuzz/<name>.cpp:
#   build_record_fuzzer <name> <SDK include folder> <sources...>
build_record_fuzzer() {
    local name="$1" include="$2"
    shift 2
    build_fuzzer "$name" -I"$include" $(pkg-config --cflags jsoncpp) "$root/tools/fuzz/$name.cpp" "$@" \
        "$root/src/sdkwrapper/wrapper_utilities.cpp" "$root"/src/base/*.cpp $(pkg-config --libs jsoncpp)
}

# ---- parameter pages: tools/fuzz/run.sh params [seconds] ----------------------------------------
run_params() {
    local seconds="$1"
    local gen="$out/params_pages.cpp"
    # Every page file registers itself; the target calls the same registration functions.
    {
        echo '#include "params/param_registry.h"'
        grep -rho '^KX_REGISTER_PARAM_PAGE([^,]*, *[A-Za-z_0-9]*)' "$root"/src/params/pages |
            sed -E 's/.*, *([A-Za-z_0-9]+)\)/void kx_param_page_register_\1(::kxparam::PageRegistrar \&);/'
        echo 'void kx_fuzz_register_pages(::kxparam::PageRegistrar &r)'
        echo '{'
        grep -rho '^KX_REGISTER_PARAM_PAGE([^,]*, *[A-Za-z_0-9]*)' "$root"/src/params/pages |
            sed -E 's/.*, *([A-Za-z_0-9]+)\)/    kx_param_page_register_\1(r);/'
        echo '}'
    } > "$gen"
    build_record_fuzzer fuzz_param_pages "$root/platform/kxsdk/include" "$gen" \
        "$root/src/params/c_param_base.cpp" $(find "$root/src/params/pages" -name '*.cpp')
    run_fuzzer "$out/fuzz_param_pages" "$seeds/params" "$seconds" -max_len=8192 -rss_limit_mb=3072
}

# ---- pushed device records: tools/fuzz/run.sh push [seconds] ------------------------------------
run_push() {
    local seconds="$1"
    build_fuzzer fuzz_push_messages $(pkg-config --cflags jsoncpp) "$root/tools/fuzz/fuzz_push_messages.cpp" \
        "$root/src/device/dev_push_decoder.cpp" "$root/src/base/record_fields.cpp" $(pkg-config --libs jsoncpp)
    run_fuzzer "$out/fuzz_push_messages" "$seeds/push" "$seconds" -max_len=4096
}

# ---- Hikvision records: tools/fuzz/run.sh hik [seconds] ----------------------------------------
run_hik() {
    local seconds="$1"
    build_record_fuzzer fuzz_hik_records "$root/platform/hiksdk/include" "$root/src/vendors/hikvision/hik_records.cpp"
    run_fuzzer "$out/fuzz_hik_records" "$seeds/hik" "$seconds" -max_len=4096
}

# ---- Dahua records: tools/fuzz/run.sh dh [seconds] ---------------------------------------------
run_dh() {
    local seconds="$1"
    build_record_fuzzer fuzz_dh_records "$root/platform/dhsdk/include" "$root/src/vendors/dahua/dh_records.cpp"
    run_fuzzer "$out/fuzz_dh_records" "$seeds/dh" "$seconds" -max_len=4096
}

# ---- ONVIF answers: tools/fuzz/run.sh soap [seconds] ---------------------------------------------
run_soap() {
    local seconds="$1"
    build_fuzzer fuzz_soap_answers -fPIC -I"$root/platform/soap" $(pkg-config --cflags Qt5Core Qt5Xml Qt5Network) \
        "$root/tools/fuzz/fuzz_soap_answers.cpp" "$root"/platform/soap/*.cpp "$root/src/base/base64.cpp" \
        $(pkg-config --libs Qt5Core Qt5Xml Qt5Network)
    run_fuzzer "$out/fuzz_soap_answers" "$seeds/soap" "$seconds" -max_len=16384 -rss_limit_mb=3072
}

# ---- ONVIF adapter records: tools/fuzz/run.sh onvif [seconds] ------------------------------------
run_onvif() {
    local seconds="$1"
    build_record_fuzzer fuzz_onvif_records "$root/platform/kxsdk/include" "$root/src/vendors/onvif/onvif_records.cpp"
    run_fuzzer "$out/fuzz_onvif_records" "$seeds/onvif" "$seconds" -max_len=4096
}

# ---- media files: tools/fuzz/run.sh media [seconds] ---------------------------------------------
run_media() {
    local seconds="$1"
    build_fuzzer fuzz_media_files -fPIC -I"$root/platform/media" \
        $(pkg-config --cflags Qt5Core libavformat libavcodec libavutil) "$root/tools/fuzz/fuzz_media_files.cpp" \
        "$root/platform/media/frame_source.cpp" "$root/platform/media/record_file.cpp" \
        "$root/platform/media/audio_codec.cpp" "$root/platform/media/library_limits.cpp" \
        "$root/platform/media/mp4_claims.cpp" $(pkg-config --libs Qt5Core libavformat libavcodec libavutil)
    run_fuzzer "$out/fuzz_media_files" "$seeds/media" "$seconds" -max_len=65536 -rss_limit_mb=3072
}

# ---- device messages and device information: tools/fuzz/run.sh [seconds] ------------------------
run_messages() {
    local seconds="$1"
    local src="$root/src/sdkwrapper"
    build_record_fuzzer fuzz_device_messages "$root/platform/kxsdk/include" "$src/device_message_translator.cpp" \
        "$src/device_info.cpp"
    run_fuzzer "$out/fuzz_device_messages" "$seeds/messages" "$seconds" -max_len=4096
}

# Every target, each source tools/fuzz/fuzz_*.cpp with its entry here: a target added without one
# fails the run rather than never being fuzzed.
declare -A kTargets=(
    [fuzz_device_messages]=messages [fuzz_param_pages]=params [fuzz_push_messages]=push
    [fuzz_hik_records]=hik [fuzz_dh_records]=dh [fuzz_soap_answers]=soap [fuzz_onvif_records]=onvif
    [fuzz_media_files]=media
)
run_all() {
    local seconds="$1" source name
    for source in "$root"/tools/fuzz/fuzz_*.cpp; do
        name="$(basename "$source" .cpp)"
        if [ -z "${kTargets[$name]:-}" ]; then
            echo "fuzz target $name has no entry in tools/fuzz/run.sh" >&2
            exit 1
        fi
    done
    for name in $(printf '%s\n' "${!kTargets[@]}" | sort); do
        echo "== ${kTargets[$name]} ($name), ${seconds} s"
        "run_${kTargets[$name]}" "$seconds"
    done
}

usage() {
    echo "usage: $0 [$(printf '%s\n' "${kTargets[@]}" all | sort | paste -sd '|')] [seconds]" >&2
    exit 2
}

# The call's target and seconds, in either order.
target=""
seconds=""
for arg in "$@"; do
    if [[ "$arg" =~ ^[0-9]+$ ]]; then
        if [ -n "$seconds" ] || [ "$arg" -lt 1 ]; then
            echo "fuzz run: seconds given twice or not above 0: $arg" >&2
            usage
        fi
        seconds="$arg"
    elif [ "$arg" = all ] || printf '%s\n' "${kTargets[@]}" | grep -qxF -- "$arg"; then
        if [ -n "$target" ]; then
            echo "fuzz run: more than one target: $target, $arg" >&2
            usage
        fi
        target="$arg"
    else
        echo "fuzz run: unknown target or seconds: $arg" >&2
        usage
    fi
done
target="${target:-messages}"
seconds="${seconds:-90}"
echo "fuzz run: $target, $seconds s each"
mkdir -p "$out/artifacts"
rm -f "$out/artifacts/"*
"run_$target" "$seconds"
