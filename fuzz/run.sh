#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each of them for a while.
#
#   fuzz/run.sh [seconds per target, default 30]
#
# Environment: FUZZ_BUILD (build folder, default <repo>/build-fuzz),
# FUZZ_JOBS (parallel compile jobs and targets fuzzing at once, default: all
# cores).
#
# Every target first runs its kept crash inputs (fuzz/regressions/<target>),
# then fuzzes from its seeds (fuzz/corpus/<target>, never written to); new
# inputs collect in <build>/fuzz-run/<target>/corpus. A crash, leak or
# time-out leaves its input in <build>/fuzz-run/<target>/artifacts and makes
# the script fail after all targets ran.
set -u

seconds=${1:-30}
case $seconds in
  '' | *[!0-9]*)
    echo "usage: $0 [seconds per target]" >&2
    exit 2
    ;;
esac

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${FUZZ_BUILD:-$root/build-fuzz}")
jobs=${FUZZ_JOBS:-$(nproc)}
targets="xml_reader gob_reader sound_files image_files texts_file keyboard_layouts config_file
  profile_file term_file hud_file events_file objects_file spawn_file partikel_file wish_file
  texture_file gltf_file font_file gui_file menu_file tutorial_file scene_objects_file counter_file
  render_file time_tutorials_file command_line animation_file
  camera_file sounds_file effect_text effect_list render_pass_file spline_file terrain_file
  tree_file street_file placement_file side_file world_commands"

# Leaks of system libraries that are not the program's (see the file).
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz/run.sh: clang++ is missing (make deps installs it)" >&2
  exit 2
fi

# A folder already set up with the fuzz targets (the sanitizer build of
# `make test`) keeps its settings.
mkdir -p "$build"
grep -q '^ZELVO_FUZZ:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null ||
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVO_FUZZ=ON -DZELVO_TESTS=OFF -DZELVO_BENCHMARKS=OFF \
  >"$build/configure.log" 2>&1 || {
  cat "$build/configure.log" >&2
  echo "fuzz/run.sh: configuring failed" >&2
  exit 1
}
cmake --build "$build" --target fuzzers -j "$jobs" || {
  echo "fuzz/run.sh: building the fuzz targets failed" >&2
  exit 1
}

# One target: its kept crash inputs, then fuzzing; its output goes to
# <work>/run.log.
run_target() {
  local target=$1
  local binary=$build/fuzz/fuzz_$target
  local work=$build/fuzz-run/$target
  mkdir -p "$work/corpus" "$work/artifacts"
  {
    echo "== $target: kept crash inputs"
    local regressions=()
    for file in "$root/fuzz/regressions/$target"/*; do
      [ -f "$file" ] && regressions+=("$file")
    done
    if [ ${#regressions[@]} -gt 0 ] &&
      ! (cd "$work" && "$binary" -artifact_prefix="$work/artifacts/" "${regressions[@]}"); then
      return 1
    fi
    echo "== $target: fuzzing for $seconds s"
    (cd "$work" && "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
      "$work/corpus" "$root/fuzz/corpus/$target")
  } >"$work/run.log" 2>&1
}

# The targets run `jobs` at a time; each one's output is shown when it ends.
failed=""
declare -A running=()
finish_one() {
  local pid
  wait -n -p pid "${!running[@]}"
  local status=$?
  local target=${running[$pid]}
  unset "running[$pid]"
  cat "$build/fuzz-run/$target/run.log"
  [ "$status" -eq 0 ] || failed="$failed $target"
}
for target in $targets; do
  while [ ${#running[@]} -ge "$jobs" ]; do
    finish_one
  done
  run_target "$target" &
  running[$!]=$target
done
while [ ${#running[@]} -gt 0 ]; do
  finish_one
done

if [ -n "$failed" ]; then
  echo "fuzz/run.sh: failures in:$failed (inputs in $build/fuzz-run/<target>/artifacts)" >&2
  exit 1
fi
echo "fuzz/run.sh: no failures"
