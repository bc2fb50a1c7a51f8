#!/usr/bin/env bash
# Starts the desktop program under Xvfb with the bundled example document
# (the three example tests through the two-page example project) and saves
# pictures of its windows into docs/desktop/: the main window showing the
# graph page and the report page, the graph page with every axis selected,
# the cursor values window "Valori", the settings dialog, in Italian,
# English and German, and the About box. Needs xvfb (apt-get install xvfb xauth).
# KVXREADER names another build of the program.
set -euo pipefail
cd "$(dirname "$0")/.."

kvxreader="${KVXREADER:-build/src/app/kvxreader}"
if [ ! -x "$kvxreader" ]; then
    echo "build the program first (scripts/setup), or set KVXREADER" >&2
    exit 1
fi
command -v xvfb-run >/dev/null || { echo "install xvfb and xauth first" >&2; exit 1; }
export SOURCE_DATE_EPOCH=1718000000
export TZ=UTC

# The program runs from the bin folder of a throw-away install, with its own
# user folders, so that it neither meets a running instance nor changes the
# user's settings and file association.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/inst/bin" "$work/run"
chmod 700 "$work/run"
cp "$kvxreader" "$work/inst/bin/kvxreader"
# Built outside an install, so the tests load in automatic mode.
"$kvxreader" build examples/prova1.txt examples/prova2.txt examples/prova3.txt \
    --project examples/pompa-due-pagine.CPF -o "$work/pompa.KVX" >/dev/null
mkdir -p docs/desktop
XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" \
    xvfb-run -a -s "-screen 0 1280x900x24" \
    "$work/inst/bin/kvxreader" --screenshot docs/desktop "$work/pompa.KVX"
