#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up a fresh Debian 12 machine, builds Parlavo 2000 with warnings as
# errors and runs every test with a private sound server
# (tools/with-sound.sh), plus the format and static checks. Run as root, it
# runs the suite a second time as an ordinary user ($PV_TEST_USER, default
# pvtest), so that the permission cases are checked for real; that user is
# created as a system account when missing, and the run says so.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh
build=$(cd "${PV_BUILD_DIR:-build}" && pwd)
bash tools/with-sound.sh ctest --test-dir "$build" --output-on-failure \
  --parallel "$(nproc)" --timeout 600
if [ "$(id -u)" = 0 ]; then
  user=${PV_TEST_USER:-pvtest}
  if ! id "$user" >/dev/null 2>&1; then
    echo "test: run as root: creating the system account $user, to run the suite" \
      "again as an ordinary user (it stays; remove it with: userdel -r $user)"
    useradd --system --create-home "$user"
  fi
  # The user only reads the build; CTest keeps its logs in Testing/.
  mkdir -p "$build/Testing"
  chown -R "$user" "$build/Testing"
  if ! runuser -u "$user" -- test -r "$build/CTestTestfile.cmake" -a -x "$PWD/tools"; then
    echo "test: $user cannot reach $build (a folder above it is private);" \
      "the permission cases were checked as root only" >&2
    exit 0
  fi
  echo "test: running the suite again as $user"
  runuser -u "$user" -- env -i PATH="$PATH" HOME="$(getent passwd "$user" | cut -d: -f6)" \
    bash tools/with-sound.sh ctest --test-dir "$build" --output-on-failure \
    --parallel "$(nproc)" --timeout 600 --label-exclude checks \
    --exclude-regex '^(e2e|packaging[.]install)$'
  # Those two write into the build folder (screenshots, the install
  # manifest) and ran as root above.
fi
