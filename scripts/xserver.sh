# Starts one virtual X server for a whole test run, sourced by the test scripts:
#   kx_start_xserver   exports DISPLAY and XAUTHORITY; the server stops when the script exits.
# The server keeps running between clients (-noreset): a server that resets after each client can
# refuse the next one while it resets. The server picks a free display number itself (-displayfd),
# so several runs on one machine never race for the same number.
kx_start_xserver() {
  local dir
  dir=$(mktemp -d "${TMPDIR:-/tmp}/kx-xvfb.XXXXXX")
  KX_XVFB_DIR="$dir"
  local cookie
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  # One cookie for any display number (family "ffff"): the number is known only once the server runs.
  xauth -q -f "$dir/auth.seed" add :0 . "$cookie" 2>/dev/null
  xauth -q -f "$dir/auth.seed" nlist | sed -e "s/^..../ffff/" | xauth -q -f "$dir/auth" nmerge - 2>/dev/null
  mkfifo "$dir/displayfd"
  Xvfb -displayfd 3 -noreset -nolisten tcp -auth "$dir/auth" -screen 0 1920x1080x24 \
    3>"$dir/displayfd" >"$dir/log" 2>&1 &
  KX_XVFB_PID=$!
  trap kx_stop_xserver EXIT
  local number=""
  if ! read -r -t 30 number <"$dir/displayfd" || [ -z "$number" ]; then
    echo "the virtual X server did not start:" >&2
    cat "$dir/log" >&2
    return 1
  fi
  # The wildcard entry above still carries a display number, and clients match on it: add the
  # cookie for the number the server took.
  xauth -q -f "$dir/auth" add ":$number" . "$cookie" 2>/dev/null
  export DISPLAY=":$number"
  export XAUTHORITY="$dir/auth"
}

kx_stop_xserver() {
  if [ -n "${KX_XVFB_PID:-}" ]; then
    kill "$KX_XVFB_PID" 2>/dev/null || true
    wait "$KX_XVFB_PID" 2>/dev/null || true
    KX_XVFB_PID=""
  fi
  [ -z "${KX_XVFB_DIR:-}" ] || rm -rf "$KX_XVFB_DIR"
}
