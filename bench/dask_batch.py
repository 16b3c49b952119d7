#!/usr/bin/env python3
"""The same embedding manifest through lumora-cli batch and through Dask.

Makes --count photograph-like --width x --height 24-bit hosts and an embed
manifest over them, then in each round times `lumora-cli batch --jobs 2`
and, on a local cluster of a scheduler and two single-threaded workers
started beforehand, `lumora.distributed.run_manifest` (the cluster's start is
not counted: a cluster is operated, not started per run). Prints the median
wall times and their ratio; the target is Dask within 1.25x of the batch.
Without a batch command in lumora-cli, only the Dask time is shown.

    cmake --build build --target lumora-cli lumora_python
    bench/dask_batch.py [--build build] [--count 200] [--rounds 3]
"""
import argparse
import json
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np


def photo(height, width, seed):
    rng = np.random.default_rng(seed)
    y, x = np.mgrid[0:height, 0:width]
    base = np.stack([(x * 255) // (width - 1), (y * 255) // (height - 1), ((x + y) * 127) // (width + height)], -1)
    return np.clip(base + rng.integers(-12, 13, size=(height, width, 3)), 0, 255).astype(np.uint8)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_cluster(folder, env):
    port = free_port()
    address = f"tcp://127.0.0.1:{port}"
    log = open(os.path.join(folder, "dask.log"), "w")
    started = [subprocess.Popen([sys.executable, "-m", "dask", "scheduler", "--host", "127.0.0.1", "--port",
                                 str(port), "--no-dashboard"], env=env, stdout=log, stderr=log)]
    time.sleep(2)
    for _ in range(2):
        started.append(subprocess.Popen([sys.executable, "-m", "dask", "worker", address, "--host", "127.0.0.1",
                                         "--nthreads", "1", "--no-nanny", "--no-dashboard", "--memory-limit", "0"],
                                        env=env, stdout=log, stderr=log))
    return address, started


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--count", type=int, default=200)
    parser.add_argument("--width", type=int, default=1920)
    parser.add_argument("--height", type=int, default=1080)
    parser.add_argument("--rounds", type=int, default=3)
    options = parser.parse_args()
    package = os.path.abspath(os.path.join(options.build, "python", "package"))
    sys.path.insert(0, package)
    import lumora
    from lumora import distributed
    from distributed import Client
    cli = os.path.abspath(os.path.join(options.build, "cli", "lumora-cli"))
    has_batch = b"Perintah tidak dikenal: batch" not in subprocess.run([cli, "batch"], capture_output=True).stderr
    env = dict(os.environ, PYTHONPATH=package)
    with tempfile.TemporaryDirectory(dir=os.environ.get("LUMORA_BENCH_DIR")) as folder:
        hosts = os.path.join(folder, "hosts")
        os.mkdir(hosts)
        for i in range(options.count):
            lumora.write_image(os.path.join(hosts, f"h{i}.bmp"), photo(options.height, options.width, i))

        def manifest(out):
            path = os.path.join(folder, f"{os.path.basename(out)}.jsonl")
            with open(path, "w") as f:
                for i in range(options.count):
                    f.write(json.dumps({"id": f"j{i}", "op": "embed", "method": "dct", "strength": 30,
                                        "host": os.path.join(hosts, f"h{i}.bmp"), "text": f"foto {i}",
                                        "out": os.path.join(out, f"m{i}.bmp")}) + "\n")
            return path

        address, started = start_cluster(folder, env)
        try:
            client = Client(address)
            client.wait_for_workers(2)
            # An operated cluster has its workers' imports done already.
            client.run(lambda: __import__("lumora.jobs") is not None)
            times = {"batch": [], "dask": []}
            for round_ in range(options.rounds):
                for way in ("batch", "dask") if has_batch else ("dask",):
                    out = os.path.join(folder, f"{way}{round_}")
                    os.mkdir(out)
                    path = manifest(out)
                    results = os.path.join(folder, f"{way}{round_}.results")
                    start = time.perf_counter()
                    if way == "batch":
                        subprocess.run([cli, "batch", "--manifest", path, "--results", results, "--jobs", "2"],
                                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                    else:
                        distributed.run_manifest(path, results, client=client)
                    times[way].append(time.perf_counter() - start)
                    shutil.rmtree(out)
            client.close()
        finally:
            for process in started:
                process.terminate()
            for process in started:
                process.wait()
    dask_time = statistics.median(times["dask"])
    line = f"{options.count} jobs {options.width}x{options.height}: dask {dask_time:.2f} s"
    if has_batch:
        batch_time = statistics.median(times["batch"])
        line += f", batch --jobs 2 {batch_time:.2f} s, dask/batch {dask_time / batch_time:.3f}"
    print(line)


if __name__ == "__main__":
    main()
