#!/usr/bin/env bash
# Checks that C++ files follow the project's .clang-format.
#   scripts/format-check.sh          every tracked C++ file
#   scripts/format-check.sh BASE     the C++ files changed since the commit BASE
set -euo pipefail
cd "$(dirname "$0")/.."

if (($#)); then
    mapfile -t files < <(git diff --name-only --diff-filter=ACMR "$1" -- '*.cpp' '*.h')
else
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
fi
bad=()
for f in "${files[@]}"; do
    clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if ((${#bad[@]})); then
    echo "format: not formatted with .clang-format (run clang-format -i):" >&2
    printf '  %s\n' "${bad[@]}" >&2
    exit 1
fi
echo "format: ${#files[@]} files checked"
