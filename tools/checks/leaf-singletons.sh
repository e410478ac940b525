#!/bin/sh
# Keeps the singletons at the edges of graphics, gui, render3d, scene and
# terrain: a leaf class (a window, a widget, a font, an effect, a texture,
# an animation, a render pass, a renderer, a post effect, a light, a
# camera, a scene object, a terrain kind, a weight tree, a spline, a
# placement) gets its device, registry, input state, clock or file layer
# from the owner that made it, never by calling getInstance itself. The
# owners below (the device interface, the managers and registries; in
# render3d the render manager, which builds the render context, the camera
# list, which builds one for the cameras of the camera file, and the scene
# graph, which hands the device to its sun light; in scene the object
# manager, which hands its objects their context; in terrain the spline
# registry, which hands its splines their file layer) hand the context out
# and may call getInstance. The 3D world's contexts themselves are built in
# services/.
# Comment lines (usage examples) do not count.
# Usage: leaf-singletons.sh <source root>; prints every call outside the
# lists, exits 1 if any.
set -u
root=${1:-.}
cd "$root" || exit 2

find graphics gui render3d scene terrain \( -name '*.h' -o -name '*.cpp' \) -print | awk '
BEGIN {
  split("graphics/D3DInterface graphics/D3DXFontInterface graphics/EffectManager " \
        "graphics/Texture2DAnimationManager gui/GUISystem gui/GUIMenuManagerN gui/TutorialManager " \
        "render3d/manager/RenderManager render3d/view/CameraManager render3d/scenegraph/SceneGraph " \
        "scene/manager/ObjektManager terrain/splines/SplineManager", \
        owners, " ")
  for (i in owners) owner[owners[i]] = 1
}
{
  file = $0
  class = file
  sub(/\.(h|cpp)$/, "", class)
  if (class in owner) next
  n = 0
  while ((getline line < file) > 0) {
    ++n
    if (line ~ /^[[:space:]]*\/\//) continue
    if (line ~ /getInstance[[:space:]]*\(/) calls[++count] = file ":" n ": " line
  }
  close(file)
}
END {
  if (count == 0) exit 0
  print "getInstance in a leaf class (take it from the owner instead):"
  for (i = 1; i <= count; i++) print calls[i]
  exit 1
}'
