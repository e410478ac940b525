/*
 * Writes an object's name and transform into an XML node, using the same POSITION, ROTATION_QUAT
 * and SCALE children that SceneObjekt reads from its BASE_DATA, with one attribute for each axis.
 */
#include "scene/objects/TransformNode.h"

#include <string>

#include <core/XMLAttribute.h>
#include <core/XMLNode.h>
#include <scene/objects/SceneObjekt.h>

namespace Zelvo {

namespace {

// The new child is attached first and then returned for its attributes.
XMLNode* transformNodeChild(XMLNode& parent, const std::wstring& name) {
  auto* child = new XMLNode(name);
  parent.addChild(child);
  return child;
}

}  // namespace

void writeTransformNode(XMLNode& node, const SceneObjekt* object) {
  if (!object) {
    return;
  }
  node.addAttribute(new XMLAttribute(L"NAME", object->getName()));
  XMLNode* position = transformNodeChild(node, L"POSITION");
  const D3DXVECTOR3 at = object->getPosition();
  position->addAttribute(new XMLAttribute(L"X", at.x));
  position->addAttribute(new XMLAttribute(L"Y", at.y));
  position->addAttribute(new XMLAttribute(L"Z", at.z));
  // All four parts go out as they stand, neither normalised nor turned into angles;
  // SceneObjekt::readRotation normalises such a node when it reads one.
  XMLNode* rotation = transformNodeChild(node, L"ROTATION_QUAT");
  const D3DXQUATERNION& q = object->getRotation();
  rotation->addAttribute(new XMLAttribute(L"X", q.x));
  rotation->addAttribute(new XMLAttribute(L"Y", q.y));
  rotation->addAttribute(new XMLAttribute(L"Z", q.z));
  rotation->addAttribute(new XMLAttribute(L"W", q.w));
  XMLNode* scale = transformNodeChild(node, L"SCALE");
  const D3DXVECTOR3& size = object->getScale();
  scale->addAttribute(new XMLAttribute(L"X", size.x));
  scale->addAttribute(new XMLAttribute(L"Y", size.y));
  scale->addAttribute(new XMLAttribute(L"Z", size.z));
}

}  // namespace Zelvo
