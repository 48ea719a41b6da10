#!/usr/bin/env bash
# Builds the fuzz targets with libFuzzer (clang-14) into build-fuzz/ and runs
# each from a copy of its seed corpus; fails when any target crashes or
# breaks one of its checks. The targets share FUZZ_BUDGET seconds (300),
# divided evenly, at least 10 each; FUZZ_SECONDS gives each target that many
# seconds instead. The inputs it found are left in
# build-fuzz/fuzz-runs/<target>/, a failing one as crash-* (or leak-*,
# timeout-*, oom-*), its bytes printed in hex.
#   tests/fuzz/run.sh               every target of tests/fuzz/CMakeLists.txt
#   tests/fuzz/run.sh codec resume  only these
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
build="${FUZZ_BUILD_DIR:-build-fuzz}"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  # Every target the build knows: the list in tests/fuzz/CMakeLists.txt.
  read -r -a targets <<<"$(sed -n '/^set(ZELTO_FUZZ_TARGETS/,/)/p' tests/fuzz/CMakeLists.txt |
    tr '()\n' '   ' | sed 's/set *ZELTO_FUZZ_TARGETS//')"
fi
budget="${FUZZ_BUDGET:-300}"
seconds=$((budget / ${#targets[@]}))
[ "$seconds" -lt 10 ] && seconds=10
seconds="${FUZZ_SECONDS:-$seconds}"

missing=()
for p in clang-14 libfuzzer-14-dev cmake make pkg-config libgtest-dev libvterm-dev libasound2-dev libssl-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The libraries get the fuzzer's instrumentation and the sanitizers too, so
# the flags are the whole build's (tests/fuzz/CMakeLists.txt links the targets
# with -fsanitize=fuzzer).
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 -DZELTO_FUZZ=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
  >/dev/null
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8
cmake --build "$build" --target "${targets[@]/#/fuzz_}" -j"$jobs" 2>&1 | grep -E "error|Error" || true
for t in "${targets[@]}"; do
  [ -x "$build/tests/fuzz/fuzz_$t" ] || { echo "fuzz_$t did not build"; exit 1; }
done

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
failed=()
for t in "${targets[@]}"; do
  work="$build/fuzz-runs/$t"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/artifacts"
  cp tests/fuzz/corpus/"$t"/* "$work/corpus/"
  dict=()
  [ -f "tests/fuzz/$t.dict" ] && dict=(-dict="tests/fuzz/$t.dict")
  echo "== $t: ${seconds} s"
  status=0
  "$build/tests/fuzz/fuzz_$t" "$work/corpus" "${dict[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" >"$work/log" 2>&1 || status=$?
  grep -E "^#[0-9]+.*DONE|stat::average_exec_per_sec" "$work/log" || true
  if [ "$status" -ne 0 ]; then
    failed+=("$t")
    grep -E "invariant failed|ERROR|SUMMARY" "$work/log" | head -n 5 || true
    for f in "$work"/artifacts/*; do
      [ -f "$f" ] || continue
      echo "input $f:"
      od -An -tx1 -v "$f" | head -n 20
    done
    echo "the whole log: $work/log"
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}"
  exit 1
fi
echo "every target ran ${seconds} s without a fault"
