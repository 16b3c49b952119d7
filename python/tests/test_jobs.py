"""Manifest jobs as the cluster runs them: the batch's lines, and a rerun that changes nothing."""

import json
import os
import re

import pytest

from lumora import jobs


def write_manifest(path, rows):
    path.write_text("".join((row if isinstance(row, str) else json.dumps(row)) + "\n" for row in rows))
    return path


def without_time(line):
    return re.sub(r'"elapsed_ms": \d+', '"elapsed_ms": 0', line)


@pytest.fixture
def embed_row(images, tmp_path):
    def row(job_id, **extra):
        fields = {"id": job_id, "op": "embed", "method": "dct", "host": str(images["colour"]),
                  "out": str(tmp_path / "out" / f"{job_id}.png"), "text": "halo", "strength": 30}
        fields.update(extra)
        return fields
    (tmp_path / "out").mkdir()
    return row


def test_job_lines_are_the_lines_of_the_batch(tmp_path, embed_row, run_cli):
    rows = [embed_row("baik"), "{ini bukan json", embed_row("hilang", host=str(tmp_path / "hilang.png")),
            embed_row("baik", out=str(tmp_path / "out" / "lain.png"))]
    manifest = write_manifest(tmp_path / "m.jsonl", rows)
    run_cli("batch", "--manifest", manifest, "--results", tmp_path / "batch.jsonl", "--jobs", 1, check=False)
    batch = (tmp_path / "batch.jsonl").read_text().splitlines()
    for name in os.listdir(tmp_path / "out"):
        os.remove(tmp_path / "out" / name)
    ours = [jobs.run_job(job) for job in jobs.read_manifest(manifest)]
    assert [without_time(line) for line in ours] == [without_time(line) for line in batch]
    assert [jobs.parse_result(line)["status"] for line in ours] == ["ok", "error", "error", "error"]
    assert "sudah dipakai pada baris 1" in jobs.parse_result(ours[3])["error"]


def test_a_job_run_again_returns_its_first_line_and_one_output(tmp_path, embed_row):
    job = jobs.read_manifest(write_manifest(tmp_path / "m.jsonl", [embed_row("satu")]))[0]
    state = tmp_path / "state"
    state.mkdir()
    first = jobs.run_job_once(job, str(state))
    assert jobs.run_job_once(job, str(state)) == first
    # A run lost after placing its output but before keeping its line, leaving a
    # partial file in its folder: the rerun takes the output as its own and clears the rest.
    os.remove(state / os.listdir(state)[0])
    (state / (jobs._key("satu") + ".json.claim")).write_text("satu")
    (tmp_path / "out" / (".lumora-" + jobs._key("satu"))).mkdir()
    (tmp_path / "out" / (".lumora-" + jobs._key("satu")) / "setengah").write_bytes(b"BM")
    again = jobs.parse_result(jobs.run_job_once(job, str(state)))
    assert again["status"] == "ok" and again["out"] == str(tmp_path / "out" / "satu.png")
    assert without_time(json.dumps(again)) == without_time(json.dumps(jobs.parse_result(first)))
    assert os.listdir(tmp_path / "out") == ["satu.png"]
