#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes fixtures/styles.pdf: one page whose words are set in fonts that say
bold or italic by their names (Helvetica-Bold, Helvetica-Oblique,
Times-BoldItalic, Arial-Black) beside plain ones, one of them a subset whose
random prefix happens to spell "BOLD".

    tests/platform/formats/make-styles-pdf.py tests/platform/formats/fixtures/styles.pdf
"""
import sys

from pdfobjects import write_pdf

FONTS = ["Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Times-BoldItalic",
         "Arial-Black", "ABOLDX+Helvetica"]
# Lines from the top, each a list of (font number, text).
LINES = [
    [(0, "Plain words, "), (1, "bold words"), (0, " and an "), (2, "oblique"), (0, " one.")],
    [(3, "Both at once"), (0, " and "), (4, "heavy"), (0, " type.")],
    [(5, "A prefix that spells nothing.")],
]


def escape(text):
    return text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")


def main(path):
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
               b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               None, None]  # the page and its content, written below
    fonts = []
    for name in FONTS:
        font = b"<< /Type /Font /Subtype /Type1 /BaseFont /%s" % name.encode()
        if "-" not in name or "+" in name or name.startswith("Arial"):
            # Not one of the standard fonts: its widths are given.
            font += b" /FirstChar 32 /LastChar 126 /Widths [%s]" % b" ".join([b"600"] * 95)
        objects.append(font + b" >>")
        fonts.append(len(objects))
    stream = b""
    for row, line in enumerate(LINES):
        stream += b"BT 72 %d Td " % (700 - 14 * row)
        for font, text in line:
            stream += b"/F%d 12 Tf (%s) Tj " % (font, escape(text).encode())
        stream += b"ET\n"
    objects[3] = b"<< /Length %d >>\nstream\n%sendstream" % (len(stream), stream)
    resources = b" ".join(b"/F%d %d 0 R" % (i, n) for i, n in enumerate(fonts))
    objects[2] = (b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
                  b"/Resources << /Font << %s >> >> /Contents 4 0 R >>" % resources)
    write_pdf(path, objects)


if __name__ == "__main__":
    main(sys.argv[1])
