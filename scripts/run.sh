#!/usr/bin/env bash
# Installs what is missing, builds Halvora and starts it, on the bundled sample when no file is given.
# Usage: scripts/run.sh [panorama-file]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bash "$root/scripts/install-deps.sh"
configure_and_build "$root/build" -DCMAKE_BUILD_TYPE=Release -DHL_BUILD_TESTS=OFF -DHL_BUILD_BENCH=OFF

exe="$root/build/app/halvora"
if [ ! -x "$exe" ]; then
    echo "Built the libraries; the viewer itself is not there yet."
    exit 0
fi
if [ $# -eq 0 ]; then
    set -- "$root/build/samples/halvora-sample.jpg"
fi
exec "$exe" "$@"
