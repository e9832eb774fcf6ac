#!/usr/bin/python3
"""The inputs of celltool bitmap's end-to-end tests, made as paint programs make them.

PIL writes the PNGs (palette of 1, 2, 4 and 8 bits with and without tRNS, grey, RGB, RGBA,
255 and 256 colours); ImageMagick's convert writes the BMPs (40- and 124-byte headers,
uncompressed and RLE8, 1, 4, 8, 24 and 32 bits). Neither writes a 108-byte header, a
top-down BMP or RLE4 (ImageMagick 6 writes RLE at 8 bits only): the 108-byte and the
top-down files are made here from ImageMagick's own by moving bytes; RLE4 is not made.

Each file's properties are read back from its bytes and its pixels through PIL, and the
script fails when they are not what its name says. Beside each NAME it writes NAME.rgba,
the picture it must show: width and height (32 bits each, little-endian), then R, G, B, A
of each pixel, rows top first; and for the palette PNGs NAME.index, the pixels' indices.

Usage: bitmap_inputs.py FOLDER
"""
import os
import shutil
import struct
import subprocess
import sys

try:
    from PIL import Image
except ImportError:
    sys.exit("bitmap_inputs.py: PIL is not installed (python3-pil; scripts/install-deps.sh)")

W, H = 24, 16
MAGENTA = (255, 0, 255)
# The art's palette: 0 is the background, 1 pure black (the outline), then colours.
ART = [MAGENTA, (0, 0, 0), (255, 0, 0), (0, 160, 0), (0, 0, 255), (255, 255, 0),
       (255, 255, 255), (128, 128, 128)]
# Where the 8-bit pictures put the art's entries in a 256-entry palette: 255 is seen.
SPREAD = [0, 1, 17, 100, 200, 254, 255, 3]


def fail(message):
    sys.exit("bitmap_inputs.py: " + message)


def art_index(x, y, colours):
    """A small figure: background around an outlined body of stripes."""
    if x < 3 or x >= W - 3 or y < 2 or y >= H - 2:
        return 0
    if x in (3, W - 4) or y in (2, H - 3):
        return 1 if colours > 1 else 0
    if colours <= 2:
        return (x + y) % 2
    return 2 + (x // 3 + y) % (colours - 2)


def palette_picture(colours, spread=False):
    image = Image.new("P", (W, H))
    entries = [(0, 0, 0)] * 256 if spread else []
    for i in range(colours):
        if spread:
            entries[SPREAD[i]] = ART[i]
        else:
            entries.append(ART[i])
    image.putpalette([c for e in entries for c in e])
    for y in range(H):
        for x in range(W):
            i = art_index(x, y, colours)
            image.putpixel((x, y), SPREAD[i] if spread else i)
    return image


def write_truth(path, rgba):
    with open(path + ".rgba", "wb") as out:
        out.write(struct.pack("<II", rgba.width, rgba.height))
        out.write(rgba.tobytes())


def png_chunks(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(path + " is not a PNG")
    chunks, at = {}, 8
    while at < len(data):
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        chunks.setdefault(kind.decode(), data[at + 8:at + 8 + size])
        at += 12 + size
    return chunks


def expect_png(path, bits, colour_type, trns):
    chunks = png_chunks(path)
    got_bits, got_type = chunks["IHDR"][8], chunks["IHDR"][9]
    if (got_bits, got_type, "tRNS" in chunks) != (bits, colour_type, trns):
        fail("%s has bit depth %d, colour type %d, tRNS %s; wanted %d, %d, %s" %
             (path, got_bits, got_type, "tRNS" in chunks, bits, colour_type, trns))


def bmp_header(path):
    data = open(path, "rb").read()
    if data[:2] != b"BM":
        fail(path + " is not a BMP")
    offset, info = struct.unpack("<I", data[10:14])[0], struct.unpack("<I", data[14:18])[0]
    height, = struct.unpack("<i", data[22:26])
    bits, compression = struct.unpack("<HI", data[28:34])
    return data, offset, info, height, bits, compression


def expect_bmp(path, info, bits, compression, top_down=False):
    _, _, got_info, height, got_bits, got_compression = bmp_header(path)
    got = (got_info, got_bits, got_compression, height < 0)
    if got != (info, bits, compression, top_down):
        fail("%s has info header %d, %d bits, compression %d, top-down %s; wanted %s" %
             (path, got_info, got_bits, got_compression, height < 0,
              (info, bits, compression, top_down)))


def expect_pixels(path, truth):
    """The file as PIL reads it shows the truth (alpha compared only where it is in both)."""
    got = Image.open(path).convert("RGBA")
    if got.size != truth.size:
        fail("%s is %s, not %s" % (path, got.size, truth.size))
    for p, (a, b) in enumerate(zip(got.getdata(), truth.getdata())):
        if a[:3] != b[:3] and b[3] >= 128 or (a[3] >= 128) != (b[3] >= 128):
            fail("%s pixel %d is %s, not %s" % (path, p, a, b))


def convert(source, target, *options):
    convert_program = shutil.which("convert")
    if not convert_program:
        fail("ImageMagick's convert is not installed (imagemagick; scripts/install-deps.sh)")
    subprocess.run([convert_program, source, *options, target], check=True)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    out = lambda name: os.path.join(folder, name)

    # Palette PNGs: the art in 2, 4, 8 colours at 1, 2, 4 bits, and spread over 256 entries
    # at 8 bits; each with the background transparent (tRNS) and without.
    for bits, colours, spread in ((1, 2, False), (2, 4, False), (4, 8, False), (8, 8, True)):
        image = palette_picture(colours, spread)
        for trns in (False, True):
            name = out("p%d%s.png" % (bits, "_trns" if trns else ""))
            options = {"bits": bits}
            if trns:
                options["transparency"] = 0
            image.save(name, **options)
            expect_png(name, bits, 3, trns)
            truth = image.convert("RGBA")
            if trns:
                truth.putdata([(r, g, b, 0) if i == 0 else (r, g, b, 255)
                               for (r, g, b, _), i in zip(truth.getdata(), image.getdata())])
            expect_pixels(name, truth)
            write_truth(name, truth)
            with open(name + ".index", "wb") as index:
                index.write(image.tobytes())

    art = palette_picture(8).convert("RGB")
    # Colours: grey, RGB, and RGBA with the background clear and a few pixels half seen:
    # alpha 100 is transparent, 200 is seen.
    grey = art.convert("L")
    grey.save(out("grey.png"))
    expect_png(out("grey.png"), 8, 0, False)
    write_truth(out("grey.png"), grey.convert("RGBA"))
    art.save(out("rgb.png"))
    expect_png(out("rgb.png"), 8, 2, False)
    write_truth(out("rgb.png"), art.convert("RGBA"))
    rgba = art.convert("RGBA")
    rgba.putdata([(0, 0, 0, 0) if p[:3] == MAGENTA else p for p in rgba.getdata()])
    rgba.putpixel((5, 5), (255, 0, 0, 100))
    rgba.putpixel((6, 5), (10, 20, 30, 200))
    rgba.save(out("rgba.png"))
    expect_png(out("rgba.png"), 8, 6, False)
    write_truth(out("rgba.png"), rgba)

    # 255 colours and a clear pixel fit; 256 colours do not.
    for count in (255, 256):
        many = Image.new("RGBA", (16, 16), (0, 0, 0, 0))
        many.putdata([(p, 255 - p, (p * 7) % 256, 255) for p in range(1, count + 1)] +
                     [(0, 0, 0, 0)] * (256 - count))
        name = out("colours%d.png" % count)
        many.save(name)
        expect_png(name, 8, 6, False)
        write_truth(name, many)

    # BMPs from ImageMagick. Its bit count follows the colour count of the picture it read:
    # the 256-entry palette gives 8 bits, the art's 8 entries 4 bits, 2 entries 1 bit.
    flat8 = palette_picture(8, spread=True)
    flat8.save(out("flat8.png"))
    truth8 = flat8.convert("RGBA")
    palette_picture(8).save(out("flat4.png"))
    palette_picture(2).save(out("flat1.png"))
    bmps = [
        ("bmp3_8.bmp", "flat8.png", ["-compress", "None", "BMP3:"], (40, 8, 0)),
        ("bmp3_rle8.bmp", "flat8.png", ["-compress", "RLE", "BMP3:"], (40, 8, 1)),
        ("bmp5_8.bmp", "flat8.png", ["-compress", "None", "BMP:"], (124, 8, 0)),
        ("bmp3_4.bmp", "flat4.png", ["-compress", "None", "BMP3:"], (40, 4, 0)),
        ("bmp3_1.bmp", "flat1.png", ["-compress", "None", "BMP3:"], (40, 1, 0)),
        ("bmp3_24.bmp", "rgb.png", ["-type", "TrueColor", "-compress", "None", "BMP3:"],
         (40, 24, 0)),
        ("bmp5_32.bmp", "rgba.png", ["-type", "TrueColorAlpha", "BMP:"], (124, 32, 3)),
    ]
    for name, source, options, header in bmps:
        *flags, prefix = options
        convert(out(source), prefix + out(name), *flags)
        expect_bmp(out(name), *header)
        truth = Image.open(out(source)).convert("RGBA")
        expect_pixels(out(name), truth)
        write_truth(out(name), truth)
    for name in ("flat8.png", "flat4.png", "flat1.png"):
        os.remove(out(name))

    # A 108-byte header: ImageMagick's 124-byte one without its last 16 bytes (rendering
    # intent and colour profile, unused here), the pixels moved up with it.
    data, offset, _, _, _, _ = bmp_header(out("bmp5_8.bmp"))
    v4 = bytearray(data[:14] + struct.pack("<I", 108) + data[18:14 + 108] + data[14 + 124:])
    struct.pack_into("<II", v4, 2, len(v4), 0)
    struct.pack_into("<I", v4, 10, offset - 16)
    open(out("bmp4_8.bmp"), "wb").write(v4)
    expect_bmp(out("bmp4_8.bmp"), 108, 8, 0)
    expect_pixels(out("bmp4_8.bmp"), truth8)
    write_truth(out("bmp4_8.bmp"), truth8)

    # Top-down: ImageMagick's 40-byte 8-bit file with its rows in the other order and its
    # height negative.
    data, offset, _, height, _, _ = bmp_header(out("bmp3_8.bmp"))
    stride = (W + 3) & ~3
    rows = [data[offset + r * stride:offset + (r + 1) * stride] for r in range(height)]
    down = bytearray(data[:offset] + b"".join(reversed(rows)))
    struct.pack_into("<i", down, 22, -height)
    open(out("topdown_8.bmp"), "wb").write(down)
    expect_bmp(out("topdown_8.bmp"), 40, 8, 0, top_down=True)
    expect_pixels(out("topdown_8.bmp"), truth8)
    write_truth(out("topdown_8.bmp"), truth8)

    # PIL's BMPs too: its 40-byte 8-bit palette file.
    flat8.save(out("pil_8.bmp"))
    expect_bmp(out("pil_8.bmp"), 40, 8, 0)
    write_truth(out("pil_8.bmp"), truth8)


if __name__ == "__main__":
    main()
