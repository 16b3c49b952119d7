#!/usr/bin/env python3
"""lumora-cli batch: its rate on several workers, and its memory against the
length of the manifest.

speed: embeds JOBS photograph-like WIDTHxHEIGHT 24-bit BMP hosts (PHOTOS
distinct ones, used in turn; each job its own PNG output) with `batch --jobs
1` and `batch --jobs N`, alternating over the rounds, and prints each run's
wall time, processor time and peak memory and the median rate ratio (target:
at least 1.8 on 2 cores). With --single, also a loop of single `lumora-cli
embed` commands, what a shell script does. On a shared machine the wall
times carry the neighbours' load; the processor time shows whether the work
itself grew.

memory: runs a manifest of SHORT jobs and one of LONG jobs on small hosts
(so that the manifest's bookkeeping, not the images, would show) and prints
both peak memories (target: the long one no higher than the short one).

    cmake --build build --target lumora-cli make_photo
    bench/batch_run.py speed [--jobs 200] [--size 1920x1080] [--workers 2] [--rounds 3] [--single]
    bench/batch_run.py memory [--short 100] [--long 10000] [--size 256x256]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

EMBED = {"method": "dct", "strength": "8", "password": "rahasia", "text": "hak cipta foto 2026"}


def run(argv, cwd):
    """Runs argv and returns (wall seconds, processor seconds, peak resident KiB)."""
    start = time.perf_counter()
    child = subprocess.Popen(argv, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(child.pid, 0)
    seconds = time.perf_counter() - start
    errors = child.stderr.read().decode(errors="replace")
    child.stderr.close()
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.exit(f"{' '.join(argv)} failed ({code}): {errors}")
    return seconds, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def make_photos(build, folder, size, count):
    names = []
    for i in range(count):
        name = f"foto{i}.bmp"
        subprocess.run([f"{build}/bench/make_photo", os.path.join(folder, name), "24", size, str(i + 1)], check=True)
        names.append(name)
    return names


def write_manifest(path, hosts, count, out_dir):
    columns = ["id", "op", "host", "out"] + list(EMBED)
    with open(path, "w") as manifest:
        manifest.write(",".join(columns) + "\n")
        for j in range(count):
            cells = [f"job{j:05d}", "embed", hosts[j % len(hosts)], f"{out_dir}/hasil{j:05d}.png"] + list(EMBED.values())
            manifest.write(",".join(cells) + "\n")


def fresh(folder, *names):
    for name in names:
        path = os.path.join(folder, name)
        if os.path.isdir(path):
            shutil.rmtree(path)
        elif os.path.exists(path):
            os.remove(path)
    os.mkdir(os.path.join(folder, "hasil"))


def speed(args, cli, folder):
    hosts = make_photos(args.build, folder, args.size, args.photos)
    write_manifest(os.path.join(folder, "jobs.csv"), hosts, args.jobs, "hasil")
    runs = {"1 worker": [], f"{args.workers} workers": []}
    if args.single:
        runs["single commands"] = []
    for round_ in range(args.rounds):
        for label in runs:
            fresh(folder, "hasil", "hasil.jsonl")
            if label == "single commands":
                wall = cpu = 0.0
                peak = 0
                start = time.perf_counter()
                for j in range(args.jobs):
                    argv = [cli, "embed", "--host", hosts[j % len(hosts)], "--out", f"hasil/hasil{j:05d}.png"]
                    for key, value in EMBED.items():
                        argv += [f"--{key}", value]
                    _, c, p = run(argv, folder)
                    cpu += c
                    peak = max(peak, p)
                wall = time.perf_counter() - start
            else:
                workers = "1" if label == "1 worker" else str(args.workers)
                wall, cpu, peak = run([cli, "batch", "--manifest", "jobs.csv", "--results", "hasil.jsonl",
                                       "--jobs", workers], folder)
            runs[label].append((wall, cpu, peak))
            print(f"round {round_ + 1} {label:16s} {wall:8.2f} s wall  {cpu:8.2f} s cpu  "
                  f"{args.jobs / wall:6.2f} jobs/s  {peak / 1024:7.1f} MiB", flush=True)
    one = [r[0] for r in runs["1 worker"]]
    many = [r[0] for r in runs[f"{args.workers} workers"]]
    ratios = [a / b for a, b in zip(one, many)]
    print(f"rate of {args.workers} workers / 1 worker: median {statistics.median(ratios):.2f} "
          f"(rounds: {', '.join(f'{r:.2f}' for r in ratios)})")
    if args.single:
        single = [r[0] for r in runs["single commands"]]
        ratios = [a / b for a, b in zip(single, many)]
        print(f"rate of {args.workers} workers / single commands: median {statistics.median(ratios):.2f}")


def memory(args, cli, folder):
    hosts = make_photos(args.build, folder, args.size, 2)
    peaks = {}
    for count in (args.short, args.long):
        write_manifest(os.path.join(folder, "jobs.csv"), hosts, count, "hasil")
        fresh(folder, "hasil", "hasil.jsonl")
        wall, cpu, peak = run([cli, "batch", "--manifest", "jobs.csv", "--results", "hasil.jsonl",
                               "--jobs", str(args.workers)], folder)
        peaks[count] = peak
        print(f"{count:6d} jobs: {wall:8.2f} s wall  {cpu:8.2f} s cpu  peak {peak / 1024:7.2f} MiB", flush=True)
    print(f"peak of {args.long} jobs / {args.short} jobs: {peaks[args.long] / peaks[args.short]:.3f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("mode", choices=["speed", "memory"])
    parser.add_argument("--build", default="build")
    parser.add_argument("--cli", help="lumora-cli to run (default: BUILD/cli/lumora-cli)")
    parser.add_argument("--jobs", type=int, default=200)
    parser.add_argument("--photos", type=int, default=10)
    parser.add_argument("--size", help="WIDTHxHEIGHT of the hosts (speed 1920x1080, memory 256x256)")
    parser.add_argument("--workers", type=int, default=2)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--single", action="store_true")
    parser.add_argument("--short", type=int, default=100)
    parser.add_argument("--long", type=int, default=10000)
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    cli = os.path.abspath(args.cli or f"{args.build}/cli/lumora-cli")
    args.size = args.size or ("1920x1080" if args.mode == "speed" else "256x256")
    folder = tempfile.mkdtemp(prefix="lumora-batch-bench-")
    try:
        (speed if args.mode == "speed" else memory)(args, cli, folder)
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
