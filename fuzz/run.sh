#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each of them, in one of two ways:
#
#   fuzz/run.sh fixed      the check of `make test`: every target from a fixed
#                          seed for a fixed number of runs over its seeds and
#                          kept inputs
#   fuzz/run.sh SECONDS    random fuzzing, SECONDS per target (`make fuzz-long`)
#
# Environment: FUZZ_BUILD (build folder, default <repo>/build-fuzz),
# FUZZ_JOBS (parallel compile jobs and targets fuzzing at once, default: all
# cores).
#
# Every target first runs its kept crash inputs (fuzz/regressions/<target>),
# then fuzzes from its seeds (fuzz/corpus/<target>, never written to).
# The fixed check keeps nothing it makes; its work lies in
# <build>/fuzz-fixed/<target>. Random fuzzing goes on from what earlier runs
# found: new inputs collect in <build>/fuzz-run/<target>/corpus. A crash, leak
# or time-out leaves its input in the target's artifacts/ folder and makes the
# script fail after all targets ran.
set -u

usage() {
  echo "usage: $0 fixed | $0 SECONDS" >&2
  exit 2
}
[ $# -eq 1 ] || usage
mode=$1
case $mode in
  fixed) ;;
  '' | *[!0-9]*) usage ;;
esac

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${FUZZ_BUILD:-$root/build-fuzz}")
jobs=${FUZZ_JOBS:-$(nproc)}

# The fixed check's seed, and each target with its runs there: about 7 s of
# one core in the sanitizer build of `make test` (clang, unoptimised), so the
# 39 targets take about two and a half minutes two at a time. The runs count
# the seeds and kept inputs too.
seed=1
targets="
  xml_reader 570             gob_reader 1400            sound_files 52000
  image_files 1600           texts_file 12000           keyboard_layouts 12000
  config_file 620            profile_file 190           term_file 420
  hud_file 6700              events_file 140            objects_file 380
  spawn_file 73              partikel_file 210          wish_file 290
  texture_file 51            gltf_file 590              font_file 140
  gui_file 130               menu_file 50               tutorial_file 11000
  scene_objects_file 110     counter_file 510           render_file 2100
  time_tutorials_file 740    command_line 28000         animation_file 110
  camera_file 12000          sounds_file 280            effect_text 170
  effect_list 96             render_pass_file 23        spline_file 380
  terrain_file 22            tree_file 59               street_file 24
  placement_file 27          side_file 10               world_commands 25"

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

# The target's inputs kept in the repository, in one order: its seeds, then
# its kept crash inputs.
kept_inputs() {
  local target=$1
  find "$root/fuzz/corpus/$target" -type f | LC_ALL=C sort
  find "$root/fuzz/regressions/$target" -type f 2>/dev/null | LC_ALL=C sort
}

# Fuzzing from the seeds and kept inputs, in the order of their names and
# from a fixed seed. What libFuzzer makes next follows the code each input
# covered, and some of the program's branches follow addresses (where a
# block of a region starts, say): so the target runs with address
# randomisation off where the machine allows it, in a bare environment, and
# sees its own and its inputs' paths relative to its work folder, the same
# in every clone. Nothing is written but failures.
fuzz_fixed() {
  local binary=$1 work=$2 runs=$3 target=$4
  local up
  up=$(realpath --relative-to="$work" "$root")
  kept_inputs "$target" | sed "s|^$root/|$up/|" | paste -sd, - >"$work/inputs.txt"
  local fixed_addresses=()
  setarch "$(uname -m)" -R true 2>/dev/null && fixed_addresses=(setarch "$(uname -m)" -R)
  echo "== $target: $runs runs from seed $seed"
  (cd "$work" && env -i PATH="$PATH" LSAN_OPTIONS="suppressions=$up/fuzz/lsan-suppressions.txt" \
    "${fixed_addresses[@]}" "$(realpath --relative-to="$work" "$binary")" -seed="$seed" \
    -runs="$runs" -seed_inputs=@inputs.txt -timeout=60 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix=artifacts/)
}

# Random fuzzing for `mode` seconds, on from what earlier runs found.
fuzz_random() {
  local binary=$1 work=$2 target=$3
  mkdir -p "$work/corpus"
  echo "== $target: fuzzing for $mode s"
  (cd "$work" && "$binary" -max_total_time="$mode" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
    "$work/corpus" "$root/fuzz/corpus/$target")
}

# One target: its kept crash inputs, then fuzzing; its output goes to
# <work>/run.log.
run_target() {
  local target=$1 runs=$2 work=$3
  local binary=$build/fuzz/fuzz_$target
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
    if [ "$mode" = fixed ]; then
      fuzz_fixed "$binary" "$work" "$runs" "$target"
    else
      fuzz_random "$binary" "$work" "$target"
    fi
  } >"$work/run.log" 2>&1
}

# What a finished target shows: its runs, coverage and corpus at the end and
# its finds; the whole log when it failed.
report_target() {
  local target=$1 status=$2 log=$3
  if [ "$status" -ne 0 ]; then
    cat "$log"
    echo "== $target: FAILED"
    return
  fi
  local done_line
  done_line=$(grep -a 'DONE' "$log" | tail -n 1 | sed -E 's/^#([0-9]+)[[:space:]]+DONE[[:space:]]+/\1 runs, /; s/ lim:.*//')
  echo "== $target: $done_line, $(grep -a -c '^#[0-9]*[[:space:]]*NEW' "$log") new inputs, no failure"
  [ "$mode" = fixed ] || grep -a '^stat::' "$log"
}

# The targets run `jobs` at a time; each one's outcome is shown when it ends.
failed=""
declare -A running=()
finish_one() {
  local pid
  wait -n -p pid "${!running[@]}"
  local status=$?
  local target=${running[$pid]}
  unset "running[$pid]"
  report_target "$target" "$status" "$(work_of "$target")/run.log"
  [ "$status" -eq 0 ] || failed="$failed $target"
}
work_of() {
  if [ "$mode" = fixed ]; then
    echo "$build/fuzz-fixed/$1"
  else
    echo "$build/fuzz-run/$1"
  fi
}
set -- $targets
while [ $# -ge 2 ]; do
  target=$1 runs=$2
  shift 2
  while [ ${#running[@]} -ge "$jobs" ]; do
    finish_one
  done
  work=$(work_of "$target")
  # A fixed check starts afresh; random fuzzing keeps its corpus and finds.
  [ "$mode" = fixed ] && rm -rf "$work"
  mkdir -p "$work/artifacts"
  run_target "$target" "$runs" "$work" &
  running[$!]=$target
done
while [ ${#running[@]} -gt 0 ]; do
  finish_one
done

if [ -n "$failed" ]; then
  echo "fuzz/run.sh: failures in:$failed (inputs in $build/fuzz-*/<target>/artifacts)" >&2
  exit 1
fi
echo "fuzz/run.sh: no failures"
