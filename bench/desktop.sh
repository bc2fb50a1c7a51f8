#!/usr/bin/env bash
# Desktop benchmark: three generated tests of ROWS rows (default 1,000,000)
# laid out by the bundled two-page example project (a graph page and a
# report page) into one document; then, under Xvfb (offscreen when xvfb-run
# is missing), the desktop program opens it and times the first page
# painted from the program's start, and the median repaint after a zoom step
# and after a page switch (the screen replays the retained display lists),
# and after selecting or deselecting every axis of the graph page.
# The first page is compared with `kvxreader render` of the same page to PNG.
# The last line sums it up:
#   RESULT first_page_ratio=<first page / render PNG> zoom_ms=<median> switch_ms=<median> select_ms=<median>
# ROWS, RUNS (default 3) and BUILD_DIR (default build) may be set.
set -euo pipefail
cd "$(dirname "$0")/.."
rows="${ROWS:-1000000}"
runs="${RUNS:-3}"
build="${BUILD_DIR:-build}"
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target kvxreader >/dev/null
out=bench/out/desktop
folder="$out/rows_$rows"
mkdir -p "$folder"
if [ ! -f "$folder/prova3.txt" ] || [ "$(cat "$folder/stamp" 2>/dev/null)" != "$(sha256sum bench/generate_render_tests.py)" ]; then
    echo "generating three tests of $rows rows..." >&2
    python3 bench/generate_render_tests.py "$folder" "$rows"
    sha256sum bench/generate_render_tests.py >"$folder/stamp"
fi
export SOURCE_DATE_EPOCH=1718000000

# The program runs from the bin folder of a throw-away install with its own
# user folders: no other instance, no settings or association of the user.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/inst/bin" "$work/run"
chmod 700 "$work/run"
cp "$build/src/app/kvxreader" "$work/inst/bin/kvxreader"
document="$folder/document.KVX"
if [ ! -f "$document" ] || [ "$folder/prova3.txt" -nt "$document" ]; then
    "$build/src/app/kvxreader" build "$folder"/prova1.txt "$folder"/prova2.txt "$folder"/prova3.txt \
        --project examples/pompa-due-pagine.CPF -o "$document" >/dev/null
fi

seconds() {
    local start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.4f\n", b - a }'
}
median() {
    printf '%s\n' "$@" | sort -g | sed -n "$((($# + 1) / 2))p"
}

renders=()
for ((i = 0; i < runs; i++)); do
    renders+=("$(seconds "$build/src/app/kvxreader" render "$document" --pages 1 --format png -o "$work/page.png")")
done
render_s=$(median "${renders[@]}")

screen() {
    if command -v xvfb-run >/dev/null; then
        XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" \
            xvfb-run -a -s "-screen 0 1280x900x24" "$work/inst/bin/kvxreader" --measure-screen "$document" 2>/dev/null
    else
        XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" QT_QPA_PLATFORM=offscreen \
            "$work/inst/bin/kvxreader" --measure-screen "$document" 2>/dev/null
    fi
}
firsts=() zooms=() switches=() selects=()
for ((i = 0; i < runs; i++)); do
    line=$(screen | grep first_page_ms)
    echo "run $((i + 1)): $line" >&2
    firsts+=("$(sed -E 's/.*first_page_ms=([0-9.]+).*/\1/' <<<"$line")")
    zooms+=("$(sed -E 's/.*zoom_ms=([0-9.]+).*/\1/' <<<"$line")")
    switches+=("$(sed -E 's/.*switch_ms=([0-9.]+).*/\1/' <<<"$line")")
    selects+=("$(sed -E 's/.*select_ms=([0-9.]+).*/\1/' <<<"$line")")
done
first_ms=$(median "${firsts[@]}")
echo "render PNG of page 1: ${render_s} s; desktop first page: ${first_ms} ms" >&2
awk -v f="$first_ms" -v r="$render_s" -v z="$(median "${zooms[@]}")" -v s="$(median "${switches[@]}")" \
    -v c="$(median "${selects[@]}")" \
    'BEGIN { printf "RESULT first_page_ratio=%.2f zoom_ms=%.1f switch_ms=%.1f select_ms=%.1f\n", f / 1000 / r, z, s, c }'
