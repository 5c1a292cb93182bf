#!/usr/bin/python3
"""The committed icon files: time.ico read header by header, the PNGs, and all of them, the window
icon's raw pixels included, against what scripts/make-icon makes of the drawing.

Environment: TIME_SOURCE_DIR, the repository.
"""

import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

SOURCE = pathlib.Path(os.environ["TIME_SOURCE_DIR"])
ICO = SOURCE / "packaging" / "time.ico"
PNG_DIR = SOURCE / "packaging" / "icon"

# What time.ico must hold, in directory order: (width, height, bits per pixel).
EXPECTED_IMAGES = [(32, 32, 1), (32, 32, 4), (16, 16, 4)]

# The standard sixteen colours of a 4 bpp icon, as (blue, green, red, 0) palette entries.
SIXTEEN_COLOURS = {
    (b, g, r, 0)
    for r, g, b in [
        (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
        (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
        (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
        (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
    ]
}

# What scripts/make-icon writes, relative to the repository.
GENERATED = (
    ["packaging/time.ico"]
    + [f"packaging/icon/time-{size}.png" for size in (16, 32, 48, 192, 512)]
    + [f"src/frame/icon/time-{size}.rgba" for size in (16, 32, 48)]
)
TOOLS = ("rsvg-convert", "/usr/bin/convert", "icotool")


def read_ico(data):
    """Parse the directory and every image's BITMAPINFOHEADER, checking what the format demands."""
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if (reserved, kind) != (0, 1):
        raise ValueError(f"not an icon file: reserved {reserved}, type {kind}")
    images = []
    for i in range(count):
        entry = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        w, h, colours, res, planes, bpp, size, offset = entry
        if offset + size > len(data):
            raise ValueError(f"image {i} runs past the end of the file")
        (hsize, bw, bh, bplanes, bbpp, compression, image_size, _, _, used, _) = struct.unpack_from(
            "<IiiHHIIiiII", data, offset
        )
        palette = used or (1 << bbpp)
        xor_stride = (bw * bbpp + 31) // 32 * 4
        and_stride = (bw + 31) // 32 * 4
        height = bh // 2
        images.append(
            {
                "entry": (w or 256, h or 256, colours, res, planes, bpp),
                "offset": offset,
                "size": size,
                "header": (hsize, bw, bh, bplanes, bbpp, compression),
                "palette": [
                    struct.unpack_from("<BBBB", data, offset + hsize + 4 * k)
                    for k in range(palette)
                ],
                "needed": hsize + 4 * palette + (xor_stride + and_stride) * height,
                "image_size": image_size,
                "xor_size": xor_stride * height,
                "xor": offset + hsize + 4 * palette,
                "and": offset + hsize + 4 * palette + xor_stride * height,
                "and_stride": and_stride,
            }
        )
    return images


def transparent(data, image, x, y):
    """Whether the AND mask makes pixel (x, y), counted from the top left, transparent."""
    height = image["header"][2] // 2
    row = image["and"] + (height - 1 - y) * image["and_stride"]  # rows are stored bottom first
    return bool(data[row + x // 8] >> (7 - x % 8) & 1)


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise ValueError("not a PNG")
    width, height, depth, colour = struct.unpack_from(">IIBB", data, 16)
    return width, height, depth, colour


class IcoLayout(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.data = ICO.read_bytes()
        cls.images = read_ico(cls.data)

    def test_directory_lists_the_three_images(self):
        entries = [img["entry"] for img in self.images]
        self.assertEqual(
            entries,
            [(w, h, 1 << bpp, 0, 1, bpp) for w, h, bpp in EXPECTED_IMAGES],
            "width, height, colour count, reserved, planes and bits per pixel of each entry",
        )

    def test_each_image_is_a_bitmap_with_doubled_height(self):
        for (w, h, bpp), img in zip(EXPECTED_IMAGES, self.images):
            with self.subTest(size=w, bpp=bpp):
                # BITMAPINFOHEADER, height counting colour rows and mask, one plane, no compression.
                self.assertEqual(img["header"], (40, w, 2 * h, 1, bpp, 0))
                self.assertEqual(len(img["palette"]), 1 << bpp)
                self.assertEqual(img["size"], img["needed"], "entry size against header and rows")
                # Writers differ on whether the size of the bitmap counts the mask.
                rows = img["needed"] - 40 - 4 * len(img["palette"])
                self.assertIn(img["image_size"], (0, img["xor_size"], rows))

    def test_images_follow_the_directory_without_overlap(self):
        end = 6 + 16 * len(self.images)
        for img in self.images:
            self.assertEqual(img["offset"], end)
            end += img["size"]
        self.assertEqual(end, len(self.data), "no bytes after the last image")

    def test_palettes_give_the_colours_the_depth_promises(self):
        two, *sixteen = [img["palette"] for img in self.images]
        self.assertEqual(sorted(two), [(0, 0, 0, 0), (255, 255, 255, 0)], "black and white")
        for palette in sixteen:
            # Only the colours an image uses need be there; the rest of the entries are free.
            self.assertEqual(len(palette), 16)
            self.assertLessEqual(set(palette), SIXTEEN_COLOURS, "the standard sixteen colours")
            self.assertGreater(len(set(palette)), 2)

    def test_masks_show_a_round_face(self):
        # A clock face: corners see through, the middle is drawn, the colour rows are not blank.
        for (w, h, bpp), img in zip(EXPECTED_IMAGES, self.images):
            with self.subTest(size=w, bpp=bpp):
                for x, y in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
                    self.assertTrue(transparent(self.data, img, x, y), f"corner {x},{y}")
                for x, y in ((w // 2, h // 2), (w // 2, 1), (1, h // 2)):
                    self.assertFalse(transparent(self.data, img, x, y), f"pixel {x},{y}")
                colours = self.data[img["xor"] : img["and"]]
                self.assertGreater(len(set(colours)), 1)


class Pngs(unittest.TestCase):
    def test_each_png_has_its_size_and_an_alpha_channel(self):
        for size in (16, 32, 48, 192, 512):
            with self.subTest(size=size):
                data = (PNG_DIR / f"time-{size}.png").read_bytes()
                self.assertEqual(png_size(data), (size, size, 8, 6), "width, height, 8-bit RGBA")


class MatchesTheDrawing(unittest.TestCase):
    def test_committed_files_are_what_make_icon_renders(self):
        missing = [tool for tool in TOOLS if not shutil.which(tool)]
        self.assertEqual(missing, [], "scripts/make-icon needs these: run scripts/setup test")
        with tempfile.TemporaryDirectory() as out:
            subprocess.run(
                [sys.executable, str(SOURCE / "scripts" / "make-icon"), "--out", out], check=True
            )
            made = [p.relative_to(out) for p in pathlib.Path(out).rglob("*") if p.is_file()]
            made = sorted(str(p) for p in made)
            self.assertEqual(made, sorted(GENERATED))
            for rel in made:
                with self.subTest(file=rel):
                    # Bytes, not pixels: the same tools write the same files.
                    self.assertTrue(
                        (SOURCE / rel).read_bytes() == (pathlib.Path(out) / rel).read_bytes(),
                        f"{rel} is out of date: run scripts/make-icon and commit",
                    )


if __name__ == "__main__":
    unittest.main(verbosity=2)
