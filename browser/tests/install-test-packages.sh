#!/usr/bin/env bash
# Installs the end-to-end tests' npm packages, exactly as package-lock.json pins
# them, into a folder of the build (never into the source tree); again only
# when the lock file has changed since.
set -euo pipefail

source_folder="$1"
target_folder="$2"
stamp="$target_folder/node_modules/.installed-from-lock"

mkdir -p "$target_folder"
if [ -f "$stamp" ] && cmp -s "$source_folder/package-lock.json" "$stamp"; then
    exit 0
fi
cp "$source_folder/package.json" "$source_folder/package-lock.json" "$target_folder/"
cd "$target_folder"
npm ci --ignore-scripts --no-audit --no-fund --loglevel=error
cp package-lock.json "$stamp"
