#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test under a private Xvfb.
# Usage: scripts/test.sh [--sanitize]   (the sanitized build lives in build-sanitize/)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bash "$root/scripts/install-deps.sh"

build="$root/build"
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DHL_BUILD_TESTS=ON)
if [ "${1:-}" = "--sanitize" ]; then
    build="$root/build-sanitize"
    options=(-DCMAKE_BUILD_TYPE=Debug -DHL_SANITIZE=ON -DHL_BUILD_TESTS=ON -DHL_BUILD_BENCH=OFF)
fi
configure_and_build "$build" "${options[@]}"

# A private X server, so that widget and OpenGL tests need no display of the caller's, and a
# runtime folder of their own; both go when the script ends.
display_file=$(mktemp)
runtime_dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true; rm -f "$display_file"; rm -rf "$runtime_dir"' EXIT
for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
done
export DISPLAY=":$(head -n1 "$display_file")"

# Tests keep their settings, trash and data inside temporary folders of their own.
chmod 700 "$runtime_dir"
export XDG_RUNTIME_DIR="$runtime_dir"

ctest --test-dir "$build" --output-on-failure --no-tests=error --parallel "$jobs"

if [ -x "$root/scripts/fuzz.sh" ] && command -v clang++ >/dev/null 2>&1 && [ "${1:-}" != "--sanitize" ]; then
    bash "$root/scripts/fuzz.sh" 60
fi
