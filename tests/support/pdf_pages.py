#!/usr/bin/python3
"""Reads back the pages a printer received, for the end-to-end tests.

usage: pdf_pages.py DOCUMENT

A PDF made by the CUPS text filter: prints, for each page, "page N WIDTHxHEIGHT" (points) and
then one "|text" line per text row, from the document's top row down to the page's last row
with text. The filter embeds a TrueType subset addressed by glyph id (Identity-H) without a
ToUnicode map, so the characters are found through the embedded font's own cmap. Rows and
columns come from the text positions: the line pitch is the filter's (its font size is 68/72 of
the pitch), the column pitch the font's advance width; row 0 is the topmost baseline of the
whole document, so a document should have text on its first row somewhere.

A PWG raster document: prints "page N WIDTHxHEIGHT blank" or "... marked" (pixels) per page.

Exits 1 with a message on standard error for anything it cannot read.
"""
import io
import re
import struct
import sys
import zlib

from fontTools.ttLib import TTFont

REF = rb'(\d+)\s+0\s+R'


def fail(message):
    sys.stderr.write('pdf_pages: %s\n' % message)
    sys.exit(1)


# ---- PDF ---------------------------------------------------------------------------------------

def pdf_objects(data):
    """Object number -> (dictionary bytes, decoded stream bytes or None)."""
    objects = {}
    for match in re.finditer(rb'(?<![0-9])(\d+)\s+0\s+obj', data):
        end = data.find(b'endobj', match.end())
        body = data[match.end():end]
        start = body.find(b'stream')
        if start >= 0 and body[:start].rstrip().endswith(b'>>'):
            head = body[:start]
            at = start + len(b'stream')
            at += 2 if body[at:at + 2] == b'\r\n' else (1 if body[at:at + 1] == b'\n' else 0)
            raw = body[at:body.rfind(b'endstream')]
            if b'/FlateDecode' in head:
                raw = zlib.decompressobj().decompress(raw)
            objects[int(match.group(1))] = (head, raw)
        else:
            objects[int(match.group(1))] = (body, None)
    return objects


def reference(head, key):
    match = re.search(rb'/' + key + rb'\s+' + REF, head)
    return int(match.group(1)) if match else None


def named_references(text):
    return {name: int(number) for name, number in re.findall(rb'/(\w+)\s+' + REF, text)}


def sub_dictionary(objects, head, key):
    """The entries of /KEY << ... >> or /KEY n 0 R in a dictionary, as name -> object number."""
    inline = re.search(rb'/' + key + rb'\s*<<(.*?)>>', head, re.S)
    if inline:
        return named_references(inline.group(1))
    number = reference(head, key)
    return named_references(objects[number][0]) if number is not None else {}


class Font:
    """Glyph id -> character and advance width (in text space units per point of size)."""

    def __init__(self, objects, number):
        head = objects[number][0]
        descendant = re.search(rb'/DescendantFonts\s*\[\s*' + REF, head)
        if not descendant:
            fail('font %d is not a composite font' % number)
        descriptor = reference(objects[int(descendant.group(1))][0], b'FontDescriptor')
        program = reference(objects[descriptor][0], b'FontFile2')
        font = TTFont(io.BytesIO(objects[program][1]), fontNumber=0)
        names = font.getGlyphOrder()
        code_of = {}
        for code, name in font.getBestCmap().items():
            code_of.setdefault(name, code)
        self.characters = {gid: chr(code_of[name]) for gid, name in enumerate(names)
                           if name in code_of}
        units = font['head'].unitsPerEm
        advances = {font['hmtx'][name][0] for name in names if font['hmtx'][name][0] > 0}
        if len(advances) != 1:
            fail('font %d is not monospaced' % number)
        self.advance = advances.pop() / units


def page_numbers(objects):
    catalog = [head for head, _ in objects.values() if re.search(rb'/Type\s*/Catalog', head)]
    if not catalog:
        fail('no catalog')

    def leaves(number):
        head = objects[number][0]
        kids = re.search(rb'/Kids\s*\[(.*?)\]', head, re.S)
        if kids:
            for kid in re.findall(REF, kids.group(1)):
                yield from leaves(int(kid))
        else:
            yield number

    return list(leaves(reference(catalog[0], b'Pages')))


def text_runs(objects, fonts, resources_head, content):
    """(x, y, text, column pitch, font size) of each text object in a content stream, following
    the form XObjects it draws."""
    runs = []
    for name in re.findall(rb'/(\w+)\s+Do', content):
        xobject = sub_dictionary(objects, resources_head, b'XObject').get(name)
        if xobject is None:
            continue
        head, data = objects[xobject]
        runs += text_runs(objects, fonts, head, data)
    font_names = sub_dictionary(objects, resources_head, b'Font')
    scale = 100.0
    for block in re.finditer(rb'BT(.*?)ET', content, re.S):
        text = block.group(1)
        position = re.search(rb'([-\d.]+)\s+([-\d.]+)\s+Td', text)
        selection = re.search(rb'/(\w+)\s+([-\d.]+)\s+Tf', text)
        horizontal = re.search(rb'([-\d.]+)\s+Tz', text)
        if not position or not selection:
            continue
        scale = float(horizontal.group(1)) if horizontal else scale
        number = font_names.get(selection.group(1))
        if number is None:
            fail('unknown font %s' % selection.group(1).decode())
        if number not in fonts:
            fonts[number] = Font(objects, number)
        font, size = fonts[number], float(selection.group(2))
        characters = ''
        for hexadecimal in re.findall(rb'<([0-9a-fA-F]*)>\s*Tj', text):
            for at in range(0, len(hexadecimal), 4):
                characters += font.characters.get(int(hexadecimal[at:at + 4], 16), '\ufffd')
        runs.append((float(position.group(1)), float(position.group(2)), characters,
                     size * font.advance * scale / 100.0, size))
    return runs


def read_pdf(data):
    objects = pdf_objects(data)
    fonts = {}
    pages = []
    for number in page_numbers(objects):
        head = objects[number][0]
        box = re.search(rb'/MediaBox\s*\[([^\]]*)\]', head)
        width, height = [float(v) for v in box.group(1).split()][2:4]
        runs = []
        for content in re.findall(REF, re.search(rb'/Contents\s+(\[[^\]]*\]|\d+\s+0\s+R)',
                                                   head).group(1)):
            runs += text_runs(objects, fonts, head, objects[int(content)][1])
        pages.append((width, height, runs))
    runs = [run for _, _, page in pages for run in page]
    lines_of = []
    if runs:
        left = min(run[0] for run in runs)
        top = max(run[1] for run in runs)
        pitch = runs[0][4] * 72.0 / 68.0
    for width, height, page in pages:
        rows = {}
        for x, y, characters, column_pitch, _ in page:
            row, column = (top - y) / pitch, (x - left) / column_pitch
            if abs(row - round(row)) > 0.05 or abs(column - round(column)) > 0.05:
                fail('text off the character grid at x=%.3f y=%.3f' % (x, y))
            row, column = round(row), round(column)
            line = rows.get(row, '').ljust(column)
            rows[row] = line[:column] + characters + line[column + len(characters):]
        count = max(rows) + 1 if rows else 0
        lines_of.append((width, height, [rows.get(row, '') for row in range(count)]))
    for index, (width, height, lines) in enumerate(lines_of, 1):
        print('page %d %gx%g' % (index, round(width, 2), round(height, 2)))
        for line in lines:
            print('|' + line.rstrip())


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
        fail('usage: pdf_pages.py DOCUMENT')
    with open(sys.argv[1], 'rb') as document:
        data = document.read()
    if data.startswith(b'%PDF'):
        read_pdf(data)
    elif data.startswith(b'RaS2'):
        read_pwg(data)
    else:
        fail('neither PDF nor PWG raster')


main()
