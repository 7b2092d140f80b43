#!/usr/bin/env bash
# Installs, builds and runs the whole suite three times: a normal build, a sanitizer build
# (AddressSanitizer + UBSan, with the bounded fuzz runs) and a ThreadSanitizer build of the
# threaded tests; the C++ files are checked against the project's format first.
set -euo pipefail
cd "$(dirname "$0")/.."

# Every tool the tests need is installed here: a test that would skip without one fails.
export CI="${CI:-1}"

run_suite() {
    local dir=$1
    shift
    # --no-tests=error: a run that executes no test is a failure.
    ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$(nproc)" "$@"
}

scripts/setup.sh --packages-only
scripts/format-check.sh

scripts/setup.sh normal
run_suite build

scripts/setup.sh sanitize
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite build-asan

scripts/setup.sh tsan
# Qt comes from Debian, not built with the thread sanitizer: accesses made inside it are not
# judged (they would all be reported), only this project's own code is; tests/tsan.supp leaves
# out the hand-overs through Qt's event queue, which the sanitizer cannot see.
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=$PWD/tests/tsan.supp" \
    run_suite build-tsan -L threaded
echo "test: all three builds passed"
