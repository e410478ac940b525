/*
 * Scatters copies of weighted sources through a box, each with its own random scale and rotation.
 * The node's bounds are read once, then each round draws the values, picks and copies a source,
 * applies the values and registers the copy. The result lists just the copies that the registry
 * accepted.
 */
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <scene/objects/SceneObjekt.h>
#include <terrain/placement/ObjektPlacement.h>
#include <terrain/placement/PlacementNodeReading.h>
#include <terrain/placement/PlacementRandom.h>
#include <terrain/placement/PlacementSources.h>

namespace Zelvo {

std::vector<SceneObjekt*> placeRandom(const PlacementSources& sources, const XMLNode& node) {
  const unsigned int count = readCount(node, L"RANDOM");
  bool symmetric = true;
  readAttribute(node, L"SCALE_SYMETRIC", symmetric);
  D3DXVECTOR3 minPos(0.0f, 0.0f, 0.0f), maxPos(0.0f, 0.0f, 0.0f);
  D3DXVECTOR3 minScale(1.0f, 1.0f, 1.0f), maxScale(1.0f, 1.0f, 1.0f);
  D3DXVECTOR3 minRot(0.0f, 0.0f, 0.0f), maxRot(0.0f, 0.0f, 0.0f);
  readChildAxes(node, L"MINPOS", axesOf(minPos), IfMissing::Keep);
  readChildAxes(node, L"MAXPOS", axesOf(maxPos), IfMissing::Keep);
  readChildAxes(node, L"MINSCALE", axesOf(minScale), IfMissing::Keep);
  readChildAxes(node, L"MAXSCALE", axesOf(maxScale), IfMissing::Keep);
  readChildYawPitchRoll(node, L"MINROT", minRot);
  readChildYawPitchRoll(node, L"MAXROT", maxRot);

  std::vector<SceneObjekt*> placed;
  for (unsigned int i = 0; i < count; ++i) {
    // A round here takes 3 draws for the position, 3 or 4 for the scale, 3 for the rotation and 1
    // for the source; reordering them changes the layout.
    const D3DXVECTOR3 position = rangeDraws(minPos, maxPos);
    const D3DXVECTOR3 scale = scaleDraw(minScale, maxScale, symmetric);
    const D3DXVECTOR3 rotation = rangeDraws(minRot, maxRot);
    const std::size_t source = sources.pick();
    SceneObjekt* copy = sources.copy(source);
    if (!copy) {
      // Ends the whole node, not just this round; copies already entered stay in the result.
      break;
    }
    copy->setPosition(position, false);
    copy->setScale(scale);
    copy->setRotationYawPitchRoll(rotation, false);
    // Comes after the setters because a refused copy is destroyed here.
    sources.enter(source, copy, placed);
  }
  return placed;
}

}  // namespace Zelvo
