/*
 * Turns a WAYPOINTS element into rectangle-relative positions with leg times, and builds timed
 * paths from them. readPosition prefers POS_REL and falls back to POS_ABS, which is converted by
 * the size of an animation's frame. Each call of buildInterpolation returns a separate path, so
 * every ride can keep its own time.
 */
#include "game/objects/TransportWaypoints.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/AttributeWords.h>
#include <graphics/AnimationFrame.h>
#include <graphics/Texture2DAnimation.h>
#include <graphics/Texture2DAnimationManager.h>

namespace TimeManagement {

namespace {

// "POS_ABS": pixels of the named library animation's current frame.
D3DXVECTOR2 absolutePosition(const Zelvo::XMLNode& waypoint) {
  const std::vector<std::wstring> words = attributeWords(waypoint, L"POS_ABS");
  const std::vector<float> numbers = Zelvo::readNumberList(waypoint, L"POS_ABS");
  if (words.size() < 2) {
    return D3DXVECTOR2(0.0f, 0.0f);
  }
  const Zelvo::Texture2DAnimation* animation =
      Zelvo::Texture2DAnimationManager::getInstance()->getAnimation(words[0]);
  if (!animation) {
    return D3DXVECTOR2(0.0f, 0.0f);
  }
  const RECT& rect = animation->getCurrentFrame()->rect;
  const auto width = static_cast<float>(rect.right - rect.left);
  const auto height = static_cast<float>(rect.bottom - rect.top);
  // Entry 0 belongs to the animation's name, so the coordinates start at 1.
  const float px = numbers[1];
  const float py = numbers.size() > 2 ? numbers[2] : px;
  // On a 128 by 64 frame "32 32" gives (0.25, 0.5), while a single 32 is divided by the width for
  // both axes and gives (0.25, 0.25).
  D3DXVECTOR2 position(px / width, numbers.size() > 2 ? py / height : px / width);
  if (numbers.size() > 3) {
    position.x *= numbers[3];
  }
  if (numbers.size() > 4) {
    position.y *= numbers[4];
  }
  return position;
}

}  // namespace

TransportWaypoints::TransportWaypoints(const Zelvo::XMLNode& node) : Zelvo::NamedObject(&node) {
  for (const Zelvo::XMLNode& child : Zelvo::childrenNamed(node, L"WAYPOINT")) {
    Waypoint waypoint{readPosition(child), 1.0f};
    Zelvo::readAttribute(child, L"DELTA", waypoint.delta);
    waypoints_.push_back(waypoint);
  }
}

D3DXVECTOR2 TransportWaypoints::readPosition(const Zelvo::XMLNode& waypoint) {
  const std::vector<float> relative = Zelvo::readNumberList(waypoint, L"POS_REL");
  if (!relative.empty()) {
    return D3DXVECTOR2(relative[0], relative.size() > 1 ? relative[1] : relative[0]);
  }
  return absolutePosition(waypoint);
}

TransportWaypoints::Path TransportWaypoints::buildInterpolation() const {
  if (waypoints_.empty()) {
    return Path(D3DXVECTOR2(0.0f, 0.0f), D3DXVECTOR2(0.0f, 0.0f), 0.0f);
  }
  Path path(waypoints_[0].position, waypoints_[0].position, 0.0f);
  // The path starts out with a start and an end key; dropping the second leaves one key per
  // waypoint.
  path.keys.pop_back();
  for (std::size_t i = 1; i < waypoints_.size(); ++i) {
    path.addKey(waypoints_[i].position, waypoints_[i].delta, true);
  }
  path.setTime(0.0f);
  return path;
}

float TransportWaypoints::getTotalTime() const {
  float total = 0.0f;
  // The first waypoint ends no leg, so its delta is left out: deltas 1, 2 and 3 give 5.
  for (std::size_t i = 1; i < waypoints_.size(); ++i) {
    total += waypoints_[i].delta;
  }
  return total;
}

}  // namespace TimeManagement
