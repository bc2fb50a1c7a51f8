#!/usr/bin/env bash
# Tools benchmark: on load.sh's 1,000,000-row x 16-channel test file, times
# kvxreader info (loading), convert (one document through the two-page
# example project), insertion of two lines (below a new root), normalize
# (8 channels over Tempo, degree 7, 200 points) and load --model, each as the
# median of RUNS runs, in MB of input per second. The last line sums it up:
#   RESULT load_mbps=.. convert_ratio=.. insert_ratio=.. normalize_ratio=..
#          model_ratio=.. rss_ratio=.. insert_rss_mb=..
# (ratios are each command's MB/s over info's; rss_ratio is normalize's peak
# RSS over the file size). ROWS, RUNS and BUILD_DIR (default build) may be
# set in the environment.
set -euo pipefail
cd "$(dirname "$0")/.."
rows="${ROWS:-1000000}"
runs="${RUNS:-5}"
python=/usr/bin/python3

build="${BUILD_DIR:-build}"
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target kvxreader >/dev/null
kvx="$(pwd)/$build/src/app/kvxreader"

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

work=bench/out/tools
rm -rf "$work"
mkdir -p "$work"
test="$work/prova.txt"
ln -f "$file" "$test" 2>/dev/null || cp "$file" "$test"
# The bench layout as a loading model: names at line 5, units at 6, values from 8.
"$python" - "$work/bench.WHF" <<'PY'
import struct, sys
def short(text):
    return bytes([len(text)]) + text.encode("latin-1")
with open(sys.argv[1], "wb") as f:
    f.write(short("Jedi_WHF_V_1.0") + short("txt") + struct.pack("<8i", 1, 5, 1, 6, 1, 8, 0, 0))
PY

# Runs a command RUNS times; prints the median seconds and the median peak RSS (kB).
measure() {
    local seconds=() peaks=() line
    for ((i = 0; i < runs; i++)); do
        line=$("$python" - "$@" <<'PY'
import resource, subprocess, sys, time
start = time.perf_counter()
subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
seconds = time.perf_counter() - start
print(f"seconds={seconds:.6f} peak_rss_kb={resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss}")
PY
)
        seconds+=("$(sed -E 's/.*seconds=([0-9.]+).*/\1/' <<<"$line")")
        peaks+=("$(sed -E 's/.*peak_rss_kb=([0-9]+).*/\1/' <<<"$line")")
    done
    echo "$(printf '%s\n' "${seconds[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p")" \
         "$(printf '%s\n' "${peaks[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p")"
}

channels=()
for c in 0 2 3 4 5 6 7 8; do channels+=(--channel "$c"); done

read -r info_s info_kb < <(measure "$kvx" info "$test")
read -r convert_s convert_kb < <(measure "$kvx" convert "$test" --project examples/pompa-due-pagine.CPF)
read -r insert_s insert_kb < <(measure "$kvx" convert "$test" --insert-at 3 --line "Linea A" --line "Linea B" \
    --new-root "$work/inserted")
read -r normalize_s normalize_kb < <(measure "$kvx" normalize "$test" "${channels[@]}" --degree 7 --points 200 \
    -o "$work/normalized.NRM")
read -r model_s model_kb < <(measure "$kvx" load --model "$work/bench.WHF" "$test")

"$python" - "$size" "$runs" "$info_s" "$info_kb" "$convert_s" "$convert_kb" "$insert_s" "$insert_kb" \
    "$normalize_s" "$normalize_kb" "$model_s" "$model_kb" <<'PY'
import sys
size, runs = int(sys.argv[1]), int(sys.argv[2])
values = [float(v) for v in sys.argv[3:]]
commands = ["info (load)", "convert to .KVX", "insert two lines", "normalize 8 channels", "load --model"]
print(f"test file: {size / 1e6:.1f} MB, median of {runs} runs")
print(f"{'command':<24}{'seconds':>10}{'MB/s':>10}{'peak RSS MB':>14}{'RSS / file':>12}")
mbps, rss_mb = [], []
for i, name in enumerate(commands):
    seconds, peak_kb = values[2 * i], values[2 * i + 1]
    mbps.append(size / 1e6 / seconds)
    rss_mb.append(peak_kb / 1024)
    print(f"{name:<24}{seconds:>10.3f}{mbps[-1]:>10.1f}{rss_mb[-1]:>14.1f}{peak_kb * 1024 / size:>12.2f}")
print(f"RESULT load_mbps={mbps[0]:.1f} convert_ratio={mbps[1] / mbps[0]:.2f} "
      f"insert_ratio={mbps[2] / mbps[0]:.2f} normalize_ratio={mbps[3] / mbps[0]:.2f} "
      f"model_ratio={mbps[4] / mbps[0]:.2f} rss_ratio={values[7] * 1024 / size:.2f} "
      f"insert_rss_mb={rss_mb[2]:.1f}")
PY
