"""The render benchmark's graph made with matplotlib from the same test files:
time on X, pressure, flow and temperature on three Y axes, the three tests'
lines, a legend, A4 landscape. Usage: render_matplotlib.py [--markers]
OUT.pdf|OUT.png DPI TEST... (--markers: a marker on every point as well).
Prints the seconds it took, loading included."""
import sys
import time

start = time.perf_counter()
import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt
import numpy as np

arguments = sys.argv[1:]
markers = arguments[0] == "--markers"
if markers:
    arguments = arguments[1:]
out, dpi, tests = arguments[0], int(arguments[1]), arguments[2:]
look = {"marker": "o", "markersize": 2.3, "markerfacecolor": "none"} if markers else {}
colours = ["black", "red", "blue"]
figure, pressure_axis = plt.subplots(figsize=(11.69, 8.27))
flow_axis = pressure_axis.twinx()
temperature_axis = pressure_axis.twinx()
temperature_axis.spines["right"].set_position(("axes", 1.08))
for index, path in enumerate(tests):
    data = np.loadtxt(path, delimiter="\t", skiprows=7, encoding="cp1252")
    name = path.rsplit("/", 1)[-1]
    colour = colours[index % len(colours)]
    pressure_axis.plot(data[:, 0], data[:, 1], color=colour, linewidth=0.5, label=name, **look)
    flow_axis.plot(data[:, 0], data[:, 2], color=colour, linewidth=0.5, **look)
    temperature_axis.plot(data[:, 0], data[:, 3], color=colour, linewidth=0.5, **look)
pressure_axis.set_xlabel("Tempo [s]")
pressure_axis.set_ylabel("Pressione [bar]")
flow_axis.set_ylabel("Portata [l/min]")
temperature_axis.set_ylabel("Temperatura [\u00b0C]")
pressure_axis.legend(loc="upper center", ncol=3)
figure.savefig(out, dpi=dpi)
print(f"{time.perf_counter() - start:.4f}")
