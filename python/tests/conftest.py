"""Shared fixtures: small images made in code, and the lumora-cli under test."""

import os
import shutil
import subprocess

import numpy as np
import pytest

import lumora


def photo(height, width, seed=7):
    """A smooth picture with some grain, blue-green-red (what a photograph looks like to the methods)."""
    rng = np.random.default_rng(seed)
    y, x = np.mgrid[0:height, 0:width]
    base = np.stack([(x * 255) // max(width - 1, 1), (y * 255) // max(height - 1, 1), ((x + y) * 127) // (width + height)], -1)
    grain = rng.integers(-12, 13, size=(height, width, 3))
    return np.clip(base + grain + 0, 0, 255).astype(np.uint8)


@pytest.fixture(scope="session")
def lumora_cli():
    path = os.environ.get("LUMORA_CLI") or shutil.which("lumora-cli")
    if not path:
        pytest.skip("lumora-cli tidak ditemukan (LUMORA_CLI)")
    return path


@pytest.fixture
def run_cli(lumora_cli):
    def run(*args, check=True):
        done = subprocess.run([lumora_cli, *map(str, args)], capture_output=True, text=True)
        if check and done.returncode not in (0, 3):
            raise AssertionError(f"lumora-cli {args} gagal ({done.returncode}): {done.stderr}")
        return done
    return run


@pytest.fixture
def images(tmp_path):
    """A 24-bit PNG, a 24-bit PNG with alpha and an 8-bit grey BMP host, by name."""
    colour = photo(96, 128)
    lumora.write_image(tmp_path / "colour.png", colour)
    alpha = np.full(colour.shape[:2], 200, np.uint8)
    alpha[:10] = 0
    lumora.write_image(tmp_path / "alpha.png", colour, alpha=alpha)
    lumora.write_image(tmp_path / "grey.bmp", colour[..., 1].copy())
    return {name: tmp_path / f"{name}.{ext}" for name, ext in (("colour", "png"), ("alpha", "png"), ("grey", "bmp"))}
