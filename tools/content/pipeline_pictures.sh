#!/bin/sh
# Pictures of the 3D render pipeline for render3d/README.md: the golden
# tests that draw the shadowed scene, the water, the deferred lights, HDR
# with bloom and star, and the depth-of-field post effect run once, each
# writing the picture it draws (tests/support/GoldenImage.h,
# ZELVO_PICTURES). The pictures are copied into <folder> only when every one
# of those tests passed.
#
#   pipeline_pictures.sh <build folder> <folder>
set -eu
build=$(cd "$1" && pwd)
mkdir -p "$2"
folder=$(cd "$2" && pwd)
drawn=$(mktemp -d)
trap 'rm -rf "$drawn"' EXIT
# Runs the named tests of one test program; stops the script when one fails.
run_golden() {
  if ! ZELVO_PICTURES="$drawn" "$build/tests/$1" --gtest_filter="$2" >"$drawn/run.log" 2>&1; then
    cat "$drawn/run.log"
    echo "pipeline_pictures: a golden test failed; no picture copied" >&2
    exit 1
  fi
}
tests="PipelineGoldenTest.TheSceneShadowedInTwoSplits"
tests="$tests:PipelineGoldenTest.WaterWithReflectionAndRefraction"
tests="$tests:PipelineGoldenTest.HdrWithBloomAndStar"
run_golden render3d_manager_tests "$tests"
tests="DeferredGoldenTest.SeveralLightsLightTheScene"
tests="$tests:Kinds/PostEffectGoldenTest.DrawsItsPictureAndTheSameAfterADeviceReset/dof"
run_golden render3d_renderers_tests "$tests"
for picture in shadow water hdr deferred post_dof; do
  cp "$drawn/$picture.png" "$folder/$picture.png"
done
