"""The Python package against lumora-cli: same bytes, same fields, same errors."""

import json

import numpy as np
import pytest

import lumora
from conftest import photo

METHODS = {
    "dct": dict(method="dct", strength=30, password="kunci"),
    "adaptive": dict(method="adaptive", watermark_password="satu", block_password="dua"),
}


def cli_options(options):
    args = []
    for key, value in options.items():
        args += ["--" + key.replace("_", "-"), str(value)]
    return args


@pytest.mark.parametrize("host, method, out", [
    ("colour", "dct", "marked.png"),
    ("colour", "adaptive", "marked.bmp"),
    ("alpha", "adaptive", "marked.png"),
    ("grey", "dct", "marked.bmp"),
])
def test_embed_gives_the_bytes_of_the_command_line(images, run_cli, tmp_path, host, method, out):
    options = METHODS[method]
    run_cli("embed", "--host", images[host], "--out", tmp_path / ("cli-" + out), "--text", "halo dunia",
            "--block", 8, *cli_options(options))
    pixels, kind = lumora.read_image(images[host])
    marked, report = lumora.embed(pixels, "halo dunia", **options)
    lumora.write_image(tmp_path / ("py-" + out), marked)
    assert (tmp_path / ("py-" + out)).read_bytes() == (tmp_path / ("cli-" + out)).read_bytes()
    assert report.payload_bits == 80 and report.method == method and report.alpha == (kind.alpha is not None)
    # The host array is left as it was.
    assert np.array_equal(pixels, lumora.read_image(images[host])[0])


def test_arrays_made_in_memory_and_files_by_path_give_the_same_bytes(images, run_cli, tmp_path):
    payload = tmp_path / "pesan.txt"
    payload.write_text("rahasia")
    run_cli("embed", "--host", images["colour"], "--out", tmp_path / "cli.png", "--watermark", payload,
            *cli_options(METHODS["dct"]))
    # A fresh copy and an RGB-reversed view reversed back: both go through the copying path.
    fresh = photo(96, 128)
    marked, _ = lumora.embed(fresh[..., ::-1][..., ::-1], watermark=payload, **METHODS["dct"])
    lumora.write_image(tmp_path / "copy.png", marked)
    marked_by_path, _ = lumora.embed(images["colour"], watermark=payload, **METHODS["dct"])
    lumora.write_image(tmp_path / "path.png", marked_by_path)
    assert (tmp_path / "copy.png").read_bytes() == (tmp_path / "cli.png").read_bytes()
    assert (tmp_path / "path.png").read_bytes() == (tmp_path / "cli.png").read_bytes()


def test_read_image_views_the_decoded_image(images):
    pixels, kind = lumora.read_image(images["grey"])
    assert pixels.shape == (96, 128) and pixels.dtype == np.uint8 and kind.bits_per_pixel == 8
    assert kind.format == "BMP" and kind.palette.shape == (256, 4) and kind.alpha is None
    assert isinstance(pixels.base, lumora._core.Image) and pixels.flags.writeable
    colour, kind = lumora.read_image(images["alpha"])
    assert colour.shape == (96, 128, 3) and kind.alpha.shape == (96, 128) and kind.alpha[0, 0] == 0
    assert np.array_equal(colour, photo(96, 128))


@pytest.mark.parametrize("command", ["extract", "verify"])
def test_decoding_gives_the_fields_of_the_command_line(images, run_cli, tmp_path, command):
    options = METHODS["adaptive"]
    marked_path = tmp_path / "marked.png"
    lumora.write_image(marked_path, lumora.embed(images["colour"], "halo dunia ini", **options)[0])
    out = ["--out", tmp_path / "cli.txt"] if command == "extract" else []
    cli = run_cli(command, "--json", "--marked", marked_path, "--source", images["colour"], "--text", "halo dunia ini",
                  *out, *cli_options(options))
    expected = json.loads(cli.stdout)
    extra = {"out": tmp_path / "py.txt"} if command == "extract" else {}
    result = getattr(lumora, command)(marked_path, images["colour"], "halo dunia ini", **options, **extra)
    if command == "extract":
        assert (tmp_path / "py.txt").read_text() == (tmp_path / "cli.txt").read_text() == "halo dunia ini"
        expected.pop("output"), result.pop("output")
    assert dict(result) == expected
    assert result.detected and result.exit_code == 0 and result.bit_error_percent == 0


def test_verify_of_an_unmarked_image_says_not_detected(images):
    result = lumora.verify(images["colour"], images["colour"], "halo dunia ini", **METHODS["adaptive"])
    assert not result.detected and result.exit_code == 3


def test_align_brings_a_shifted_copy_into_the_source_frame(images):
    source, _ = lumora.read_image(images["colour"])
    shifted = np.ascontiguousarray(source[4:, 6:])
    aligned, report = lumora.align(shifted, source)
    assert aligned.shape == source.shape
    assert "verdict" in report


def test_robustness_gives_the_lab_rows(images):
    report = lumora.robustness(images["colour"], "halo", **METHODS["dct"], attacks={"jpeg": [90, 50]}, threads=1)
    attacked = [row for row in report.rows if row["attack"] == "jpeg"]
    assert len(attacked) == 2 and all("bits" in row for row in attacked)


def write_bytes(path, data):
    path.write_bytes(data)
    return path


@pytest.mark.parametrize("name, call, error, kind, words", [
    ("missing file", lambda d: lumora.read_image(d / "tidak-ada.png"), lumora.LoadError, "load", "tidak-ada.png"),
    ("not an image", lambda d: lumora.read_image(write_bytes(d / "x.png", b"bukan citra")), lumora.LoadError,
     "load", "x.png"),
    ("payload too large", lambda d: lumora.embed(photo(16, 16), "x" * 64, **METHODS["dct"]), lumora.Refusal,
     "payload_too_large", "terlalu besar"),
    ("empty payload", lambda d: lumora.embed(photo(64, 64), "", **METHODS["dct"]), lumora.Refusal,
     "empty_payload", "watermark"),
    ("two payloads", lambda d: lumora.embed(photo(64, 64), "a", watermark=d / "w.txt", **METHODS["dct"]),
     lumora.UsageError, "usage", "--watermark"),
    ("bad block", lambda d: lumora.embed(photo(64, 64), "a", block=5, **METHODS["dct"]), lumora.UsageError,
     "usage", "--block"),
    ("float pixels", lambda d: lumora.embed(np.zeros((64, 64, 3)), "a", **METHODS["dct"]), lumora.RangeError,
     "range", "uint8"),
    ("four channels", lambda d: lumora.write_image(d / "a.png", np.zeros((4, 4, 4), np.uint8)), lumora.RangeError,
     "range", "24 bit"),
    ("output exists", lambda d: [lumora.write_image(d / "a.png", photo(8, 8)) for _ in range(2)], lumora.IoError,
     "io", "sudah ada"),
    ("unknown output kind", lambda d: lumora.write_image(d / "a.gif", photo(8, 8)), lumora.UsageError, "usage",
     ".bmp atau .png"),
])
def test_errors_are_raised_with_their_message_and_kind(tmp_path, name, call, error, kind, words):
    with pytest.raises(error) as raised:
        call(tmp_path)
    assert isinstance(raised.value, lumora.Error)
    assert raised.value.kind == kind and words in str(raised.value), name


def test_help_documents_every_argument_of_embed():
    import inspect
    doc = lumora.embed.__doc__
    for name in inspect.signature(lumora.embed).parameters:
        assert f"{name}:" in doc or f"{name}," in doc, name
