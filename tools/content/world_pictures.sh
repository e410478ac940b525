#!/bin/sh
# Pictures of the 3D world for the README: the golden tests that draw the
# test world at dusk with its lamps, the lake with its reflection and
# refraction, the ice, the sky at morning, noon and dusk, the walking
# worker, the village road, the trees in the wind, and the valley with its
# road, the placed objects and the village road laid on it, and the coast
# from its beach and from high above run once, each writing the pictures it
# draws (tests/support/GoldenImage.h, ZELVO_PICTURES), every program in its own
# test folder as ctest runs it. The pictures are copied into <folder> only
# when every one of those tests passed.
#
#   world_pictures.sh <build folder> <folder>
set -eu
build=$(cd "$1" && pwd)
mkdir -p "$2"
folder=$(cd "$2" && pwd)
drawn=$(mktemp -d)
trap 'rm -rf "$drawn"' EXIT

# One line a run: the test program, its tests, the pictures they draw.
while read -r program tests pictures; do
  binary=$(find "$build/tests" -type f -name "$program" | head -n 1)
  if [ -z "$binary" ]; then
    echo "world_pictures: $program is not built" >&2
    exit 1
  fi
  mkdir -p "$build/testrun/$program"
  if ! (cd "$build/testrun/$program" && ZELVO_BACKEND=null ZELVO_PICTURES="$drawn" \
      "$binary" --gtest_filter="$tests" >"$drawn/$program.log" 2>&1); then
    cat "$drawn/$program.log"
    echo "world_pictures: a golden test of $program failed; no picture copied" >&2
    exit 1
  fi
  echo "$pictures" >>"$drawn/pictures"
done <<'RUNS'
scene_manager_tests TestWorldGoldenTest.TheWorldAtDusk* test_world
scene_objects_tests WaterSkyGoldenTest.ALake*:WaterSkyGoldenTest.AFrozenLake*:WaterSkyGoldenTest.TheSky* lake ice sky_morning sky_noon sky_dusk
scene_objects_tests WorkerDrawingTest.TheWorkerWalks* worker_walking
terrain_streets_tests StreetGoldenTest.AVillageRoad* village_road
terrain_trees_tests TreeGoldenTest.AGroveSways* grove_wind_0
terrain_heightmap_tests ValleyGoldenTest.* valley_road valley_objects valley_village
terrain_clipmap_tests CoastGoldenTest.TheCoast* coast_ground coast_above
RUNS
for picture in $(cat "$drawn/pictures"); do
  cp "$drawn/$picture.png" "$folder/$picture.png"
done
