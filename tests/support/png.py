"""PNG pictures as the tests compare them: (width, height, RGB bytes), with Debian's Pillow
(python3-pil) reading whatever colour type and filters a tool wrote, alpha dropped."""

import io

from PIL import Image


def _rgb(image):
    rgb = image.convert("RGB")
    return rgb.width, rgb.height, rgb.tobytes()


def write(path, width, height, rgb):
    """Writes RGB bytes as a PNG file; the same pixels give the same bytes."""
    Image.frombytes("RGB", (width, height), bytes(rgb)).save(path, format="PNG", optimize=False)


def read(path):
    """(width, height, RGB bytes) of the PNG file at path."""
    with Image.open(path) as image:
        if image.format != "PNG":
            raise ValueError(f"{path}: not a PNG file")
        return _rgb(image)


def decode(data):
    """(width, height, RGB bytes) of the bytes of a PNG file."""
    with Image.open(io.BytesIO(data)) as image:
        if image.format != "PNG":
            raise ValueError("not a PNG file")
        return _rgb(image)


def pixel_rows(width, height, rgb):
    """The picture as a list of rows of (r, g, b) tuples."""
    stride = width * 3
    return [[tuple(rgb[y * stride + x:y * stride + x + 3]) for x in range(0, stride, 3)]
            for y in range(height)]
