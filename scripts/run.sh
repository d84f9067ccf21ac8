#!/usr/bin/env bash
# Installs what is missing, builds Halvora and starts it. Without a file it opens the bundled
# equirectangular sample; Page Down then browses to the QuickTime VR movie of the same scene.
# Usage: scripts/run.sh [panorama-file]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bash "$root/scripts/install-deps.sh"
# The test command's build folder and type, with its options left alone: switching tests off here
# would stay in the folder's cache, and the test command would then run no test at all.
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build" --parallel "$jobs" --target halvora hl_samples

if [ $# -eq 0 ]; then
    set -- "$root/build/samples/halvora-sample.jpg"
fi
exec "$root/build/app/halvora" "$@"
