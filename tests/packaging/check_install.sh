#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the built program into a scratch prefix and checks the layout a
# desktop expects: the program folder with its shipped files, the launcher
# on the PATH, the menu entry, the icons and the software-centre record.
set -euo pipefail
build=$1 app_id=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

fail=0
expect_file() {
  if [ ! -f "$prefix/$1" ]; then echo "missing: $1"; fail=1; fi
}
for f in \
  lib/parlavo2000/Parlavo2000 \
  lib/parlavo2000/parlavo-print.so \
  lib/parlavo2000/parlavo-http.so \
  lib/parlavo2000/parlavo-speech.so \
  lib/parlavo2000/parlavo-flite.so \
  lib/parlavo2000/pv.ini \
  lib/parlavo2000/cright.rtf \
  lib/parlavo2000/Help/pvhelp.htm \
  lib/parlavo2000/Help/pvInstructions.rtf \
  lib/parlavo2000/parlavo-say \
  lib/parlavo2000/pvdoc \
  lib/parlavo2000/pvdoc-rtf \
  share/man/man1/parlavo2000.1.gz \
  share/man/man1/parlavo-say.1.gz \
  share/man/man1/pvdoc.1.gz \
  share/doc/parlavo2000/copyright \
  share/doc/parlavo2000/changelog.gz \
  "share/applications/$app_id.desktop" \
  "share/metainfo/$app_id.metainfo.xml" \
  "share/icons/hicolor/scalable/apps/$app_id.svg"; do
  expect_file "$f"
done
[ -d "$prefix/lib/parlavo2000/MyReadings" ] || { echo "missing: MyReadings/"; fail=1; }
[ -x "$prefix/lib/parlavo2000/Parlavo2000" ] || { echo "program not executable"; fail=1; }

# The commands are links that land in the program folder, wherever the
# prefix is.
for pair in parlavo2000:Parlavo2000 parlavo-say:parlavo-say pvdoc:pvdoc; do
  command=${pair%%:*} file=${pair#*:}
  if [ "$(readlink -f "$prefix/bin/$command")" != "$(readlink -f "$prefix/lib/parlavo2000/$file")" ]; then
    echo "bin/$command does not lead to lib/parlavo2000/$file"; fail=1
  fi
done

# Each manual page is a compressed page that man reads without a warning.
for page in "$prefix"/share/man/man1/*.gz; do
  warnings=$(zcat "$page" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1) ||
    warnings="groff failed: $warnings"
  if [ -n "$warnings" ]; then echo "${page#"$prefix"/}: $warnings"; fail=1; fi
done

# Each fixed-size icon is a PNG of its folder's size.
for size in 16 24 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  got=$(python3 -c 'import struct,sys
d=open(sys.argv[1],"rb").read(24)
print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "not-png")' "$png" 2>/dev/null || echo missing)
  if [ "$got" != "${size}x${size}" ]; then echo "icon ${size}: $got"; fail=1; fi
done

# The menu entry's clipboard action runs the program with -clip.
desktop="$prefix/share/applications/$app_id.desktop"
grep -qx 'Exec=parlavo2000 -clip' "$desktop" || { echo "no -clip action"; fail=1; }

# The record, the menu entry and the icons agree with each other.
appstreamcli validate-tree --no-net "$prefix" || fail=1
exit $fail
