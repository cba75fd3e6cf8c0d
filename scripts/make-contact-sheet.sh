#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws docs/styles-contact-sheet.jpg: for each generated picture of
# look_measure (landscape scene, studio, street, colour patches, grey chart),
# the picture and its drawing in every style, grey and colour pencil, one row
# each, scaled down, every drawing labelled with what drew it. Prints look_measure's figures on the way. Needs
# ImageMagick's montage; builds what it needs in build/bench (or $1).
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTRAKEL_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target look_measure >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/look_measure" --save "$work"
set --
for name in scene studio street colour chart; do
    for kind in photo lines shaded pencil color-shaded color-pencil; do
        label=$kind
        [ "$kind" = photo ] && label=$name
        set -- "$@" -label "$label" "$work/$name-$kind.png"
    done
done
montage -quality 88 -geometry 200x150+2+2 -pointsize 13 -tile 6x "$@" docs/styles-contact-sheet.jpg
