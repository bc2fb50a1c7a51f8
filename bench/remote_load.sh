#!/usr/bin/env bash
# Remote server load: 16 concurrent clients (bench/remote_load.py) send a mix
# of "CFG", "KVX" and direct "PDF" requests for DURATION seconds (default 60),
# first to one `kvxreader serve` on a loopback port, then through haproxy to
# two instances (bench/remote_balanced.sh). The test is a generated
# 10,000-row file, the project examples/pompa-due-pagine.CPF (a graph page and a report page).
# The last line sums it up:
#   RESULT rps=.. pdf_p50_ms=.. pdf_p99_ms=.. errors=.. rss_growth_mb=.. balanced_rps=..
# (pdf latency is from request to a complete output file; errors counts wrong
# replies, missing or unexpected outputs and wrong page counts of both phases;
# rss_growth_mb is the direct server's peak RSS minus its RSS after warm-up).
# DURATION, CLIENTS, ROWS and BUILD_DIR (default build) may be set; BALANCED=0
# skips the haproxy phase.
set -euo pipefail
cd "$(dirname "$0")/.."
duration="${DURATION:-60}"
clients="${CLIENTS:-16}"
rows="${ROWS:-10000}"
python=/usr/bin/python3

build="${BUILD_DIR:-build}"
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target kvxreader >/dev/null
kvx="$(pwd)/$build/src/app/kvxreader"

work=$(mktemp -d /tmp/kvx-remote-load.XXXXXX)
server=""
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# The install: its projects folder holds the example project; the test and
# the outputs live beside it.
install="$work/install"
mkdir -p "$install/Configurazioni" "$install/bin" "$work/tests" "$work/tmp"
cp examples/pompa-due-pagine.CPF "$install/Configurazioni/"
test="$work/tests/prova.txt"
"$python" bench/generate_testfile.py "$test" "$rows"
# The page count every PDF must have: the same document rendered by the
# command line (the report page gives a sheet per report page, so a 10,000-row
# test makes far more sheets than the document's two pages).
"$kvx" render "$test" --project "$install/Configurazioni/pompa-due-pagine.CPF" -o "$work"/reference.pdf --header-row auto >/dev/null
pages=$(pdfinfo "$work"/reference.pdf | sed -n 's/^Pages: *//p')

# Starts a server and prints its port once it says "serving on port N".
start_server() {   # install-root tmpdir log -> sets server, port
    local root=$1 tmp=$2 log=$3
    TMPDIR="$tmp" XDG_CACHE_HOME="$tmp" "$kvx" serve --port 0 --loopback-only --install-root "$root" --header-row auto >"$log" 2>&1 &
    server=$!
    for _ in $(seq 100); do
        port=$(sed -n 's/^serving on port \([0-9]*\).*/\1/p' "$log" 2>/dev/null | head -1 || true)
        [ -n "$port" ] && return 0
        sleep 0.1
    done
    echo "server did not start:" >&2
    cat "$log" >&2
    return 1
}

# Checks the page count of the PDFs a phase kept; prints the number that fail.
check_pages() {   # out-folder
    local bad=0 f n
    while read -r f; do
        n=$(pdfinfo "$f" 2>/dev/null | sed -n 's/^Pages: *//p')
        if [ "$n" != "$pages" ]; then
            echo "error: $f has ${n:-no} pages, expected $pages" >&2
            bad=$((bad + 1))
        fi
    done <"$1/kept-pdfs.txt"
    echo "$bad"
}

echo "direct: $clients clients for $duration s" >&2
start_server "$install" "$work/tmp" "$work/serve.log"
line=$("$python" bench/remote_load.py --port "$port" --test "$test" \
    --project "$install/Configurazioni/pompa-due-pagine.CPF" \
    --projects-folder "$install/Configurazioni" --out "$work/out-direct" \
    --duration "$duration" --clients "$clients" --pid "$server" --label direct)
echo "direct: $line" >&2
kill "$server"
wait "$server" 2>/dev/null || true
server=""
bad=$(check_pages "$work/out-direct")
if [ -s "$install/bin/DEBUG_Path.txt" ]; then
    echo "direct: trace file:" >&2
    tail -5 "$install/bin/DEBUG_Path.txt" >&2
fi

value() { sed -n "s/.*\b$1=\([^ ]*\).*/\1/p" <<<"$2"; }
errors=$(($(value errors "$line") + bad))

balanced_rps=skipped
if [ "${BALANCED:-1}" != 0 ]; then
    bline=$(DURATION="$duration" CLIENTS="$clients" BUILD_DIR="$build" ROWS="$rows" \
        bench/remote_balanced.sh | tail -1)
    balanced_rps=$(value rps "$bline")
    errors=$((errors + $(value errors "$bline")))
fi

echo "RESULT rps=$(value rps "$line") pdf_p50_ms=$(value pdf_p50_ms "$line")" \
    "pdf_p99_ms=$(value pdf_p99_ms "$line") errors=$errors" \
    "rss_growth_mb=$(value rss_growth_mb "$line") balanced_rps=$balanced_rps"
