#!/usr/bin/env bash
# Installs what is missing, builds Quarvex (Release) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup-deps.sh
./scripts/build.sh build-release Release -DQUARVEX_TESTS=OFF
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ./build-release/bin/quarvex "$@"
fi
exec ./build-release/bin/quarvex "$@"
