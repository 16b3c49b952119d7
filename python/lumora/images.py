"""Image files as NumPy arrays.

An 8-bit image is a ``(height, width)`` array of palette indices, a 24-bit
image a ``(height, width, 3)`` array in blue, green, red order (``a[..., ::-1]``
is an RGB view without a copy). The array returned by ``read_image`` views
the decoded image itself; handing it back (to ``embed`` or ``write_image``)
reuses that image, its palette and its file's information, without a copy.
"""

from dataclasses import dataclass
import os
from typing import Optional

import numpy as np

from . import _core


@dataclass(frozen=True)
class ImageKind:
    """What an image file holds besides its pixels.

    format: "BMP", "PNG" or "JPEG" (None for an image made in memory).
    bits_per_pixel: 8 or 24 for the images the methods handle.
    palette: ``(entries, 4)`` uint8 array (blue, green, red, reserved) of an
        8-bit image, else None.
    alpha: ``(height, width)`` uint8 array of an image with transparency, else None.
    lossy: the file was JPEG; its colours only approximate what was stored.
    """

    format: Optional[str]
    bits_per_pixel: int
    palette: Optional[np.ndarray]
    alpha: Optional[np.ndarray]
    lossy: bool


def _kind_of(image):
    palette = image.palette() if image.bits_per_pixel <= 8 else None
    return ImageKind(image.format, image.bits_per_pixel, palette, image.alpha(), image.lossy)


def _image(pixels, palette=None, alpha=None):
    """The core image behind ``pixels`` (read in place when it views one whole), else a copy."""
    if isinstance(pixels, (str, os.PathLike)):
        return _core.read_image(os.fspath(pixels))
    return _core.image_for(np.asarray(pixels), palette, alpha)


def read_image(path):
    """Reads a BMP, PNG or JPEG file (recognised by its content).

    Returns ``(pixels, kind)``: the pixel array (see the module's help) and an
    ``ImageKind``. Raises ``LoadError`` naming the file and the fault.
    """
    image = _core.read_image(os.fspath(path))
    return image.pixels(), _kind_of(image)


def write_image(path, pixels, palette=None, alpha=None, overwrite=False):
    """Writes an image as BMP or PNG, chosen by the name's extension, atomically.

    path: ends in .bmp or .png (any letter case).
    pixels: an array as ``read_image`` gives (uint8; 8 or 24 bit).
    palette: ``(n, 3)`` or ``(n, 4)`` uint8 blue-green-red entries for an
        8-bit array made in memory (default: the grey ramp); replaces the
        image's own when given.
    alpha: ``(height, width)`` uint8 transparency (PNG only).
    overwrite: replace an existing file; by default an existing file is never
        replaced and ``IoError`` is raised.
    """
    _core.write_image(_image(pixels, palette, alpha), os.fspath(path), overwrite)


def capacity(image, block=8):
    """How many payload bits an image holds with the given block size (4, 8 or 16).

    image: a pixel array or the path of an image file (only its size counts).
    """
    if isinstance(image, (str, os.PathLike)):
        image = _core.read_image(os.fspath(image))
        height, width = image.height, image.width
    else:
        height, width = np.shape(image)[:2]
    return _core.capacity(int(width), int(height), int(block))
