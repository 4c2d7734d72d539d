# Shared build settings, sourced by the build, run and test scripts.
KX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
KX_BUILD_DIR="${KX_BUILD_DIR:-$KX_ROOT/build}"
export CCACHE_BASEDIR="$KX_ROOT"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
export CCACHE_COMPILERCHECK=content
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# Two checkouts share the cache: the compiler's working folder is not part of a result (paths are
# relative to CCACHE_BASEDIR), and no precompiled header, which would carry the checkout's path.
export CCACHE_NOHASHDIR=1
# One build mode on every machine, whatever was installed before the first run: the compiler cache
# (scripts/deps.sh installs it, and the configuration finds it only after that step), no precompiled
# headers. A developer may still ask for them with KX_PCH=ON.
KX_PCH="${KX_PCH:-OFF}"
KX_JOBS="${KX_JOBS:-$(nproc)}"

# kx_configure_and_build [target ...]
# The configuration also writes what the layer check reads: CMake's link graph and its file API's code
# model (scripts/check-layers.py).
kx_configure_and_build() {
  mkdir -p "$KX_BUILD_DIR/.cmake/api/v1/query" "$KX_BUILD_DIR/kx-layers"
  touch "$KX_BUILD_DIR/.cmake/api/v1/query/codemodel-v2"
  printf 'set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)\nset(GRAPHVIZ_GENERATE_DEPENDERS FALSE)\n' \
    >"$KX_BUILD_DIR/CMakeGraphVizOptions.cmake"
  cmake -S "$KX_ROOT" -B "$KX_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_PCH="$KX_PCH" \
    --graphviz="$KX_BUILD_DIR/kx-layers/links.dot" >/dev/null
  if [ $# -gt 0 ]; then
    cmake --build "$KX_BUILD_DIR" -j "$KX_JOBS" --target "$@"
  else
    cmake --build "$KX_BUILD_DIR" -j "$KX_JOBS"
  fi
}
