#!/usr/bin/env bash
# Builds the QuickTime VR reader's fuzzer with clang and the sanitizers, writes its seed corpus
# and runs it; exits non-zero when it finds a crash, a sanitizer report, a leak or a timeout.
# Usage: scripts/fuzz.sh [seconds] [build-folder]   (defaults: 60, build-fuzz/)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

seconds=${1:-60}
build=${2:-$root/build-fuzz}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DHL_SANITIZE=ON -DHL_BUILD_TESTS=OFF -DHL_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$build" --parallel "$jobs" --target qtvr_fuzzer qtvr_seeds

corpus="$build/fuzz/qtvr-corpus"
artifacts="$build/fuzz/findings"
mkdir -p "$corpus" "$artifacts"
QT_QPA_PLATFORM=offscreen "$build/fuzz/qtvr_seeds" "$corpus"

export QT_QPA_PLATFORM=offscreen
# intercept_tls_get_addr=0: the sanitizer runtime of clang 14 (and GCC 12) can take a shared
# library's dynamic thread-local block for an old glibc layout and record a bogus range, which the
# leak checker's tracer then faults on ("Tracer caught signal 11"). Fixed from LLVM 17 and GCC 14;
# the setting can go with a toolchain of those.
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:allocator_may_return_null=0:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Qt's warnings about the forged inputs would bury the fuzzer's own report.
export QT_LOGGING_RULES="*.warning=false"
log="$build/fuzz/fuzz.log"
echo "Fuzzing the QuickTime VR reader for ${seconds} s (log: $log)"
status=0
"$build/fuzz/qtvr_fuzzer" -max_total_time="$seconds" -rss_limit_mb=2560 -timeout=10 \
    -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus" >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    tail -n 80 "$log"
    echo "The fuzzer found a problem; the input is in $artifacts/"
    exit "$status"
fi
grep -E '^(Done|stat::)' "$log" || tail -n 5 "$log"
