#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the document readers' fuzz targets and runs each for a while.
#
#   fuzz/run-formats-fuzzers.sh [SECONDS-EACH]   (default 300)
#
# Seeds: the test fixtures of each kind. Findings land in fuzz-out/formats/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
build=${PV_FUZZ_BUILD_DIR:-build-fuzz}
work=fuzz-out/formats
fixtures=tests/platform/formats/fixtures

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPV_FUZZ=ON -DPV_BENCHMARKS=OFF >/dev/null
kinds="pdf docx odt epub html markdown sniffed"
for kind in $kinds; do
  cmake --build "$build" --target "fuzz_$kind"
done

for kind in $kinds; do
  mkdir -p "$work/$kind/corpus" "$work/$kind/seeds"
  case $kind in
    pdf) seeds="$fixtures/*.pdf" ;;
    docx) seeds="$fixtures/*.docx" ;;
    odt) seeds="$fixtures/*.odt" ;;
    epub) seeds="$fixtures/*.epub" ;;
    html) seeds="$fixtures/*.html" ;;
    markdown) seeds="$fixtures/*.md" ;;
    *) seeds="$fixtures/*" ;;
  esac
  # shellcheck disable=SC2086
  cp $seeds "$work/$kind/seeds/"
  "$build/parlavo/fuzz_$kind" -max_len=65536 -timeout=10 -rss_limit_mb=3072 \
    -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work/$kind/" \
    "$work/$kind/corpus" "$work/$kind/seeds"
done
