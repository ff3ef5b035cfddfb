#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up a fresh Debian 12 machine, builds the program folder (the program
# and its command-line tools; no tests, benchmarks or fuzzers, so the first
# start is quick) and starts the program. The build folder is configured as
# tools/test.sh configures it, so a later test run only adds what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
PV_BUILD_TARGETS="parlavo parlavo-say pvdoc pvdoc-rtf" bash tools/build.sh
exec "${PV_BUILD_DIR:-build}/parlavo/Parlavo2000" "$@"
