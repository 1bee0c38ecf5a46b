#!/usr/bin/env bash
# Builds the fuzz targets with clang, AddressSanitizer and libFuzzer, then runs
# one of them on its seed corpus.
# Usage: scripts/fuzz.sh <target> [seconds]     e.g. scripts/fuzz.sh fuzz_parameters 300
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup-deps.sh --fuzz
target=$1
seconds=${2:-120}
CC=clang CXX=clang++ ./scripts/build.sh build-fuzz Debug -DQUARVEX_FUZZ=ON -DQUARVEX_TESTS=OFF
work=$(mktemp -d)
mkdir -p "$work/corpus"
if [ -d "fuzz/corpus/$target" ]; then
  cp -r "fuzz/corpus/$target/." "$work/corpus/"
fi
./build-fuzz/bin/"$target" -max_total_time="$seconds" -rss_limit_mb=4096 "$work/corpus"
