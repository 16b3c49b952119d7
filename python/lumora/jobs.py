"""Manifest jobs, one at a time, through the batch's own job runner.

A manifest is what ``lumora-cli batch`` reads (CSV with a header or JSON
Lines; see ``lumora-cli --help``). ``read_manifest`` and ``run_job`` call the
batch's own reader and runner, so a job's result line here is the line the
batch writes for it.

``run_job_once`` makes a job safe to run again after a lost worker: its output
is written in a hidden folder of the job's beside the real name and linked
into place only when complete, and its result line is kept under its id, so a
second run returns the first run's line instead of a duplicate or a refusal.
"""

import json
import os
import shutil
import uuid

from . import _core
from .results import _inf

# The options that name a job's output file, by operation.
OUTPUT_CELLS = {"embed": "out", "extract": "out"}


def read_manifest(path):
    """The jobs of a manifest, in order, as plain dicts (line, id, op, cells, error).

    A line that is not a job keeps its reason in ``error``, as does a job
    whose id an earlier line already used. Raises ``IoError`` for a manifest
    that cannot be read, ``Error`` for a CSV header without id or op.
    """
    jobs = _core.read_manifest(os.fspath(path))
    first_line = {}
    for job in jobs:
        if not job["id"]:
            continue
        earlier = first_line.setdefault(job["id"], job["line"])
        if earlier != job["line"] and not job["error"]:
            job["error"] = f"Baris {job['line']} manifest: id {job['id']} sudah dipakai pada baris {earlier}"
    return jobs


def helper_folder():
    """Where lumora-align is: $LUMORA_BIN_DIR, else beside the lumora-cli on the PATH."""
    if os.environ.get("LUMORA_BIN_DIR"):
        return os.environ["LUMORA_BIN_DIR"]
    found = shutil.which("lumora-align") or shutil.which("lumora-cli")
    return os.path.dirname(found) if found else ""


def run_job(job, out=None):
    """Runs one job and returns its result line (no newline); `out` replaces the job's output name."""
    if out is not None:
        job = dict(job, cells=dict(job["cells"], **{OUTPUT_CELLS[job["op"]]: out}))
    return _core.run_job(job, helper_folder())


def parse_result(line):
    """A result line as a dict, an infinite PSNR as float('inf')."""
    return {key: _inf(value) for key, value in json.loads(line).items()}


def _write_atomically(path, text):
    # Whole or absent for any reader, even when the writer is killed; the
    # records guard against lost workers, not lost machines, so no fsync.
    part = f"{path}.{uuid.uuid4().hex}.part"
    with open(part, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(part, path)


def _same_bytes(a, b):
    with open(a, "rb") as fa, open(b, "rb") as fb:
        while True:
            x, y = fa.read(1 << 20), fb.read(1 << 20)
            if x != y:
                return False
            if not x:
                return True


def _key(job_id):
    # Ids are free text; a file name made of them must be one safe name.
    return job_id.encode("utf-8").hex()


def _quoted(text):
    # A path as it stands inside a JSON string of the result line.
    return json.dumps(text, ensure_ascii=False)[1:-1]


def run_job_once(job, state_dir):
    """Runs a job at most once in effect, keeping its result line in `state_dir` (shared storage).

    A line already kept for the job's id is returned as it is. Otherwise the
    output is made in the job's hidden folder beside the real name and linked
    into place only complete (whatever a lost run left in that folder is
    removed first); when the real name already holds the same bytes from an
    earlier, lost run of this job, that file stands. Returns the result line.
    """
    cell = OUTPUT_CELLS.get(job["op"])
    out = job["cells"].get(cell, "") if cell and not job["error"] else ""
    if not job["id"] or job["error"]:
        return run_job(job)
    record = os.path.join(state_dir, _key(job["id"]) + ".json")
    claim = record + ".claim"
    if os.path.exists(record):
        with open(record, encoding="utf-8") as f:
            return f.read()
    if not out or (os.path.lexists(out) and not os.path.exists(claim)):
        # Nothing to place, or a name taken before this job ever ran: the
        # runner answers, as it does in a batch.
        line = run_job(job)
    else:
        # The claim says the name was free when this job first ran.
        _write_atomically(claim, job["id"])
        folder, name = os.path.split(out)
        staging = os.path.join(folder, ".lumora-" + _key(job["id"]))
        shutil.rmtree(staging, ignore_errors=True)
        os.mkdir(staging)
        staged = os.path.join(staging, name)
        try:
            line = run_job(job, out=staged).replace(_quoted(staged), _quoted(out))
            if parse_result(line)["status"] == "ok":
                try:
                    os.link(staged, out)
                except FileExistsError:
                    if not _same_bytes(staged, out):
                        line = run_job(job)  # the runner's own refusal of a taken name
        finally:
            shutil.rmtree(staging, ignore_errors=True)
    _write_atomically(record, line)
    if os.path.exists(claim):
        os.unlink(claim)
    return line
