#!/usr/bin/env bash
# Sets everything up, builds and starts Zelkor!.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
exec "${BUILD_DIR:-build}/src/zelkor" "$@"
