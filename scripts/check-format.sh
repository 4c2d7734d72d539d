#!/usr/bin/env bash
# Fails when a tracked C++ source is not formatted with the root .clang-format.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
format=$(command -v clang-format-14 || command -v clang-format)
git ls-files -z '*.cpp' '*.h' '*.cxx' '*.hpp' | xargs -0 -r "$format" --dry-run -Werror
