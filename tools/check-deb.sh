#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package, installs it on this machine, starts the installed
# program as an ordinary user under a virtual display and checks that the
# user's pv.ini appears in that user's configuration folder, seeded from the
# shipped one, while the installed program folder stays as shipped. Then it
# removes the package and the user again.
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
      [ -f \"\$HOME/.config/Parlavo2000/pv.ini\" ] && [ -d \"\$HOME/.local/share/Parlavo2000/MyReadings\" ] && break
      kill -0 \$pid 2>/dev/null || break
      sleep 0.1
    done
    sleep 1
    kill \$pid 2>/dev/null
    wait \$pid 2>/dev/null
    true"'

fail=0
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
as_root test -d "$home/.local/share/Parlavo2000/MyReadings" ||
  { echo "check-deb: no MyReadings in the user's data folder"; fail=1; }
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
