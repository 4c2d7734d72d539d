#!/bin/bash
# Builds and runs the libFuzzer targets (not part of the normal build):
#   tools/fuzz/run.sh [seconds]          device message translation and device information records
#   tools/fuzz/run.sh params [seconds]   every parameter page of src/params/pages
#   tools/fuzz/run.sh push [seconds]     the device layer's decoder of pushed device records
# default 90 s
# Fails (exit 1) when the fuzzer finds a crash, a leak, undefined behaviour or a timeout; the input
# that did it is left in $FUZZ_OUT/artifacts.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
target=messages
if [ "${1:-}" = params ] || [ "${1:-}" = push ]; then
    target="$1"
    shift
fi
seconds="${1:-90}"
out="${FUZZ_OUT:-$root/build-fuzz}"
mkdir -p "$out/corpus" "$out/artifacts"
rm -f "$out/artifacts/"*

# Runs a built fuzzer on its corpus for the given seconds; exits 1 on any finding.
run_fuzzer() {
    local binary="$1" corpus="$2" seconds="$3"
    shift 3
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
    clang++-14 -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
        -I"$root/src" -I"$root/platform/kxsdk/include" $(pkg-config --cflags jsoncpp) \
        "$root/tools/fuzz/fuzz_param_pages.cpp" "$gen" \
        "$root/src/params/c_param_base.cpp" "$root/src/base/record_fields.cpp" "$root/src/base/date_time.cpp" \
        "$root/src/base/base64.cpp" \
        $(find "$root/src/params/pages" -name '*.cpp') "$root/src/sdkwrapper/wrapper_utilities.cpp" \
        $(pkg-config --libs jsoncpp) -o "$out/fuzz_param_pages"
    mkdir -p "$out/params_corpus"
    # Seeds: a get then a set of its own kind on a few pages, with a plausible device.
    python3 - "$out/params_corpus" <<'PY'
import os, struct, sys
d = sys.argv[1]
rec = b''.join(struct.pack('<I', 440) + bytes(range(i, i + 60)) for i in range(8))
for page in range(0, 64, 3):
    for op, text in ((6, b'[{"ch": 0, "AlarmOut": 1}]'), (6, b'{"a": 1}'), (7, b'{"Tour": [[{"preset": 1}]]}'),
                     (2, b'{"nClient": 165}'), (8, b'{"CheckCurPsw": "x"}')):
        body = bytes([page, 3, 4, 2, 0, 3]) + struct.pack('<H', len(rec)) + rec
        body += bytes([0, 1, 1]) + b'{}' + b'\0' + bytes([op, 1, 1]) + text
        with open(os.path.join(d, 'p%d_%d' % (page, op)), 'wb') as f:
            f.write(body)
PY
    run_fuzzer "$out/fuzz_param_pages" "$out/params_corpus" "$seconds" -max_len=8192 -rss_limit_mb=3072
}

if [ "$target" = params ]; then
    run_params "$seconds"
    exit 0
fi

# ---- pushed device records: tools/fuzz/run.sh push [seconds] ------------------------------------
run_push() {
    local seconds="$1"
    mkdir -p "$out/push_corpus"
    clang++-14 -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
        -I"$root/src" $(pkg-config --cflags jsoncpp) \
        "$root/tools/fuzz/fuzz_push_messages.cpp" "$root/src/device/dev_push_decoder.cpp" \
        "$root/src/base/record_fields.cpp" $(pkg-config --libs jsoncpp) -o "$out/fuzz_push_messages"
    python3 - "$out/push_corpus" <<'PY'
import os, struct, sys
d = sys.argv[1]
def seed(name, flags, chans, sel, payload):
    with open(os.path.join(d, name), 'wb') as f:
        f.write(bytes([flags, chans, sel]) + payload)
rec = struct.pack('<I', 200) + bytes(32) + bytes([2]) + bytes(163)
seed('records', 0, 16, 27, rec * 16)
seed('status', 16, 8, 26, bytes([1]) * 2220)
seed('single', 0, 4, 4, struct.pack('<II', 1, 1) + bytes(28))
seed('masked', 1, 40, 17, struct.pack('<II', 5, 4) + bytes(608))
seed('hdd', 0, 0, 10, bytes([3]) + bytes(43))
PY
    run_fuzzer "$out/fuzz_push_messages" "$out/push_corpus" "$seconds" -max_len=4096
}

if [ "$target" = push ]; then
    run_push "$seconds"
    exit 0
fi

src="$root/src/sdkwrapper"
clang++-14 -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root/src" -I"$root/platform/kxsdk/include" $(pkg-config --cflags jsoncpp) \
    "$root/tools/fuzz/fuzz_device_messages.cpp" \
    "$src/device_message_translator.cpp" "$src/device_info.cpp" "$src/wrapper_utilities.cpp" \
    "$root"/src/base/*.cpp \
    $(pkg-config --libs jsoncpp) -o "$out/fuzz_device_messages"

# Seeds: one plausible message of a few kinds, so the fuzzer starts inside the parsers.
python3 - "$out/corpus" <<'PY'
import os, struct, sys
d = sys.argv[1]
def seed(name, kind, chans, flags, sel, payload):
    with open(os.path.join(d, name), 'wb') as f:
        f.write(bytes([kind, chans, flags]) + struct.pack('<H', sel) + payload)
types = [113, 184, 185, 187, 189, 190, 191, 192, 203, 205, 206, 207, 212, 213, 215, 216, 218, 251, 252, 253,
         255, 256, 257, 258, 259, 272, 274, 279, 285, 286, 287, 610, 611, 615, 65500, 65501, 65502]
rec = struct.pack('<I', 312) + bytes(32) + bytes([2]) + bytes(275)
seed('records', 0, 4, 7, types.index(611), rec * 4)
seed('status', 0, 8, 7, types.index(610), bytes([1]) * 2220)
seed('alarm', 1, 2, 5, types.index(191), struct.pack('<Ii', 1, 1) + bytes(28))
seed('vloss', 2, 8, 7, types.index(189), struct.pack('<II', 3, 2) + bytes(80))
seed('json', 0, 3, 7, types.index(65502), b'{"data": {"channel_param": {"items": [{"channel": "a"}]}, '
     b'"alarm_list": [{"channel_alarm": [{"channel": "a", "record_flag": {"m": "R"}}]}]}}')
seed('devinfo', 0, 0, 0, 0xFFFF, bytes(range(256)) * 5)
PY

run_fuzzer "$out/fuzz_device_messages" "$out/corpus" "$seconds" -max_len=4096
