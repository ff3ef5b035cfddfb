#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes fixtures/directions.pdf: a page of English with two Hebrew words in
its first line, and a page of Hebrew with an English word in it, set as a
PDF sets right-to-left script: each character at its place from the left, so
the words' letters and the words themselves come in the opposite order of
their reading. The font's ToUnicode map gives the Hebrew letters codes 0x80
to 0x9A.

    tests/platform/formats/make-directions-pdf.py tests/platform/formats/fixtures/directions.pdf
"""
import sys

from pdfobjects import write_pdf

# Hebrew letters (U+05D0..U+05EA) as the font's codes.
def hebrew(text):
    return bytes(0x80 + ord(c) - 0x5D0 for c in text)


# Each page's lines from the top, as they are set from left to right:
# "shalom olam" ("hello world") is read from the right.
SHALOM = hebrew("\u05dd\u05d5\u05dc\u05e9")
OLAM = hebrew("\u05dd\u05dc\u05d5\u05e2")
PAGES = [
    [b"The words " + OLAM + b" " + SHALOM + b" mean hello world.",
     b"The reading goes on in English on the next line."],
    [OLAM + b" hello " + SHALOM,
     OLAM + b" " + SHALOM],
]

TO_UNICODE = b"""/CIDInit /ProcSet findresource begin
12 dict begin
begincmap
/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def
/CMapName /Adobe-Identity-UCS def
/CMapType 2 def
1 begincodespacerange
<00> <FF>
endcodespacerange
2 beginbfrange
<20> <7E> <0020>
<80> <9A> <05D0>
endbfrange
endcmap
CMapName currentdict /CMap defineresource pop
end
end
"""


def escape(text):
    return text.replace(b"\\", b"\\\\").replace(b"(", b"\\(").replace(b")", b"\\)")


def main(path):
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [5 0 R 7 0 R] /Count 2 >>",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Letters /FirstChar 32 /LastChar 154 "
        b"/Widths [%s] /ToUnicode 4 0 R >>" % b" ".join([b"600"] * 123),
        b"<< /Length %d >>\nstream\n%sendstream" % (len(TO_UNICODE), TO_UNICODE),
    ]
    for lines in PAGES:
        stream = b""
        for row, line in enumerate(lines):
            # The Hebrew page's lines end at the right margin.
            x = 72 if lines is PAGES[0] else 540 - 7.2 * len(line)
            stream += b"BT /F0 12 Tf %g %d Td (%s) Tj ET\n" % (x, 700 - 14 * row, escape(line))
        objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
                       b"/Resources << /Font << /F0 3 0 R >> >> /Contents %d 0 R >>"
                       % (len(objects) + 2))
        objects.append(b"<< /Length %d >>\nstream\n%sendstream" % (len(stream), stream))
    write_pdf(path, objects)


if __name__ == "__main__":
    main(sys.argv[1])
