/*
 * Feeds a light-shaft shader with the sun's screen position, its angle to the view, four strengths
 * and a colour. Keys and factors are kept apart from the shader parameters: the setters fill them,
 * addTime blends the keys for the time of day, and preRender writes the result into the parameter
 * arrays. With interpolation on, addTime has to run before a change of keys shows in the picture.
 */
#include "render3d/renderers/PE_Godrays.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <core/Angles.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <render3d/renderers/PostEffectRenderer.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <render3d/scenegraph/SunLightSystem.h>
#include <render3d/view/Camera.h>

namespace Zelvo {

namespace {

constexpr int kGodraySun = 0;    // vector 0: the sun on the screen
constexpr int kGodrayColor = 4;  // vector 4 and matrix 4: the colour
constexpr int kGodrayAngle = 4;  // float 4: view to sun, degrees
const wchar_t* const kGodrayKeys[PE_Godrays::kRecords] = {L"STRENGTH", L"LIN_STRENGTH",
                                                          L"EXP_STRENGTH", L"LENGTH"};

}  // namespace

PE_Godrays::PE_Godrays(const XMLNode* node, PostEffectRenderer* owner, DeferredRenderer* deferred)
    : PostEffect(node, owner, deferred) {
  const XMLNode* params = node ? node->getChild(L"GODRAY_PARAMS") : nullptr;
  if (!params) {
    return;
  }
  if (readAttribute(*params, L"USE_INTERPOLATION", useInterpolation) && useInterpolation) {
    for (Record& record : records) {
      // A factor of 1 lets the blended keys through unchanged until a mapped name sets another;
      // without interpolation the factor is the strength itself and starts at 0.
      record.factor = 1.0f;
    }
  }
  for (std::size_t r = 0; r < records.size(); ++r) {
    const std::vector<float> keys = readNumberList(*params, kGodrayKeys[r]);
    // Item i sets keys i to 3, so a missing later item repeats the last.
    for (std::size_t i = 0; i < keys.size() && i < 4; ++i) {
      // The list "0.2 0.5" first fills all four keys with 0.2, then keys 1 to 3 with 0.5, giving
      // 0.2, 0.5, 0.5, 0.5. An empty list leaves the keys at 0.
      std::fill(records[r].keys.begin() + static_cast<std::ptrdiff_t>(i), records[r].keys.end(),
                keys[i]);
    }
  }
}

PostEffect* PE_Godrays::clone() const {
  return new PE_Godrays(*this);
}

// The step is not used, because the blend depends on the sun light system's present state and not
// on the time passed. Without a scene graph the last blended values stay.
void PE_Godrays::addTime(double /*step*/) {
  SceneGraph* graph = renderer->getSceneGraph();
  if (!graph) {
    return;
  }
  const SunLightSystem& sun = graph->getSunLightSystem();
  for (Record& record : records) {
    // The blend runs even when interpolation is off; preRender decides whether its result is used.
    record.current = sun.blendPhaseValue(record.keys, false);
  }
  // The colour keys are stored as vectors, as the matrix setter delivers them, but the sun blends
  // colours, so they are converted here and the result is converted back below.
  SunLightSystem::PhaseValues<D3DXCOLOR> colors;
  for (std::size_t phase = 0; phase < colors.size(); ++phase) {
    const D3DXVECTOR4& key = colorKeys[phase];
    colors[phase] = D3DXCOLOR(key.x, key.y, key.z, key.w);
  }
  D3DXCOLOR blended;
  sun.blendPhaseColor(blended, colors, false);
  currentColor = D3DXVECTOR4(blended.r, blended.g, blended.b, blended.a);
}

PE_Godrays::Record* PE_Godrays::factorRecord(const std::wstring& name) {
  const StringMapping* mapping = findMapping(name);
  // The mapping's kind and number are both tested, as a vector or matrix mapping may carry the
  // same number without meaning a strength.
  if (!mapping || mapping->kind != kFloat || mapping->paramNr >= kRecords) {
    return nullptr;
  }
  return &records[static_cast<std::size_t>(mapping->paramNr)];
}

bool PE_Godrays::setFloatByName(const std::wstring& name, float value) {
  if (Record* record = factorRecord(name)) {
    record->factor = value;
    return true;
  }
  return PostEffect::setFloatByName(name, value);
}

float PE_Godrays::getFloatByName(const std::wstring& name) {
  if (Record* record = factorRecord(name)) {
    return record->factor;
  }
  return PostEffect::getFloatByName(name);
}

bool PE_Godrays::setVectorByName(const std::wstring& name, const D3DXVECTOR4& value) {
  const StringMapping* mapping = findMapping(name);
  // Kinds from the whole vector up to its single components are taken, and each of them sets the
  // full vector.
  if (!mapping || mapping->kind < kVector || mapping->kind >= kScaleX) {
    return PostEffect::setVectorByName(name, value);
  }
  // Going through this class's setVec4Param turns vectors 0 to 3 into keys; a direct write to
  // vec4Params would miss the records.
  setVec4Param(value, mapping->paramNr);
  return true;
}

bool PE_Godrays::setMatrixByName(const std::wstring& name, const D3DXMATRIX& value) {
  const StringMapping* mapping = findMapping(name);
  if (!mapping || mapping->kind != kMatrix || mapping->paramNr != kGodrayColor) {
    return PostEffect::setMatrixByName(name, value);
  }
  setMatrixParam(value, kGodrayColor);
  return true;
}

// Indices 0 to 3 replace the four phase keys of one strength, and index 4 the plain colour. The
// rest goes to the base, which ignores an index out of range.
void PE_Godrays::setVec4Param(const D3DXVECTOR4& value, int index) {
  if (index >= 0 && index < kRecords) {
    records[static_cast<std::size_t>(index)].keys = {value.x, value.y, value.z, value.w};
  } else if (index == kGodrayColor) {
    plainColor = value;
  } else {
    PostEffect::setVec4Param(value, index);
  }
}

D3DXVECTOR4 PE_Godrays::getVec4Param(int index) {
  if (index >= 0 && index < kRecords) {
    const std::array<float, 4>& keys = records[static_cast<std::size_t>(index)].keys;
    return {keys[0], keys[1], keys[2], keys[3]};
  }
  return PostEffect::getVec4Param(index);
}

void PE_Godrays::setMatrixParam(const D3DXMATRIX& value, int index) {
  if (index != kGodrayColor) {
    PostEffect::setMatrixParam(value, index);
    return;
  }
  for (std::size_t row = 0; row < 4; ++row) {
    // The matrix holds its 16 floats row by row, so row 2 starts at float 8, which is _31. Each
    // row is the colour of one day phase, with alpha in the fourth column.
    const float* m = &value._11 + 4 * row;
    colorKeys[row] = D3DXVECTOR4(m[0], m[1], m[2], m[3]);
  }
}

// Runs before each draw and rebuilds the shader values from the stored settings. Without a scene
// graph the sun's position and angle keep their last values, while strengths and colour are still
// written.
void PE_Godrays::preRender(Camera* camera) {
  SceneGraph* graph = renderer->getSceneGraph();
  if (graph) {
    const D3DXVECTOR3& sun = graph->getSunLightSystem().getLightDirection();
    D3DXVECTOR3 eye;
    D3DXVECTOR3 at;
    camera->getEyePosition(eye);
    camera->getLookAt(at);
    // The sun has a direction but no place, so a point one direction vector away from the eye
    // stands in for it in the projection.
    const D3DXVECTOR3 sunPoint = eye + sun;
    D3DXVECTOR3 view = at - eye;
    // The dot product below is the cosine of the angle only for unit vectors, so the view is
    // normalised here; the light direction is used as it comes.
    D3DXVec3Normalize(&view, &view);
    // Rounding may carry the cosine just past 1, where acos has no angle.
    const float cosine = std::clamp(D3DXVec3Dot(&sun, &view), -1.0f, 1.0f);
    D3DXVECTOR3 onScreen;
    D3DXVec3TransformCoord(&onScreen, &sunPoint, &camera->getViewProjectionMatrix());
    // Projected coordinates run from -1 to 1 with y up, texture coordinates from 0 to 1 with y
    // down: a sun at (0.5, 0.5) lands at (0.75, 0.25).
    vec4Params[kGodraySun] =
        D3DXVECTOR4(onScreen.x * 0.5f + 0.5f, 1.0f - (onScreen.y * 0.5f + 0.5f), 0.0f, 0.0f);
    floatParams[kGodrayAngle] = std::acos(cosine) * kDegreesPerRadian;
  }
  for (std::size_t k = 0; k < records.size(); ++k) {
    // A factor of 2 on a blended value of 0.3 sends 0.6. The loop fills floats 0 to 3, so the
    // angle in float 4 stays.
    floatParams[k] = useInterpolation ? records[k].factor * records[k].current : records[k].factor;
  }
  vec4Params[kGodrayColor] = useInterpolation ? currentColor : plainColor;
  if ((renderer->getHDRMode() & PostEffectRenderer::kHdrPostBit) == 0) {
    // All four components share the length: (3, 0, 4, 0) becomes (0.6, 0, 0.8, 0). The vector is
    // copied afresh at each draw, so the stored colour is not changed.
    D3DXVec4Normalize(&vec4Params[kGodrayColor], &vec4Params[kGodrayColor]);
  }
}

}  // namespace Zelvo
