#!/usr/bin/env bash
# Fails when code in src/ asks for a text by a bare number: texts are named by their constants
# (Text::Cancel), which the build makes from resources/lang/texts_enu.tsv.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
if hits=$(git grep -nE 'textById\(\s*[0-9]' -- 'src/*.cpp' 'src/*.h'); then
    echo "texts asked for by number; use the Text:: constant of resources/lang/texts_enu.tsv instead:" >&2
    echo "$hits" >&2
    exit 1
fi
