"""Load client for `kvxreader serve`: CLIENTS connections (16) each send, for
DURATION seconds, a mix of "CFG", "KVX" and direct "PDF" requests, one at a
time, and wait for each job's output before the next request. Every request
has its own output path: a "PDF" names a fresh file in the output folder, a
"KVX" goes through a fresh symbolic link to the test (its document is written
beside the link; a link leaves the test file's times as they are). With
--fresh-tests every "PDF" names a fresh copy of the test, a file the server
has not read before. Checks every reply
and every output; prints one line

    rps=.. pdf_p50_ms=.. pdf_p99_ms=.. errors=.. rss_growth_mb=.. requests=..

and the first errors on standard error. Standard library only.

    remote_load.py --port N --test FILE --project FILE.CPF --projects-folder DIR
                   --out DIR [--duration S] [--clients N] [--pid PID ...] [--fresh-tests]
"""
import argparse
import os
import shutil
import socket
import statistics
import sys
import threading
import time

STX = b"\x02"
ETX = b"\x03"
END = ETX + b"\r\n"
HEARTBEAT = b"ERR" + STX + b"1" + END  # what a silent client hears every 200 ms
MAX_REQUESTS_PER_CLIENT = 20000
JOB_TIMEOUT_S = 60.0
POLL_S = 0.003


def message(keyword, *fields):
    return keyword + STX + b"".join(f.encode() + STX for f in fields) + ETX


class Connection:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=JOB_TIMEOUT_S)
        self.buffer = b""
        self.heartbeats = 0

    def ask(self, request):
        """Sends one request and returns its reply (up to ETX CR LF),
        skipping the heartbeats of the quiet moments before it."""
        self.sock.sendall(request)
        while True:
            end = self.buffer.find(END)
            while end < 0:
                chunk = self.sock.recv(65536)
                if not chunk:
                    raise ConnectionError("connection closed by the server")
                self.buffer += chunk
                end = self.buffer.find(END)
            reply, self.buffer = self.buffer[: end + len(END)], self.buffer[end + len(END):]
            if reply == HEARTBEAT:
                self.heartbeats += 1
                continue
            return reply

    def close(self):
        self.sock.close()


def complete_pdf(path):
    try:
        with open(path, "rb") as f:
            f.seek(0, os.SEEK_END)
            size = f.tell()
            f.seek(max(0, size - 1024))
            return f.read().rstrip().endswith(b"%%EOF")
    except FileNotFoundError:
        return False


def complete_kvx(path):
    try:
        return os.path.getsize(path) > 0
    except FileNotFoundError:
        return False


def wait_for(path, complete, deadline):
    while time.monotonic() < deadline:
        if complete(path):
            return True
        time.sleep(POLL_S)
    return False


class Stats:
    def __init__(self):
        self.lock = threading.Lock()
        self.requests = 0
        self.pdf_ms = []
        self.errors = []
        self.outputs = set()  # every output path requested, to find strays
        self.kept_pdfs = []

    def error(self, text):
        with self.lock:
            self.errors.append(text)


def client(index, args, expected_cfg, stats, stop_at):
    work = os.path.join(args.out, f"c{index:02d}")
    os.makedirs(work, exist_ok=True)
    mix = [b"PDF", b"CFG", b"PDF", b"KVX", b"PDF", b"CFG"]
    try:
        conn = Connection(args.port)
    except OSError as e:
        stats.error(f"client {index}: cannot connect: {e}")
        return
    try:
        for n in range(MAX_REQUESTS_PER_CLIENT):
            if time.monotonic() >= stop_at:
                break
            kind = mix[(n + index) % len(mix)]
            tag = f"{args.label}-c{index:02d}-{n:05d}"
            if kind == b"CFG":
                reply = conn.ask(message(b"CFG"))
                if reply not in expected_cfg:
                    stats.error(f"{tag}: CFG reply {reply!r}")
            elif kind == b"PDF":
                output = os.path.join(work, tag + ".pdf")
                test = args.test
                if args.fresh_tests:
                    test = os.path.join(work, tag + "-pdf.txt")
                    shutil.copyfile(args.test, test)
                with stats.lock:
                    stats.outputs.add(output)
                    stats.outputs.add(test)
                started = time.monotonic()
                reply = conn.ask(message(b"PDF", test, output, args.project))
                if reply != b"PDF" + STX + b"1" + END:
                    stats.error(f"{tag}: PDF reply {reply!r}")
                elif not wait_for(output, complete_pdf, started + JOB_TIMEOUT_S):
                    stats.error(f"{tag}: {output} not complete after {JOB_TIMEOUT_S:.0f} s")
                else:
                    elapsed = (time.monotonic() - started) * 1000
                    with stats.lock:
                        stats.pdf_ms.append(elapsed)
                        keep = len(stats.kept_pdfs) < args.keep and n % 7 == 0
                        if keep:
                            stats.kept_pdfs.append(output)
                    if not keep:
                        os.unlink(output)
                if args.fresh_tests:
                    os.unlink(test)
            else:
                test = os.path.join(work, tag + ".txt")
                os.symlink(args.test, test)
                document = os.path.join(work, tag + ".KVX")
                with stats.lock:
                    stats.outputs.add(document)
                    stats.outputs.add(test)
                started = time.monotonic()
                reply = conn.ask(message(b"KVX", test, args.project))
                if reply != b"KVX" + STX + b"1" + END:
                    stats.error(f"{tag}: KVX reply {reply!r}")
                elif not wait_for(document, complete_kvx, started + JOB_TIMEOUT_S):
                    stats.error(f"{tag}: {document} not written after {JOB_TIMEOUT_S:.0f} s")
                else:
                    os.unlink(document)
                os.unlink(test)
            with stats.lock:
                stats.requests += 1
    except (OSError, ConnectionError) as e:
        stats.error(f"client {index}: {e}")
    finally:
        conn.close()


def rss_kb(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def percentile(values, fraction):
    if not values:
        return float("nan")
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--test", required=True)
    parser.add_argument("--project", required=True)
    parser.add_argument("--projects-folder", action="append", required=True,
                        help="the projects folder as a server names it (once per server)")
    parser.add_argument("--out", required=True)
    parser.add_argument("--duration", type=float, default=60)
    parser.add_argument("--clients", type=int, default=16)
    parser.add_argument("--pid", type=int, action="append", default=[])
    parser.add_argument("--keep", type=int, default=12, help="PDFs kept for a page-count check")
    parser.add_argument("--label", default="load")
    parser.add_argument("--fresh-tests", action="store_true",
                        help="every PDF names a fresh copy of the test")
    args = parser.parse_args()
    args.duration = min(args.duration, 3600)
    args.clients = max(1, min(args.clients, 64))
    os.makedirs(args.out, exist_ok=True)

    # Behind a balancer every instance names its own path to the shared folder.
    expected_cfg = set()
    for folder in args.projects_folder:
        projects = sorted(n for n in os.listdir(folder) if n.upper().endswith(".CPF"))
        expected_cfg.add(b"CFG" + STX + (folder.rstrip("/") + "/").encode() + STX +
                         b"".join(n.encode() + STX for n in projects) + END)

    stats = Stats()
    # Warm-up requests of each kind, so that the memory baseline is taken
    # after the first-use allocations; one connection per server, so that a
    # round-robin balancer warms every instance.
    warm = Stats()
    for w in range(max(1, len(args.pid))):
        client(90 + w, argparse.Namespace(**{**vars(args), "keep": 0, "label": "warm"}), expected_cfg, warm,
               time.monotonic() + 1.5)
    if warm.errors:
        stats.errors.extend(warm.errors)
    start_rss = {pid: rss_kb(pid, "VmRSS") for pid in args.pid}

    stop_at = time.monotonic() + args.duration
    threads = [threading.Thread(target=client, args=(i, args, expected_cfg, stats, stop_at))
               for i in range(args.clients)]
    started = time.monotonic()
    for t in threads:
        t.start()
    peak_rss = dict(start_rss)
    while any(t.is_alive() for t in threads):
        for pid in args.pid:
            try:
                peak_rss[pid] = max(peak_rss[pid], rss_kb(pid, "VmRSS"), rss_kb(pid, "VmHWM"))
            except OSError:
                stats.error(f"server {pid} is gone")
        time.sleep(0.2)
    for t in threads:
        t.join()
    elapsed = time.monotonic() - started

    # Anything in the output folders that no request asked for is a mixed-up output.
    for entry in os.scandir(args.out):
        if entry.is_dir():
            for f in os.scandir(entry.path):
                if f.path not in stats.outputs:
                    stats.error(f"unexpected file {f.path}")

    growth_mb = max((peak_rss[p] - start_rss[p] for p in args.pid), default=0) / 1024
    for text in stats.errors[:20]:
        print("error:", text, file=sys.stderr)
    with open(os.path.join(args.out, "kept-pdfs.txt"), "w") as f:
        f.write("".join(p + "\n" for p in stats.kept_pdfs))
    print(f"rps={stats.requests / elapsed:.1f} pdf_p50_ms={percentile(stats.pdf_ms, 0.50):.0f} "
          f"pdf_p99_ms={percentile(stats.pdf_ms, 0.99):.0f} errors={len(stats.errors)} "
          f"rss_growth_mb={growth_mb:.1f} requests={stats.requests} pdfs={len(stats.pdf_ms)} "
          f"solo_pdf_ms={percentile(warm.pdf_ms, 0.5):.0f}")


if __name__ == "__main__":
    main()
