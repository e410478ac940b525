/*
 * Holds a light's settings, reads them from a node and keeps track of when its shadows must be
 * drawn anew. The constructors first connect the light to its signals and then fill in its
 * settings, by node, by hand or by copy. Combinations own their child lights, so copying,
 * attaching and destroying pass down the tree. Device loss and quality changes end in
 * releaseShadowResources, which drops the maps and sets shadowDirty; the flag stays set until
 * setShadowDrawn. The two distance functions only compute from the settings and change nothing.
 */
#include "render3d/lights/DeferredLight.h"

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/Retained.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <core/XMLValueList.h>
#include <graphics/D3DInterface.h>

namespace Zelvo {

namespace deferred_light {
namespace {

using ShadowType = DeferredLightSettings::ShadowType;

// Words are compared exactly, including case, so "dynamic" gives None like any other unknown word,
// without a log line.
ShadowType shadowTypeFromWord(const std::wstring& word) {
  if (word == L"DYNAMIC") {
    return ShadowType::Dynamic;
  }
  if (word == L"STATIC") {
    return ShadowType::Static;
  }
  if (word == L"TIMED") {
    return ShadowType::Timed;
  }
  return ShadowType::None;
}

// The items of a blank-separated attribute; empty without it.
std::vector<std::wstring> items(const XMLNode& node, const wchar_t* key) {
  std::vector<std::wstring> texts;
  if (XMLAttribute* attribute = node.getAttribute(key)) {
    const XMLValueList values = attribute->getValueList(L' ');
    for (unsigned i = 0; i < values.size(); ++i) {
      texts.push_back(values.get(i)->getValue());
    }
  }
  return texts;
}

float number(const std::wstring& text) {
  return XMLProperty(text).getFloat();
}

// A flag, then up to `count` numbers.
void readSwitchedNumbers(const XMLNode& node, const wchar_t* key, bool& flag, float* out,
                         std::size_t count) {
  const std::vector<std::wstring> texts = items(node, key);
  // Item 0 is the flag, so `count` numbers end at item `count`, hence `<=`. "1 10 50" sets the
  // flag, out[0] = 10 and out[1] = 50; "1 10" leaves out[1] as it was, and further items are
  // ignored.
  for (std::size_t i = 0; i < texts.size() && i <= count; ++i) {
    if (i == 0) {
      flag = XMLProperty(texts[0]).getBool();
    } else {
      out[i - 1] = number(texts[i]);
    }
  }
}

// One value for all four qualities, or four in the order OFF, LOW, MED,
// HIGH (more are ignored); two or three change nothing. True when the
// table was set.
template <class T, class Convert>
bool readQualityTable(const XMLNode& node, const wchar_t* key, std::array<T, 4>& table,
                      Convert convert) {
  const std::vector<std::wstring> texts = items(node, key);
  // A single item is converted once and fills all four entries. With no items, two or three, the
  // table stays untouched and the caller learns it from the false.
  if (texts.size() == 1) {
    table.fill(convert(texts[0]));
    return true;
  }
  if (texts.size() >= 4) {
    for (std::size_t i = 0; i < 4; ++i) {
      table[i] = convert(texts[i]);
    }
    return true;
  }
  return false;
}

}  // namespace
}  // namespace deferred_light

float DeferredLightSettings::intensityFadingAt(const D3DXVECTOR3& eye) const {
  if (!intensityFading || kind == Kind::Directional) {
    return 1.0f;
  }
  const D3DXVECTOR3 away = eye - position;
  const float distance = D3DXVec3Length(&away);
  const float fadeFrom = intensityFadingParams[0];
  const float fadeTo = intensityFadingParams[1];
  // Written negated so that a NaN distance counts as near and keeps the full intensity. An unset
  // near distance is the largest float, so a flag without numbers never fades.
  if (!(distance > fadeFrom)) {
    return 1.0f;
  }
  // With near 10 and far 50, a distance of 30 gives (50 - 30) / (50 - 10) = 0.5. The division is
  // reached only when near < distance < far, so the divisor is above 0; a far distance not beyond
  // the near one cuts straight to 0.
  return distance < fadeTo ? (fadeTo - distance) / (fadeTo - fadeFrom) : 0.0f;
}

int DeferredLightSettings::shadowDegradeAt(const D3DXVECTOR3& eye) const {
  if (!shadowDegrade || kind == Kind::Directional) {
    return 0;
  }
  const D3DXVECTOR3 away = eye - position;
  const float distance = D3DXVec3Length(&away);
  // Tested first, as the third distance overrules the other two. Unset distances are the largest
  // float, so steps that were not configured are not reached at ordinary distances.
  if (distance >= shadowDegradeParams[2]) {
    return kShadowDegradedAway;
  }
  // Each distance reached adds one: with 10, 20 and 30, a camera 15 away gets 1, one 25 away gets
  // 2, and from 30 on the test above has answered.
  return (distance >= shadowDegradeParams[0] ? 1 : 0) +
         (distance >= shadowDegradeParams[1] ? 1 : 0);
}

DeferredLight::DeferredLight(const XMLNode* node, D3DInterface& device)
    : NamedObject(node), device(device) {
  listen();
  // A null node leaves all settings at their defaults, which make a white directional light
  // without shadows.
  if (node) {
    readSettings(*node);
  }
}

DeferredLight::DeferredLight(const std::wstring& name, Kind lightKind, D3DInterface& device)
    : NamedObject(name), device(device) {
  kind = lightKind;
  listen();
}

// The attached object, the shadow maps and the dirty flag are not copied and start from their
// defaults, so the copy draws its own maps.
DeferredLight::DeferredLight(const DeferredLight& other)
    : NamedObject(other), DeferredLightSettings(other), device(other.device) {
  listen();
  // Children are cloned rather than shared, since each light releases its own children; clone
  // comes back here, so nested combinations are copied to the bottom.
  for (const DeferredLight* child : other.children) {
    children.push_back(child->clone());
  }
}

DeferredLight::~DeferredLight() {
  releaseShadowResources();
  // The children come from new or clone, each with one reference that belongs to this light and
  // must be given up here.
  releaseAll(children);
}

// Every constructor must call this, or the light would keep its maps through a device loss.
// Disconnecting first keeps a light that is already connected to deviceLost from being called
// twice.
void DeferredLight::listen() {
  device.deviceLost.disconnect(this);
  device.deviceLost.connect(this, &DeferredLight::releaseShadowResources);
  currentQualityChanged().connect(this, &DeferredLight::onQualityChanged);
}

void DeferredLight::readSettings(const XMLNode& node) {
  using namespace deferred_light;
  readKind(node);
  readNumbers(node, L"POSITION", axesOf(position), IfMissing::Keep);
  readNumbers(node, L"DIRECTION", axesOf(direction), IfMissing::Keep);
  if (readQualityTable(node, L"SHADOW_TYPE", shadowType, shadowTypeFromWord)) {
    // Shadow type and map size decide what maps are made, so setting either asks for a redraw. The
    // other keys leave the flag alone.
    shadowDirty = true;
  }
  readNumbers(node, L"SHADOW_DENSITY", shadowDensity, IfMissing::Keep);
  readSwitchedNumbers(node, L"SHADOW_DEGRADE", shadowDegrade, shadowDegradeParams.data(),
                      shadowDegradeParams.size());
  readSwitchedNumbers(node, L"INTENSITY_FADING", intensityFading, intensityFadingParams.data(),
                      intensityFadingParams.size());
  if (readQualityTable(node, L"SHADOWMAPSIZE", shadowMapSize,
                       [](const std::wstring& text) { return XMLProperty(text).getInt(); })) {
    shadowDirty = true;
  }
  readAttribute(node, L"CAN_USE_SOFTSHADOWS", canUseSoftShadows);
  readAttribute(node, L"PSSM_LEVELS", pssmLevels);
  readAttribute(node, L"PSSM_LAMBDA", pssmLambda);
  readHexColor(node, L"COLOR", color);
  // The key is matched in exactly this spelling, so correcting it would make existing nodes lose
  // their ambient colour.
  readHexColor(node, L"AMIBENT_COLOR", ambientColor);
  readAttribute(node, L"RADIUS", radius);
  readAttribute(node, L"FALLOFF_RADIUS", falloffRadius);
  readAttribute(node, L"THETA", theta);
  readAttribute(node, L"FALLOFF_THETA", falloffTheta);
  readAttribute(node, L"INTENSITY", intensity);
  readAttribute(node, L"SKYLIGHT", skylight);
  const std::vector<std::wstring> specular = items(node, L"SPECULAR_MULTIPLIER");
  if (!specular.empty()) {
    // The first number fills both entries and a second then replaces entry 1: "2" gives 2 and 2,
    // "2 0.5" gives 2 and 0.5.
    specularMultiplier.fill(number(specular[0]));
  }
  if (specular.size() > 1) {
    specularMultiplier[1] = number(specular[1]);
  }
}

// Without "TYPE" the kind stays as it was, directional for a new light. Child "LIGHT" nodes are
// read only for a combination.
void DeferredLight::readKind(const XMLNode& node) {
  std::wstring word;
  if (!readAttribute(node, L"TYPE", word)) {
    return;
  }
  if (word == L"POINT") {
    kind = Kind::Point;
  } else if (word == L"DIR") {
    kind = Kind::Directional;
  } else if (word == L"SPOT") {
    kind = Kind::Spot;
  } else if (word == L"COMBINATION") {
    kind = Kind::Combination;
    for (const XMLNode& child : childrenNamed(node, L"LIGHT")) {
      // Each child reads its own node through the constructor, so a child may itself be a
      // combination. It takes no settings from its parent, only the device.
      children.push_back(new DeferredLight(&child, device));
    }
  } else {
    logLine(
        globalLog(), LogLevel::Important, LogType::Warning,
        {L"Light \"", getName(), L"\": unknown TYPE \"", word, L"\", made a directional light"});
  }
}

void DeferredLight::setAttachObjekt(NamedObject* object) {
  // The old object must be let go of first, or its destruction would still call this light.
  // Attaching the same object again therefore leaves a single connection.
  if (attachObject) {
    attachObject->destroyed.disconnect(this);
  }
  attachObject = object;
  if (attachObject) {
    attachObject->destroyed.connect(this, &DeferredLight::onAttachObjectDeleted);
  }
  // Children keep their own pointer and connection, so each one clears itself when the object is
  // destroyed. Null detaches the whole tree.
  for (DeferredLight* child : children) {
    child->setAttachObjekt(object);
  }
}

void DeferredLight::onAttachObjectDeleted(NamedObject* object) {
  // The comparison ignores a signal from an object the light no longer follows.
  if (object == attachObject) {
    attachObject = nullptr;
  }
}

// May be called repeatedly, with or without maps. The settings stay, so the maps can be made again
// from them.
void DeferredLight::releaseShadowResources() {
  shadow.reset();
  shadowDirty = true;
}

// Shadow type and map size are tables indexed by quality, so maps made for the old level may not
// fit the new one.
void DeferredLight::onQualityChanged(const MyQuality& /*quality*/, const MyQuality& /*previous*/) {
  releaseShadowResources();
}

// What is not passed keeps its default, as in the two functions below; that includes shadow type
// None at every quality, so the light casts no shadow until one is set.
DeferredLight* createPointLight(const std::wstring& name, const D3DXCOLOR& color,
                                const D3DXVECTOR3& position, const float& radius,
                                const float& intensity, D3DInterface& device) {
  auto* light = new DeferredLight(name, DeferredLight::Kind::Point, device);
  light->color = color;
  light->position = position;
  light->radius = radius;
  light->intensity = intensity;
  return light;
}

// Position and radius are left at their defaults; the distance functions do not look at the
// position of a directional light.
DeferredLight* createDirectionalLight(const std::wstring& name, const D3DXCOLOR& color,
                                      const D3DXVECTOR3& direction, const float& intensity,
                                      D3DInterface& device) {
  auto* light = new DeferredLight(name, DeferredLight::Kind::Directional, device);
  light->color = color;
  light->direction = direction;
  light->intensity = intensity;
  return light;
}

// `theta` is in degrees, and the direction is stored as given, without being normalised here. Both
// falloff values stay at 1.
DeferredLight* createSpotLight(const std::wstring& name, const D3DXCOLOR& color,
                               const D3DXVECTOR3& position, const D3DXVECTOR3& direction,
                               const float& radius, const float& theta, const float& intensity,
                               D3DInterface& device) {
  auto* light = new DeferredLight(name, DeferredLight::Kind::Spot, device);
  light->color = color;
  light->position = position;
  light->radius = radius;
  light->theta = theta;
  light->direction = direction;
  light->intensity = intensity;
  return light;
}

}  // namespace Zelvo
