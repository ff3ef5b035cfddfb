#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the fetch and the Open benchmark each in its own process, so that each
# reports its own peak memory. Usage: fetch-vs-open.sh [build-dir]
set -e
build=${1:-build}
for name in BM_FetchIntoEditor BM_OpenIntoEditor; do
    "$build/bench-bin/bench_fetch" --benchmark_filter="^$name/"
done
