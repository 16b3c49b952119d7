"""Lumora: hide a watermark in an image and recover it, from Python.

The functions run the same core steps as ``lumora-cli`` and give the same
bytes and the same fields as its ``--json``. Images are NumPy arrays (see
``lumora.images``): 8-bit images as ``(height, width)`` palette indices,
24-bit ones as ``(height, width, 3)`` blue, green, red. Failures raise the
exceptions of ``lumora.errors`` (all ``lumora.Error``) carrying the program's
Indonesian message. The work runs without holding the GIL, so threads run
in parallel.

Cluster runs of a manifest: ``lumora.distributed``.
"""

import os

from . import _core
from .errors import (ArithmeticError, ConversionError, Error, IncompleteExtraction, IoError,  # noqa: F401
                     LoadError, RangeError, Refusal, UsageError)
from .images import ImageKind, _image, capacity, read_image, write_image  # noqa: F401
from .results import Result, from_json

__all__ = [
    "read_image", "write_image", "capacity", "embed", "extract", "verify", "align", "robustness",
    "ImageKind", "Result", "Error", "LoadError", "IoError", "ConversionError", "ArithmeticError",
    "RangeError", "UsageError", "Refusal", "IncompleteExtraction",
]


def _options(**given):
    """Command-line options for the given values: None leaves an option out, True is a flag."""
    args = []
    for name, value in given.items():
        if value is None or value is False:
            continue
        args.append("--" + name.replace("_", "-"))
        if value is not True:
            args.append(os.fspath(value) if isinstance(value, os.PathLike) else str(value))
    return args


def _path(value, role):
    if isinstance(value, (str, os.PathLike)):
        return os.fspath(value)
    raise UsageError(f"{role} harus nama berkas citra")


def embed(host, payload=None, method=None, *, watermark=None, strength=None, password=None,
          watermark_password=None, block_password=None, block=8, channel="blue", store="saturate",
          palette=None, alpha=None):
    """Hides a payload in an image held in memory.

    host: the pixel array (as ``read_image`` gives, read in place) or the path
        of an image file.
    payload: the text to hide; give it or ``watermark``, not both.
    method: "dct" (block DCT) or "adaptive" (adaptive spatial).
    watermark: path of a payload file (a BMP/PNG logo or a text file) instead
        of ``payload``.
    strength: DCT strength, a whole number (dct only; required).
    password: block-selection password (dct only; optional).
    watermark_password: scrambles the payload bits (adaptive only; required).
    block_password: block selection and noise (adaptive only; required).
    block: block size, 4, 8 or 16.
    channel: "red", "green" or "blue", the channel marked in a 24-bit image.
    store: "saturate" or "wrap": what becomes of values beyond 0..255.
    palette, alpha: for an 8-bit array or a transparency made in memory
        (see ``write_image``).

    Returns ``(marked, report)``: the marked pixel array (carrying the host's
    palette and file information, for ``write_image``) and a ``Result`` with
    the fields of ``lumora-cli embed --json`` except host, out and format.
    Raises ``UsageError`` for a bad argument, ``Refusal`` for a payload that
    does not fit, ``LoadError`` for an unreadable payload file.
    """
    image = _image(host, palette, alpha)
    args = _options(method=method, text=payload, watermark=watermark, strength=strength, password=password,
                    watermark_password=watermark_password, block_password=block_password, block=block,
                    channel=channel, store=store)
    marked, report = _core.embed(image, args)
    return marked.pixels(), Result(report)


def _decode(command, marked, source, payload, method, **options):
    args = ["--json", "--marked", _path(marked, "Citra berwatermark"), "--source", _path(source, "Citra asal")]
    args += _options(method=method, text=payload, **options)
    code, printed = _core.run_command(command, args)
    return from_json(printed, code)


def extract(marked, source, payload=None, method=None, *, watermark=None, password=None,
            watermark_password=None, block_password=None, block=8, channel="blue", out=None,
            align="auto", error_map=None, false_alarm=None):
    """Recovers the payload from a marked image, as ``lumora-cli extract --json`` does.

    marked, source: paths of the marked (or suspect) image and of its
        original host.
    payload: the text that was hidden; give it or ``watermark``.
    method: "dct" or "adaptive".
    watermark: path of the payload file that was hidden, instead of ``payload``.
    password, watermark_password, block_password, block, channel: as for
        ``embed``.
    out: where to write the decoded payload file (never over an existing
        file); by default the next free numbered name in the current folder,
        for a payload file.
    align: "auto" (align a suspect that is not the marked image as it was
        written), "on" or "off".
    error_map: path of a PNG to draw the bit errors into.
    false_alarm: the false-alarm probability of the verdict, in (0, 1].

    Returns a ``Result`` with the fields of the command's JSON: bits,
    bit_error_percent, detected, false_alarm_probability, psnr, output,
    alignment, ... Raises as ``embed`` does, and ``Error`` when the image
    gives back fewer bits than the payload has.
    """
    return _decode("extract", marked, source, payload, method, watermark=watermark, password=password,
                   watermark_password=watermark_password, block_password=block_password, block=block,
                   channel=channel, out=out, align=align, error_map=error_map, false_alarm=false_alarm)


def verify(marked, source, payload=None, method=None, *, watermark=None, password=None,
           watermark_password=None, block_password=None, block=8, channel="blue", align="auto",
           error_map=None, false_alarm=None):
    """Says whether the watermark is in an image, as ``lumora-cli verify --json`` does.

    Takes the arguments of ``extract`` except ``out``; writes no payload.
    Returns a ``Result``: ``detected`` is the verdict, ``exit_code`` 0 when
    detected and 3 when not.
    """
    return _decode("verify", marked, source, payload, method, watermark=watermark, password=password,
                   watermark_password=watermark_password, block_password=block_password, block=block,
                   channel=channel, align=align, error_map=error_map, false_alarm=false_alarm)


def align(suspect, source):
    """Brings a suspect copy (scaled, rotated, cropped, re-toned) into its source's frame.

    suspect, source: pixel arrays or paths of image files.
    Returns ``(aligned, report)``: the suspect resampled to the source's
    size, kind and palette, and a ``Result`` with the fields of the
    alignment in ``lumora-cli extract --json`` (verdict, message, ...). Only a
    confident alignment may be decoded from.
    """
    aligned, report = _core.align(_image(suspect), _image(source))
    return aligned.pixels(), from_json(report)


def robustness(host, payload=None, method=None, *, watermark=None, strength=None, password=None,
               watermark_password=None, block_password=None, block=8, channel="blue", preset=None,
               attacks=None, threshold=None, strict=False, threads=None, seed=None, out_dir=None,
               csv=None, plot=None):
    """Runs the robustness lab: embeds once, attacks the marked image, decodes each copy.

    host: path of the host image.
    payload, method, watermark, strength, password, watermark_password,
        block_password, block, channel: as for ``embed``.
    preset: "standar" or "lengkap", the set of attacks.
    attacks: a mapping from attack name to its strengths, e.g.
        ``{"jpeg": [90, 50], "blur": [1]}``; an empty list takes the
        family's full range.
    threshold: bit error percent counted as surviving (0..100).
    strict: a threshold of 0 %.
    threads: worker threads (0 or None: every core).
    seed: seed of the random attacks.
    out_dir: keep every attacked image in this folder.
    csv, plot: also write the table as CSV, the chart as .svg or .png.

    Returns a ``Result`` with the fields of ``lumora-cli robustness --json``:
    ``rows`` (one per attack and strength: attack, label, bits, bit error,
    verdict, ...) and ``summaries`` (one per attack family).
    """
    args = ["--json", "--host", _path(host, "Citra penampung")]
    args += _options(method=method, text=payload, watermark=watermark, strength=strength, password=password,
                     watermark_password=watermark_password, block_password=block_password, block=block,
                     channel=channel, preset=preset, threshold=threshold, strict=strict, threads=threads,
                     seed=seed, out_dir=out_dir, csv=csv, plot=plot)
    for name, strengths in (attacks or {}).items():
        args += ["--attack", name + ("=" + ",".join(str(s) for s in strengths) if strengths else "")]
    code, printed = _core.run_command("robustness", args)
    return from_json(printed, code)
