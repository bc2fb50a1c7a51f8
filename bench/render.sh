#!/usr/bin/env bash
# Render benchmark: generates three tests of ROWS rows (time, pressure, flow,
# temperature), lays them out on an A4 landscape graph page (time on X, the
# three quantities on three Y axes, lines, legend) and on a report page, and
# renders them with kvxreader to PDF and to PNG at 300 dpi (the report to PDF, at ROWS only); the same graph
# is made from the same files with gnuplot (pdfcairo, pngcairo) and with
# matplotlib. Every figure is the median of RUNS runs of the whole program,
# loading included. Then the same graph again at 1,000,000 rows (ROWS_LARGE).
# Then a noisy data set (every sample random over the full range, as a
# vibration logger records it) at ROWS and ROWS_LARGE, lines only, to PDF and
# PNG, next to matplotlib on the same files; the same page with dashed lines
# at ROWS_LARGE (peak memory against the solid one); and the graph as a new
# axis draws it, lines and a marker on every point, at ROWS. matplotlib needs
# many minutes per run on noisy tests: it runs RUNS_LARGE times on them, and
# at ROWS_LARGE (hours) and on the pages with markers only when
# NOISE_PEERS_LARGE=1 and MARKER_PEERS=1 ask for it.
# The last line sums it up:
#   RESULT speed_ratio=<faster peer / ours, the worse of PDF and PNG>
#          pdf_size_ratio=<our PDF / the smaller peer PDF> speed_ratio_1m=<the same at ROWS_LARGE>
#          noise_png_ratio=<our noisy PNG / our smooth PNG, at ROWS>
#          noise_speed_ratio=<matplotlib noisy PNG / ours, at ROWS>
#          dash_rss_ratio=<peak memory of the dashed noisy PDF / the solid one, at ROWS_LARGE>
#          markers_pdf_s=<our PDF of the noisy graph with markers, at ROWS> markers_pdf_mb=<its size, MB>
# ROWS, ROWS_LARGE, RUNS, RUNS_LARGE (default 1: the peers take minutes there) and
# BUILD_DIR (default build) may be set in the environment.
set -euo pipefail
cd "$(dirname "$0")/.."
rows="${ROWS:-100000}"
rows_large="${ROWS_LARGE:-1000000}"
runs="${RUNS:-3}"
python=/usr/bin/python3   # Debian's, which has matplotlib

# What the benchmark needs, installed when missing (as root).
missing=()
dpkg -s gnuplot-nox >/dev/null 2>&1 || command -v gnuplot >/dev/null || missing+=(gnuplot-nox)
dpkg -s python3-matplotlib >/dev/null 2>&1 || missing+=(python3-matplotlib)
if ((${#missing[@]})); then
    if [ "$(id -u)" = 0 ]; then
        apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
    else
        echo "render.sh: please install ${missing[*]}" >&2
        exit 1
    fi
fi

build="${BUILD_DIR:-build}"
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target kvxreader render_bench >/dev/null
kvxreader="$build/src/app/kvxreader"
out=bench/out/render
mkdir -p "$out"
"$build/bench/render_bench" "$out"
export SOURCE_DATE_EPOCH=1718000000

# Seconds of one command (wall clock).
seconds() {
    local start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.4f\n", b - a }'
}
# The median of RUNS runs of a command.
median() {
    local times=()
    for ((i = 0; i < runs; i++)); do
        times+=("$(seconds "$@")")
    done
    printf '%s\n' "${times[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p"
}
gnuplot_graph() {  # TERMINAL OUTPUT FOLDER
    local terminal=$1 output=$2 folder=$3
    gnuplot -e "
        set terminal $terminal; set output '$output';
        set datafile separator '\t'; set key top center horizontal;
        set xlabel 'Tempo [s]'; set ylabel 'Pressione [bar]'; set y2label 'Portata [l/min]';
        set ytics nomirror; set y2tics;
        plot for [i=1:3] '$folder/prova'.i.'.txt' every ::7 using 1:2 with lines lc i title 'prova'.i.'.txt',
             for [i=1:3] '$folder/prova'.i.'.txt' every ::7 using 1:3 axes x1y2 with lines lc i notitle,
             for [i=1:3] '$folder/prova'.i.'.txt' every ::7 using 1:4 with lines lc i notitle"
}
export -f gnuplot_graph

# Writes the three tests of N rows of a data set (smooth or noise) into FOLDER, unless there already.
generate() {  # FOLDER N SET
    local folder=$1 n=$2 set=$3
    mkdir -p "$folder"
    if [ ! -f "$folder/prova3.txt" ] || [ "$(cat "$folder/stamp" 2>/dev/null)" != "$(sha256sum bench/generate_render_tests.py)" ]; then
        echo "generating three $set tests of $n rows..." >&2
        "$python" bench/generate_render_tests.py "$folder" "$n" "$set"
        sha256sum bench/generate_render_tests.py >"$folder/stamp"
    fi
    cat "$folder"/prova*.txt >/dev/null
}
# Peak resident memory of one command, in KB.
peak_kb() {
    /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1
}

# Measures one size; prints: ours_pdf_s ours_png_s ours_pdf_bytes gp_pdf_s gp_png_s gp_pdf_bytes mpl_pdf_s mpl_png_s mpl_pdf_bytes report_pdf_s report_png_s report_sheets
measure_size() {
    local n=$1 folder="$out/rows_$1"
    mkdir -p "$folder"
    generate "$folder" "$n" smooth
    local tests=("$folder/prova1.txt" "$folder/prova2.txt" "$folder/prova3.txt")
    local ours_pdf ours_png gp_pdf gp_png mpl_pdf mpl_png report_pdf report_png
    ours_pdf=$(median "$kvxreader" render "${tests[@]}" --project "$out/graph.CPF" -o "$folder/ours.pdf")
    ours_png=$(median "$kvxreader" render "${tests[@]}" --project "$out/graph.CPF" --dpi 300 -o "$folder/ours.png")
    gp_pdf=$(median gnuplot_graph "pdfcairo size 29.7cm,21cm" "$folder/gnuplot.pdf" "$folder")
    gp_png=$(median gnuplot_graph "pngcairo size 3508,2480" "$folder/gnuplot.png" "$folder")
    mpl_pdf=$(median "$python" bench/render_matplotlib.py "$folder/matplotlib.pdf" 300 "${tests[@]}")
    mpl_png=$(median "$python" bench/render_matplotlib.py "$folder/matplotlib.png" 300 "${tests[@]}")
    # The report (thousands of sheets) only at the first size.
    local report_pdf=0 report_png=0 sheets=0
    : >"$folder/report.pdf"
    if [ "$n" = "$rows" ]; then
        report_pdf=$(median "$kvxreader" render "$folder/prova1.txt" --project "$out/report.CPF" -o "$folder/report.pdf")
        sheets=$("$kvxreader" render "$folder/prova1.txt" --project "$out/report.CPF" -o "$folder/report.pdf" | sed -E 's/rendered ([0-9]+) sheet.*/\1/')
    fi
    echo "$ours_pdf $ours_png $(stat -c %s "$folder/ours.pdf") $(stat -c %s "$folder/ours.png")" \
         "$gp_pdf $gp_png $(stat -c %s "$folder/gnuplot.pdf") $(stat -c %s "$folder/gnuplot.png")" \
         "$mpl_pdf $mpl_png $(stat -c %s "$folder/matplotlib.pdf") $(stat -c %s "$folder/matplotlib.png")" \
         "$report_pdf $report_png $(stat -c %s "$folder/report.pdf") $sheets"
}

# Prints the table of one size and, last, "speed_ratio pdf_size_ratio".
summarise() {
    "$python" - "$@" <<'PY'
import sys
n, runs = int(sys.argv[1]), int(sys.argv[2])
v = [float(x) for x in sys.argv[3:]]
names = ["kvxreader", "gnuplot (cairo)", "matplotlib"]
print(f"graph page, three tests of {n:,} rows, A4 landscape, PNG at 300 dpi; median of {runs} runs")
print(f"{'program':<18}{'PDF s':>9}{'PNG s':>9}{'PDF bytes':>12}{'PNG bytes':>12}")
for i, name in enumerate(names):
    pdf_s, png_s, pdf_b, png_b = v[4 * i: 4 * i + 4]
    print(f"{name:<18}{pdf_s:>9.3f}{png_s:>9.3f}{int(pdf_b):>12}{int(png_b):>12}")
r_pdf, r_png, r_bytes, r_sheets = v[12:16]
if r_sheets:
    print(f"report page of {n:,} rows: {int(r_sheets)} sheets, PDF {r_pdf:.3f} s ({int(r_bytes)} bytes)")
peer_pdf, peer_png = min(v[4], v[8]), min(v[5], v[9])
speed = min(peer_pdf / v[0], peer_png / v[1])
size = v[2] / min(v[6], v[10])
print(f"speed ratio (faster peer / ours): PDF {peer_pdf / v[0]:.2f}, PNG {peer_png / v[1]:.2f}; "
      f"PDF size ratio {size:.2f}")
print()
print(f"{speed:.2f} {size:.2f}")
PY
}

figures=$(measure_size "$rows")
smooth_png=$(awk '{ print $2 }' <<<"$figures")
summary=$(summarise "$rows" "$runs" $figures)
echo "$summary" | sed '$d'
read -r speed size <<<"$(echo "$summary" | tail -n 1)"
# The peers take minutes per run at the large size: RUNS_LARGE runs (default 1).
runs_small=$runs
runs="${RUNS_LARGE:-1}"
summary=$(summarise "$rows_large" "$runs" $(measure_size "$rows_large"))
echo "$summary" | sed '$d'
read -r speed_large _ <<<"$(echo "$summary" | tail -n 1)"

# Noisy data: ours and matplotlib on the same files, lines only.
measure_noise() {  # N RUNS PEERS(0/1); prints: ours_pdf_s ours_png_s mpl_pdf_s mpl_png_s ours_pdf_bytes mpl_pdf_bytes
    local n=$1 folder="$out/noise_$1" peers=$3
    runs=$2
    generate "$folder" "$n" noise
    local tests=("$folder/prova1.txt" "$folder/prova2.txt" "$folder/prova3.txt")
    local ours_pdf ours_png mpl_pdf=0 mpl_png=0
    ours_pdf=$(median "$kvxreader" render "${tests[@]}" --project "$out/graph.CPF" -o "$folder/ours.pdf")
    ours_png=$(median "$kvxreader" render "${tests[@]}" --project "$out/graph.CPF" --dpi 300 -o "$folder/ours.png")
    : >>"$folder/matplotlib.pdf"
    if [ "$peers" = 1 ]; then
        runs="${RUNS_LARGE:-1}"
        mpl_pdf=$(median "$python" bench/render_matplotlib.py "$folder/matplotlib.pdf" 300 "${tests[@]}")
        mpl_png=$(median "$python" bench/render_matplotlib.py "$folder/matplotlib.png" 300 "${tests[@]}")
    fi
    echo "$ours_pdf $ours_png $mpl_pdf $mpl_png $(stat -c %s "$folder/ours.pdf") $(stat -c %s "$folder/matplotlib.pdf")"
}
echo "noisy data (every sample random over the full range), lines only, PNG at 300 dpi; matplotlib 0: not run"
printf '%-28s%10s%10s%14s%10s%10s%14s\n' "rows per test" "ours PDF" "ours PNG" "ours PDF B" "mpl PDF" "mpl PNG" "mpl PDF B"
read -r noise_pdf noise_png noise_mpl_pdf noise_mpl_png noise_pdf_b noise_mpl_b <<<"$(measure_noise "$rows" "$runs_small" 1)"
printf '%-28s%10.3f%10.3f%14d%10.3f%10.3f%14d\n' "$rows ($runs_small, mpl ${RUNS_LARGE:-1} runs)" "$noise_pdf" "$noise_png" "$noise_pdf_b" \
    "$noise_mpl_pdf" "$noise_mpl_png" "$noise_mpl_b"
read -r large_pdf large_png large_mpl_pdf large_mpl_png large_pdf_b large_mpl_b \
    <<<"$(measure_noise "$rows_large" "${RUNS_LARGE:-1}" "${NOISE_PEERS_LARGE:-0}")"
printf '%-28s%10.3f%10.3f%14d%10.3f%10.3f%14d\n' "$rows_large (${RUNS_LARGE:-1} run)" "$large_pdf" "$large_png" \
    "$large_pdf_b" "$large_mpl_pdf" "$large_mpl_png" "$large_mpl_b"

# Dashed against solid lines on the large noisy page: peak memory of the PDF.
large_tests=("$out/noise_$rows_large/prova1.txt" "$out/noise_$rows_large/prova2.txt" "$out/noise_$rows_large/prova3.txt")
solid_kb=$(peak_kb "$kvxreader" render "${large_tests[@]}" --project "$out/graph.CPF" -o "$out/noise_$rows_large/solid.pdf")
dashed_start=$EPOCHREALTIME
dashed_kb=$(peak_kb "$kvxreader" render "${large_tests[@]}" --project "$out/graph-dashed.CPF" -o "$out/noise_$rows_large/dashed.pdf")
dashed_s=$(awk -v a="$dashed_start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }')
echo "dashed lines, $rows_large noisy rows per test, PDF: peak $dashed_kb KB in $dashed_s s" \
     "($(stat -c %s "$out/noise_$rows_large/dashed.pdf") bytes); solid lines: peak $solid_kb KB"

# The graph as a new axis draws it: lines and a marker on every point.
runs=$runs_small
noise_tests=("$out/noise_$rows/prova1.txt" "$out/noise_$rows/prova2.txt" "$out/noise_$rows/prova3.txt")
markers_pdf=$(median "$kvxreader" render "${noise_tests[@]}" --project "$out/graph-markers.CPF" -o "$out/noise_$rows/markers.pdf")
markers_png=$(median "$kvxreader" render "${noise_tests[@]}" --project "$out/graph-markers.CPF" --dpi 300 -o "$out/noise_$rows/markers.png")
markers_mpl_pdf=0
markers_mpl_png=0
: >>"$out/noise_$rows/matplotlib-markers.pdf"
if [ "${MARKER_PEERS:-0}" = 1 ]; then
    runs="${RUNS_LARGE:-1}"
    markers_mpl_pdf=$(median "$python" bench/render_matplotlib.py --markers "$out/noise_$rows/matplotlib-markers.pdf" 300 "${noise_tests[@]}")
    markers_mpl_png=$(median "$python" bench/render_matplotlib.py --markers "$out/noise_$rows/matplotlib-markers.png" 300 "${noise_tests[@]}")
fi
markers_bytes=$(stat -c %s "$out/noise_$rows/markers.pdf")
echo "lines and markers, $rows noisy rows per test: ours PDF $markers_pdf s ($markers_bytes bytes), PNG $markers_png s;" \
     "matplotlib (0: not run) PDF $markers_mpl_pdf s ($(stat -c %s "$out/noise_$rows/matplotlib-markers.pdf") bytes), PNG $markers_mpl_png s"

"$python" - "$speed" "$size" "$speed_large" "$noise_png" "$smooth_png" "$noise_mpl_png" "$solid_kb" "$dashed_kb" \
    "$markers_pdf" "$markers_bytes" <<'PY'
import sys
speed, size, speed_large = sys.argv[1:4]
noise_png, smooth_png, mpl_png, solid_kb, dashed_kb, markers_s, markers_bytes = map(float, sys.argv[4:11])
print(f"RESULT speed_ratio={speed} pdf_size_ratio={size} speed_ratio_1m={speed_large} "
      f"noise_png_ratio={noise_png / smooth_png:.2f} noise_speed_ratio={mpl_png / noise_png:.2f} "
      f"dash_rss_ratio={dashed_kb / solid_kb:.2f} markers_pdf_s={markers_s:.2f} markers_pdf_mb={markers_bytes / 1e6:.2f}")
PY
