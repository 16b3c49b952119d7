"""A manifest on a real Dask cluster that loses a worker half-way.

Starts a scheduler and two single-threaded workers on 127.0.0.1, runs a
40-job manifest, ends one worker by its process id while jobs are running,
and checks that every job has exactly one result and one output, equal to
what lumora-cli batch gives for the same manifest.
"""

import json
import os
import re
import signal
import socket
import subprocess
import sys
import threading
import time

import pytest

import lumora
from lumora import distributed
from conftest import photo

JOBS = 40


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for_port(port, process, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if process.poll() is not None:
            raise AssertionError("penjadwal Dask berhenti sebelum siap")
        with socket.socket() as s:
            if s.connect_ex(("127.0.0.1", port)) == 0:
                return
        time.sleep(0.1)
    raise AssertionError("penjadwal Dask tidak siap")


@pytest.fixture
def cluster(tmp_path):
    """(address, [worker processes]); everything started is ended, whatever the test did."""
    started = []
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(p for p in sys.path if p))

    def start(*args):
        log = open(tmp_path / f"dask-{len(started)}.log", "w")
        process = subprocess.Popen([sys.executable, "-m", "dask", *args], env=env, stdout=log,
                                   stderr=subprocess.STDOUT, cwd=tmp_path)
        started.append(process)
        return process

    try:
        port = free_port()
        address = f"tcp://127.0.0.1:{port}"
        scheduler = start("scheduler", "--host", "127.0.0.1", "--port", str(port), "--no-dashboard")
        wait_for_port(port, scheduler)
        workers = [start("worker", address, "--host", "127.0.0.1", "--nthreads", "1", "--no-nanny",
                         "--no-dashboard", "--memory-limit", "0") for _ in range(2)]
        yield address, workers
    finally:
        for process in reversed(started):
            if process.poll() is None:
                process.terminate()
        for process in started:
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def make_manifest(tmp_path):
    hosts = tmp_path / "hosts"
    hosts.mkdir()
    # A few hosts, each marked with several texts: every job still has an output of its own.
    for seed in range(4):
        lumora.write_image(hosts / f"h{seed}.bmp", photo(320, 480, seed=seed))
    rows = []
    for i in range(JOBS // 2):
        host = hosts / f"h{i % 4}.bmp"
        rows.append({"id": f"e{i}", "op": "embed", "method": "dct", "host": str(host), "text": f"pesan {i}",
                     "strength": 30, "out": "{out}/" + f"m{i}.bmp"})
        rows.append({"id": f"v{i}", "op": "verify", "method": "dct", "marked": str(host), "source": str(host),
                     "text": f"pesan {i}"})
    return rows


def write_rows(path, rows, out):
    with open(path, "w") as f:
        for row in rows:
            f.write(json.dumps({k: v.format(out=out) if isinstance(v, str) else v for k, v in row.items()}) + "\n")


def by_id(lines, out):
    """Each result line by its job's id, with the output folder and the timing left out."""
    results = {}
    for line in lines:
        line = re.sub(r'"elapsed_ms": \d+', '"elapsed_ms": 0', line).replace(str(out), "OUT")
        results.setdefault(json.loads(line)["id"], []).append(line)
    return results


def test_manifest_survives_a_lost_worker(tmp_path, cluster, run_cli):
    address, workers = cluster
    rows = make_manifest(tmp_path)

    batch_out = tmp_path / "batch"
    batch_out.mkdir()
    write_rows(tmp_path / "batch.jsonl", rows, batch_out)
    run_cli("batch", "--manifest", tmp_path / "batch.jsonl", "--results", tmp_path / "batch-results.jsonl")

    cluster_out = tmp_path / "cluster"
    cluster_out.mkdir()
    manifest = tmp_path / "manifest.jsonl"
    write_rows(manifest, rows, cluster_out)
    results = tmp_path / "results.jsonl"
    state = str(results) + ".parts"
    outcome = {}
    run = threading.Thread(target=lambda: outcome.update(
        summary=distributed.run_manifest(str(manifest), str(results), scheduler=address)))
    run.start()
    # End a worker once some jobs are done and most are not.
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline and not (os.path.isdir(state) and len(os.listdir(state)) >= 4):
        time.sleep(0.01)
    done_at_kill = len(os.listdir(state))
    os.kill(workers[0].pid, signal.SIGKILL)
    run.join(timeout=120)
    assert not run.is_alive()
    assert done_at_kill < JOBS, "the worker was ended after the run"

    assert outcome["summary"] == {"done": JOBS, "failed": 0}
    ours = by_id(results.read_text().splitlines(), cluster_out)
    assert all(len(lines) == 1 for lines in ours.values()) and len(ours) == JOBS
    assert ours == by_id((tmp_path / "batch-results.jsonl").read_text().splitlines(), batch_out)
    assert sorted(os.listdir(cluster_out)) == sorted(os.listdir(batch_out))
    for name in os.listdir(batch_out):
        assert (cluster_out / name).read_bytes() == (batch_out / name).read_bytes(), name
    assert not os.path.exists(state)
