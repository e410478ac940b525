#pragma once
// The water, sky and mesh kinds made by TYPE, as the object factory makes
// them (the factory itself lives in a module above the objects).

#include <string>

#include <gtest/gtest.h>

#include <core/XMLAttribute.h>
#include <core/XMLNode.h>
#include <scene/objects/IceObjekt.h>
#include <scene/objects/MeshObjekt.h>
#include <scene/objects/ReflektionObjekt.h>
#include <scene/objects/SunObjekt.h>
#include <scene/objects/WaterObjekt.h>

namespace objekt_test {

// A new object (one reference, the caller's); a mesh object for any other
// TYPE.
inline Zelvo::SceneObjekt* makeKind(const Zelvo::XMLNode& node,
                                    const Zelvo::ObjektContext& context) {
  const Zelvo::XMLAttribute* attribute = node.getAttribute(L"TYPE");
  const std::wstring type = attribute ? attribute->getValue() : L"";
  if (type == L"WATER") {
    return new Zelvo::WaterObjekt(node, context);
  }
  if (type == L"ICE") {
    return new Zelvo::IceObjekt(node, context);
  }
  if (type == L"REFLECTION") {
    return new Zelvo::ReflektionObjekt(node, context);
  }
  if (type == L"SUN") {
    return new Zelvo::SunObjekt(node, context);
  }
  return new Zelvo::MeshObjekt(node, context);
}

}  // namespace objekt_test
