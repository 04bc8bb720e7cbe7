#!/usr/bin/env bash
# Fails when a C++ file of the tree is not in the house format (.clang-format).
# The generated content tables are written by the content tools, not by hand.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "not a git checkout: format check skipped"
  exit 0
fi
mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h' ':!:content/generated/*')
clang-format --dry-run --Werror "${files[@]}"
