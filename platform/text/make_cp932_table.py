#!/usr/bin/env python3
"""Writes platform/text/cp932_table.inc, the tables of the code page 932 codec, from glibc's
CP932 converter (iconv through ctypes), so that the codec gives on every system what glibc
gives on Linux.

Run on Linux with glibc, from the top of the tree:

    python3 platform/text/make_cp932_table.py > platform/text/cp932_table.inc

then build and run tests/platform/text/cp932_iconv_test, which compares the codec with glibc over
every input of one and two bytes and every Unicode scalar value; if the table changed, it
also prints the new digest for tests/platform/text/cp932_mapping.h.

The script checks that glibc's converter behaves as the tables can express it (one
character per byte or per lead and trail byte, no character beyond the BMP, codes of one or
two bytes) and stops otherwise.
"""

import ctypes
import errno
import sys

libc = ctypes.CDLL(None, use_errno=True)
libc.iconv_open.restype = ctypes.c_void_p
libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
libc.iconv.restype = ctypes.c_size_t
libc.iconv.argtypes = [ctypes.c_void_p] * 5
libc.iconv_close.argtypes = [ctypes.c_void_p]

FIRST_TRAIL, LAST_TRAIL = 0x40, 0xFC  # the columns of a lead byte's row
NONE = 0xFFFF  # no character


def open_converter(to, source):
    cd = libc.iconv_open(to, source)
    if cd is None or cd == ctypes.c_void_p(-1).value:
        sys.exit("iconv_open(%s, %s) failed" % (to.decode(), source.decode()))
    return cd


def convert(cd, data):
    """Converts data in one call: (output, bytes consumed, errno or 0); then resets cd."""
    source = ctypes.create_string_buffer(data, len(data))
    target = ctypes.create_string_buffer(64)
    source_ptr = ctypes.c_char_p(ctypes.addressof(source))
    target_ptr = ctypes.c_char_p(ctypes.addressof(target))
    source_left = ctypes.c_size_t(len(data))
    target_left = ctypes.c_size_t(len(target))
    ctypes.set_errno(0)
    done = libc.iconv(cd, ctypes.byref(source_ptr), ctypes.byref(source_left),
                      ctypes.byref(target_ptr), ctypes.byref(target_left))
    error = ctypes.get_errno() if done == ctypes.c_size_t(-1).value else 0
    output = target.raw[:len(target) - target_left.value]
    libc.iconv(cd, None, None, None, None)
    return output, len(data) - source_left.value, error


def one_character(utf8):
    text = utf8.decode("utf-8")
    if len(text) != 1 or ord(text) > 0xFFFF or ord(text) == NONE:
        sys.exit("unexpected decoded text %r" % utf8)
    return ord(text)


def decode_tables():
    decoder = open_converter(b"UTF-8", b"CP932")
    single = [NONE] * 256
    leads = []
    for first in range(256):
        output, _, error = convert(decoder, bytes([first]))
        if error == 0:
            single[first] = one_character(output)
        elif error == errno.EINVAL:
            leads.append(first)
        elif error != errno.EILSEQ:
            sys.exit("byte %02X: errno %d" % (first, error))
    rows = {}
    for first in range(256):
        row = [NONE] * (LAST_TRAIL - FIRST_TRAIL + 1)
        for second in range(256):
            output, consumed, error = convert(decoder, bytes([first, second]))
            if single[first] != NONE:
                # A single-byte character stays one whatever follows it.
                if consumed == 0 or not output.startswith(chr(single[first]).encode("utf-8")):
                    sys.exit("byte %02X changes before %02X" % (first, second))
                continue
            if error == 0 and consumed == 2:
                if first not in leads or not FIRST_TRAIL <= second <= LAST_TRAIL:
                    sys.exit("pair %02X %02X decodes outside the tables" % (first, second))
                row[second - FIRST_TRAIL] = one_character(output)
            elif not (error == errno.EILSEQ and consumed == 0 and output == b""):
                sys.exit("pair %02X %02X: errno %d after %d bytes" % (first, second, error, consumed))
        if first in leads:
            rows[first] = row
    libc.iconv_close(decoder)
    return single, rows


def encode_table():
    encoder = open_converter(b"CP932", b"UTF-8")
    entries, dropped = [], []
    for code_point in range(0x110000):
        if 0xD800 <= code_point <= 0xDFFF:
            continue
        output, consumed, error = convert(encoder, chr(code_point).encode("utf-8"))
        if error != 0:
            if error != errno.EILSEQ or consumed != 0 or output:
                sys.exit("U+%04X: errno %d after %d bytes" % (code_point, error, consumed))
            continue
        if output == b"" and consumed > 0:
            dropped.append(code_point)  # glibc leaves out tag characters
            continue
        if code_point > 0xFFFF or len(output) not in (1, 2) or (len(output) == 2 and output[0] < 0x81):
            sys.exit("U+%04X encodes as %s" % (code_point, output.hex()))
        entries.append((code_point, int.from_bytes(output, "big")))
    libc.iconv_close(encoder)
    return entries, ranges(dropped)


def ranges(code_points):
    """[(first, last)] of the runs of consecutive code points."""
    runs = []
    for code_point in code_points:
        if runs and runs[-1][1] + 1 == code_point:
            runs[-1][1] = code_point
        else:
            runs.append([code_point, code_point])
    return [tuple(run) for run in runs]


def lines(values, per_line, width):
    for start in range(0, len(values), per_line):
        yield "    " + " ".join("0x%0*X," % (width, v) for v in values[start:start + per_line])


def main():
    single, rows = decode_tables()
    entries, dropped = encode_table()
    # Row 0 is the row of every byte that is no lead byte: all columns empty.
    empty = [NONE] * (LAST_TRAIL - FIRST_TRAIL + 1)
    distinct = [empty]
    row_of = [0] * 256
    for lead, row in sorted(rows.items()):
        if row not in distinct:
            distinct.append(row)
        row_of[lead] = distinct.index(row)
    out = ["// Generated by platform/text/make_cp932_table.py from glibc's CP932 converter; do not",
           "// edit. The tables of cp932.cpp:",
           "// kSingle: the code point of each single byte, 0xFFFF for none (a lead byte or no",
           "// character).",
           "// kRowOf, kRows: the code points of each lead byte's pairs with the trail bytes",
           "// 0x%02X..0x%02X, 0xFFFF for none; row 0 is empty." % (FIRST_TRAIL, LAST_TRAIL),
           "// kEncode: every code point glibc encodes and its code (a single byte below 0x100),",
           "// sorted by code point.",
           "// kDropped: the code points that glibc leaves out of the code page 932 text.",
           "",
           "constexpr uint16_t kSingle[256] = {"]
    out += lines(single, 8, 4)
    out += ["};", "", "constexpr uint8_t kRowOf[256] = {"]
    out += lines(row_of, 16, 2)
    out += ["};", "", "constexpr uint16_t kRows[%d][%d] = {" % (len(distinct), len(empty))]
    for index, row in enumerate(distinct):
        out.append("    {  // row %d" % index)
        out += ["  " + line for line in lines(row, 8, 4)]
        out.append("    },")
    out += ["};", "", "constexpr EncodeEntry kEncode[%d] = {" % len(entries)]
    pairs = ["{0x%04X, 0x%04X}," % entry for entry in entries]
    for start in range(0, len(pairs), 4):
        out.append("    " + " ".join(pairs[start:start + 4]))
    out += ["};", "", "constexpr CodePointRange kDropped[%d] = {" % len(dropped)]
    out += ["    {0x%04X, 0x%04X}," % run for run in dropped]
    out += ["};"]
    print("\n".join(out))


if __name__ == "__main__":
    main()
