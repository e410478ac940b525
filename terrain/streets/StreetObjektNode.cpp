// A street's node: "STREET_DATA" with its profile, read once, and its path
// node, kept for the rebuilds.

#include <algorithm>

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <graphics/D3DInterface.h>
#include <terrain/streets/StreetObjekt.h>

namespace Zelvo {

namespace street_objekt_node {
namespace {

// Before the first entry that `goesBefore` the new one; at the end when
// none does.
template <class GoesBefore>
void insertOrdered(std::vector<StreetSegment>& list, const StreetSegment& segment,
                   GoesBefore goesBefore) {
  auto at = list.begin();
  while (at != list.end() && !goesBefore(segment, *at)) {
    ++at;
  }
  list.insert(at, segment);
}

}  // namespace
}  // namespace street_objekt_node

StreetObjekt::StreetObjekt(const XMLNode& node, const ObjektContext& context,
                           const TerrainContext& terrain)
    : SceneObjekt(node, context), terrain_(terrain) {
  getContext().device.deviceLost.connect(this, &StreetObjekt::onLostDevice);
  getContext().device.deviceReset.connect(this, &StreetObjekt::onResetDevice);
  const XMLNode* data = node.getChild(L"STREET_DATA");
  if (!data) {
    return;
  }
  readAttribute(*data, L"USE_EVERY_SEGMENT_PHYSX", m_useEverySegmentPhysx);
  readAttribute(*data, L"ANZ_SEGMENTE", m_anzSegmente);
  readAttribute(*data, L"DRAW_LAST_SEGMENT", m_drawLastSegment);
  if (const XMLNode* profile = data->getChild(L"STREET_PROFIL")) {
    loadSegments(*profile);
  }
  if (const XMLNode* spline = data->getChild(L"STREET_SPLINE")) {
    m_node = *spline;
  }
}

// Points without "SEGMENT" sorted by x (equal x in file order), then the
// others at the places they name, in the order of those places.
void StreetObjekt::loadSegments(const XMLNode& profile) {
  using street_objekt_node::insertOrdered;
  const unsigned int count = profile.countChildren(L"SEGMENT");
  std::vector<StreetSegment> placed;
  unsigned int p = 0;
  for (const XMLNode& child : childrenNamed(profile, L"SEGMENT")) {
    StreetSegment segment;
    // The outer points of a profile are edges: flat unless they say so.
    segment.smooth = !(p == 0 || p + 1 == count);
    segment.load(child, getContext().textures);
    ++p;
    if (segment.index < 0) {
      insertOrdered(m_segmente, segment,
                    [](const StreetSegment& s, const StreetSegment& at) { return at.x > s.x; });
    } else {
      insertOrdered(placed, segment, [](const StreetSegment& s, const StreetSegment& at) {
        return at.index > s.index;
      });
    }
  }
  for (const StreetSegment& segment : placed) {
    const auto index = static_cast<std::size_t>(segment.index);
    m_segmente.insert(m_segmente.begin() + static_cast<std::ptrdiff_t>(std::min(index, S())),
                      segment);
  }
}

}  // namespace Zelvo
