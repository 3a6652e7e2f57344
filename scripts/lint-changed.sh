#!/usr/bin/env bash
# clang-tidy over the sources changed since the merge-base of HEAD with a base:
# the first of the commits or branches in .ci/lint-base that this clone has. Without
# any of them (a copy that is no git clone, a shallow clone without the base),
# every source is linted, as `make lint` does.
#   scripts/lint-changed.sh BUILD_FOLDER JOBS [FUZZ_BUILD_FOLDER]
# A changed header is linted through the source of the same name beside it;
# its findings in other sources show up when those change. Any finding fails.
set -euo pipefail

build="${1:?usage: lint-changed.sh BUILD_FOLDER JOBS [FUZZ_BUILD_FOLDER]}"
jobs="${2:-2}"
fuzz_build="${3:-}"
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

lint_all() {
    echo "lint-changed: $1; linting every source"
    run-clang-tidy -p "$build" -j "$jobs" -quiet \
        -header-filter="^$root/(src|tests|bench)/" "^$root/(src|tests|bench)/"
    if [ -n "$fuzz_build" ] && [ -f "$fuzz_build/compile_commands.json" ]; then
        run-clang-tidy -p "$fuzz_build" -j "$jobs" -quiet -header-filter="^$root/fuzz/" "^$root/fuzz/"
    fi
    exit 0
}

git rev-parse --git-dir >/dev/null 2>&1 || lint_all "not a git clone"
base=""
while read -r ref; do
    case "$ref" in '' | '#'*) continue ;; esac
    if git rev-parse --verify -q "$ref^{commit}" >/dev/null; then
        base="$(git merge-base HEAD "$ref" || true)"
        [ -n "$base" ] && break
    fi
done <"$root/.ci/lint-base"
[ -n "$base" ] || lint_all "none of the refs in .ci/lint-base is here"

# Changed since the base, committed or not; deleted files are gone.
mapfile -t changed < <(git diff --name-only --diff-filter=d "$base" -- src tests bench fuzz)
sources=()
for file in "${changed[@]}"; do
    case "$file" in
    *.cpp) sources+=("$file") ;;
    *.h) [ -f "${file%.h}.cpp" ] && sources+=("${file%.h}.cpp") ;;
    esac
done
if [ "${#sources[@]}" -eq 0 ]; then
    echo "lint-changed: no source changed since $base"
    exit 0
fi

# run-clang-tidy takes regular expressions: each file as an exact path.
patterns=()
for file in $(printf '%s\n' "${sources[@]}" | sort -u); do
    patterns+=("^$root/${file//./\\.}\$")
done
echo "lint-changed: ${#patterns[@]} sources changed since $base"
main=() fuzz=()
for pattern in "${patterns[@]}"; do
    case "$pattern" in "^$root/fuzz/"*) fuzz+=("$pattern") ;; *) main+=("$pattern") ;; esac
done
if [ "${#main[@]}" -gt 0 ]; then
    run-clang-tidy -p "$build" -j "$jobs" -quiet -header-filter="^$root/(src|tests|bench)/" "${main[@]}"
fi
if [ "${#fuzz[@]}" -gt 0 ] && [ -n "$fuzz_build" ] && [ -f "$fuzz_build/compile_commands.json" ]; then
    run-clang-tidy -p "$fuzz_build" -j "$jobs" -quiet -header-filter="^$root/fuzz/" "${fuzz[@]}"
fi
