"""Writes the three tests of the render benchmark: ROWS rows of time (s),
pressure (bar), flow (l/min) and temperature (deg C) sampled at 100 Hz, each
test a little different; automatic mode (line 1 gives the name line 5),
"." decimals, Windows-1252 text, CRLF line ends. Deterministic.
Usage: generate_render_tests.py FOLDER ROWS [smooth|noise]. "smooth" (the
default) gives slow curves with mild noise; "noise" gives signals as a
vibration logger records them, every sample random over the full range."""
import math
import random
import sys


def write_test(path, rows, index, noise=False):
    rng = random.Random(1000 + index)
    scale = 1.0 + 0.05 * index
    with open(path, "w", encoding="cp1252", newline="") as out:
        out.write(f"5\tBanco prova pompe\tProva {index + 1}\r\n")
        out.write("Data\t11/05/2026\tOra\t09:15\r\n")
        out.write("Operatore\tM. Bianchi\tPompa\tPX-201\r\n")
        out.write("Fluido\tolio ISO VG 46\r\n")
        out.write("Tempo\tPressione\tPortata\tTemperatura\r\n")
        out.write("s\tbar\tl/min\t\u00b0C\r\n")
        out.write("campionamento 100 Hz\r\n")
        block = []
        for row in range(rows):
            t = row * 0.01
            phase = row / rows
            ramp = min(1.0, phase * 10) * min(1.0, (1 - phase) * 10)
            pressure = scale * 180 * ramp + 3 * math.sin(t * 0.7) + rng.uniform(-1.5, 1.5)
            flow = scale * 35 * ramp + rng.uniform(-0.4, 0.4)
            temperature = 38 + 14 * (1 - math.exp(-phase * 4)) * scale + rng.uniform(-0.2, 0.2)
            if noise:
                pressure = rng.uniform(0, 200 * scale)
                flow = rng.uniform(0, 40 * scale)
                temperature = rng.uniform(20, 60 * scale)
            block.append(f"{t:.2f}\t{pressure:.2f}\t{flow:.3f}\t{temperature:.2f}")
            if len(block) == 10000:
                out.write("\r\n".join(block) + "\r\n")
                block = []
        if block:
            out.write("\r\n".join(block) + "\r\n")


def main():
    folder, rows = sys.argv[1], int(sys.argv[2])
    noise = len(sys.argv) > 3 and sys.argv[3] == "noise"
    for index in range(3):
        write_test(f"{folder}/prova{index + 1}.txt", rows, index, noise)


if __name__ == "__main__":
    main()
