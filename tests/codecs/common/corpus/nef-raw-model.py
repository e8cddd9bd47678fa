#!/usr/bin/python3
"""An independent model of the TIFF reader's camera-raw development: 12-bit
samples widened to 16 bits, laid out as a BGGR mosaic, completed in place by
the cubic demosaic in raster order, then passed through the tone curves.

The demosaic is computed in integers (each estimate as K / 256 or N / 16,
rounded down, 0 when negative, capped at 65535), not with the reader's double
sums, so the two forms check each other. The tone curves follow the double
arithmetic step by step, as they must.

Writes nef-raw-model.txt beside this script; the reader's tests compare with
it exactly. Run it again only when the rules change:
    /usr/bin/python3 tests/codecs/common/corpus/nef-raw-model.py
"""

import os

import numpy as np

BLUE, GREEN, RED = 0, 1, 2

GAIN_RED = [3.5, 3.3, 2.5, 2.17, 1.75, 1.42, 1.12, 1.2, 1.1, 0.9]
GAIN_GREEN = [3.5, 3.4, 2.4, 2.14, 1.75, 1.42, 1.12, 1.23, 1.1, 0.9]
GAIN_BLUE = [3.5, 3.03, 2.41, 2.07, 1.77, 1.42, 1.12, 1.24, 1.1, 1.0]
GAIN_BLUE_WIDE = [4.9, 4.86, 4.39, 5.57, 5.57, 5.57, 5.57, 5.57, 5.57, 5.57]

# Offsets (dx, dy) of the sixteen taps of a two-dimensional estimate, by tap
# number, with their weights in 256ths.
ROTATED_TAPS = [(-3, 0), (-2, -1), (-1, -2), (0, -3),
                (-2, 1), (-1, 0), (0, -1), (1, -2),
                (-1, 2), (0, 1), (1, 0), (2, -1),
                (0, 3), (1, 2), (2, 1), (3, 0)]
UPRIGHT_TAPS = [(-3, -3), (-3, -1), (-3, 1), (-3, 3),
                (-1, -3), (-1, -1), (-1, 1), (-1, 3),
                (1, -3), (1, -1), (1, 1), (1, 3),
                (3, -3), (3, -1), (3, 1), (3, 3)]
WEIGHTS_256 = [1, -9, -9, 1, -9, 81, 81, -9, -9, 81, 81, -9, 1, -9, -9, 1]
# One-dimensional taps at -3, -1, +1, +3, in 16ths.
LINE_OFFSETS = [-3, -1, 1, 3]
WEIGHTS_16 = [-1, 9, 9, -1]


def widen(sample):
    return sample * 16 + (sample >> 8)


def mosaic(samples):
    height, width = samples.shape
    image = np.zeros((height, width, 3), dtype=np.int64)
    for y in range(height):
        for x in range(width):
            if y % 2 == 0:
                channel = BLUE if x % 2 == 0 else GREEN
            else:
                channel = GREEN if x % 2 == 0 else RED
            image[y, x, channel] = widen(int(samples[y, x]))
    return image


def settle(total, denominator):
    """The result rule: the quotient rounded toward zero, into 0..65535."""
    if total < 0:
        return 0
    return min(total // denominator, 65535)


def demosaic(image):
    height, width, _ = image.shape

    def tap(x, y, dx, dy, channel):
        tx = min(max(x + dx, 0), width - 1)
        ty = min(max(y + dy, 0), height - 1)
        return int(image[ty, tx, channel])

    def two_d(x, y, taps, channel):
        total = sum(w * tap(x, y, dx, dy, channel) for (dx, dy), w in zip(taps, WEIGHTS_256))
        return settle(total, 256)

    def along_row(x, y, channel):
        total = sum(w * tap(x, y, d, 0, channel) for d, w in zip(LINE_OFFSETS, WEIGHTS_16))
        return settle(total, 16)

    def along_column(x, y, channel):
        total = sum(w * tap(x, y, 0, d, channel) for d, w in zip(LINE_OFFSETS, WEIGHTS_16))
        return settle(total, 16)

    for y in range(height):
        for x in range(width):
            centre = image[y, x].copy()
            if y % 2 == 0 and x % 2 == 0:
                centre[GREEN] = two_d(x, y, ROTATED_TAPS, GREEN)
                centre[RED] = two_d(x, y, UPRIGHT_TAPS, RED)
            elif y % 2 == 0:
                centre[BLUE] = along_row(x, y, BLUE)
                centre[RED] = along_column(x, y, RED)
            elif x % 2 == 0:
                centre[RED] = along_row(x, y, RED)
                centre[BLUE] = along_column(x, y, BLUE)
            else:
                centre[GREEN] = two_d(x, y, ROTATED_TAPS, GREEN)
                centre[BLUE] = two_d(x, y, UPRIGHT_TAPS, BLUE)
            image[y, x] = centre
    return image


def curve(values, table):
    """v times the gain interpolated in `table`, capped and truncated."""
    t = np.array(table, dtype=np.float64)
    n = len(table)
    v = np.asarray(values, dtype=np.float64)
    c = np.float64(1.0) / np.float64(65535.0)
    pos = (np.float64(n - 1) * v) * c
    i = np.clip(np.trunc(pos), 0, n - 1).astype(np.int64)
    f = np.maximum(pos - i, 0.0)
    upper = t[np.minimum(i + 1, n - 1)]
    interpolated = f * upper + (1.0 - f) * t[i]
    gain = np.where(i < n - 1, interpolated, t[i])
    r = np.minimum(v * gain, 65535.0)
    return np.trunc(r).astype(np.int64)


def blue_table(x_res, y_res):
    x = float(np.float32(x_res))
    y = float(np.float32(y_res))
    return GAIN_BLUE_WIDE if 1.0 + y < x else GAIN_BLUE


def develop(image, x_res, y_res):
    out = image.copy()
    out[:, :, RED] = curve(image[:, :, RED], GAIN_RED)
    out[:, :, GREEN] = curve(image[:, :, GREEN], GAIN_GREEN)
    out[:, :, BLUE] = curve(image[:, :, BLUE], blue_table(x_res, y_res))
    return out


def write_pixels(out, keyword, image):
    height, width, _ = image.shape
    for y in range(height):
        values = []
        for x in range(width):
            values += [image[y, x, BLUE], image[y, x, GREEN], image[y, x, RED]]
        out.write(keyword + " " + " ".join(str(int(v)) for v in values) + "\n")


def write_case(out, name, seed, width, height, x_res, y_res):
    rng = np.random.default_rng(seed)
    samples = rng.integers(0, 4096, size=(height, width))
    demosaiced = demosaic(mosaic(samples))
    developed = develop(demosaiced, x_res, y_res)
    out.write(f"case {name} {width} {height} {x_res} {y_res}\n")
    for y in range(height):
        out.write("samples " + " ".join(str(int(v)) for v in samples[y]) + "\n")
    write_pixels(out, "demosaic", demosaiced)
    write_pixels(out, "developed", developed)


def write_curves(out):
    values = sorted(set(list(range(0, 65536, 251)) + [1, 1000, 4096, 14799, 14800, 21845, 32768,
                                                       43690, 57733, 58253, 65534, 65535]))
    tables = [GAIN_RED, GAIN_GREEN, GAIN_BLUE, GAIN_BLUE_WIDE]
    results = [curve(values, table) for table in tables]
    for k, v in enumerate(values):
        out.write("curve " + str(v) + " " + " ".join(str(int(r[k])) for r in results) + "\n")


def main():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "nef-raw-model.txt")
    with open(path, "w") as out:
        out.write("# Written by nef-raw-model.py; see there.\n")
        # Even sizes, the plain blue table.
        write_case(out, "random-16x12", 71, 16, 12, 300.0, 300.0)
        # An odd height and the wide blue table.
        write_case(out, "random-10x7", 72, 10, 7, 300.0, 150.0)
        # Four columns: every column lies near a border.
        write_case(out, "random-4x9", 73, 4, 9, 200.0, 200.0)
        write_curves(out)


if __name__ == "__main__":
    main()
