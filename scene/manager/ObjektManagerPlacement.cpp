// Placed copies of an objects file ("OBJEKT_ANORDNUNG"): sources named by
// SRC_OBJECT, picked by their weights, copied to the places INSTANZEN
// lists. Each copy is an instance of its source's root, registered and put
// into the scene graph when its source is there.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <platform/crt/Rand.h>
#include <render3d/SceneGraph.h>
#include <scene/manager/ObjektManager.h>

namespace Zelvo {

namespace {

// Every warning of this file goes through here, so each carries the same prefix and ends its own
// line.
void placementWarning(const std::wstring& text) {
  globalLog().write(LogLevel::Important, LogType::Warning, L"OBJEKT_ANORDNUNG: " + text + L"\n");
}

// The index of the first source whose running share reaches a random draw;
// OBJEKT_OVERRIDE, when given, replaces it. Always within the table.
std::size_t placementPick(const std::vector<PlacementSource>& sources, const XMLNode& instance) {
  // The draw is scaled to shares of 1, the same scale as the running weights readPlacement
  // prepares. With shares 0.25 and 1.0, a draw of 0.2 takes the first source and 0.6 the second.
  const double r = static_cast<double>(platform::crt::rand()) / platform::crt::kRandMax;
  // One past the end stands for "no share reached"; the clamp below turns it into the last source.
  // This covers a last share that rounding left slightly under 1.
  std::int64_t index = static_cast<std::int64_t>(sources.size());
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (sources[i].weight >= r) {
      index = static_cast<std::int64_t>(i);
      break;
    }
  }
  int chosen = 0;
  // The override is read after the draw, so an instance uses up one random number with or without
  // it. With three sources an override of 7 becomes 2, and -1 becomes 0.
  if (readAttribute(instance, L"OBJEKT_OVERRIDE", chosen)) {
    index = chosen;
  }
  return static_cast<std::size_t>(
      std::clamp<std::int64_t>(index, 0, static_cast<std::int64_t>(sources.size()) - 1));
}

// Each component the child gives replaces (or, with `multiply`, scales) that of `value`.
void placementComponents(const XMLNode& instance, const wchar_t* child, D3DXVECTOR3& value,
                         bool multiply) {
  const XMLNode* node = instance.getChild(child);
  if (!node) {
    return;
  }
  const wchar_t* keys[3] = {L"X", L"Y", L"Z"};
  float* components[3] = {&value.x, &value.y, &value.z};
  for (int i = 0; i < 3; ++i) {
    double given = 0.0;
    if (readAttribute(*node, keys[i], given)) {
      *components[i] =
          multiply ? *components[i] * static_cast<float>(given) : static_cast<float>(given);
    }
  }
}

// The angles are applied first and the quaternion second. An instance with neither child keeps the
// rotation the copy was cloned with.
void placementRotation(const XMLNode& instance, SceneObjekt& copy) {
  if (const XMLNode* angles = instance.getChild(L"ROTATION")) {
    // An angle the node leaves out counts as 0, not as the source's angle.
    double yaw = 0.0;
    double pitch = 0.0;
    double roll = 0.0;
    readAttribute(*angles, L"YAW", yaw);
    readAttribute(*angles, L"PITCH", pitch);
    readAttribute(*angles, L"ROLL", roll);
    copy.setRotationYawPitchRoll(
        D3DXVECTOR3(static_cast<float>(yaw), static_cast<float>(pitch), static_cast<float>(roll)),
        false);
  }
  if (const XMLNode* quaternion = instance.getChild(L"ROTATION_QUAT")) {
    // Starting from the identity lets a node give only some components: Y="1" alone yields (0, 1,
    // 0, 1), of length 1.414, normalised to (0, 0.707, 0, 0.707), a quarter turn about Y.
    D3DXQUATERNION q(0.0f, 0.0f, 0.0f, 1.0f);
    readAttribute(*quaternion, L"X", q.x);
    readAttribute(*quaternion, L"Y", q.y);
    readAttribute(*quaternion, L"Z", q.z);
    readAttribute(*quaternion, L"W", q.w);
    const float length = D3DXQuaternionLength(&q);
    // Written as a negated comparison so that a NaN length is caught too. Whatever rotation the
    // copy has by now stays.
    if (!(length > 0.0f) || !std::isfinite(length)) {
      placementWarning(copy.getName() + L": a ROTATION_QUAT of length " + std::to_wstring(length) +
                       L" turns nothing");
      return;
    }
    D3DXQuaternionNormalize(&q, &q);
    copy.setRotation(q, false);
  }
}

}  // namespace

std::vector<SceneObjekt*> ObjektManager::readPlacement(const XMLNode& node) {
  std::vector<PlacementSource> sources;
  double total = 0.0;
  for (const XMLNode& child : childrenNamed(node, L"SRC_OBJECT")) {
    std::wstring name;
    double weight = 1.0;
    readAttribute(child, L"NAME", name);
    readAttribute(child, L"PROP", weight);
    // Names that resolve to no object drop out before the total is summed, so the shares of the
    // others still add up to 1.
    if (SceneObjekt* object = name.empty() ? nullptr : findObject(name)) {
      sources.push_back({object, weight});
      total += weight;
    }
  }
  std::vector<SceneObjekt*> placed;
  // Leaving here keeps placementPick from ever seeing an empty table, in which no index would be
  // valid.
  if (sources.empty()) {
    return placed;
  }
  // Weights become running shares of the total: 1, 1 and 2 turn into 0.25, 0.5 and 1.0.
  // placementPick depends on this rising order.
  double running = 0.0;
  for (PlacementSource& source : sources) {
    running += source.weight / total;
    source.weight = running;
  }
  for (const XMLNode& instances : childrenNamed(node, L"INSTANZEN")) {
    const std::vector<SceneObjekt*> made = placeInstances(sources, instances);
    placed.insert(placed.end(), made.begin(), made.end());
  }
  for (const wchar_t* kind : {L"RANDOM", L"SPLINE", L"PARAMETER", L"TREE"}) {
    if (node.getChild(kind)) {
      placementWarning(std::wstring(kind) + L" copies cannot be made in this program; skipped");
    }
  }
  return placed;
}

// Expects a table that is not empty and whose weights are running shares already. Returns just the
// copies that were registered.
std::vector<SceneObjekt*> ObjektManager::placeInstances(const std::vector<PlacementSource>& sources,
                                                        const XMLNode& node) {
  if (node.getAttribute(L"HEIGHTMAP")) {
    placementWarning(L"copies are not set onto a terrain in this program");
  }
  // The default is the lowest finite float, so without MIN_Y no finite height is raised.
  float lowest = -3.4028235e38f;
  readAttribute(node, L"MIN_Y", lowest);
  std::vector<SceneObjekt*> placed;
  for (const XMLNode& instance : childrenNamed(node, L"INSTANZ")) {
    SceneObjekt* source = sources[placementPick(sources, instance)].object;
    SceneObjekt* copy = source->clone();
    if (!copy) {
      placementWarning(source->getName() + L" cannot be copied");
      break;
    }
    // Starts from the clone's own position, so an axis the POSITION leaves out keeps the source's
    // value.
    D3DXVECTOR3 position = copy->getPosition();
    placementComponents(instance, L"POSITION", position, false);
    // The floor holds even when the instance gives no POSITION: with MIN_Y 5, a height of 3
    // becomes 5.
    position.y = position.y > lowest ? position.y : lowest;
    copy->setPosition(position, false);
    D3DXVECTOR3 scale = copy->getScale();
    // For a source scaled by 2, an X of 1.5 gives 1.5 normally and 3 when multiplying.
    bool multiply = false;
    readAttribute(instance, L"MULTIPLY_SCALES", multiply);
    placementComponents(instance, L"SCALE", scale, multiply);
    copy->setScale(scale);
    placementRotation(instance, *copy);
    if (registerPlacedCopy(*copy, *source, instance)) {
      placed.push_back(copy);
    }
  }
  return placed;
}

bool ObjektManager::registerPlacedCopy(SceneObjekt& copy, const SceneObjekt& source,
                                       const XMLNode& instance) {
  // A saved copy keeps the name it was saved under while that name is free.
  std::wstring name;
  // A missing, empty or taken name falls back to one built from the source's name and the copy's
  // ID, such as "Baum_INSTANZ_42".
  if (!readAttribute(instance, L"NAME", name) || name.empty() || findObject(name)) {
    name = source.getName() + L"_INSTANZ_" + std::to_wstring(copy.getID());
  }
  copy.rename(name);
  if (!addObject(&copy, true)) {
    return false;
  }
  // Copies of a source that is only registered stay out of the scene graph as well, yet count as
  // placed.
  if (source.getSceneGraph() && sceneGraph_) {
    sceneGraph_->addObject(&copy, true);
  }
  return true;
}

}  // namespace Zelvo
