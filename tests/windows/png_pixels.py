#!/usr/bin/env python3
"""Compares PNG files by their pixels, whatever their encoders made of them.

    png_pixels.py same A.png B.png    status 0 when both have the same size and pixels (as
                                      8-bit RGBA); otherwise 1, naming the first few pixels
                                      that differ
    png_pixels.py digest A.png        prints the size and a digest of the pixels, so that a
                                      caller can tell pictures apart

Only the standard library (zlib): the tests' machines have python3 and nothing more is
installed for this. Reads what the snapshots of the programs can be: 8-bit greyscale, RGB,
palette, greyscale with alpha or RGBA, not interlaced.
"""
import hashlib
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


class PngError(Exception):
    pass


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfilter(raw, width, height, bpp):
    stride = width * bpp
    rows = []
    previous = bytearray(stride)
    at = 0
    for y in range(height):
        if at + 1 + stride > len(raw):
            raise PngError(f"image data ends in row {y}")
        kind = raw[at]
        row = bytearray(raw[at + 1 : at + 1 + stride])
        at += 1 + stride
        if kind == 1:
            for i in range(bpp, stride):
                row[i] = (row[i] + row[i - bpp]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                row[i] = (row[i] + previous[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = row[i - bpp] if i >= bpp else 0
                row[i] = (row[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                left = row[i - bpp] if i >= bpp else 0
                upper_left = previous[i - bpp] if i >= bpp else 0
                row[i] = (row[i] + paeth(left, previous[i], upper_left)) & 0xFF
        elif kind != 0:
            raise PngError(f"row {y} has filter {kind}")
        rows.append(bytes(row))
        previous = row
    return rows


def read(path):
    """Returns (width, height, pixels): pixels one bytes object of RGBA, row after row."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(SIGNATURE):
        raise PngError("not a PNG file")
    at = len(SIGNATURE)
    header = None
    palette = b""
    transparency = b""
    idat = []
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at : at + 8])
        body = data[at + 8 : at + 8 + length]
        if len(body) != length:
            raise PngError(f"chunk {kind!r} is cut short")
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"tRNS":
            transparency = body
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    if header is None:
        raise PngError("no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in CHANNELS or interlace != 0:
        raise PngError(f"unsupported layout: depth {depth}, colour type {colour}, interlace {interlace}")
    try:
        raw = zlib.decompress(b"".join(idat))
    except zlib.error as error:
        raise PngError(f"image data: {error}") from error
    rows = unfilter(raw, width, height, CHANNELS[colour])
    out = bytearray()
    for row in rows:
        if colour == 6:
            out += row
        elif colour == 2:
            for i in range(0, len(row), 3):
                out += row[i : i + 3] + b"\xff"
        elif colour == 0:
            for v in row:
                out += bytes((v, v, v, 255))
        elif colour == 4:
            for i in range(0, len(row), 2):
                v = row[i]
                out += bytes((v, v, v, row[i + 1]))
        else:
            for index in row:
                if 3 * index + 3 > len(palette):
                    raise PngError(f"palette index {index} outside the palette")
                alpha = transparency[index] if index < len(transparency) else 255
                out += palette[3 * index : 3 * index + 3] + bytes((alpha,))
    return width, height, bytes(out)


def same(a_path, b_path):
    a_width, a_height, a = read(a_path)
    b_width, b_height, b = read(b_path)
    if (a_width, a_height) != (b_width, b_height):
        print(f"sizes differ: {a_width}x{a_height} against {b_width}x{b_height}")
        return False
    if a == b:
        return True
    wrong = 0
    for i in range(0, len(a), 4):
        if a[i : i + 4] != b[i : i + 4]:
            wrong += 1
            if wrong <= 5:
                x, y = (i // 4) % a_width, (i // 4) // a_width
                print(f"pixel {x},{y}: {a[i:i + 4].hex()} against {b[i:i + 4].hex()}")
    print(f"{wrong} of {a_width * a_height} pixels differ")
    return False


def main(argv):
    try:
        if len(argv) == 4 and argv[1] == "same":
            return 0 if same(argv[2], argv[3]) else 1
        if len(argv) == 3 and argv[1] == "digest":
            width, height, pixels = read(argv[2])
            print(f"{width}x{height} {hashlib.sha256(pixels).hexdigest()}")
            return 0
    except (OSError, PngError) as error:
        print(f"{error}")
        return 2
    print("usage: png_pixels.py same A.png B.png | digest A.png", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
