#!/bin/bash
# Builds and runs the libFuzzer targets (not part of the normal build):
#   tools/fuzz/run.sh [seconds]          device message translation and device information records
#   tools/fuzz/run.sh params [seconds]   every parameter page of src/params/pages
#   tools/fuzz/run.sh push [seconds]     the device layer's decoder of pushed device records
#   tools/fuzz/run.sh hik [seconds]      the Hikvision adapter's alarm, work-state and search records
#   tools/fuzz/run.sh dh [seconds]       the Dahua adapter's alarm, camera-state, search and LAN records
#   tools/fuzz/run.sh soap [seconds]     the readers of ONVIF device answers (SOAP, discovery, HTTP)
#   tools/fuzz/run.sh onvif [seconds]    the ONVIF adapter's parameter, alarm and set records
# default 90 s
# Fails (exit 1) when the fuzzer finds a crash, a leak, undefined behaviour or a timeout; the input
# that did it is left in $FUZZ_OUT/artifacts.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
target=messages
case "${1:-}" in
    params | push | hik | dh | soap | onvif)
        target="$1"
        shift
        ;;
esac
seconds="${1:-90}"
out="${FUZZ_OUT:-$root/build-fuzz}"
mkdir -p "$out/artifacts"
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

# ---- pushed device records: tools/fuzz/run.sh push [seconds] ------------------------------------
run_push() {
    local seconds="$1"
    mkdir -p "$out/push_corpus"
    build_fuzzer fuzz_push_messages $(pkg-config --cflags jsoncpp) "$root/tools/fuzz/fuzz_push_messages.cpp" \
        "$root/src/device/dev_push_decoder.cpp" "$root/src/base/record_fields.cpp" $(pkg-config --libs jsoncpp)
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

# ---- Hikvision records: tools/fuzz/run.sh hik [seconds] ----------------------------------------
run_hik() {
    local seconds="$1"
    mkdir -p "$out/hik_corpus"
    build_record_fuzzer fuzz_hik_records "$root/platform/hiksdk/include" "$root/src/vendors/hikvision/hik_records.cpp"
    python3 - "$out/hik_corpus" <<'PY'
import os, struct, sys
d = sys.argv[1]
def seed(name, sel, layout, payload):
    with open(os.path.join(d, name), 'wb') as f:
        f.write(bytes([sel]) + bytes(layout) + payload)
seed('alarm', 0, (4, 1, 4, 33), struct.pack('<ii', 3, 0) + bytes(80) + struct.pack('<i', 1) + bytes(124))
seed('alarm30', 1, (0, 1, 8, 33), struct.pack('<ii', 3, 0) + bytes(160) + bytes([1]) + bytes(99))
seed('io', 1, (2, 1, 0, 33), struct.pack('<ii', 0, 0) + bytes([1, 1]) + bytes(258))
seed('state', 2, (1, 1, 2, 33), struct.pack('<I', 490264) + bytes(400) + (bytes(888) + struct.pack('<i', 33)) * 3)
seed('file', 3, (1, 1, 1, 33), b'ch0001_x'.ljust(100, b'\0') + struct.pack('<6I6II', 2026, 1, 2, 3, 4, 5, 2026, 1, 2, 4, 5, 6, 99) + bytes(168))
PY
    run_fuzzer "$out/fuzz_hik_records" "$out/hik_corpus" "$seconds" -max_len=4096
}

# ---- Dahua records: tools/fuzz/run.sh dh [seconds] ---------------------------------------------
run_dh() {
    local seconds="$1"
    mkdir -p "$out/dh_corpus"
    build_record_fuzzer fuzz_dh_records "$root/platform/dhsdk/include" "$root/src/vendors/dahua/dh_records.cpp"
    python3 - "$out/dh_corpus" <<'PY'
import os, struct, sys
d = sys.argv[1]
def seed(name, sel, channels, command, payload):
    with open(os.path.join(d, name), 'wb') as f:
        f.write(bytes([sel, channels]) + struct.pack('<H', command) + payload)
seed('inputs', 0, 2, 0x2101, bytes([1, 0, 1, 1, 0, 0]))
seed('camera', 0, 2, 0x2132, struct.pack('<iii', 128, 2, 0) + bytes(116))
seed('motion', 0, 2, 0x218F, struct.pack('<ii', 128, 1) + bytes(44) + struct.pack('<ii', 1, 0) + bytes(68))
seed('loss', 0, 2, 0x3242, struct.pack('<ii', 0, 3) + bytes(56))
seed('states', 1, 1, 0, (struct.pack('<Iii', 1032, 2, 0) + bytes(1020)) * 2)
seed('file', 2, 1, 0, struct.pack('<i', 0) + b'/mnt/a.dav'.ljust(128, b'\0') + struct.pack('<I6i6iI', 1500, 2026, 1, 2, 3, 4, 5, 2026, 1, 2, 4, 5, 6, 0) + bytes(7) + bytes([2]))
seed('lan', 3, 1, 0, struct.pack('<i', 2) + b'10.0.0.9'.ljust(64, b'\0') + struct.pack('<i', 37777) + bytes(952))
PY
    run_fuzzer "$out/fuzz_dh_records" "$out/dh_corpus" "$seconds" -max_len=4096
}

# ---- ONVIF answers: tools/fuzz/run.sh soap [seconds] ---------------------------------------------
run_soap() {
    local seconds="$1"
    mkdir -p "$out/soap_corpus"
    build_fuzzer fuzz_soap_answers -fPIC -I"$root/platform/soap" $(pkg-config --cflags Qt5Core Qt5Xml Qt5Network) \
        "$root/tools/fuzz/fuzz_soap_answers.cpp" "$root"/platform/soap/*.cpp "$root/src/base/base64.cpp" \
        $(pkg-config --libs Qt5Core Qt5Xml Qt5Network)
    # Seeds: one plausible answer per reader, in the envelope the simulated cameras write.
    python3 - "$out/soap_corpus" <<'PY'
import os, sys
d = sys.argv[1]
env = ('<?xml version="1.0"?><s:Envelope xmlns:s="http://www.w3.org/2003/05/soap-envelope" '
       'xmlns:tt="http://www.onvif.org/ver10/schema" xmlns:wsnt="http://docs.oasis-open.org/wsn/b-2" '
       'xmlns:wsse="http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd">'
       '<s:Header>%s</s:Header><s:Body>%s</s:Body></s:Envelope>')
seeds = {
    0: '<GetDeviceInformationResponse><Manufacturer>M</Manufacturer><Model>X</Model><FirmwareVersion>1'
       '</FirmwareVersion><SerialNumber>S</SerialNumber></GetDeviceInformationResponse>',
    1: '<GetCapabilitiesResponse><Capabilities><Media><XAddr>http://a/m</XAddr></Media></Capabilities>'
       '</GetCapabilitiesResponse>',
    2: '<GetProfilesResponse><Profiles token="p"><Name>n</Name><VideoSourceConfiguration token="v"><SourceToken>s'
       '</SourceToken></VideoSourceConfiguration><VideoEncoderConfiguration><Encoding>H264</Encoding><Resolution>'
       '<Width>640</Width><Height>480</Height></Resolution></VideoEncoderConfiguration></Profiles>'
       '</GetProfilesResponse>',
    3: '<GetStreamUriResponse><MediaUri><Uri>rtsp://a/b</Uri></MediaUri></GetStreamUriResponse>',
    4: '<GetPresetsResponse><Preset token="1"><Name>Preset 1</Name></Preset></GetPresetsResponse>',
    5: '<GetNetworkInterfacesResponse><NetworkInterfaces token="e"><IPv4><Config><Manual><Address>1.2.3.4'
       '</Address><PrefixLength>24</PrefixLength></Manual><DHCP>false</DHCP></Config></IPv4></NetworkInterfaces>'
       '</GetNetworkInterfacesResponse>',
    6: '<GetSystemDateAndTimeResponse><SystemDateAndTime><DateTimeType>NTP</DateTimeType><UTCDateTime><Time><Hour>1'
       '</Hour><Minute>2</Minute><Second>3</Second></Time><Date><Year>2026</Year><Month>1</Month><Day>2</Day></Date>'
       '</UTCDateTime></SystemDateAndTime></GetSystemDateAndTimeResponse>',
    7: '<CreatePullPointSubscriptionResponse><SubscriptionReference><Address>http://a/s</Address>'
       '</SubscriptionReference></CreatePullPointSubscriptionResponse>',
    8: '<PullMessagesResponse><wsnt:NotificationMessage><wsnt:Topic>tns1:Motion</wsnt:Topic><wsnt:Message>'
       '<tt:Message UtcTime="2026-01-01T00:00:00Z"><tt:Source><tt:SimpleItem Name="VideoSourceToken" Value="s"/>'
       '</tt:Source><tt:Data><tt:SimpleItem Name="IsMotion" Value="true"/></tt:Data></tt:Message></wsnt:Message>'
       '</wsnt:NotificationMessage></PullMessagesResponse>',
    9: '<ProbeMatches><ProbeMatch><Types>dn:NetworkVideoTransmitter</Types><Scopes>onvif://www.onvif.org/name/A'
       '</Scopes><XAddrs>http://1.2.3.4/onvif/device_service</XAddrs></ProbeMatch></ProbeMatches>',
}
header10 = ('<wsse:Security><wsse:UsernameToken><wsse:Username>admin</wsse:Username><wsse:Password>abc=</wsse:Password>'
            '<wsse:Nonce>AAECAw==</wsse:Nonce><Created>2026-01-01T00:00:00Z</Created></wsse:UsernameToken>'
            '</wsse:Security>')
for k, body in seeds.items():
    with open(os.path.join(d, 's%d' % k), 'wb') as f:
        f.write(bytes([k]) + (env % ('', body)).encode())
with open(os.path.join(d, 's10'), 'wb') as f:
    f.write(bytes([10]) + (env % (header10, '<GetNTP/>')).encode())
with open(os.path.join(d, 's12'), 'wb') as f:
    f.write(bytes([12]) + b'HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n')
PY
    run_fuzzer "$out/fuzz_soap_answers" "$out/soap_corpus" "$seconds" -max_len=16384 -rss_limit_mb=3072
}

# ---- ONVIF adapter records: tools/fuzz/run.sh onvif [seconds] ------------------------------------
run_onvif() {
    local seconds="$1"
    mkdir -p "$out/onvif_corpus"
    build_record_fuzzer fuzz_onvif_records "$root/platform/kxsdk/include" "$root/src/vendors/onvif/onvif_records.cpp"
    python3 - "$out/onvif_corpus" <<'PY'
import os, struct, sys
d = sys.argv[1]
def seed(name, sel, payload):
    with open(os.path.join(d, name), 'wb') as f:
        f.write(bytes([sel]) + payload)
seed('base', 0, struct.pack('<I', 700) + b'Cam'.ljust(77, b'\0') + b'00:11'.ljust(36, b'\0') + bytes(583))
seed('osd', 1, struct.pack('<I', 60) + bytes(12) + b'Gate'.ljust(32, b'\0') + bytes(8) + bytes([1, 1, 33]))
seed('upgrade', 2, struct.pack('<IIQQ', 280, 0, 5, 60) + b'http://x/u'.ljust(256, b'\0'))
seed('network', 3, bytes(4) + bytes([10, 0, 0, 9, 255, 255, 255, 0]) + bytes(448))
seed('general', 4, b'UTC'.ljust(16, b'\0') + bytes(4) + struct.pack('<I', 2026) + bytes(8) + b'pool'.ljust(96, b'\0'))
seed('motion', 5, struct.pack('<IIH', 0, 1, 2026) + bytes([1, 2, 3, 4, 5]) + bytes(601))
seed('set', 6, b'{"ChnName": "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", "DateMode": 2, "TimeMode": 1, '
     b'"IPAddr": "10.0.0.9", "NetMask": "255.255.255.0", "Port": 80}')
PY
    run_fuzzer "$out/fuzz_onvif_records" "$out/onvif_corpus" "$seconds" -max_len=4096
}

# ---- device messages and device information: tools/fuzz/run.sh [seconds] ------------------------
run_messages() {
    local seconds="$1"
    local src="$root/src/sdkwrapper"
    mkdir -p "$out/corpus"
    build_record_fuzzer fuzz_device_messages "$root/platform/kxsdk/include" "$src/device_message_translator.cpp" \
        "$src/device_info.cpp"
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
}

"run_$target" "$seconds"
