#!/usr/bin/env bash
# Two `kvxreader serve` instances behind Debian's haproxy (TCP mode,
# round-robin), all on loopback ports, and bench/remote_load.py through the
# balancer for DURATION seconds (default 180) with CLIENTS clients (16).
#
# Shared by the instances: the projects folder (one real Configurazioni
# folder; each install's Configurazioni is a symbolic link to it), the tests
# and the output folder. Not shared: each instance's install folder (its
# trace file DEBUG_Path.txt is in the install's bin folder), its temporary
# folder (TMPDIR, where print jobs stage their PDF) and its cache folder
# (XDG_CACHE_HOME, the program's Temp folder). Outputs are written under a
# temporary name beside the final file and then linked into place, so two
# instances writing into one folder never see each other's half-written files.
#
# The last line: rps=.. pdf_p50_ms=.. pdf_p99_ms=.. errors=.. rss_growth_mb=..
# (errors include wrong page counts of the kept PDFs). Everything started
# here is stopped on exit. ROWS and BUILD_DIR (default build) may be set.
set -euo pipefail
cd "$(dirname "$0")/.."
duration="${DURATION:-180}"
# A few minutes by default, never more than an hour.
[ "$duration" -gt 3600 ] 2>/dev/null && duration=3600
project_name="${PROJECT:-pompa-riepilogo.CPF}"
clients="${CLIENTS:-16}"
rows="${ROWS:-10000}"
python=/usr/bin/python3

if ! command -v haproxy >/dev/null; then
    if [ "$(id -u)" = 0 ]; then
        apt-get install -y haproxy >/dev/null
    else
        echo "haproxy is missing: apt-get install haproxy" >&2
        exit 1
    fi
fi
haproxy=$(command -v haproxy)

build="${BUILD_DIR:-build}"
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target kvxreader >/dev/null
kvx="$(pwd)/$build/src/app/kvxreader"

work=$(mktemp -d /tmp/kvx-remote-balanced.XXXXXX)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

shared="$work/shared"
mkdir -p "$shared/Configurazioni" "$shared/tests" "$shared/out"
cp "examples/$project_name" "$shared/Configurazioni/"
test="$shared/tests/prova.txt"
"$python" bench/generate_testfile.py "$test" "$rows"
# The page count every PDF must have: the same document rendered by the
# command line (the report page gives a sheet per report page, so a 10,000-row
# test makes far more sheets than the document's two pages).
"$kvx" render "$test" --project "$shared/Configurazioni/$project_name" -o "$work"/reference.pdf --header-row auto >/dev/null
pages=$(pdfinfo "$work"/reference.pdf | sed -n 's/^Pages: *//p')

ports=()
server_pids=()
folders=()
for n in 1 2; do
    root="$work/instance$n"
    mkdir -p "$root/bin" "$root/tmp" "$root/cache"
    ln -s "$shared/Configurazioni" "$root/Configurazioni"
    folders+=(--projects-folder "$root/Configurazioni")
    TMPDIR="$root/tmp" XDG_CACHE_HOME="$root/cache" \
        "$kvx" serve --port 0 --loopback-only --install-root "$root" --header-row auto >"$root/serve.log" 2>&1 &
    pids+=($!)
    server_pids+=(--pid $!)
    port=""
    for _ in $(seq 100); do
        port=$(sed -n 's/^serving on port \([0-9]*\).*/\1/p' "$root/serve.log" 2>/dev/null | head -1 || true)
        [ -n "$port" ] && break
        sleep 0.1
    done
    if [ -z "$port" ]; then
        echo "instance $n did not start:" >&2
        cat "$root/serve.log" >&2
        exit 1
    fi
    ports+=("$port")
done

# A free loopback port for the balancer.
front=$("$python" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
# The server's silent-client "ERR 1" every 200 ms keeps connections busy, so
# the timeouts only bound a stuck peer.
cat >"$work/haproxy.cfg" <<EOF
global
    maxconn 256
defaults
    mode tcp
    timeout connect 5s
    timeout client 120s
    timeout server 120s
frontend kvx_remote
    bind 127.0.0.1:$front
    default_backend kvx_servers
backend kvx_servers
    balance roundrobin
    server kvx1 127.0.0.1:${ports[0]} check
    server kvx2 127.0.0.1:${ports[1]} check
EOF
"$haproxy" -c -q -f "$work/haproxy.cfg"
"$haproxy" -db -f "$work/haproxy.cfg" >"$work/haproxy.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
    "$python" -c "import socket; socket.create_connection(('127.0.0.1', $front), 1).close()" 2>/dev/null && break
    sleep 0.1
done

echo "balanced: $clients clients for $duration s through haproxy on $front (instances on ${ports[*]})" >&2
line=$("$python" bench/remote_load.py --port "$front" --test "$test" \
    --project "$shared/Configurazioni/$project_name" "${folders[@]}" \
    --out "$shared/out" --duration "$duration" --clients "$clients" "${server_pids[@]}" --label balanced)

bad=0
while read -r f; do
    n=$(pdfinfo "$f" 2>/dev/null | sed -n 's/^Pages: *//p')
    if [ "$n" != "$pages" ]; then
        echo "error: $f has ${n:-no} pages, expected $pages" >&2
        bad=$((bad + 1))
    fi
done <"$shared/out/kept-pdfs.txt"
for n in 1 2; do
    jobs_seen=$(grep -c . "$work/instance$n/bin/DEBUG_Path.txt" 2>/dev/null || true)
    echo "balanced: instance $n trace lines: ${jobs_seen:-0}" >&2
done
errors=$(sed -n 's/.*\berrors=\([0-9]*\).*/\1/p' <<<"$line")
line=$(sed "s/\berrors=[0-9]*/errors=$((errors + bad))/" <<<"$line")
echo "balanced: $line" >&2
echo "$line"
