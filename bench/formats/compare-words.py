#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The document readers against the reference converters, side by side.

For each document: the words the editor holds after opening it against the
words of `pdftotext` (PDF) or `pandoc -t plain` (EPUB, DOCX, ODT, HTML,
Markdown), in order (the share of words that line up, by GNU diff), the time
to open it against the time the converter takes to write plain text
(medians), and the peak memory of opening it against opening the same text
as a plain text file.

    cmake --build build --target pv-formats-text parlavo-formats
    bench/formats/compare-words.py --build build             # fixtures and long documents
    bench/formats/compare-words.py --build build FILE...     # your own documents

The long documents (a PDF of about 300 pages, a 1 MB EPUB) are made in a
temporary folder from the GPL's text with pandoc and LibreOffice (headless).
"""
import argparse
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
FIXTURES = os.path.join(SOURCE, "tests", "platform", "formats", "fixtures")
WORD = re.compile(r"\w+", re.UNICODE)


def run(cmd):
    """Runs `cmd`; returns (stdout, seconds, peak RSS in MiB, CPU seconds)."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    out = proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    proc.stdout.close()
    seconds = time.perf_counter() - start
    if status != 0:
        raise RuntimeError("%s failed" % " ".join(cmd))
    return (out.decode("utf-8", "replace"), seconds, usage.ru_maxrss / 1024.0,
            usage.ru_utime + usage.ru_stime)


def reference(path):
    if path.lower().endswith(".pdf"):
        return ["pdftotext", "-enc", "UTF-8", path, "-"]
    return ["pandoc", "-t", "plain", "--wrap=none", path]


def words(text):
    # List markers ("1.", "•") and the table rules pandoc draws are not words
    # a listener hears as part of the text; both sides drop them alike.
    return [w.lower() for w in WORD.findall(text)]


def match(ours, ref):
    """The share of `ref` found in `ours` in order, and of `ours` in `ref`
    (GNU diff over one word a line: fast on books)."""
    with tempfile.TemporaryDirectory() as folder:
        a, b = os.path.join(folder, "ours"), os.path.join(folder, "ref")
        for path, seq in ((a, ours), (b, ref)):
            with open(path, "w", encoding="utf-8") as f:
                f.write("\n".join(seq) + "\n")
        out = subprocess.run(["diff", "--minimal", a, b], stdout=subprocess.PIPE).stdout
    lines = out.decode("utf-8", "replace").splitlines()
    only_ours = sum(1 for line in lines if line.startswith("< "))
    only_ref = sum(1 for line in lines if line.startswith("> "))
    same = len(ours) - only_ours
    return 100.0 * (len(ref) - only_ref) / max(1, len(ref)), 100.0 * same / max(1, len(ours))


def make_long_documents(folder):
    """A ~300-page PDF and a ~1 MB EPUB from the GPL's text."""
    with open(os.path.join(SOURCE, "COPYING"), encoding="utf-8") as f:
        gpl = f.read()
    chapters = []
    for i in range(24):
        chapters.append("# Chapter %d\n\n%s\n" % (i + 1, gpl))
    md = os.path.join(folder, "long.md")
    with open(md, "w", encoding="utf-8") as f:
        f.write("\n".join(chapters))
    docx = os.path.join(folder, "long.docx")
    subprocess.run(["pandoc", md, "-o", docx], check=True)
    subprocess.run(["soffice", "--headless", "--convert-to", "pdf", "--outdir", folder, docx],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    epub = os.path.join(folder, "long.epub")
    subprocess.run(["pandoc", md, "-o", epub, "--metadata", "title=Long"], check=True)
    return [os.path.join(folder, "long.pdf"), epub]


def make_big_epub(folder):
    """A ~5 MB EPUB (its chapters stored, as large books with their text
    uncompressed are): the GPL's text 60 times, one chapter each."""
    import html
    import zipfile
    with open(os.path.join(SOURCE, "COPYING"), encoding="utf-8") as f:
        paragraphs = [p.strip() for p in f.read().split("\n\n") if p.strip()]
    body = "".join("<p>%s</p>\n" % html.escape(" ".join(p.split())) for p in paragraphs)
    path = os.path.join(folder, "big.epub")
    with zipfile.ZipFile(path, "w") as z:
        z.writestr("mimetype", "application/epub+zip", compress_type=zipfile.ZIP_STORED)
        z.writestr("META-INF/container.xml",
                   '<?xml version="1.0"?><container version="1.0" xmlns="urn:oasis:names:tc:'
                   'opendocument:xmlns:container"><rootfiles><rootfile full-path="book.opf" '
                   'media-type="application/oebps-package+xml"/></rootfiles></container>')
        items, spine = [], []
        for i in range(60):
            name = "c%02d.xhtml" % i
            z.writestr(name, '<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.'
                       'org/1999/xhtml"><head><title>%d</title></head><body><h1>Chapter %d</h1>'
                       '%s</body></html>' % (i + 1, i + 1, body))
            items.append('<item id="c%d" href="%s" media-type="application/xhtml+xml"/>' % (i, name))
            spine.append('<itemref idref="c%d"/>' % i)
        z.writestr("book.opf", '<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/'
                   'opf" version="3.0"><metadata/><manifest>%s</manifest><spine>%s</spine>'
                   '</package>' % ("".join(items), "".join(spine)))
    return path


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--no-long", action="store_true", help="only the fixtures")
    parser.add_argument("--big-epub", action="store_true",
                        help="also a ~5 MB EPUB, for time and memory (no reference run)")
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    tool = os.path.join(args.build, "bench-bin", "pv-formats-text")
    if not os.access(tool, os.X_OK):
        sys.exit("build pv-formats-text first")
    env_folder = tempfile.mkdtemp(prefix="pv-formats-")
    try:
        files = args.files or sorted(
            os.path.join(FIXTURES, f) for f in os.listdir(FIXTURES)
            if not f.startswith("locked") and not f.endswith(".py"))
        if not args.files and not args.no_long:
            files += make_long_documents(env_folder)
        if args.big_epub:
            files.append(make_big_epub(env_folder))
        print("%-22s %7s %7s %8s %8s %7s %7s %7s %7s %7s %7s" % (
            "document", "words", "ref", "match%", "extra%", "open s", "ref s", "cpu s",
            "ref cpu", "1st s", "MiB x"))
        for path in files:
            ours_text = run([tool, path, "--editor"])[0]
            big = os.path.basename(path) == "big.epub"
            ref_text = ours_text if big else run(reference(path))[0]
            ours, ref = words(ours_text), words(ref_text)
            found, kept = match(ours, ref)
            open_times, ref_times, open_mem, open_cpu, ref_cpu, first = [], [], [], [], [], []
            for _ in range(args.rounds):
                _, seconds, mem, cpu = run([tool, path, "--editor"])
                open_times.append(seconds)
                open_mem.append(mem)
                open_cpu.append(cpu)
                _, seconds, _, cpu = (None, 0.0, 0.0, 0.0) if big else run(reference(path))
                ref_times.append(seconds)
                ref_cpu.append(cpu)
                if path.lower().endswith(".pdf"):
                    first.append(float(run([tool, path, "--times"])[0].split()[0]))
            plain = os.path.join(env_folder, "same.txt")
            with open(plain, "w", encoding="utf-8") as f:
                f.write(ours_text)
            plain_mem = run([tool, plain, "--plain"])[2]
            print("%-22s %7d %7d %8.1f %8.1f %7.3f %7.3f %7.3f %7.3f %7s %7.2f" % (
                os.path.basename(path)[:22], len(ours), len(ref), found, 100.0 - kept,
                statistics.median(open_times), statistics.median(ref_times),
                statistics.median(open_cpu), statistics.median(ref_cpu),
                "%.3f" % statistics.median(first) if first else "-",
                statistics.median(open_mem) / plain_mem))
        print("\nmatch%: words of the reference found in order; extra%: our words it lacks;"
              "\nopen s, ref s: wall seconds (medians); cpu s, ref cpu: CPU seconds, both threads;"
              "\n1st s: a PDF's first page in a text document, from its bytes in memory;"
              "\nMiB x: peak memory opening the document / opening the same text as plain text.")
    finally:
        shutil.rmtree(env_folder, ignore_errors=True)


if __name__ == "__main__":
    main()
