#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs the RTF fuzz target for a while.
#
#   fuzz/run-rtf-fuzzer.sh [SECONDS]   (default 900)
#
# Seeds: the corpus of real-world files, and each of them as the editor saves
# it (through pvdoc from the normal build), so that the writer's output is
# fuzzed as well. Findings land in fuzz-out/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-900}
build=${PV_FUZZ_BUILD_DIR:-build-fuzz}
work=fuzz-out
mkdir -p "$work/corpus" "$work/seeds"

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPV_FUZZ=ON -DPV_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target fuzz_rtf_reader

pvdoc=${PV_BUILD_DIR:-build}/parlavo/pvdoc
for f in tests/platform/richtext/corpus/*.rtf; do
  cp "$f" "$work/seeds/"
  if [ -x "$pvdoc" ]; then
    "$pvdoc" rtf "$f" "$work/seeds/$(basename "$f" .rtf).saved.rtf" 2>/dev/null || true
  fi
done

"$build/parlavo/fuzz_rtf_reader" -dict=fuzz/rtf.dict -max_len=20000 -timeout=10 \
  -rss_limit_mb=3072 -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$work/" "$work/corpus" "$work/seeds"
