#!/usr/bin/env bash
# Installs what is missing, builds Halvora and starts it. Without a file it opens the bundled
# equirectangular sample; Page Down then browses to the QuickTime VR movie of the same scene.
# Usage: scripts/run.sh [panorama-file]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bash "$root/scripts/install-deps.sh"
configure_and_build "$root/build" -DCMAKE_BUILD_TYPE=Release -DHL_BUILD_TESTS=OFF -DHL_BUILD_BENCH=OFF

if [ $# -eq 0 ]; then
    set -- "$root/build/samples/halvora-sample.jpg"
fi
exec "$root/build/app/halvora" "$@"
