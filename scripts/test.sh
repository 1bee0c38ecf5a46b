#!/usr/bin/env bash
# Installs what is missing, builds Quarvex with its tests and runs them all.
# The exit status is the tests'.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup-deps.sh --oracles
# The benchmarks are built too, so that they keep building; they are run by hand.
./scripts/build.sh build-test Release -DQUARVEX_BENCHMARKS=ON
cd build-test
# The 3D view tests need a real X server; the others run offscreen. Without
# -noreset the server resets whenever its last client leaves, and a test that
# connects during that reset aborts.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j"$(nproc)"
fi
exec ctest --output-on-failure -j"$(nproc)"
