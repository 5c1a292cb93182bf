"""Reads the PNG files that Chromium's screenshots and Qt's QImage::save write (8 bits a channel,
grey, RGB or RGBA, not interlaced) into rows of (r, g, b) pixels. Small pictures only: it is plain
Python."""

import struct
import zlib


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read(data):
    """The picture in data (the bytes of a PNG file) as a list of rows of (r, g, b) tuples."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ValueError(f"unsupported PNG: depth {depth}, colour type {colour}")
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 0xFF
            elif kind == 4:
                line[i] = (line[i] + _paeth(a, b, c)) & 0xFF
        previous = line
        if channels >= 3:
            rows.append([tuple(line[x:x + 3]) for x in range(0, stride, channels)])
        else:
            rows.append([(v, v, v) for v in line[::channels]])
    return rows


def differences(picture, screen, x, y):
    """How many pixels of picture differ from screen's with picture's top left at (x, y), and by
    how much at most in any channel."""
    count, largest = 0, 0
    for dy, row in enumerate(picture):
        shown = screen[y + dy][x:x + len(row)]
        if shown == row:
            continue
        for a, b in zip(row, shown):
            if a != b:
                count += 1
                largest = max(largest, max(abs(a[i] - b[i]) for i in range(3)))
    return count, largest
