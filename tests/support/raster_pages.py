#!/usr/bin/python3
"""Reads back the pages of a PWG raster document a printer received, for the end-to-end tests.

usage: raster_pages.py DOCUMENT

Prints "page N WIDTHxHEIGHT blank" or "... marked" (pixels) per page.

Exits 1 with a message on standard error for anything it cannot read.
"""
import struct
import sys


def fail(message):
    sys.stderr.write('raster_pages: %s\n' % message)
    sys.exit(1)


# ---- PWG raster ----------------------------------------------------------------------------------

HEADER_SIZE = 1796


def read_pwg(data):
    at, index = 4, 0
    while at < len(data):
        if at + HEADER_SIZE > len(data):
            fail('truncated page header')
        header = data[at:at + HEADER_SIZE]
        width, height = struct.unpack('>II', header[372:380])
        bits_per_pixel, bytes_per_line = struct.unpack('>II', header[388:396])
        color_space = struct.unpack('>I', header[400:404])[0]
        pixel = max(1, bits_per_pixel // 8)
        # Black-on-zero spaces (K, CMYK...) are blank at 0, the others (sGray, sRGB...) at 0xff.
        white = 0x00 if color_space in (3, 6, 8) else 0xff
        at += HEADER_SIZE
        marked, rows = False, 0
        while rows < height:
            if at >= len(data):
                fail('truncated page %d' % (index + 1))
            rows += data[at] + 1
            at += 1
            filled = 0
            while filled < bytes_per_line:
                control = data[at]
                at += 1
                if control == 0x80:
                    filled = bytes_per_line
                elif control < 0x80:
                    value = data[at:at + pixel]
                    at += pixel
                    marked = marked or any(b != white for b in value)
                    filled += (control + 1) * pixel
                else:
                    count = (257 - control) * pixel
                    marked = marked or any(b != white for b in data[at:at + count])
                    at += count
                    filled += count
        index += 1
        print('page %d %dx%d %s' % (index, width, height, 'marked' if marked else 'blank'))


def main():
    if len(sys.argv) != 2:
        fail('usage: raster_pages.py DOCUMENT')
    with open(sys.argv[1], 'rb') as document:
        data = document.read()
    if not data.startswith(b'RaS2'):
        fail('not PWG raster')
    read_pwg(data)


main()
