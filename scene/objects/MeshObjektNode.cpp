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

// Takes an array of exactly two, so a plain pointer does not compile. It serves the float and the
// integer pair alike; the default samples give "5 50".
template <class Number>
std::wstring meshObjektPairText(const Number (&pair)[2]) {
  return XMLProperty(pair[0]).getValue() + L" " + XMLProperty(pair[1]).getValue();
}

// A null texture writes no key. On loading, readTextures then finds nothing to look up and leaves
// the matching flag alone.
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
  // Must follow readMeshData: naming TEX_DIFFUSE switches the diffuse override on, even if
  // OVERRIDE_DIFFUSE was read as false before.
  readTextures(node);
  // Called from a constructor, so it runs this class's or a base's version, never the override of
  // a derived class.
  setRenderPassTechnique(RenderPassTechnique::T_DIFFUSE, MyQuality::OFF);
}

void MeshObjekt::readMeshData(const XMLNode& meshData) {
  std::wstring name;
  if (readAttribute(meshData, L"NAME", name)) {
    m_mesh.reset(getContext().meshes.getMesh(name));
  }
  // Covers both a missing NAME and a name the registry does not have. It only warns; the material
  // values are still read. A node without MESH_DATA never gets here and so logs nothing.
  if (!m_mesh) {
    logLine(globalLog(), LogLevel::Essential, LogType::Warning,
            {L"MeshObjekt ", getName(), L" has no Mesh!"});
  }
  readAttribute(meshData, L"REFLECTION_AMOUNT", reflectionAmount_);
  readAttribute(meshData, L"BUMP_AMOUNT", bumpAmount_);
  readAttributePair(meshData, L"PARALLAX_AMOUNT", parallaxAmount_);
  readAttributePair(meshData, L"PARALLAX_SAMPLES", parallaxSamples_);
  readAttribute(meshData, L"PARALLAX_LOD", parallaxLOD_);
  readAttribute(meshData, L"SPECULAR_AMOUNT", specularAmount_);
  readAttribute(meshData, L"SPECULAR_POWER", specularPower_);
  // Fills both the full strength and the one in force, so the object starts out glowing until its
  // lights are switched off.
  if (readAttribute(meshData, L"EMISSIVE_AMOUNT", emissiveAmount_)) {
    emissive_ = emissiveAmount_;
  }
  readAttribute(meshData, L"SWITCH_EMISSIVE_OFF", switchEmissiveOff_);
  readAttribute(meshData, L"OVERRIDE_DIFFUSE", overrideDiffuse_);
  float receive = 0.0f;
  // m_shadow stores the opposite of the key: 0.25 in the node becomes 0.75 here. Without the key
  // the local 0 is not used, and m_shadow keeps its default 0, which corresponds to full
  // reception.
  if (readAttribute(meshData, L"SHADOW_RECEIVE", receive)) {
    m_shadow = 1.0f - receive;
  }
  if (const XMLNode* damage = meshData.getChild(L"DAMAGE_PARAMS")) {
    readAttribute(*damage, L"IMPULSE_THRESHOLD", impulseThreshold_);
    readAttribute(*damage, L"PENETRATION_DEPTH", penetrationDepth_);
    readAttribute(*damage, L"MAX_DEFORM_DIST", maxDeformDist_);
  }
  readAttribute(meshData, L"TAKE_EMISSIVE_PARAMS", takeEmissiveParams_);
  readAttribute(meshData, L"TAKE_SPECULAR_PARAMS", takeSpecularParams_);
}

// The pointer is stored as it comes and never released by the object, so the texture must stay
// alive in the manager for as long as the object uses it.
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
    // Set whenever the node names a texture, even if the lookup gave null. The flag records what
    // the node asked for, not that a texture was found.
    ownReflectionTexture_ = true;
  }
  if (readAttribute(*textures, L"TEX_BUMP", name)) {
    bumpTexture_ = findTexture(name);
    ownBumpTexture_ = true;
  }
  if (readAttribute(*textures, L"TEX_DIFFUSE", name)) {
    diffuseTexture_ = findTexture(name);
    // The override flag belongs to the same rule: naming a diffuse texture is enough to turn it
    // on.
    overrideDiffuse_ = true;
  }
}

void MeshObjekt::save(XMLNode* node) {
  SceneObjekt::save(node);
  // Changes the attribute that is already there, so the node does not end up with two TYPE
  // entries. If there is none, none is added.
  if (XMLAttribute* type = node->getAttribute(L"TYPE")) {
    type->setValue(L"MESH");
  }
  auto* meshData = new XMLNode(L"MESH_DATA");
  writeMeshData(*meshData);
  // The node receives the finished child, and this method keeps no hold on it.
  node->addChild(meshData);
  // The TEXTURES child must be in the node by this point; the lines below add to it and do not
  // create it.
  XMLNode* textures = node->getChild(L"TEXTURES");
  addMeshObjektTexture(*textures, L"TEX_REFLECTION", m_reflectionTexture);
  addMeshObjektTexture(*textures, L"TEX_BUMP", bumpTexture_);
  addMeshObjektTexture(*textures, L"TEX_DIFFUSE", diffuseTexture_);
}

void MeshObjekt::writeMeshData(XMLNode& meshData) const {
  if (m_mesh) {
    meshData.addAttribute(new XMLAttribute(L"NAME", m_mesh->getName()));
  }
  meshData.addAttribute(new XMLAttribute(L"REFLECTION_AMOUNT", reflectionAmount_));
  meshData.addAttribute(new XMLAttribute(L"BUMP_AMOUNT", bumpAmount_));
  meshData.addAttribute(new XMLAttribute(L"PARALLAX_LOD", parallaxLOD_));
  meshData.addAttribute(new XMLAttribute(L"SPECULAR_AMOUNT", specularAmount_));
  meshData.addAttribute(new XMLAttribute(L"SPECULAR_POWER", specularPower_));
  meshData.addAttribute(new XMLAttribute(L"EMISSIVE_AMOUNT", emissive_));
  meshData.addAttribute(new XMLAttribute(L"SWITCH_EMISSIVE_OFF", switchEmissiveOff_));
  meshData.addAttribute(new XMLAttribute(L"OVERRIDE_DIFFUSE", overrideDiffuse_));
  // Undoes the inversion made on reading, so a node value of 0.25, held as 0.75, is written as
  // 0.25 again.
  meshData.addAttribute(new XMLAttribute(L"SHADOW_RECEIVE", 1.0f - m_shadow));
  meshData.addAttribute(new XMLAttribute(L"TAKE_EMISSIVE_PARAMS", takeEmissiveParams_));
  meshData.addAttribute(new XMLAttribute(L"TAKE_SPECULAR_PARAMS", takeSpecularParams_));
  // Both pairs are written as one text with a space between the numbers, under the keys
  // readMeshData reads as pairs.
  meshData.addAttribute(new XMLAttribute(L"PARALLAX_AMOUNT", meshObjektPairText(parallaxAmount_)));
  meshData.addAttribute(
      new XMLAttribute(L"PARALLAX_SAMPLES", meshObjektPairText(parallaxSamples_)));
}

}  // namespace Zelvo
