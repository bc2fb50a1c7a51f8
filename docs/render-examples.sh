#!/usr/bin/env bash
# Renders the bundled example tests through the example projects into the
# PNG pictures that the README shows. Run from anywhere after building;
# KVXREADER names another build of the program.
set -euo pipefail
cd "$(dirname "$0")/.."

kvxreader="${KVXREADER:-build/src/app/kvxreader}"
if [ ! -x "$kvxreader" ]; then
    echo "build the program first (scripts/setup), or set KVXREADER" >&2
    exit 1
fi
# The pages' date fields show this fixed moment, so the pictures only change
# when the drawing does.
export SOURCE_DATE_EPOCH=1718000000
export TZ=UTC
tests=(examples/prova1.txt examples/prova2.txt examples/prova3.txt)

"$kvxreader" render "${tests[@]}" --project examples/pompa-due-pagine.CPF --pages 1 \
    --format png --dpi 90 -o docs/example-graph.png
"$kvxreader" render "${tests[@]}" --project examples/pompa-due-pagine.CPF --pages 2 \
    --format png --dpi 90 -o docs/example-report.png
"$kvxreader" render examples/prova1.txt --project examples/pompa-intestazione.CPF \
    --format png --dpi 90 -o docs/example-header.png
