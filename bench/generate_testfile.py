"""Writes a deterministic bench test file: automatic mode (line 1 gives the
name line N = 5), four header rows, names, units, one skipped line, then
ROWS data rows of 16 channels; channel 1 is a text channel ("Avvio",
"Regime", "Arresto"), the others numbers with 3 to 6 significant digits and
"." as the decimal separator. Windows-1252 text, CRLF line ends."""
import random
import sys

CHANNELS = 16


def number_pool(rng, size):
    pool = []
    for _ in range(size):
        digits = rng.randint(3, 6)
        integer_digits = rng.randint(1, digits)
        value = rng.uniform(-1, 1) * 10 ** integer_digits
        decimals = digits - integer_digits
        pool.append(f"{value:.{decimals}f}")
    return pool


def main():
    path = sys.argv[1]
    rows = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
    rng = random.Random(20260511)
    pools = [number_pool(rng, 4096) for _ in range(CHANNELS)]
    phases = ["Avvio", "Regime", "Arresto"]
    names = ["Tempo", "Fase"] + [f"Canale {c}" for c in range(2, CHANNELS)]
    units = ["s", "-"] + ["bar", "l/min", "\u00b0C", "N.m", "giri/min", "V", "A"] * 2
    with open(path, "w", encoding="cp1252", newline="") as out:
        out.write("5\tBanco prova pompe 3\t\tCommessa 2026-118\r\n")
        out.write("Data\t11/05/2026\tOra\t09:15\r\n")
        out.write("Operatore\tM. Bianchi\tPompa\tPX-201\r\n")
        out.write("Velocit\u00e0 nominale\t1450 giri/min\tFluido\tolio ISO VG 46\r\n")
        out.write("\t".join(names) + "\r\n")
        out.write("\t".join(units[:CHANNELS]) + "\r\n")
        out.write("campionamento 10 Hz\r\n")
        choice = rng.choice
        block = []
        for row in range(rows):
            fields = [choice(pool) for pool in pools]
            fields[1] = phases[(row * 3) // rows]
            block.append("\t".join(fields))
            if len(block) == 10000:
                out.write("\r\n".join(block) + "\r\n")
                block = []
        if block:
            out.write("\r\n".join(block) + "\r\n")


if __name__ == "__main__":
    main()
