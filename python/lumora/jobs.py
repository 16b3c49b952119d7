"""Manifest jobs, one at a time: what ``lumora-cli batch`` does for each line.

A manifest is CSV with a header or JSON Lines, one job a line, with the keys
``id``, ``op`` (embed, extract or verify) and that command's long options
without their dashes, inner dashes written ``_``. An empty value leaves the
option out; a password may be written ``@env:NAME``. A result line is the
command's ``--json`` fields with ``id`` and ``status`` ("ok" or "error") and,
for a failure, ``error``; it never holds a password.

``run_job_once`` makes a job safe to run again after a lost worker: its output
is written under a hidden name and linked into place only when complete, and
its result is kept under its id, so a second run returns the first run's
result instead of a duplicate or a refusal.
"""

import csv
import io
import json
import os
import shutil
import uuid

from . import _core
from .errors import Error
from .results import _inf

OPERATIONS = ("embed", "extract", "verify")
OPTION_KEYS = ("method", "host", "marked", "source", "watermark", "text", "out", "strength", "password",
               "watermark_password", "block_password", "block", "channel", "store", "repeat", "align",
               "error_map")
PASSWORD_KEYS = ("password", "watermark_password", "block_password")
OUTPUT_KEYS = {"embed": "out", "extract": "out"}


class Job(dict):
    """One manifest line: its keys as text. ``line`` is its line number; ``fault`` a reason it cannot run."""

    def __init__(self, fields, line, fault=None):
        super().__init__(fields)
        self.line = line
        self.fault = fault


def _text(value):
    if value is None:
        return ""
    if isinstance(value, bool):
        return "true" if value else "false"
    return str(value)


def _rows(text):
    """(line number, mapping or fault) for each job line of the manifest text."""
    lines = text.splitlines()
    first = next((line for line in lines if line.strip()), "")
    if first.lstrip().startswith("{"):
        for number, line in enumerate(lines, 1):
            if not line.strip():
                continue
            try:
                fields = json.loads(line)
            except ValueError as e:
                yield number, f"Baris {number} manifest bukan JSON yang sah: {e.msg}"
                continue
            if not isinstance(fields, dict):
                yield number, f"Baris {number} manifest bukan objek JSON"
                continue
            yield number, {key: _text(value) for key, value in fields.items()}
        return
    reader = csv.reader(io.StringIO(text))
    header = None
    for row in reader:
        if not any(cell.strip() for cell in row):
            continue
        if header is None:
            header = [cell.strip() for cell in row]
            continue
        number = reader.line_num
        if len(row) != len(header):
            yield number, f"Baris {number} manifest memiliki {len(row)} kolom, padahal kepalanya {len(header)}"
            continue
        yield number, dict(zip(header, row))


def _fault(fields, number, seen):
    unknown = [key for key in fields if key not in ("id", "op") + OPTION_KEYS]
    if unknown:
        return f"Baris {number} manifest: kolom tidak dikenal: {', '.join(unknown)}"
    if not fields.get("id"):
        return f"Baris {number} manifest tidak memiliki id"
    if fields["id"] in seen:
        return f"Baris {number} manifest: id {fields['id']} sudah dipakai baris {seen[fields['id']]}"
    if fields.get("op") not in OPERATIONS:
        return f"Baris {number} manifest: op harus embed, extract atau verify"
    return None


def read_manifest(path):
    """The jobs of a manifest file, in order; a malformed line is a Job with a fault."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    jobs = []
    seen = {}
    for number, fields in _rows(text):
        if isinstance(fields, str):
            jobs.append(Job({}, number, fields))
            continue
        fault = _fault(fields, number, seen)
        if fault is None:
            seen[fields["id"]] = number
        jobs.append(Job(fields, number, fault))
    return jobs


def _password(value, key):
    if not value.startswith("@env:"):
        return value
    name = value[len("@env:"):]
    if name not in os.environ:
        raise Error(f"Variabel lingkungan {name} untuk {key} tidak ada")
    return os.environ[name]


def command_args(job, out=None):
    """The command-line options of a job, passwords resolved; `out` replaces the job's own."""
    args = ["--json"]
    for key in OPTION_KEYS:
        value = job.get(key, "")
        if key == "out" and out is not None:
            value = out
        if value == "":
            continue
        if key in PASSWORD_KEYS:
            value = _password(value, key)
        args += ["--" + key.replace("_", "-"), value]
    return args


def _failed(job, message):
    return {"id": job.get("id") or None, "status": "error", "error": message}


def run_job(job, out=None):
    """Runs one job and returns its result as a dict (see the module's help)."""
    if job.fault:
        return _failed(job, job.fault)
    try:
        code, printed = _core.run_command(job["op"], command_args(job, out))
    except Error as e:
        return _failed(job, str(e))
    fields = json.loads(printed)
    if code == 1:
        # Nothing was read: the alignment was doubtful or failed.
        return _failed(job, fields.get("alignment", {}).get("message", "Ekstraksi gagal"))
    return {"id": job["id"], "status": "ok", **fields}


def result_line(result):
    """A result as one line of JSON Lines, as lumora-cli batch writes it."""
    return json.dumps(result, ensure_ascii=False)


def _write_atomically(path, text):
    part = f"{path}.{uuid.uuid4().hex}.part"
    with open(part, "w", encoding="utf-8") as f:
        f.write(text)
        f.flush()
        os.fsync(f.fileno())
    os.replace(part, path)


def _same_bytes(a, b):
    with open(a, "rb") as fa, open(b, "rb") as fb:
        while True:
            x, y = fa.read(1 << 20), fb.read(1 << 20)
            if x != y:
                return False
            if not x:
                return True


def _record_name(job_id):
    # Ids are free text; the record's name must be one safe file name.
    return job_id.encode("utf-8").hex() + ".json"


def run_job_once(job, state_dir):
    """Runs a job at most once in effect, keeping its result in `state_dir` (shared storage).

    A result already kept for the job's id is returned as it is. Otherwise
    the output goes to a hidden folder of the job's beside the real name and
    is linked into place only complete; when the real name already holds the same bytes from
    an earlier, lost run of this job, that file stands. Returns the result line.
    """
    if job.fault:
        return result_line(_failed(job, job.fault))
    record = os.path.join(state_dir, _record_name(job["id"]))
    claim = record + ".claim"
    if os.path.exists(record):
        with open(record, encoding="utf-8") as f:
            return f.read()
    out = job.get(OUTPUT_KEYS.get(job["op"], ""), "")
    if not out or (os.path.lexists(out) and not os.path.exists(claim)):
        # Nothing to place, or a name taken before this job ever ran: the
        # command itself answers, as it does outside a cluster.
        result = run_job(job)
    else:
        # The claim says the name was free when this job first ran.
        _write_atomically(claim, job["id"])
        folder, name = os.path.split(out)
        # The job's own hidden folder beside the output: whatever a run ended
        # mid-write left there (the codec's temporary file too) goes with it.
        staging = os.path.join(folder, ".lumora-" + _record_name(job["id"])[:-len(".json")])
        shutil.rmtree(staging, ignore_errors=True)
        os.mkdir(staging)
        staged = os.path.join(staging, name)
        try:
            result = run_job(job, out=staged)
            result = {key: value.replace(staged, out) if isinstance(value, str) else value
                      for key, value in result.items()}
            if result["status"] == "ok":
                try:
                    os.link(staged, out)
                except FileExistsError:
                    if not _same_bytes(staged, out):
                        result = _failed(job, f"Berkas keluaran {out} sudah ada dan tidak ditimpa")
        finally:
            shutil.rmtree(staging, ignore_errors=True)
    line = result_line(result)
    _write_atomically(record, line)
    if os.path.exists(claim):
        os.unlink(claim)
    return line


def parse_result(line):
    """A result line as a dict, an infinite PSNR as float('inf')."""
    return {key: _inf(value) for key, value in json.loads(line).items()}
