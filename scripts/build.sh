#!/usr/bin/env bash
# Configures and builds Quarvex into the given folder with the given build type.
# Usage: scripts/build.sh <build-dir> <build-type> [extra cmake arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
type=$2
shift 2
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
