"""Manifest jobs as the cluster runs them: bad lines fail alone, a rerun changes nothing."""

import json
import os

import pytest

from lumora import jobs


def write_manifest(path, rows):
    path.write_text("".join((row if isinstance(row, str) else json.dumps(row)) + "\n" for row in rows))
    return path


@pytest.fixture
def embed_job(images, tmp_path):
    def job(job_id, **extra):
        row = {"id": job_id, "op": "embed", "method": "dct", "host": str(images["colour"]),
               "out": str(tmp_path / f"{job_id}.png"), "text": "halo", "strength": 30}
        row.update(extra)
        return row
    return job


def test_each_bad_job_fails_alone_with_its_reason(tmp_path, embed_job, monkeypatch):
    monkeypatch.delenv("LUMORA_TIDAK_ADA", raising=False)
    (tmp_path / "ada.png").write_bytes(b"sudah ada")
    manifest = write_manifest(tmp_path / "m.jsonl", [
        embed_job("baik"),
        "{ini bukan json",
        embed_job("hilang", host=str(tmp_path / "hilang.png")),
        embed_job("baik", out=str(tmp_path / "lain.png")),
        embed_job("ada"),
        embed_job("sandi", password="@env:LUMORA_TIDAK_ADA"),
    ])
    results = [jobs.run_job(job) for job in jobs.read_manifest(manifest)]
    assert [r["status"] for r in results] == ["ok"] + ["error"] * 5
    reasons = [r["error"] for r in results[1:]]
    for reason, words in zip(reasons, ["Baris 2", "hilang.png", "sudah dipakai baris 1", "sudah ada",
                                       "LUMORA_TIDAK_ADA"]):
        assert words in reason
    assert "@env" not in json.dumps(results) and results[0]["out"] == str(tmp_path / "baik.png")


def test_csv_manifest_reads_like_json_lines(tmp_path, embed_job):
    row = embed_job("satu")
    header = ",".join(row) + ",block_password"
    manifest = tmp_path / "m.csv"
    manifest.write_text(header + "\n" + ",".join(str(v) for v in row.values()) + ",\n" + "dua,embed\n")
    read = jobs.read_manifest(manifest)
    assert read[0].fault is None and jobs.command_args(read[0]).count("--block-password") == 0
    assert "kolom" in read[1].fault


def test_a_job_run_again_returns_its_first_result_and_one_output(tmp_path, embed_job):
    job = jobs.read_manifest(write_manifest(tmp_path / "m.jsonl", [embed_job("satu")]))[0]
    state = tmp_path / "state"
    state.mkdir()
    first = jobs.run_job_once(job, str(state))
    assert jobs.run_job_once(job, str(state)) == first
    # A run lost after placing its output but before keeping its result: the rerun takes the file as its own.
    os.remove(state / os.listdir(state)[0])
    (state / (jobs._record_name("satu") + ".claim")).write_text("satu")
    again = jobs.parse_result(jobs.run_job_once(job, str(state)))
    assert again["status"] == "ok" and again["out"] == str(tmp_path / "satu.png")
    assert [name for name in os.listdir(tmp_path) if "satu" in name or name.startswith(".")] == ["satu.png"]
