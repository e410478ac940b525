#pragma once
// What the fuzz target of the camera file does with one input; the unit
// tests run the kept inputs through the same function.
//
// The input is read as a camera file, its cameras made on a null-backend
// device with the program's input state, keyboard layouts and effect
// manager, as the camera list makes them. Each camera (at most 8) is
// updated, its matrices computed, asked for its view, frustum and focus,
// saved, and a camera of the same kind made from what was saved and saved
// again; a clone is flown a step and released with the others.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <fuzz/NodeFileFuzz.h>
#include <graphics/D3DInterface.h>
#include <graphics/EffectManager.h>
#include <input/DirectInputInterface.h>
#include <input/TastaturLayoutManager.h>
#include <render3d/view/Camera.h>
#include <render3d/view/CameraFile.h>
#include <render3d/view/RenderContext.h>

namespace fuzz {

inline void exerciseCamera(Zelvo::Camera& camera, const Zelvo::RenderContext& context) {
  camera.update(0.05);
  camera.updateMatrices();
  D3DXVECTOR3 point;
  camera.getViewPosition(point);
  camera.getLookAt(point);
  camera.getUpVector(point);
  camera.getFieldOfView();
  camera.isAABBInFrustum(D3DXVECTOR3(-1.0f, -1.0f, -1.0f), D3DXVECTOR3(1.0f, 1.0f, 1.0f));
  camera.getFocalDistance();
  camera.getFocalLength();
  Zelvo::XMLNode saved(L"CAMERA");
  camera.save(&saved);
  if (Zelvo::Camera* again = Zelvo::CameraFile::makeCamera(saved, L"fuzz", context)) {
    Zelvo::XMLNode savedAgain(L"CAMERA");
    again->save(&savedAgain);
    written(savedAgain);
    again->release();
  }
  Zelvo::Camera* copy = camera.clone();
  copy->setAspectRatio(0.0f);
  copy->update(1.0);
  copy->updateMatrices();
  copy->release();
}

inline void cameraFile(const std::uint8_t* data, std::size_t size) {
  Zelvo::XMLNode root;
  readNodeFile(data, size, root);
  const Zelvo::RenderContext context{
      *Zelvo::D3DInterface::getInstance(), Zelvo::DirectInputInterface::getInstance()->inputState(),
      *Zelvo::TastaturLayoutManager::getInstance(), *Zelvo::EffectManager::getInstance(), nullptr};
  std::vector<Zelvo::Camera*> cameras;
  Zelvo::CameraFile::read(root, L"fuzz", context, cameras);
  for (std::size_t i = 0; i < cameras.size(); ++i) {
    if (i < 8) {
      exerciseCamera(*cameras[i], context);
    }
    cameras[i]->release();
  }
}

}  // namespace fuzz
