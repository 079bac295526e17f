#!/usr/bin/python3
"""Runs the image_core benchmark and Pillow on the same work and prints both
throughputs and their ratio.

Every resize case of image_core (named ..._WxH_to_WxH) is repeated with Pillow's
Image.resize on an RGB image of noise of the same size: BILINEAR when the
image grows, BOX when it shrinks (as the resampler interpolates or averages).
The BMP cases are repeated with Pillow opening and loading the same kind of
file from memory. Ratio = our throughput / Pillow's: above 1 we are faster.

Each case runs in rounds, ours (one image_core run of just that case, JSON
output) then Pillow's, so that a machine whose load drifts slows both alike;
the medians over the rounds are compared.

Usage: /usr/bin/python3 bench/compare_pillow.py [path/to/image_core] [--rounds N] [--repetitions N]
(Debian's python3-pil; the default program is build/host/bin/image_core.)
"""
import argparse
import io
import json
import os
import random
import re
import statistics
import subprocess
import sys
import time

from PIL import Image

CASE = re.compile(r"(\d+)x(\d+)_to_(\d+)x(\d+)")


def noise_image(mode, width, height):
    rng = random.Random(12345)
    bands = len(mode) if mode != "P" else 1
    image = Image.frombytes(mode, (width, height), rng.randbytes(width * height * bands))
    if mode == "P":
        image.putpalette([v for i in range(256) for v in (i, i, i)])
    return image


def time_call(call, repetitions):
    """Median seconds of one call, after one warm-up call."""
    call()
    times = []
    for _ in range(repetitions):
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def pillow_resize_call(name):
    w, h, nw, nh = map(int, CASE.search(name).groups())
    image = noise_image("RGB", w, h)
    resample = Image.Resampling.BOX if nw * nh < w * h else Image.Resampling.BILINEAR
    return lambda: image.resize((nw, nh), resample)


def pillow_bmp_call(name):
    w, h = map(int, re.search(r"(\d+)x(\d+)", name).groups())
    buffer = io.BytesIO()
    noise_image("RGB" if "bmp24" in name else "P", w, h).save(buffer, "BMP")
    data = buffer.getvalue()

    def decode():
        image = Image.open(io.BytesIO(data))
        image.load()

    return decode


def run_ours(program, name):
    """Seconds per iteration and items per iteration of one case."""
    result = subprocess.run(
        [program, "--benchmark_format=json", f"--benchmark_filter=^{re.escape(name)}$"],
        check=True, capture_output=True, text=True)
    entry = json.loads(result.stdout)["benchmarks"][0]
    seconds = entry["real_time"] / {"ms": 1e3, "us": 1e6, "ns": 1e9, "s": 1}[entry["time_unit"]]
    return seconds, entry["items_per_second"] * seconds


def list_cases(program):
    result = subprocess.run([program, "--benchmark_list_tests"], check=True, capture_output=True, text=True)
    return result.stdout.split()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("program", nargs="?", default=os.path.join(here, "..", "build", "host", "bin", "image_core"))
    parser.add_argument("--rounds", type=int, default=5, help="alternating rounds per case")
    parser.add_argument("--repetitions", type=int, default=5, help="Pillow calls timed per round")
    args = parser.parse_args()

    print(f"{'case':46} {'ours ms':>9} {'Mpx/s':>8} {'Pillow ms':>10} {'Mpx/s':>8} {'ratio':>6}")
    slower = []
    for name in list_cases(args.program):
        pillow = pillow_resize_call(name) if name.startswith("resize/") else pillow_bmp_call(name)
        ours, theirs = [], []
        for _ in range(args.rounds):
            seconds, pixels = run_ours(args.program, name)
            ours.append(seconds)
            theirs.append(time_call(pillow, args.repetitions))
        our_seconds, pil_seconds = statistics.median(ours), statistics.median(theirs)
        ratio = pil_seconds / our_seconds
        if ratio < 1 and name.startswith("resize/"):
            slower.append(name)
        print(f"{name:46} {our_seconds * 1e3:9.2f} {pixels / our_seconds / 1e6:8.1f} "
              f"{pil_seconds * 1e3:10.2f} {pixels / pil_seconds / 1e6:8.1f} {ratio:6.2f}", flush=True)
    print("resampler at least as fast as Pillow on every case" if not slower
          else "slower than Pillow: " + ", ".join(slower))
    return 0


if __name__ == "__main__":
    sys.exit(main())
