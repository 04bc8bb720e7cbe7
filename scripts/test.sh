#!/usr/bin/env bash
# Sets up, builds the release and the sanitizer presets and runs every test in both.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
status=0
if ! bash scripts/check-format.sh; then
  echo "== the files above are not formatted: clang-format -i them"
  status=1
fi
for preset in release debug; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset" || status=1
done
exit $status
