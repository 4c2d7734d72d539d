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
# A text named by its number (Text::Id(n), for ids read from a table) must have a line in the text
# table, or the person sees an empty label or tool tip.
missing=""
for id in $(git grep -hoE 'Text::Id\(\s*[0-9]+\s*\)' -- 'src/*.cpp' 'src/*.h' | grep -oE '[0-9]+' | sort -u); do
    grep -qE "^${id}	" resources/lang/texts_enu.tsv || missing+=" ${id}"
done
if [ -n "$missing" ]; then
    echo "texts without a line in resources/lang/texts_enu.tsv:${missing}" >&2
    exit 1
fi
