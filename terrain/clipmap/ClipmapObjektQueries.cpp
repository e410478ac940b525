// The clipmap object as a height map: heights and positions from the
// height tree the renderer draws, normals from the normal tree until the
// heights were edited, one radial edit, and picking by marching along the
// ray.

#include <algorithm>
#include <cmath>
#include <string>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <platform/win32/Clock.h>
#include <terrain/clipmap/ClipmapObjekt.h>
#include <terrain/parameters/ParameterCombinations.h>
#include <terrain/parameters/ParameterLeaves.h>

namespace Zelvo {

namespace {

D3DXVECTOR3 unit(const D3DXVECTOR3& v) {
  D3DXVECTOR3 out;
  D3DXVec3Normalize(&out, &v);
  return out;
}

D3DXVECTOR3 unitCross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  D3DXVECTOR3 out;
  D3DXVec3Cross(&out, &a, &b);
  return unit(out);
}

}  // namespace

// Through the renderer, which holds the heights it draws; without one (not
// built yet, or the device lost) from the object's own tree.
float ClipmapObjekt::sampleHeight(float u, float v) const {
  return renderer_ ? renderer_->sampleHeight(u, v)
                   : sampleClipmapHeight(heightParameter_.get(), u, v);
}

void ClipmapObjekt::addRadialModifier(const D3DXVECTOR2& centre, const D3DXVECTOR2& value,
                                      double radius) {
  if (!heightParameter_) {
    return;
  }
  auto sum = std::make_unique<ParameterSUM>(false);
  sum->addParameter(std::move(heightParameter_));
  const float where[2] = {centre.x, centre.y};
  const float falloff[2] = {static_cast<float>(radius / getScale().x), 0.0f};
  const float values[2] = {value.x, value.y};
  sum->addParameter(std::make_unique<ParameterDist>(where, falloff, values));
  heightParameter_ = std::move(sum);
  heightsModified = true;
  heightsChanged_ = true;
}

void ClipmapObjekt::endModification() {
  if (!renderer_ || !heightsChanged_) {
    return;
  }
  renderer_->setHeightParameter(heightParameter_.get());
  renderer_->refreshLevels();
  heightsChanged_ = false;
}

float ClipmapObjekt::getHeightAtMap(const D3DXVECTOR2& map) {
  return sampleHeight(map.x, map.y) * getScale().y + getWorldPosition().y;
}

D3DXVECTOR3* ClipmapObjekt::getPositionAtMap(D3DXVECTOR3* out, const D3DXVECTOR2& map) {
  if (map.x < 0.0f || map.x > 1.0f || map.y < 0.0f || map.y > 1.0f) {
    *out = getPosition();
    return out;
  }
  const D3DXVECTOR3 local(map.x, sampleHeight(map.x, map.y), map.y);
  D3DXVec3TransformCoord(out, &local, &getWorldMatrix());
  return out;
}

D3DXVECTOR2* ClipmapObjekt::worldToMap(D3DXVECTOR2* out, const D3DXVECTOR3& world) {
  D3DXVECTOR3 turned;
  D3DXVec3TransformCoord(&turned, &world, &inverseRotation);
  out->x = (turned.x - getPosition().x) / getScale().x;
  out->y = (turned.z - getPosition().z) / getScale().z;
  return out;
}

D3DXVECTOR3* ClipmapObjekt::getNormalAtMap(D3DXVECTOR3* out, const D3DXVECTOR2& map,
                                           bool /*smooth*/) {
  if (normalParameter_ && !heightsModified) {
    const float position[2] = {map.x, map.y};
    const D3DXVECTOR4 w = normalParameter_->getVector(position);
    *out = unit(D3DXVECTOR3(w.x, w.y, w.z));
    return out;
  }
  const float e = 1.0f / static_cast<float>(textureSize);
  const auto at = [this](float u, float v) {
    D3DXVECTOR3 p;
    return *getPositionAtMap(&p, D3DXVECTOR2(u, v));
  };
  const D3DXVECTOR3 p0 = at(map.x, map.y);
  const D3DXVECTOR3 d1 = unit(at(map.x + e, map.y) - p0);
  const D3DXVECTOR3 d2 = unit(at(map.x, map.y + e) - p0);
  const D3DXVECTOR3 d3 = unit(at(map.x - e, map.y) - p0);
  const D3DXVECTOR3 d4 = unit(at(map.x, map.y - e) - p0);
  *out = unit(unitCross(d2, d1) + unitCross(d3, d2) + unitCross(d1, d4) + unitCross(d4, d3));
  return out;
}

bool ClipmapObjekt::isAbove(const D3DXVECTOR3& point) {
  return point.y >= getHeightAtWorld(point);
}

// One pass from `step` on, at most `steps` samples: true when the ray
// crossed the ground, with `hit` the sample before the crossing and step
// and steps set for the next, ten times finer pass up to it.
bool ClipmapObjekt::marchPass(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, bool above,
                              float& step, std::uint32_t& steps, float& hit, std::uint32_t& samples,
                              float longest) {
  float t = step;
  for (std::uint32_t i = 0; i < steps; ++i) {
    if (isAbove(origin + direction * t) != above) {
      hit = t - step;
      steps *= 10;
      step = std::min(t, longest) / static_cast<float>(steps);
      return true;
    }
    ++samples;
    t += step;
  }
  return false;
}

bool ClipmapObjekt::getIntersectionDist(const D3DXVECTOR3* origin, const D3DXVECTOR3* direction,
                                        float maxDistance, float* distance) {
  if (!origin || !direction || !distance) {
    return false;
  }
  const std::uint32_t start = GetTickCount();
  const float longest = 2.0f * D3DXVec3Length(&getScale());
  std::uint32_t steps = 1000;
  float step = std::min(maxDistance, longest) / static_cast<float>(steps);
  const bool above = isAbove(*origin);
  const D3DXVECTOR3 dir = unit(*direction);
  bool found = false;
  float hit = 0.0f;
  std::uint32_t samples = 0;
  // A negative distance or one that is not a number marches nowhere.
  if (step >= 0.0f && std::isfinite(step)) {
    for (int pass = 0; pass < 3 && (pass == 0 || step >= 0.001f); ++pass) {
      if (!marchPass(*origin, dir, above, step, steps, hit, samples, longest)) {
        break;
      }
      found = true;
    }
  }
  logLine(globalLog(), LogLevel::Important, LogType::Information,
          {L"Zelvo::ClipmapObjekt::getIntersectionDist Ticks Needed: ",
           std::to_wstring(GetTickCount() - start), L" Iterations: ", std::to_wstring(samples)});
  if (found) {
    *distance = hit;
  }
  return found;
}

}  // namespace Zelvo
