#!/usr/bin/env bash
# Remote server load: 16 concurrent clients (bench/remote_load.py) send a mix
# of "CFG", "KVX" and direct "PDF" requests for DURATION seconds (default
# 180, at most 3600), first to one `kvxreader serve` on a loopback port, then
# through haproxy to two instances (bench/remote_balanced.sh). The test is a
# generated 10,000-row file, the project (PROJECT)
# examples/pompa-riepilogo.CPF: a graph page and a summary page, two sheets
# whatever the test's length. The last line sums it up:
#   RESULT rps=.. pdf_p50_ms=.. pdf_p99_ms=.. errors=.. rss_growth_mb=.. balanced_rps=..
# (pdf latency is from request to a complete output file; errors counts wrong
# replies, missing or unexpected outputs and wrong page counts of both phases;
# rss_growth_mb is the direct server's peak RSS minus its RSS after warm-up).
# Before it, a line "FULL-LISTING ..." gives the same load for FULL_DURATION
# seconds (default 60, 0 skips it) through examples/pompa-due-pagine.CPF,
# whose report page lists every row (247 sheets for 10,000 rows), and a line
# "FRESH-TESTS ..." the main load for FRESH_DURATION seconds (default 60, 0
# skips it) with every "PDF" naming a fresh copy of the test, so that the
# server reads a file for each of them (in the main load every request names
# one test file, directly or through a link, which the server reads once and
# keeps while the file is unchanged).
# DURATION, CLIENTS, ROWS, PROJECT, FULL_DURATION, FRESH_DURATION,
# PDF_WRITERS (serve --pdf-writers) and BUILD_DIR (default build) may be set;
# BALANCED=0 skips the haproxy phase.
set -euo pipefail
cd "$(dirname "$0")/.."
duration="${DURATION:-180}"
full_duration="${FULL_DURATION:-60}"
fresh_duration="${FRESH_DURATION:-60}"
for d in duration full_duration fresh_duration; do
    [[ "${!d}" =~ ^[0-9]+$ ]] || { echo "$d must be a whole number of seconds" >&2; exit 2; }
    [ "${!d}" -gt 3600 ] && printf -v "$d" 3600
done
clients="${CLIENTS:-16}"
rows="${ROWS:-10000}"
project_name="${PROJECT:-pompa-riepilogo.CPF}"
writers=()
[ -n "${PDF_WRITERS:-}" ] && writers=(--pdf-writers "$PDF_WRITERS")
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

# The install: its projects folder holds the example projects; the test and
# the outputs live beside it.
install="$work/install"
mkdir -p "$install/Configurazioni" "$install/bin" "$work/tests" "$work/tmp"
cp "examples/$project_name" examples/pompa-due-pagine.CPF "$install/Configurazioni/"
test="$work/tests/prova.txt"
"$python" bench/generate_testfile.py "$test" "$rows"

# Starts a server and prints its port once it says "serving on port N".
start_server() {   # install-root tmpdir log -> sets server, port
    local root=$1 tmp=$2 log=$3
    TMPDIR="$tmp" XDG_CACHE_HOME="$tmp" "$kvx" serve --port 0 --loopback-only --install-root "$root" \
        --header-row auto "${writers[@]}" >"$log" 2>&1 &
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

# Checks the page count of the PDFs a phase kept against the same document
# rendered by the command line; prints the number that fail.
check_pages() {   # out-folder project
    local bad=0 f n pages
    "$kvx" render "$test" --project "$2" -o "$work"/reference.pdf --header-row auto >/dev/null
    pages=$(pdfinfo "$work"/reference.pdf | sed -n 's/^Pages: *//p')
    while read -r f; do
        n=$(pdfinfo "$f" 2>/dev/null | sed -n 's/^Pages: *//p')
        if [ "$n" != "$pages" ]; then
            echo "error: $f has ${n:-no} pages, expected $pages" >&2
            bad=$((bad + 1))
        fi
    done <"$1/kept-pdfs.txt"
    echo "$bad"
}

# One phase against one server: sets line to the load line and bad to the
# page-count failures.
run_direct() {   # project-name seconds label [load options]
    local project="$install/Configurazioni/$1"
    echo "$3: $clients clients for $2 s through $1" >&2
    start_server "$install" "$work/tmp" "$work/serve-$3.log"
    line=$("$python" bench/remote_load.py --port "$port" --test "$test" --project "$project" \
        --projects-folder "$install/Configurazioni" --out "$work/out-$3" \
        --duration "$2" --clients "$clients" --pid "$server" --label "$3" "${@:4}")
    echo "$3: $line" >&2
    kill "$server"
    wait "$server" 2>/dev/null || true
    server=""
    bad=$(check_pages "$work/out-$3" "$project")
    if [ -s "$install/bin/DEBUG_Path.txt" ]; then
        echo "$3: trace file:" >&2
        tail -5 "$install/bin/DEBUG_Path.txt" >&2
    fi
}

value() { sed -n "s/.*\b$1=\([^ ]*\).*/\1/p" <<<"$2"; }

# Errors of every phase count in the result.
earlier_errors=0

if [ "$full_duration" != 0 ]; then
    run_direct pompa-due-pagine.CPF "$full_duration" full
    echo "FULL-LISTING project=pompa-due-pagine.CPF seconds=$full_duration rps=$(value rps "$line")" \
        "pdf_p50_ms=$(value pdf_p50_ms "$line") pdf_p99_ms=$(value pdf_p99_ms "$line")" \
        "solo_pdf_ms=$(value solo_pdf_ms "$line") errors=$(($(value errors "$line") + bad))"
    earlier_errors=$((earlier_errors + $(value errors "$line") + bad))
fi

if [ "$fresh_duration" != 0 ]; then
    run_direct "$project_name" "$fresh_duration" fresh --fresh-tests
    echo "FRESH-TESTS project=$project_name seconds=$fresh_duration rps=$(value rps "$line")" \
        "pdf_p50_ms=$(value pdf_p50_ms "$line") pdf_p99_ms=$(value pdf_p99_ms "$line")" \
        "errors=$(($(value errors "$line") + bad))"
    earlier_errors=$((earlier_errors + $(value errors "$line") + bad))
fi

run_direct "$project_name" "$duration" direct
errors=$(($(value errors "$line") + bad + earlier_errors))

balanced_rps=skipped
if [ "${BALANCED:-1}" != 0 ]; then
    bline=$(DURATION="$duration" CLIENTS="$clients" BUILD_DIR="$build" ROWS="$rows" PROJECT="$project_name" \
        bench/remote_balanced.sh | tail -1)
    balanced_rps=$(value rps "$bline")
    errors=$((errors + $(value errors "$bline")))
fi

echo "load: $(uptime)" >&2
echo "RESULT rps=$(value rps "$line") pdf_p50_ms=$(value pdf_p50_ms "$line")" \
    "pdf_p99_ms=$(value pdf_p99_ms "$line") errors=$errors" \
    "rss_growth_mb=$(value rss_growth_mb "$line") balanced_rps=$balanced_rps"
