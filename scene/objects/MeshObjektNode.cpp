// The mesh object's own node keys: read by its node constructor after the
// common part, written by save after it.

#include <string>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/XMLAttribute.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <graphics/MeshManager.h>
#include <graphics/Texture2D.h>
#include <graphics/TextureManager.h>
#include <scene/objects/MeshObjekt.h>

namespace Zelvo {

namespace {

template <class Number>
std::wstring meshObjektPairText(const Number (&pair)[2]) {
  return XMLProperty(pair[0]).getValue() + L" " + XMLProperty(pair[1]).getValue();
}

void addMeshObjektTexture(XMLNode& textures, const std::wstring& key, const Texture2D* texture) {
  if (texture) {
    textures.addAttribute(new XMLAttribute(key, texture->getName()));
  }
}

}  // namespace

MeshObjekt::MeshObjekt(const XMLNode& node, const ObjektContext& context)
    : SceneObjekt(node, context) {
  if (const XMLNode* meshData = node.getChild(L"MESH_DATA")) {
    readMeshData(*meshData);
  }
  readTextures(node);
  setRenderPassTechnique(RenderPassTechnique::T_DIFFUSE, MyQuality::OFF);
}

void MeshObjekt::readMeshData(const XMLNode& meshData) {
  std::wstring name;
  if (readAttribute(meshData, L"NAME", name)) {
    m_mesh.reset(getContext().meshes.getMesh(name));
  }
  if (!m_mesh) {
    logLine(globalLog(), LogLevel::Essential, LogType::Warning,
            {L"MeshObjekt ", getName(), L" has no Mesh!"});
  }
  readAttribute(meshData, L"REFLECTION_AMOUNT", m_reflectionAmount);
  readAttribute(meshData, L"BUMP_AMOUNT", m_bumpAmount);
  readAttributePair(meshData, L"PARALLAX_AMOUNT", m_parallaxAmount);
  readAttributePair(meshData, L"PARALLAX_SAMPLES", m_parallaxSamples);
  readAttribute(meshData, L"PARALLAX_LOD", m_parallaxLOD);
  readAttribute(meshData, L"SPECULAR_AMOUNT", m_specularAmount);
  readAttribute(meshData, L"SPECULAR_POWER", m_specularPower);
  if (readAttribute(meshData, L"EMISSIVE_AMOUNT", m_emissiveAmount)) {
    m_emissive = m_emissiveAmount;
  }
  readAttribute(meshData, L"SWITCH_EMISSIVE_OFF", m_switchEmissiveOff);
  readAttribute(meshData, L"OVERRIDE_DIFFUSE", m_overrideDiffuse);
  float receive = 0.0f;
  if (readAttribute(meshData, L"SHADOW_RECEIVE", receive)) {
    m_shadow = 1.0f - receive;
  }
  if (const XMLNode* damage = meshData.getChild(L"DAMAGE_PARAMS")) {
    readAttribute(*damage, L"IMPULSE_THRESHOLD", m_impulseThreshold);
    readAttribute(*damage, L"PENETRATION_DEPTH", m_penetrationDepth);
    readAttribute(*damage, L"MAX_DEFORM_DIST", m_maxDeformDist);
  }
  readAttribute(meshData, L"TAKE_EMISSIVE_PARAMS", m_takeEmissiveParams);
  readAttribute(meshData, L"TAKE_SPECULAR_PARAMS", m_takeSpecularParams);
}

Texture2D* MeshObjekt::findTexture(const std::wstring& name) const {
  return getContext().textures.getTexture2D(name);
}

void MeshObjekt::readTextures(const XMLNode& node) {
  const XMLNode* textures = node.getChild(L"TEXTURES");
  if (!textures) {
    return;
  }
  std::wstring name;
  if (readAttribute(*textures, L"TEX_REFLECTION", name)) {
    m_reflectionTexture = findTexture(name);
    m_ownReflectionTexture = true;
  }
  if (readAttribute(*textures, L"TEX_BUMP", name)) {
    m_bumpTexture = findTexture(name);
    m_ownBumpTexture = true;
  }
  if (readAttribute(*textures, L"TEX_DIFFUSE", name)) {
    m_diffuseTexture = findTexture(name);
    m_overrideDiffuse = true;
  }
}

void MeshObjekt::save(XMLNode* node) {
  SceneObjekt::save(node);
  if (XMLAttribute* type = node->getAttribute(L"TYPE")) {
    type->setValue(L"MESH");
  }
  auto* meshData = new XMLNode(L"MESH_DATA");
  writeMeshData(*meshData);
  node->addChild(meshData);
  XMLNode* textures = node->getChild(L"TEXTURES");
  addMeshObjektTexture(*textures, L"TEX_REFLECTION", m_reflectionTexture);
  addMeshObjektTexture(*textures, L"TEX_BUMP", m_bumpTexture);
  addMeshObjektTexture(*textures, L"TEX_DIFFUSE", m_diffuseTexture);
}

void MeshObjekt::writeMeshData(XMLNode& meshData) const {
  if (m_mesh) {
    meshData.addAttribute(new XMLAttribute(L"NAME", m_mesh->getName()));
  }
  meshData.addAttribute(new XMLAttribute(L"REFLECTION_AMOUNT", m_reflectionAmount));
  meshData.addAttribute(new XMLAttribute(L"BUMP_AMOUNT", m_bumpAmount));
  meshData.addAttribute(new XMLAttribute(L"PARALLAX_LOD", m_parallaxLOD));
  meshData.addAttribute(new XMLAttribute(L"SPECULAR_AMOUNT", m_specularAmount));
  meshData.addAttribute(new XMLAttribute(L"SPECULAR_POWER", m_specularPower));
  meshData.addAttribute(new XMLAttribute(L"EMISSIVE_AMOUNT", m_emissive));
  meshData.addAttribute(new XMLAttribute(L"SWITCH_EMISSIVE_OFF", m_switchEmissiveOff));
  meshData.addAttribute(new XMLAttribute(L"OVERRIDE_DIFFUSE", m_overrideDiffuse));
  meshData.addAttribute(new XMLAttribute(L"SHADOW_RECEIVE", 1.0f - m_shadow));
  meshData.addAttribute(new XMLAttribute(L"TAKE_EMISSIVE_PARAMS", m_takeEmissiveParams));
  meshData.addAttribute(new XMLAttribute(L"TAKE_SPECULAR_PARAMS", m_takeSpecularParams));
  meshData.addAttribute(new XMLAttribute(L"PARALLAX_AMOUNT", meshObjektPairText(m_parallaxAmount)));
  meshData.addAttribute(
      new XMLAttribute(L"PARALLAX_SAMPLES", meshObjektPairText(m_parallaxSamples)));
}

}  // namespace Zelvo
