#!/usr/bin/env python3
"""lumora.embed on an in-memory array against the core's own time.

On a photograph-like 1920 x 1080 24-bit image, each round times the core
(embed_core_time: payload, embedding, PSNR, no Python) and then lumora.embed
on the same image twice: on a fresh NumPy array (copied once into the core)
and on the array read_image gave (read in place). Each side is the median of
--repeats runs; the line shows the medians over the rounds of the per-round
ratios Python / core. The target is at most 1.1.

    cmake --build build --target lumora_python embed_core_time
    PYTHONPATH=build/python/package bench/python_embed.py [--build build] [--rounds 7] [--repeats 9]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np


def photo(height, width, seed=1):
    rng = np.random.default_rng(seed)
    y, x = np.mgrid[0:height, 0:width]
    base = np.stack([(x * 255) // (width - 1), (y * 255) // (height - 1), ((x + y) * 127) // (width + height)], -1)
    return np.clip(base + rng.integers(-12, 13, size=(height, width, 3)), 0, 255).astype(np.uint8)


METHODS = {
    "dct": dict(method="dct", strength=30, password="kunci"),
    "adaptive": dict(method="adaptive", watermark_password="satu", block_password="dua"),
}


def python_median(host, options, repeats):
    import lumora
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        lumora.embed(host, "Lumora, foto 2026", **options)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--repeats", type=int, default=9)
    options = parser.parse_args()
    sys.path.insert(0, os.path.join(options.build, "python", "package"))
    import lumora
    core = os.path.join(options.build, "bench", "embed_core_time")
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "photo.bmp")
        fresh = photo(1080, 1920)
        lumora.write_image(path, fresh)
        read, _ = lumora.read_image(path)
        for method, settings in METHODS.items():
            ratios = {"fresh": [], "read": []}
            core_times = []
            for _ in range(options.rounds):
                core_time = float(subprocess.check_output([core, path, method, str(options.repeats)]))
                core_times.append(core_time)
                ratios["fresh"].append(python_median(fresh, settings, options.repeats) / core_time)
                ratios["read"].append(python_median(read, settings, options.repeats) / core_time)
            print(f"{method:9s} core {statistics.median(core_times) * 1000:7.1f} ms   "
                  f"python/core: fresh array {statistics.median(ratios['fresh']):.3f}, "
                  f"read_image array {statistics.median(ratios['read']):.3f}")


if __name__ == "__main__":
    main()
