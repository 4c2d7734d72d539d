#!/usr/bin/env bash
# Installs the npm package "onvif" (an ONVIF client written by others, which the ONVIF tests drive
# against the simulated camera) into BUILD_DIR/npm-onvif from the npm registry, once: a later run
# finds it there. Exit 0 installed (or already there), 2 when the registry cannot be reached, 1 on
# any other failure. Only the registry is reached; the tests' own traffic stays on 127.0.0.1.
set -uo pipefail
build="${1:?usage: npm_onvif_setup.sh BUILD_DIR}"
prefix="$build/npm-onvif"
module="$prefix/node_modules/onvif"
[ -f "$module/package.json" ] && exit 0
if ! command -v npm >/dev/null || ! command -v node >/dev/null; then
    echo "npm_onvif_setup: node or npm is not installed (scripts/deps.sh installs them)"
    exit 1
fi
mkdir -p "$prefix"
log="$prefix/install.log"
# Bounded: two tries of 20 s per request, the whole install at most 150 s.
timeout 150 npm install --prefix "$prefix" --no-audit --no-fund --no-save --no-package-lock \
    --fetch-timeout=20000 --fetch-retries=1 onvif@0.8 >"$log" 2>&1
rc=$?
[ $rc -eq 0 ] && [ -f "$module/package.json" ] && exit 0
cat "$log"
# No answer in time, or a network error: the registry is out of reach.
if [ $rc -eq 124 ] || grep -Eq 'ENOTFOUND|EAI_AGAIN|ECONNREFUSED|ECONNRESET|ETIMEDOUT|ENETUNREACH|EHOSTUNREACH|network' "$log"; then
    echo "npm_onvif_setup: THE NPM REGISTRY CANNOT BE REACHED: the npm \"onvif\" client test is skipped"
    exit 2
fi
echo "npm_onvif_setup: the npm package \"onvif\" could not be installed"
exit 1
