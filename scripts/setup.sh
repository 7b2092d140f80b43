#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need, then configures and
# builds one build tree.
#   scripts/setup.sh            normal build in build/
#   scripts/setup.sh sanitize   clang build with AddressSanitizer, UBSan and the fuzz targets in build-asan/
#   scripts/setup.sh tsan       clang build with ThreadSanitizer of the threaded tests in build-tsan/
#   scripts/setup.sh --packages-only
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
    build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
    qt6-base-dev qt6-serialport-dev qt6-multimedia-dev qt6-tools-dev qt6-tools-dev-tools
    qt6-l10n-tools qt6-translations-l10n libqt6sql6-sqlite libgl-dev
    libsqlite3-dev sqlite3 clang-format libmodbus-dev
    poppler-utils fonts-dejavu-core xvfb xauth
    cups-daemon cups-client cups-core-drivers libcups2-dev libzint-dev zbar-tools
    postgresql libpq-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO=sudo
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

variant=${1:-normal}
[ "$variant" = --packages-only ] && exit 0

jobs=$(nproc)
case "$variant" in
    normal)
        cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
        cmake --build build -j "$jobs"
        ;;
    sanitize)
        CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
            -DPA_SANITIZE=ON -DPA_FUZZ=ON -DPA_FUZZ_SECONDS="${PA_FUZZ_SECONDS:-90}" -DPA_FUZZ_RUNS="${PA_FUZZ_RUNS:-300000}"
        cmake --build build-asan -j "$jobs"
        ;;
    tsan)
        # Only what the threaded tests need is built.
        CC=clang CXX=clang++ cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPA_TSAN=ON
        # A test's second run on a PostgreSQL server (NAME_postgres) is the program NAME.
        mapfile -t targets < <(ctest --test-dir build-tsan -N -L threaded |
            sed -n 's/^ *Test *#[0-9]*: //p' | sed 's/_postgres$//' | sort -u)
        cmake --build build-tsan -j "$jobs" --target "${targets[@]}"
        ;;
    *)
        echo "usage: $0 [normal|sanitize|tsan|--packages-only]" >&2
        exit 2
        ;;
esac
