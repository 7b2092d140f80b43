#!/usr/bin/env bash
# Installs, builds and runs the whole suite twice: a normal build and a sanitizer build
# (AddressSanitizer + UndefinedBehaviorSanitizer, with the bounded fuzz runs).
set -euo pipefail
cd "$(dirname "$0")/.."

run_suite() {
    local dir=$1
    # --no-tests=error: a run that executes no test is a failure.
    ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$(nproc)"
}

scripts/setup.sh normal
run_suite build

scripts/setup.sh sanitize
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite build-asan
echo "test: both builds passed"
