// Reading the sun light's node: textures, the day's length and time, the
// four phases and the cloud entries.

#include <algorithm>
#include <cmath>
#include <limits>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <graphics/D3DInterface.h>
#include <graphics/TextureCube.h>
#include <graphics/TextureManager.h>
#include <render3d/scenegraph/SunLightSystem.h>
#include <render3d/view/BaseObjekt.h>

namespace Zelvo {

namespace sun_light_loading {
namespace {

const wchar_t* const kPhaseNames[SunLightSystem::kPhaseCount] = {L"NACHT", L"MORGEN", L"MITTAG",
                                                                 L"ABEND"};
const wchar_t* const kAxisNames[4] = {L"X", L"Y", L"Z", L"W"};

void logRefused(const std::wstring& where, const std::wstring& key, const std::wstring& text) {
  logLine(globalLog(), LogLevel::Notable, LogType::Warning,
          {L"SunLightSystem: ", where, L" ", key, L"=\"", text,
           L"\" is out of range; the old value stays"});
}

// A number that must be finite and not below `minimum`; anything else is
// logged and the field keeps its value.
template <class Number>
void readNumber(const XMLNode& node, const std::wstring& where, const std::wstring& key,
                Number& field, Number minimum = -std::numeric_limits<Number>::max()) {
  Number value = field;
  if (!readAttribute(node, key, value)) {
    return;
  }
  if (!std::isfinite(value) || value < minimum) {
    logRefused(where, key, node.getAttribute(key)->getValue());
    return;
  }
  field = value;
}

// The first `count` of the child's "X", "Y", "Z", "W": all of them are taken,
// or none when one is no finite number.
void readComponents(const XMLNode* child, const std::wstring& where, float* field, int count) {
  if (!child) {
    return;
  }
  float values[4] = {};
  for (int i = 0; i < count; ++i) {
    values[i] = field[i];
    if (readAttribute(*child, kAxisNames[i], values[i]) && !std::isfinite(values[i])) {
      logRefused(where + L" " + child->name, kAxisNames[i],
                 child->getAttribute(kAxisNames[i])->getValue());
      return;
    }
  }
  std::copy(values, values + count, field);
}

// "DENSITY": two floats separated by blanks; a missing second one stays.
void readDensity(const XMLNode& node, const std::wstring& where, D3DXVECTOR2& field) {
  D3DXVECTOR2 value = field;
  if (!readNumbers(node, L"DENSITY", axesOf(value), IfMissing::Keep)) {
    return;
  }
  if (!std::isfinite(value.x) || !std::isfinite(value.y)) {
    logRefused(where, L"DENSITY", node.getAttribute(L"DENSITY")->getValue());
    return;
  }
  field = value;
}

}  // namespace
}  // namespace sun_light_loading

void SunLightSystem::load(const XMLNode& node) {
  using namespace sun_light_loading;
  loadTexture(node, L"SKY_MAP", skyMap);
  loadTexture(node, L"BACKGROUND_MAP", backgroundMap);
  loadTexture(node, L"ENVIRONMENT_MAP", environmentMap);
  float duration = static_cast<float>(dayDuration);
  readNumber(node, node.name, L"TAGES_DAUER", duration);
  dayDuration = duration;
  if (const XMLNode* clock = node.getChild(L"UHRZEIT")) {
    int hour = 0;
    int minute = 0;
    int second = 0;
    readAttribute(*clock, L"STUNDE", hour);
    readAttribute(*clock, L"MINUTE", minute);
    readAttribute(*clock, L"SEKUNDE", second);
    setTime(hour, minute, second);
  }
  for (int i = 0; i < kPhaseCount; ++i) {
    if (const XMLNode* child = node.getChild(kPhaseNames[i])) {
      loadPhase(*child, i);
    }
  }
  loadClouds(node);
}

void SunLightSystem::loadTexture(const XMLNode& node, const std::wstring& key,
                                 Retained<TextureCube>& field) {
  std::wstring name;
  if (!readAttribute(node, key, name)) {
    return;
  }
  TextureManager* textures = device.getTextureManager();
  field.reset(textures ? textures->getTextureCube(name) : nullptr);
}

void SunLightSystem::loadPhase(const XMLNode& node, int index) {
  using namespace sun_light_loading;
  const std::wstring& where = node.name;
  if (const XMLNode* colors = node.getChild(L"COLORS")) {
    readHexColor(*colors, L"DIFFUSE", diffuseColors[index]);
    readHexColor(*colors, L"AMBIENT", ambientColors[index]);
  }
  readComponents(node.getChild(L"LIGHTDIR"), where, lightDirections[index], 3);
  readComponents(node.getChild(L"USERPARAMS"), where, userParams[index], 4);
  readNumber(node, where, L"TAG_PARAM", phaseStarts[index]);
  readNumber(node, where, L"INTENSITY", intensities[index]);
  // A negative exponent would turn the start of a phase into an infinite weight.
  readNumber(node, where, L"EXP_COLOR_LERP", colorExponents[index], 0.0);
}

void SunLightSystem::loadClouds(const XMLNode& node) {
  using namespace sun_light_loading;
  const XMLChildRange entries = childrenNamed(node, L"CLOUD_PARAM");
  if (entries.empty()) {
    return;
  }
  cloudParams.clear();
  for (const XMLNode& entry : entries) {
    // What an entry does not give: white, opaque clouds that stand still.
    CloudParam cloud;
    cloud.colors.fill(D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f));
    cloud.speeds.fill(0.0f);
    for (int i = 0; i < kPhaseCount; ++i) {
      const XMLNode* phaseNode = entry.getChild(kPhaseNames[i]);
      if (!phaseNode) {
        continue;
      }
      const std::wstring where = L"CLOUD_PARAM " + phaseNode->name;
      readHexColor(*phaseNode, L"COLOR", cloud.colors[i]);
      readNumber(*phaseNode, where, L"SPEED", cloud.speeds[i]);
      readDensity(*phaseNode, where, cloud.densityOffsets[i]);
    }
    cloudParams.push_back(cloud);
  }
}

}  // namespace Zelvo
