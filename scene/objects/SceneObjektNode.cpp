// The object node's common part: read by the node constructor, written
// by save. Kinds read and write their own block after it.

#include <array>
#include <cmath>
#include <string>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/XMLAttribute.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <core/XMLValueText.h>
#include <graphics/EffectBundle.h>
#include <graphics/EffectManager.h>
#include <graphics/TextureCube.h>
#include <graphics/TextureManager.h>
#include <scene/objects/SceneObjekt.h>

namespace Zelvo {

namespace {

// This is 1/255 as a float: a byte of 255 becomes 1.0 and a byte of 0 stays 0.0.
constexpr float kSceneObjektNodeByteToUnit = 0.0039215688593685627f;
// More ambient sounds than this at once is no sound an object makes but a
// typing error, and starting them would stall the program.
constexpr int kSceneObjektNodeMaxAmbientSounds = 256;

// An ambient-sound count: a negative one is taken as 0, one beyond the
// limit as the limit.
bool readSceneObjektNodeCount(const XMLNode& node, const std::wstring& key, std::uint32_t& out,
                              const std::wstring& objectName) {
  // The value is read as signed and limited before the cast, because a negative number cast
  // straight to unsigned would turn into a huge count (-1 into 4294967295). When the attribute
  // cannot be read, `out` is left alone, so the caller keeps the number it had.
  int value = 0;
  if (!readAttribute(node, key, value)) {
    return false;
  }
  if (value < 0) {
    logLine(globalLog(), LogLevel::Notable, LogType::Warning,
            {L"Objekt ", objectName, L": ", key, L" ", std::to_wstring(value),
             L" is below 0; 0 is taken"});
    value = 0;
  } else if (value > kSceneObjektNodeMaxAmbientSounds) {
    logLine(globalLog(), LogLevel::Notable, LogType::Warning,
            {L"Objekt ", objectName, L": ", key, L" ", std::to_wstring(value), L" is more than ",
             std::to_wstring(kSceneObjektNodeMaxAmbientSounds), L"; ",
             std::to_wstring(kSceneObjektNodeMaxAmbientSounds), L" is taken"});
    value = kSceneObjektNodeMaxAmbientSounds;
  }
  out = static_cast<std::uint32_t>(value);
  return true;
}

// `shift` picks the byte: for 0x80FF4000, a shift of 16 gives 0xFF and so 1.0, and a shift of 24
// gives 0x80 and so about 0.502.
float sceneObjektNodeChannel(std::uint32_t color, int shift) {
  return static_cast<float>((color >> shift) & 0xFFu) * kSceneObjektNodeByteToUnit;
}

// Inverse of sceneObjektNodeChannel, rounding to the nearest byte: 0.5 gives 127.5 + 0.5 = 128.
// Values outside 0 to 1 are limited first, since casting a float that does not fit the integer
// type is undefined.
std::uint32_t sceneObjektNodeByte(float channel) {
  if (channel >= 1.0f) {
    return 255;
  }
  // Written as a negated comparison so that NaN, which compares false with everything, also ends
  // up as 0 and never reaches the cast.
  if (!(channel > 0.0f)) {
    return 0;
  }
  return static_cast<std::uint32_t>(channel * 255.0f + 0.5f);
}

// Takes the lowest bit first and puts each digit in front, so 5 becomes "101". The loop runs at
// least once, which makes 0 come out as "0" and not as an empty text. readLightParams reads this
// form back in base 2.
std::wstring sceneObjektNodeBinary(std::uint32_t bits) {
  std::wstring text;
  do {
    text.insert(text.begin(), (bits & 1u) != 0 ? L'1' : L'0');
    bits >>= 1;
  } while (bits != 0);
  return text;
}

std::wstring sceneObjektNodeNumber(float value) {
  return XMLProperty(value).getValue();
}

// The child is attached before it is returned, so callers fill in a node that already sits in the
// tree.
XMLNode* addSceneObjektNodeChild(XMLNode& parent, const std::wstring& name) {
  auto* child = new XMLNode(name);
  parent.addChild(child);
  return child;
}

void writeSceneObjektNodeVector(XMLNode& parent, const std::wstring& name,
                                const D3DXVECTOR3& value) {
  XMLNode* child = addSceneObjektNodeChild(parent, name);
  child->addAttribute(new XMLAttribute(L"X", value.x));
  child->addAttribute(new XMLAttribute(L"Y", value.y));
  child->addAttribute(new XMLAttribute(L"Z", value.z));
}

}  // namespace

// The order matters: the "DEFAULT" attach point must be there before readNode, which may replace
// it, and the world matrix comes last because it is made of the position, scale and rotation read
// from the node.
SceneObjekt::SceneObjekt(const XMLNode& node, const ObjektContext& context)
    : BaseObjekt(&node), context_(context), m_instanceSource(this) {
  D3DXMatrixIdentity(&m_billboardMatrix);
  m_attachPoints.push_back(Retained<AttachPoint>::adopt(new AttachPoint(L"DEFAULT")));
  readNode(node);
  // Without the distance switch there is no limit to be beyond, so the object counts as within its
  // distances from the start.
  if (!m_farDistEnabled) {
    m_withinFarDist = true;
  }
  updateWorldMatrix();
}

// Textures and sounds are siblings of BASE_DATA, not children of it, so they are read from the
// outer node even when BASE_DATA is absent.
void SceneObjekt::readNode(const XMLNode& node) {
  if (const XMLNode* baseData = node.getChild(L"BASE_DATA")) {
    readBaseData(*baseData);
  }
  readTextures(node);
  readSounds(node);
}

void SceneObjekt::readBaseData(const XMLNode& baseData) {
  readFarDist(baseData);
  readAttribute(baseData, L"TRANSPARENT", m_transparent);
  // Read into a local double and copied only on success, so the 0.0 here never replaces the
  // default alpha of an object without the attribute.
  double alpha = 0.0;
  if (readAttribute(baseData, L"ALPHA", alpha)) {
    m_alpha = static_cast<float>(alpha);
  }
  // The number is packed as alpha, red, green, blue from the highest byte down, while the array
  // holds red, green, blue, alpha. 80FF0000 therefore gives {1, 0, 0, 0.502}.
  if (const XMLAttribute* mask = baseData.getAttribute(L"MASK_COLOR")) {
    const std::uint32_t color = mask->getHex();
    m_maskColor[0] = sceneObjektNodeChannel(color, 16);
    m_maskColor[1] = sceneObjektNodeChannel(color, 8);
    m_maskColor[2] = sceneObjektNodeChannel(color, 0);
    m_maskColor[3] = sceneObjektNodeChannel(color, 24);
  }
  readAttribute(baseData, L"BILLBOARD", m_billboard);
  readAttribute(baseData, L"MOVE_WITH_CAMERA", m_moveWithCamera);
  std::wstring effect;
  if (readAttribute(baseData, L"EFFECT", effect)) {
    m_effectBundle = context_.effects.getEffectBundle(effect);
  }
  readSignedAttribute(baseData, L"PRIORITY", m_priority);
  readAttribute(baseData, L"INSERT_IN_SCENEGRAPH", m_insertInSceneGraph);
  if (const XMLNode* passes = baseData.getChild(L"RENDERPASSES")) {
    m_renderPasses = RenderPassFilter(*passes);
  }
  readChildAxes(baseData, L"POSITION", axesOf(m_position), IfMissing::Zero);
  // The world position starts out equal to the position just read.
  m_worldPosition = m_position;
  // Without a SCALE child the default scale of 1 stays. With one, an axis it does not name counts
  // as 0: a node giving only X="2" makes (2, 0, 0), not (2, 1, 1).
  if (baseData.getChild(L"SCALE")) {
    m_scale = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    readChildAxes(baseData, L"SCALE", axesOf(m_scale), IfMissing::Zero);
  }
  readRotation(baseData);
  if (const XMLNode* lightParams = baseData.getChild(L"LIGHT_PARAMS")) {
    readLightParams(*lightParams);
  }
  readCameraAttach(baseData);
}

// Three items are a short form naming only the far pair: "1 50 100" switches the fading on and
// gives {0, 0, 50, 100}. Any other count fills the distances from the front, so "1 5 10 50 100"
// gives {5, 10, 50, 100}, and "1 5" changes only the first and keeps the rest.
void SceneObjekt::readFarDist(const XMLNode& baseData) {
  const XMLAttribute* farDist = baseData.getAttribute(L"FAR_DIST");
  if (!farDist) {
    return;
  }
  // The switch and up to four distances; the rest is not read.
  std::array<std::wstring_view, 5> items;
  std::size_t count = 0;
  // Counting goes on after the array is full, so a longer list is not mistaken for the three-item
  // form. The items are views into the attribute's text and hold only as long as that text does.
  forEachValueItem(farDist->valueView(), L' ', [&items, &count](std::wstring_view item) {
    if (count < items.size()) {
      items[count] = item;
    }
    ++count;
  });
  if (count > 0) {
    m_farDistEnabled = valueTextBool(items[0]);
  }
  if (count == 3) {
    m_farDist[0] = 0.0f;
    m_farDist[1] = 0.0f;
    m_farDist[2] = valueTextFloat(items[1]);
    m_farDist[3] = valueTextFloat(items[2]);
    return;
  }
  // The limit of 4 keeps the index inside both arrays when `count` is larger than the number of
  // items stored.
  for (std::size_t i = 1; i < count && i <= 4; ++i) {
    m_farDist[i - 1] = valueTextFloat(items[i]);
  }
}

// The three forms are tried in turn and each one found overwrites the rotation before it, so
// ROTATION_QUAT wins when several are present. It is also the only form writeBaseData writes.
void SceneObjekt::readRotation(const XMLNode& baseData) {
  if (const XMLNode* angles = baseData.getChild(L"ROTATION")) {
    // The vector is only a carrier for three angles: x holds the yaw, y the pitch and z the roll.
    // An angle that is not given stays 0.
    D3DXVECTOR3 degrees(0.0f, 0.0f, 0.0f);
    readAttribute(*angles, L"YAW", degrees.x);
    readAttribute(*angles, L"PITCH", degrees.y);
    readAttribute(*angles, L"ROLL", degrees.z);
    m_rotation = quaternionFromYawPitchRoll(degrees);
  }
  if (const XMLNode* angles = baseData.getChild(L"ROTATION_EULER")) {
    D3DXVECTOR3 degrees(0.0f, 0.0f, 0.0f);
    readAttribute(*angles, L"HEADING", degrees.x);
    readAttribute(*angles, L"ATTITUDE", degrees.y);
    readAttribute(*angles, L"BANK", degrees.z);
    m_rotation = quaternionFromEuler(degrees);
  }
  if (const XMLNode* quaternion = baseData.getChild(L"ROTATION_QUAT")) {
    // Starts as the identity and keeps what the node does not name, so a node with only Y="1"
    // reads as (0, 1, 0, 1), which normalises to a quarter turn about Y.
    D3DXQUATERNION q(0.0f, 0.0f, 0.0f, 1.0f);
    readAxes(*quaternion, axesOf(q), IfMissing::Keep);
    // A zero quaternion is no rotation at all: normalising it would put
    // NaN into the world matrix.
    if (D3DXQuaternionLength(&q) > 0.0f && std::isfinite(D3DXQuaternionLength(&q))) {
      // The length need not be 1 in the file: (0, 0, 0, 2) becomes (0, 0, 0, 1). A length that is
      // infinite or NaN takes the other branch, as a zero one does.
      D3DXQuaternionNormalize(&m_rotation, &q);
    } else {
      logLine(
          globalLog(), LogLevel::Notable, LogType::Warning,
          {L"Objekt ", getName(), L": ROTATION_QUAT has no length; the rotation stays as it was"});
    }
  }
}

void SceneObjekt::readLightParams(const XMLNode& lightParams) {
  readAttribute(lightParams, L"LIGHTS_ON", m_lightsOn);
  readAttribute(lightParams, L"AUTO_SWITCH_LIGHTS", m_autoSwitchLights);
  if (const XMLAttribute* type = lightParams.getAttribute(L"LIGHT_TYPE")) {
    // The light type is a set of bits written as binary digits, so "101" reads as 5.
    m_lightType = type->getUIntInBase(2);
  }
  for (const XMLNode& light : childrenNamed(lightParams, L"LIGHT_ATTACH")) {
    m_lights.push_back(
        Retained<LightAttachPoint>::adopt(new LightAttachPoint(light, context_.lights)));
  }
}

// Points in the node replace the "DEFAULT" one the constructor made; they are not added to it. The
// check for an empty range comes before the release, so an object without CAMERA_ATTACH keeps its
// default point.
void SceneObjekt::readCameraAttach(const XMLNode& baseData) {
  XMLChildRange points(baseData, L"CAMERA_ATTACH");
  if (points.empty()) {
    return;
  }
  releaseAll(m_attachPoints);
  for (const XMLNode& point : points) {
    m_attachPoints.push_back(Retained<AttachPoint>::adopt(new AttachPoint(point)));
  }
}

void SceneObjekt::readTextures(const XMLNode& node) {
  const XMLNode* textures = node.getChild(L"TEXTURES");
  if (!textures) {
    return;
  }
  std::wstring sky;
  // A sky texture of its own excludes the standard environment: USE_STANDARD_ENV is looked at only
  // when TEX_SKY is not given. save writes the same either-or.
  if (readAttribute(*textures, L"TEX_SKY", sky)) {
    useSkyTexture(context_.textures.getTextureCube(sky));
  } else {
    readAttribute(*textures, L"USE_STANDARD_ENV", m_useStandardEnv);
  }
}

void SceneObjekt::readSounds(const XMLNode& node) {
  if (const XMLNode* sounds = node.getChild(L"SOUNDS")) {
    for (const XMLNode& sound : childrenNamed(*sounds, L"SOUND")) {
      m_sounds.push_back(Retained<PlayableSound>::adopt(new PlayableSound(sound, context_.sound)));
    }
  }
  const XMLNode* ambient = node.getChild(L"AMBIENT_SOUNDS");
  if (!ambient) {
    return;
  }
  // The sound names are the node's properties, not attributes; writeSoundNodes adds them back in
  // the same order.
  for (unsigned int i = 0; i < ambient->countProperties(); ++i) {
    m_ambientSoundNames.push_back(ambient->getProperty(i)->getValue());
  }
  // The minimum also becomes the maximum until ANZ_SOUNDS_MAX is read, so the order of the two
  // reads matters: a node with only a minimum of 3 gets 3 for both.
  if (readSceneObjektNodeCount(*ambient, L"ANZ_SOUNDS_MIN", m_ambientSoundsMin, getName())) {
    m_ambientSoundsMax = m_ambientSoundsMin;
  }
  readSceneObjektNodeCount(*ambient, L"ANZ_SOUNDS_MAX", m_ambientSoundsMax, getName());
}

// Builds the tree that readNode expects: BASE_DATA, TEXTURES and the two sound nodes side by side
// under `node`. A value read there needs its counterpart here, or it is lost on the next save.
void SceneObjekt::save(XMLNode* node) {
  NamedObject::save(node);
  node->addAttribute(new XMLAttribute(L"TYPE", L""));
  writeBaseData(*addSceneObjektNodeChild(*node, L"BASE_DATA"));
  XMLNode* textures = addSceneObjektNodeChild(*node, L"TEXTURES");
  if (m_skyTexture) {
    textures->addAttribute(new XMLAttribute(L"TEX_SKY", m_skyTexture->getName()));
  } else {
    textures->addAttribute(new XMLAttribute(L"USE_STANDARD_ENV", m_useStandardEnv));
  }
  writeSoundNodes(*node);
}

void SceneObjekt::writeBaseData(XMLNode& baseData) {
  // The switch and all four distances are written even when the switch is off. That makes five
  // items, so readFarDist never takes its short form for a saved object.
  std::wstring farDist = m_farDistEnabled ? L"1" : L"0";
  for (const float distance : m_farDist) {
    farDist += L" " + sceneObjektNodeNumber(distance);
  }
  baseData.addAttribute(new XMLAttribute(L"FAR_DIST", farDist));
  baseData.addAttribute(new XMLAttribute(L"TRANSPARENT", m_transparent));
  baseData.addAttribute(new XMLAttribute(L"ALPHA", m_alpha));
  auto* mask = new XMLAttribute(L"MASK_COLOR");
  // Packs the channels back in the order readBaseData unpacks them: {1, 0, 0, 0.5} becomes
  // 0x80FF0000. The shifts are done on unsigned values, and only the finished number is cast to
  // int.
  mask->setHex(static_cast<int>(
      (sceneObjektNodeByte(m_maskColor[3]) << 24) | (sceneObjektNodeByte(m_maskColor[0]) << 16) |
      (sceneObjektNodeByte(m_maskColor[1]) << 8) | sceneObjektNodeByte(m_maskColor[2])));
  baseData.addAttribute(mask);
  baseData.addAttribute(new XMLAttribute(L"BILLBOARD", m_billboard));
  baseData.addAttribute(new XMLAttribute(L"MOVE_WITH_CAMERA", m_moveWithCamera));
  if (m_effectBundle) {
    baseData.addAttribute(new XMLAttribute(L"EFFECT", m_effectBundle->getName()));
  }
  // The priority is held unsigned but written signed, so a stored 4294967295 goes out as -1.
  baseData.addAttribute(new XMLAttribute(L"PRIORITY", static_cast<int>(m_priority)));
  baseData.addAttribute(new XMLAttribute(L"INSERT_IN_SCENEGRAPH", m_insertInSceneGraph));
  writeSceneObjektNodeVector(baseData, L"POSITION", m_position);
  writeSceneObjektNodeVector(baseData, L"SCALE", m_scale);
  XMLNode* quaternion = addSceneObjektNodeChild(baseData, L"ROTATION_QUAT");
  quaternion->addAttribute(new XMLAttribute(L"X", m_rotation.x));
  quaternion->addAttribute(new XMLAttribute(L"Y", m_rotation.y));
  quaternion->addAttribute(new XMLAttribute(L"Z", m_rotation.z));
  quaternion->addAttribute(new XMLAttribute(L"W", m_rotation.w));
  m_renderPasses.save(*addSceneObjektNodeChild(baseData, L"RENDERPASSES"));
  writeLightParams(baseData);
  for (const Retained<AttachPoint>& point : m_attachPoints) {
    // The constructor makes the "DEFAULT" point itself, so it is not written. An object that has
    // only this point saves no CAMERA_ATTACH and gets it again when read.
    if (point->getName() != L"DEFAULT") {
      point->save(addSceneObjektNodeChild(baseData, L"CAMERA_ATTACH"));
    }
  }
}

void SceneObjekt::writeLightParams(XMLNode& baseData) {
  XMLNode* lightParams = addSceneObjektNodeChild(baseData, L"LIGHT_PARAMS");
  lightParams->addAttribute(new XMLAttribute(L"LIGHTS_ON", m_lightsOn));
  lightParams->addAttribute(new XMLAttribute(L"AUTO_SWITCH_LIGHTS", m_autoSwitchLights));
  lightParams->addAttribute(new XMLAttribute(L"LIGHT_TYPE", sceneObjektNodeBinary(m_lightType)));
  for (const Retained<LightAttachPoint>& light : m_lights) {
    light->save(addSceneObjektNodeChild(*lightParams, L"LIGHT_ATTACH"));
  }
}

// Both nodes are written even when there are no sounds. Both counts are written too, so on reading
// the stored maximum replaces the one taken from the minimum.
void SceneObjekt::writeSoundNodes(XMLNode& node) {
  XMLNode* sounds = addSceneObjektNodeChild(node, L"SOUNDS");
  for (const Retained<PlayableSound>& sound : m_sounds) {
    sound->save(addSceneObjektNodeChild(*sounds, L"SOUND"));
  }
  XMLNode* ambient = addSceneObjektNodeChild(node, L"AMBIENT_SOUNDS");
  for (const std::wstring& name : m_ambientSoundNames) {
    ambient->addProperty(new XMLProperty(name));
  }
  ambient->addAttribute(new XMLAttribute(L"ANZ_SOUNDS_MIN", m_ambientSoundsMin));
  ambient->addAttribute(new XMLAttribute(L"ANZ_SOUNDS_MAX", m_ambientSoundsMax));
}

}  // namespace Zelvo
