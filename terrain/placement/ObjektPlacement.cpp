#include "terrain/placement/ObjektPlacement.h"

#include <string>

#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <terrain/placement/PlacementSources.h>

namespace Zelvo {

namespace {

using Generator = std::vector<SceneObjekt*> (*)(const PlacementSources&, const SplineManager*,
                                                const XMLNode&);

std::vector<SceneObjekt*> instancesOf(const PlacementSources& sources, const SplineManager*,
                                      const XMLNode& node) {
  return placeInstances(sources, node);
}

std::vector<SceneObjekt*> randomOf(const PlacementSources& sources, const SplineManager*,
                                   const XMLNode& node) {
  return placeRandom(sources, node);
}

struct GeneratorKind {
  const wchar_t* child;
  Generator generator;
};

constexpr GeneratorKind kGenerators[] = {
    {L"INSTANZEN", instancesOf}, {L"RANDOM", randomOf}, {L"SPLINE", placeAlongSpline}};

constexpr const wchar_t* kMissingGenerators[] = {L"PARAMETER", L"TREE"};

}  // namespace

std::vector<SceneObjekt*> readPlacement(ObjektManager& manager, const SplineManager* splines,
                                        const XMLNode& node) {
  const PlacementSources sources(manager, node);
  std::vector<SceneObjekt*> placed;
  if (sources.empty()) {
    return placed;
  }
  for (const GeneratorKind& kind : kGenerators) {
    for (const XMLNode& child : childrenNamed(node, kind.child)) {
      const std::vector<SceneObjekt*> made = kind.generator(sources, splines, child);
      placed.insert(placed.end(), made.begin(), made.end());
    }
  }
  for (const wchar_t* missing : kMissingGenerators) {
    if (node.getChild(missing)) {
      globalLog().write(LogLevel::Important, LogType::Warning,
                        std::wstring(L"OBJEKT_ANORDNUNG: copies by ") + missing +
                            L" are not made by this program; skipped\n");
    }
  }
  return placed;
}

}  // namespace Zelvo
