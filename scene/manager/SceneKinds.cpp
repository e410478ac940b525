/*
 * Fills an object factory with one creator for each TYPE name, so that nodes of a level file can
 * become objects of the matching class. Each creator passes the node and its context to the
 * constructor and returns a new object; nothing is built until the factory calls it.
 */
#include "scene/manager/SceneKinds.h"

#include <scene/manager/ObjektFactory.h>
#include <scene/objects/AnimatedMeshObjekt.h>
#include <scene/objects/CoordsObjekt.h>
#include <scene/objects/IceObjekt.h>
#include <scene/objects/MeshObjekt.h>
#include <scene/objects/ObjektHost.h>
#include <scene/objects/ReflektionObjekt.h>
#include <scene/objects/SunObjekt.h>
#include <scene/objects/WaterObjekt.h>

namespace Zelvo {

void registerSceneKinds(ObjektFactory& factory) {
  factory.registerKind(L"MESH", [](const XMLNode& node, const ObjektContext& context) {
    return new MeshObjekt(node, context);
  });
  factory.registerKind(L"ANI_MESH", [](const XMLNode& node, const ObjektContext& context) {
    return new AnimatedMeshObjekt(node, context);
  });
  factory.registerKind(L"WATER", [](const XMLNode& node, const ObjektContext& context) {
    return new WaterObjekt(node, context);
  });
  factory.registerKind(L"ICE", [](const XMLNode& node, const ObjektContext& context) {
    return new IceObjekt(node, context);
  });
  factory.registerKind(L"REFLECTION", [](const XMLNode& node, const ObjektContext& context) {
    return new ReflektionObjekt(node, context);
  });
  factory.registerKind(L"SUN", [](const XMLNode& node, const ObjektContext& context) {
    return new SunObjekt(node, context);
  });
  // The gizmo's parts are made by the same factory, by their own TYPE.
  factory.registerKind(L"COORDS", [](const XMLNode& node, const ObjektContext& context) {
    // The host is taken out of the context first, so the callable refers to the host itself and
    // not to the context parameter, and the host must live as long as the callable is used.
    ObjektHost& host = context.host;
    return new CoordsObjekt(node, context,
                            [&host](const XMLNode& part) { return host.createObject(part); });
  });
}

}  // namespace Zelvo
