#pragma once
// What the scene objects file's fuzz target does with one input; the unit
// tests run the kept inputs through the same function.
//
// The input is read as an objects file into a registry of its own (on the
// program's device interface, not started: nothing is drawn) whose
// factory makes the scene's own kinds (SceneKinds.h: meshes, animated
// meshes, water, ice, mirrors, the sun, the gizmo). Every object is saved,
// made again from what was saved and saved again, copied twice (instances
// of one root), moved, turned, scaled and switched, asked for its camera
// distance and render passes; then the source of the copies goes, and the
// registry is cleared.

#include <cstdint>
#include <vector>

#include <core/XMLNode.h>
#include <fuzz/FuzzDevice.h>
#include <fuzz/NodeFileFuzz.h>
#include <scene/manager/ObjektManager.h>
#include <scene/manager/SceneKinds.h>
#include <scene/objects/SceneObjekt.h>

namespace fuzz {

inline void exerciseSceneObject(Zelvo::ObjektManager& manager, Zelvo::SceneObjekt& object) {
  Zelvo::XMLNode saved(L"OBJEKT");
  object.save(&saved);
  if (Zelvo::SceneObjekt* again = manager.createObject(saved)) {
    Zelvo::XMLNode savedAgain(L"OBJEKT");
    again->save(&savedAgain);
    written(savedAgain);
    again->release();
  }
  Zelvo::Retained<Zelvo::SceneObjekt> first =
      Zelvo::Retained<Zelvo::SceneObjekt>::adopt(object.clone());
  if (!first) {
    return;  // a kind that is not copied
  }
  Zelvo::Retained<Zelvo::SceneObjekt> second =
      Zelvo::Retained<Zelvo::SceneObjekt>::adopt(first->clone());
  second->setPosition(D3DXVECTOR3(1.0f, 2.0f, 3.0f), true);
  second->setRotationYawPitchRoll(D3DXVECTOR3(90.0f, 30.0f, 10.0f), true);
  second->setScale(D3DXVECTOR3(0.0f, 1.0f, 2.0f));
  D3DXVECTOR3 angles;
  second->getRotationYawPitchRoll(angles);
  second->getRotationEuler(angles);
  const D3DXVECTOR3 eye(5.0f, 5.0f, 5.0f);
  second->updateCameraDistance(nullptr, &eye);
  second->updateCameraDistance(nullptr, nullptr);
  second->isDrawable();
  second->isInRenderPass({L"Diffuse"});
  second->isInRenderPass({L"Shadow", L"Cast"});
  second->setLightsOn(true, 1);
  second->switchLightsOn();
  second->autoSwitchLights(12.0f);
  second->playAmbientSounds();
  second->update(nullptr);
  first.reset();  // the chain's root keeps the second copy
}

inline void sceneObjectsFile(const std::uint8_t* data, std::size_t size) {
  Zelvo::XMLNode root;
  readNodeFile(data, size, root);
  Zelvo::ObjektManager manager(fuzzObjektServices());
  Zelvo::registerSceneKinds(manager.getFactory());
  const std::vector<Zelvo::SceneObjekt*> loaded = manager.loadObjects(root);
  for (Zelvo::SceneObjekt* object : loaded) {
    exerciseSceneObject(manager, *object);
  }
  if (!loaded.empty()) {
    manager.removeObject(loaded.front());
  }
  manager.loadObjects(root);  // every name taken now: each object refused
  manager.clear();
}

}  // namespace fuzz
