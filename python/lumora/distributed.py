"""A manifest run on a Dask cluster, with the results of ``lumora-cli batch``.

    python3 -m lumora.distributed --scheduler tcp://HOST:8786 MANIFEST RESULTS

or ``run_manifest(MANIFEST, RESULTS, scheduler="tcp://HOST:8786")``. Each job
is one task. The workers read and write the images by path on storage they
share with this process (no pixels pass through the scheduler); each task
returns only its result line. A task retried after a lost worker leaves no
half-written file and no second copy (``lumora.jobs.run_job_once``). The
results are written in the manifest's order, one line per job, each the
line ``lumora-cli batch`` writes for it (the batch runs the same job runner).
"""

import argparse
import os
import shutil
import sys

from . import jobs
from .errors import IoError, UsageError


def _task(job, state_dir):
    # Runs on a worker: the job travels as plain data, the pixels by path.
    return jobs.run_job_once(job, state_dir)


def _shard(all_jobs, shard):
    if shard is None:
        return all_jobs
    index, count = shard
    return all_jobs[index::count]


def parse_shard(text):
    """'I/N' -> (I, N) with 0 <= I < N."""
    try:
        index, count = (int(part) for part in text.split("/"))
    except ValueError:
        index, count = -1, 0
    if not 0 <= index < count:
        raise UsageError("Nilai --shard harus I/N dengan 0 <= I < N")
    return index, count


def run_manifest(manifest, results, scheduler=None, client=None, shard=None, retries=2):
    """Runs every job of `manifest` on the cluster and writes `results` (JSON Lines).

    manifest: path of the CSV or JSON Lines manifest.
    results: path of the results file to write; never over an existing file.
    scheduler: address of the Dask scheduler ("tcp://HOST:8786"), or
    client: a ``distributed.Client`` already connected (one of the two).
    shard: (I, N): only every N-th job starting at I.
    retries: how often a task that raised is tried again.

    Returns ``{"done": jobs that succeeded, "failed": jobs that failed}``.
    Raises ``IoError`` when the results file exists, ``LoadError``-like
    ``OSError`` when the manifest cannot be read.
    """
    from distributed import Client

    if os.path.lexists(results):
        raise IoError(f"Berkas hasil {results} sudah ada dan tidak ditimpa")
    selected = _shard(jobs.read_manifest(manifest), shard)
    state_dir = os.path.abspath(results) + ".parts"
    os.makedirs(state_dir, exist_ok=True)
    own_client = client is None
    if own_client:
        client = Client(scheduler)
    try:
        futures = [
            client.submit(_task, job, state_dir, key=f"lumora-job-{job['line']}",
                          retries=retries, pure=False)
            for job in selected
        ]
        lines = client.gather(futures)
    finally:
        if own_client:
            client.close()
    jobs._write_atomically(results, "".join(line + "\n" for line in lines))
    shutil.rmtree(state_dir, ignore_errors=True)
    failed = sum(1 for line in lines if jobs.parse_result(line)["status"] != "ok")
    return {"done": len(lines) - failed, "failed": failed}


def main(argv=None):
    parser = argparse.ArgumentParser(
        prog="python3 -m lumora.distributed",
        description="Menjalankan manifest lumora di klaster Dask; hasilnya sama dengan lumora-cli batch.")
    parser.add_argument("--scheduler", required=True, help="alamat penjadwal Dask, mis. tcp://HOST:8786")
    parser.add_argument("--shard", help="I/N: hanya pekerjaan ke-I dari tiap N")
    parser.add_argument("manifest", help="manifest CSV atau JSON Lines")
    parser.add_argument("results", help="berkas hasil JSON Lines yang ditulis")
    options = parser.parse_args(argv)
    try:
        shard = parse_shard(options.shard) if options.shard else None
        summary = run_manifest(options.manifest, options.results, scheduler=options.scheduler, shard=shard)
    except (UsageError, IoError, OSError) as e:
        print(f"lumora.distributed: {e}", file=sys.stderr)
        return 2 if isinstance(e, UsageError) else 1
    print(f"Selesai: {summary['done']} berhasil, {summary['failed']} gagal", file=sys.stderr)
    return 1 if summary["failed"] else 0


if __name__ == "__main__":
    sys.exit(main())
