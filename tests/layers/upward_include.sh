#!/usr/bin/env bash
# The build refuses an include that runs up the layers: building
# upward_include.cpp (a draw-layer file that includes a screens header) must
# fail, and fail for that reason, the header not found, not for any other.
set -uo pipefail
build_dir="$1"
out=$(cmake --build "$build_dir" --target layer_probe 2>&1)
status=$?
if [ $status -eq 0 ]; then
  echo "an upward include built"
  exit 1
fi
if printf '%s\n' "$out" | grep -q 'screens/ui.h: No such file or directory'; then
  echo "the upward include is refused: screens/ui.h is not visible to the draw layer"
  exit 0
fi
echo "the probe failed to build, but not because of the upward include:"
printf '%s\n' "$out" | tail -n 20
exit 1
