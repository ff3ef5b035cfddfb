#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes fixtures/pages.pdf: a 20-page PDF, made by hand so that its lines
sit exactly where the test needs them: a title, a paragraph that runs over
the first page's end with a word hyphenated across the pages, page numbers
alone on a page's last or first line, and a short numbered paragraph on
every later page.

    tests/platform/formats/make-pages-pdf.py tests/platform/formats/fixtures/pages.pdf
"""
import sys

from pdfobjects import write_pdf

PAGES = [
    [(24, 750, "Paged Reading"),
     (12, 700, "The first page opens with a paragraph of several lines that"),
     (12, 686, "the reader gathers into one block, and it runs over the end"),
     (12, 672, "of the page with a word that is broken by a hyphen, an exam-")],
    [(12, 750, "ple that the reader joins into one word again."),
     (12, 708, "A second paragraph starts after a gap and goes on"),
     (12, 40, "2")],
    [(12, 770, "- 3 -"),
     (12, 750, "over the end of the second page without a break."),
     (12, 708, "Page three ends here.")],
]
for n in range(4, 21):
    PAGES.append([(12, 750, "Page %d holds one short paragraph." % n)])


def escape(text):
    return text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")


def main(path):
    objects = []  # bodies, numbered from 1
    objects.append(b"<< /Type /Catalog /Pages 2 0 R >>")
    objects.append(None)  # the page tree, written once the pages are known
    objects.append(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    kids = []
    for lines in PAGES:
        stream = b"".join(b"BT /F1 %d Tf 72 %d Td (%s) Tj ET\n" % (size, y, escape(t).encode())
                          for size, y, t in lines)
        objects.append(b"<< /Length %d >>\nstream\n%sendstream" % (len(stream), stream))
        content = len(objects)
        objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
                       b"/Resources << /Font << /F1 3 0 R >> >> /Contents %d 0 R >>" % content)
        kids.append(len(objects))
    objects[1] = b"<< /Type /Pages /Kids [%s] /Count %d >>" % (
        b" ".join(b"%d 0 R" % k for k in kids), len(kids))
    write_pdf(path, objects)


if __name__ == "__main__":
    main(sys.argv[1])
