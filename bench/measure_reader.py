"""Reads a bench test file with one reader and prints its wall time and the
peak resident memory of the process that read it:
    measure_reader.py csv|pandas|wc FILE [DATA_LINE]
DATA_LINE is the 1-based line of the first data row (pandas skips the lines
above it)."""
import resource
import subprocess
import sys
import time


def main():
    mode, path = sys.argv[1], sys.argv[2]
    data_line = int(sys.argv[3]) if len(sys.argv) > 3 else 8
    if mode == "csv":
        import csv
        start = time.perf_counter()
        with open(path, newline="", encoding="cp1252") as f:
            rows = list(csv.reader(f, delimiter="\t"))
        seconds = time.perf_counter() - start
        count = len(rows)
        peak_kb = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    elif mode == "pandas":
        import pandas
        start = time.perf_counter()
        frame = pandas.read_csv(path, sep="\t", skiprows=data_line - 1, header=None, encoding="cp1252")
        seconds = time.perf_counter() - start
        count = len(frame)
        peak_kb = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    elif mode == "wc":
        start = time.perf_counter()
        out = subprocess.run(["wc", "-l", path], check=True, capture_output=True, text=True).stdout
        seconds = time.perf_counter() - start
        count = int(out.split()[0])
        peak_kb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    else:
        sys.exit("unknown reader " + mode)
    print(f"{mode} rows={count} seconds={seconds:.6f} peak_rss_kb={peak_kb}")


if __name__ == "__main__":
    main()
