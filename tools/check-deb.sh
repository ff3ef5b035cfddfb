#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package and checks it with lintian (an error fails) and
# for the files a Debian package of the program owes its users: the
# copyright file, the manual pages and the command-line tools. Then installs
# it on this machine, starts the installed program as an ordinary user under
# a virtual display and checks that the user's pv.ini appears in that user's
# configuration folder, seeded from the shipped one, while the installed
# program folder stays as shipped; that user runs the installed tools too.
# Then it removes the package and the user again.
#
# Needs root (or sudo): it installs a package and creates a user.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${PV_BUILD_DIR:-build}")

sudo_cmd=()
if [ "$(id -u)" != 0 ]; then sudo_cmd=(sudo); fi
as_root() { "${sudo_cmd[@]}" "$@"; }

# The package.
out="$build/packages"
rm -rf "$out"
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/parlavo2000_*.deb)
echo "check-deb: built $(basename "$deb")"
dpkg-deb --field "$deb" Package Version Architecture Depends

fail=0
# The program runs on X11 (and talks to it directly: libxcb) and Wayland,
# and talks to the session bus; the formats module reads PDF through
# Poppler's library itself; the speech modules find each paragraph's
# language with libexttextcat.
for dep in libqt6dbus6 qt6-wayland libxcb1 libpoppler126 libexttextcat-2.0-0; do
  if ! dpkg-deb --field "$deb" Depends | grep -qw "$dep"; then
    echo "check-deb: the package does not depend on $dep"; fail=1
  fi
done
# What Debian's policy asks of the package, as lintian reads it.
if ! lintian --fail-on error --tag-display-limit 0 "$deb"; then
  echo "check-deb: lintian reports errors"; fail=1
fi
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for f in \
  ./usr/share/doc/parlavo2000/copyright \
  ./usr/share/doc/parlavo2000/changelog.gz \
  ./usr/share/man/man1/parlavo2000.1.gz \
  ./usr/share/man/man1/parlavo-say.1.gz \
  ./usr/share/man/man1/pvdoc.1.gz \
  ./usr/bin/parlavo2000 ./usr/bin/parlavo-say ./usr/bin/pvdoc \
  ./usr/lib/parlavo2000/parlavo-say ./usr/lib/parlavo2000/pvdoc \
  ./usr/lib/parlavo2000/pvdoc-rtf; do
  grep -qxF -- "$f" <<<"$contents" || { echo "check-deb: the package lacks ${f#.}"; fail=1; }
done
[ "$fail" = 0 ] || exit 1

user="pvcheck$$"
cleanup() {
  local pid
  for pid in $(ps -u "$user" -o pid= 2>/dev/null); do as_root kill "$pid" 2>/dev/null || true; done
  if id "$user" >/dev/null 2>&1; then as_root userdel -r "$user" 2>/dev/null || true; fi
  if dpkg-query -W -f='${Status}' parlavo2000 2>/dev/null | grep -q 'install ok installed'; then
    as_root apt-get remove -y -qq parlavo2000 >/dev/null || true
  fi
}
trap cleanup EXIT

export DEBIAN_FRONTEND=noninteractive
as_root apt-get install -y -qq --no-install-recommends "$deb" >/dev/null
echo "check-deb: installed"

# An ordinary user starts the program from the PATH, in a login environment.
as_root useradd --create-home --shell /bin/bash "$user"
home=$(getent passwd "$user" | cut -d: -f6)
as_root runuser -l "$user" -c '
  timeout 60 xvfb-run -a sh -c "
    parlavo2000 >\"\$HOME/parlavo.log\" 2>&1 &
    pid=\$!
    for i in \$(seq 200); do
      [ -f \"\$HOME/.config/Parlavo2000/pv.ini\" ] && [ -d \"\$HOME/.local/share/Parlavo2000\" ] && break
      kill -0 \$pid 2>/dev/null || break
      sleep 0.1
    done
    sleep 1
    kill \$pid 2>/dev/null
    wait \$pid 2>/dev/null
    true"'

ini="$home/.config/Parlavo2000/pv.ini"
shipped=/usr/lib/parlavo2000/pv.ini
if ! as_root test -f "$ini"; then
  echo "check-deb: no $ini"; fail=1
else
  owner=$(as_root stat -c %U "$ini")
  [ "$owner" = "$user" ] || { echo "check-deb: $ini belongs to $owner"; fail=1; }
  # Seeded: every line of the shipped file is in the user's (the program
  # writes CR LF line ends; the comparison ignores them).
  users=$(as_root cat "$ini" | tr -d '\r')
  while IFS= read -r line || [ -n "$line" ]; do
    line=${line%$'\r'}
    grep -qxF -- "$line" <<<"$users" || { echo "check-deb: not seeded: $line"; fail=1; }
  done <"$shipped"
fi
# The user's documents go to a folder the file manager shows, made when a
# file dialog first opens, not at the start; none hides in the data folder.
for hidden in "$home/.local/share/Parlavo2000/MyReadings" "$home/Documents/Parlavo"; do
  if as_root test -e "$hidden"; then echo "check-deb: the start made $hidden"; fail=1; fi
done
# The tools, from the PATH: pvdoc prints a shipped document's text and, by
# pvdoc-rtf, saves it; parlavo-say writes speech into a WAV file.
as_root runuser -l "$user" -c '
  set -e
  pvdoc text /usr/lib/parlavo2000/cright.rtf | grep -q Parlavo
  pvdoc rtf /usr/lib/parlavo2000/cright.rtf saved.rtf
  head -c 5 saved.rtf | grep -qF "{\rtf"
  echo "Hello from the package." | parlavo-say --wav hello.wav
  [ "$(head -c 4 hello.wav)" = RIFF ] && [ "$(stat -c %s hello.wav)" -gt 10000 ]' ||
  { echo "check-deb: the installed tools do not run for $user"; fail=1; }
# The installed files are as shipped (dpkg compares their checksums).
dpkg --verify parlavo2000 || { echo "check-deb: installed files changed"; fail=1; }
if [ "$fail" != 0 ]; then
  echo "--- program output"; as_root cat "$home/parlavo.log" || true
  exit 1
fi
echo "check-deb: $user's pv.ini is in $home/.config/Parlavo2000/, seeded from the shipped one"

cleanup
trap - EXIT
[ ! -e /usr/lib/parlavo2000/Parlavo2000 ] || { echo "check-deb: not removed"; exit 1; }
echo "check-deb: removed; passed"
