#!/usr/bin/env python3
"""Writes the faces a Japanese Windows always has, for the user-interface tests' Wine prefix.

The driver's data and settings name "ＭＳ Ｐゴシック", "ＭＳ ゴシック" and "Arial"; a Windows
lists each under that name, its full name the same. Wine's font replacements list a face under
another name but keep the full name of the font they stand on, and the dialogs list faces by full
name, so a replaced face never appears. This makes a copy of a free font with a name table of its
own: the English names for every language, the Japanese names for Japanese.

  wine-fonts.py FONTS_DIR    write the copies into FONTS_DIR (fonts missing on the machine are skipped)
"""
import os
import struct
import sys

# (file written, source fonts in order of preference, English family, Japanese family)
FACES = [
    ("tq-ms-pgothic.ttf", ["/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf"], "MS PGothic", "ＭＳ Ｐゴシック"),
    ("tq-ms-gothic.ttf", ["/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"], "MS Gothic", "ＭＳ ゴシック"),
    ("tq-arial.ttf", ["/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"], "Arial", None),
]

WINDOWS, UNICODE_BMP, ENGLISH, JAPANESE = 3, 1, 0x409, 0x411


def name_table(english, japanese):
    """A name table (format 0) of Windows Unicode records: family, style, unique, full and
    PostScript names in English, and family and full name in Japanese when given."""
    records = []
    for language, family in ((ENGLISH, english), (JAPANESE, japanese)):
        if family is None:
            continue
        names = {1: family, 2: "Regular", 3: family + " Regular", 4: family}
        if language == ENGLISH:
            names[6] = "".join(c for c in family if c.isalnum())
        for name_id, text in sorted(names.items()):
            records.append((WINDOWS, UNICODE_BMP, language, name_id, text.encode("utf-16-be")))
    records.sort(key=lambda r: r[:4])
    header = struct.pack(">HHH", 0, len(records), 6 + 12 * len(records))
    entries, strings = b"", b""
    for platform, encoding, language, name_id, data in records:
        entries += struct.pack(">HHHHHH", platform, encoding, language, name_id, len(data), len(strings))
        strings += data
    return header + entries + strings


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def renamed(font, table):
    """The font with its 'name' table replaced (tables laid out again, four-byte aligned)."""
    version, count = struct.unpack(">IH", font[:6])
    tables = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", font[12 + 16 * i:28 + 16 * i])
        tables[tag] = font[offset:offset + length]
    tables[b"name"] = table
    tags = sorted(tables)
    power = 1 << (len(tags).bit_length() - 1)
    out = struct.pack(">IHHHH", version, len(tags), power * 16, power.bit_length() - 1, len(tags) * 16 - power * 16)
    offset = 12 + 16 * len(tags)
    body = b""
    for tag in tags:
        data = tables[tag]
        out += struct.pack(">4sIII", tag, checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return out + body


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    os.makedirs(sys.argv[1], exist_ok=True)
    for file, sources, english, japanese in FACES:
        source = next((s for s in sources if os.path.exists(s)), None)
        if source is None:
            print("wine-fonts.py: no source font for %s" % english, file=sys.stderr)
            continue
        with open(source, "rb") as f:
            font = f.read()
        with open(os.path.join(sys.argv[1], file), "wb") as f:
            f.write(renamed(font, name_table(english, japanese)))


if __name__ == "__main__":
    main()
