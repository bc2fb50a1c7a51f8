#!/usr/bin/env bash
# Load benchmark: generates a 1,000,000-row x 16-channel test file in the
# test bench layout and compares loading it (load + extremes of every
# channel) with Python's csv module, pandas' read_csv and wc -l, each as the
# median of RUNS runs. The last line sums it up:
#   RESULT mbps=.. pandas_ratio=.. wc_ratio=.. rss_ratio=..
# ROWS, RUNS and BUILD_DIR (default build) may be set in the environment.
set -euo pipefail
cd "$(dirname "$0")/.."
rows="${ROWS:-1000000}"
runs="${RUNS:-5}"
python=/usr/bin/python3   # Debian's, which has pandas

# What the benchmark needs, installed when missing (as root).
missing=()
dpkg -s python3-pandas >/dev/null 2>&1 || missing+=(python3-pandas)
dpkg -s libbenchmark-dev >/dev/null 2>&1 || missing+=(libbenchmark-dev)
if ((${#missing[@]})); then
    if [ "$(id -u)" = 0 ]; then
        apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
    else
        echo "load.sh: please install ${missing[*]}" >&2
        exit 1
    fi
fi

build="${BUILD_DIR:-build}"
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target load_bench >/dev/null
bench="$build/bench/load_bench"

mkdir -p bench/out
file=bench/out/bench_${rows}.txt
stamp=bench/out/bench_${rows}.stamp
generator_sum=$(sha256sum bench/generate_testfile.py | cut -d' ' -f1)
if [ ! -f "$file" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$generator_sum" ]; then
    echo "generating $file ($rows rows)..." >&2
    "$python" bench/generate_testfile.py "$file" "$rows"
    echo "$generator_sum" >"$stamp"
fi
size=$(stat -c %s "$file")
cat "$file" >/dev/null   # into the page cache before the first run

# Runs one reader RUNS times; prints the median seconds and the median peak RSS (kB).
measure() {
    local seconds=() peaks=() line
    for ((i = 0; i < runs; i++)); do
        line=$("$@")
        seconds+=("$(sed -E 's/.*seconds=([0-9.]+).*/\1/' <<<"$line")")
        peaks+=("$(sed -E 's/.*peak_rss_kb=([0-9]+).*/\1/' <<<"$line")")
    done
    echo "$(printf '%s\n' "${seconds[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p")" \
         "$(printf '%s\n' "${peaks[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p")"
}

read -r ours_s ours_kb < <(measure "$bench" "$file")
read -r csv_s csv_kb < <(measure "$python" bench/measure_reader.py csv "$file")
read -r pandas_s pandas_kb < <(measure "$python" bench/measure_reader.py pandas "$file" 8)
read -r wc_s wc_kb < <(measure "$python" bench/measure_reader.py wc "$file")

"$python" - "$size" "$runs" "$ours_s" "$ours_kb" "$csv_s" "$csv_kb" "$pandas_s" "$pandas_kb" "$wc_s" "$wc_kb" <<'PY'
import sys
size, runs = int(sys.argv[1]), int(sys.argv[2])
values = [float(v) for v in sys.argv[3:]]
readers = ["kvxreader load + extremes", "python csv module", "pandas read_csv", "wc -l"]
print(f"test file: {size / 1e6:.1f} MB, median of {runs} runs")
print(f"{'reader':<28}{'seconds':>10}{'MB/s':>10}{'peak RSS / file':>18}")
mbps = []
rss = []
for i, name in enumerate(readers):
    seconds, peak_kb = values[2 * i], values[2 * i + 1]
    mbps.append(size / 1e6 / seconds)
    rss.append(peak_kb * 1024 / size)
    # wc runs as a child of Python, whose memory the fork copies: not comparable.
    rss_text = "n/a" if name == "wc -l" else f"{rss[-1]:.2f}"
    print(f"{name:<28}{seconds:>10.3f}{mbps[-1]:>10.1f}{rss_text:>18}")
print(f"RESULT mbps={mbps[0]:.1f} pandas_ratio={mbps[0] / mbps[2]:.2f} "
      f"wc_ratio={mbps[3] / mbps[0]:.2f} rss_ratio={rss[0]:.2f}")
PY
