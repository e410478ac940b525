#pragma once
// A frame of water and sky at 1024 x 768 through the device's scene
// routines, as the water and sky objects draw it: the test world ("Mesh"),
// the sky around the camera as three elements (background opaque, the
// sun's glow and a cloud layer blended over it, "Sky"), and a lake of
// 12 m x 8 m ("Water") that reads reflection, refraction and depth images
// of 512 x 512 (the water pass's medium quality on this screen; filled
// once with a fixed pattern, since only the drawing of the surface is
// timed). The scene draws into a target of its own on the device it is
// given, seen from kEye towards kAt, 60 degrees high.

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <shading/RegisterSceneRoutines.h>

#include <benchmarks/support/ReadBack.h>
#include <core/Retained.h>
#include <graphics/MeshManager.h>
#include <platform/d3d9/D3D9.h>
#include <tests/graphics/TestWorldScene.h>

namespace water_sky {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr UINT kImageSide = 512;
constexpr UINT kCubeSide = 64;
const D3DXVECTOR3 kEye(-14.0f, 8.0f, -18.0f);
const D3DXVECTOR3 kAt(0.0f, 0.0f, 0.0f);
// Where the lake lies in the test world (on the lawn before the houses).
const D3DXVECTOR3 kLake(-8.0f, 0.05f, 2.0f);
constexpr float kDomeRadius = 150.0f;

// The sky's and the lake's values, as the sky and water objects hand them
// over.
struct SkyLook {
  float sunStrength = 2.0f;
  float cloudRotation = 0.3f;  // radians
  float cloudDensity = 2.5f;
  float cloudOffset = 0.4f;
  Zelvo::shading::Vec4 cloudColour{1.0f, 0.95f, 0.9f, 1.0f};
};

struct WaterLook {
  float time = 3.5f;
  float tiling[2] = {10.0f, 10.0f};  // both layers
  float bend = 0.2f;
  float waveHeight = 0.3f;
  float speed[2] = {0.02f, 0.01f};
  Zelvo::shading::Vec4 colour{0.55f, 0.8f, 0.85f, 1.0f};
  Zelvo::shading::Vec4 fog{0.1f, 0.22f, 0.25f, 1.0f};
  float fresnel = 3.0f;
};

// A smooth pattern of 0..1, the same on every run.
inline float pattern(float u, float v, float phase) {
  return 0.5f + 0.5f * std::sin(u * 11.0f + phase) * std::cos(v * 7.0f - phase);
}

inline std::uint32_t grey(float value, float tint) {
  const auto byte = [](float x) { return static_cast<std::uint32_t>(x * 255.0f) & 0xFFu; };
  return 0xFF000000u | byte(value * tint) << 16 | byte(value) << 8 | byte(value);
}

class WaterSkyScene {
 public:
  // Its target, depth buffer, meshes and images on `device`, in a scene.
  explicit WaterSkyScene(IDirect3DDevice9* device) : device_(device) {
    Zelvo::shading::registerSceneRoutines();
    device_->CreateRenderTarget(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE,
                                target_.out(), nullptr);
    device_->CreateDepthStencilSurface(kWidth, kHeight, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE,
                                       depth_.out(), nullptr);
    device_->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                         copy_.out(), nullptr);
    testWorld_ = graphics_test::loadTestWorld(meshes_, device_);
    const std::vector<std::uint8_t> lake = graphics_test::testWorldFile("see");
    meshes_.loadGltf(L"see", lake.data(), lake.size(), device_);
    lake_ = meshes_.getMesh(L"see");
    meshes_.createBuiltInMeshes(device_);
    dome_ = meshes_.getMesh(Zelvo::MeshManager::kSphereMesh);
    scene_ = std::make_unique<graphics_test::SceneDrawer>(device_);
    scene_->look(kEye, kAt, static_cast<float>(kWidth) / kHeight);
    makeImages();
    device_->BeginScene();
  }
  WaterSkyScene(const WaterSkyScene&) = delete;
  WaterSkyScene& operator=(const WaterSkyScene&) = delete;

  // The test world, the sky and the lake into the scene's target.
  void draw() {
    device_->SetRenderTarget(0, target_.get());
    device_->SetDepthStencilSurface(depth_.get());
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    scene_->use("Mesh");
    scene_->draw(*testWorld_, world);
    drawSky();
    drawLake();
  }

  // Waits for the last frame: its pixels read back.
  void finish() const { benchmark_support::readBackPixel(device_, target_.get(), copy_.get()); }

  // What a peer drawing the same scene takes.
  const Zelvo::Mesh& testWorld() const { return *testWorld_; }
  const Zelvo::Mesh& lake() const { return *lake_; }
  const Zelvo::Mesh& dome() const { return *dome_; }
  // The reflection, refraction and depth images.
  IDirect3DTexture9* image(int i) const { return images_[i].get(); }
  // The background and the clouds.
  IDirect3DCubeTexture9* cube(int c) const { return cubes_[c].get(); }
  graphics_test::SceneDrawer::Camera camera() const { return scene_->currentCamera(); }
  // The dome around the eye; the lake in its place.
  static D3DXMATRIX domeWorld() {
    D3DXMATRIX dome;
    D3DXMatrixScaling(&dome, kDomeRadius, kDomeRadius, kDomeRadius);
    dome._41 = kEye.x;
    dome._42 = kEye.y;
    dome._43 = kEye.z;
    return dome;
  }
  static D3DXMATRIX lakeWorld() {
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, kLake.x, kLake.y, kLake.z);
    return world;
  }
  // The lake's images projected as the water pass projects them: from
  // the lake's space to 0..1 across the view.
  D3DXMATRIX lakeProjector() const {
    const graphics_test::SceneDrawer::Camera view = scene_->currentCamera();
    D3DXMATRIX texProj;
    const D3DXMATRIX world = lakeWorld();
    D3DXMatrixMultiply(&texProj, &world, &view.view);
    D3DXMatrixMultiply(&texProj, &texProj, &view.projection);
    const D3DXMATRIX bias(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1);
    D3DXMatrixMultiply(&texProj, &texProj, &bias);
    return texProj;
  }

 private:
  void makeImages() {
    for (int i = 0; i < 3; ++i) {
      device_->CreateTexture(kImageSide, kImageSide, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                             images_[i].out(), nullptr);
      D3DLOCKED_RECT locked{};
      images_[i]->LockRect(0, &locked, nullptr, 0);
      for (UINT y = 0; y < kImageSide; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) +
                                                     y * static_cast<UINT>(locked.Pitch));
        for (UINT x = 0; x < kImageSide; ++x) {
          row[x] = grey(pattern(x / float(kImageSide), y / float(kImageSide), float(i)), 0.8f);
        }
      }
      images_[i]->UnlockRect(0);
    }
    for (int c = 0; c < 2; ++c) {
      device_->CreateCubeTexture(kCubeSide, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, cubes_[c].out(),
                                 nullptr);
      for (int face = 0; face < 6; ++face) {
        D3DLOCKED_RECT locked{};
        cubes_[c]->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0, &locked, nullptr, 0);
        for (UINT y = 0; y < kCubeSide; ++y) {
          auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) +
                                                       y * static_cast<UINT>(locked.Pitch));
          for (UINT x = 0; x < kCubeSide; ++x) {
            row[x] = grey(pattern(x / float(kCubeSide), y / float(kCubeSide), float(face + c)),
                          c == 0 ? 0.6f : 1.0f);
          }
        }
        cubes_[c]->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0);
      }
    }
  }

  // Background, sun and clouds, each a sphere around the eye.
  void drawSky() {
    using namespace Zelvo::shading::scene_registers;
    const SkyLook look;
    const D3DXMATRIX dome = domeWorld();
    scene_->use("Sky");
    device_->SetTexture(0, cubes_[0].get());
    device_->SetTexture(6, cubes_[1].get());
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    scene_->set(kFamily, {look.sunStrength, 0, 0, 0});
    scene_->set(kFamily + 1, {look.cloudRotation, 0, 0, 0});
    scene_->set(kFamily + 2, {look.cloudDensity, look.cloudOffset, 0, 0});
    scene_->set(kFamily + 3, look.cloudColour);
    for (float element : {2.0f, 0.0f, 1.0f}) {
      scene_->set(kFamily + 4, {element, 0, 0, 0});
      device_->SetRenderState(D3DRS_ALPHABLENDENABLE, element == 2.0f ? FALSE : TRUE);
      scene_->draw(*dome_, dome);
    }
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device_->SetTexture(0, nullptr);
    device_->SetTexture(6, nullptr);
  }

  // The lake with its three images, projected as the water pass projects
  // them.
  void drawLake() {
    using namespace Zelvo::shading::scene_registers;
    const WaterLook look;
    const D3DXMATRIX world = lakeWorld();
    scene_->use("Water");
    scene_->setMatrix(kProjector, lakeProjector());
    scene_->set(kTime, {look.time, 0, 0, 0});
    scene_->set(kFamily, {look.tiling[0], look.tiling[1], 0, 0});  // second layer's tiling
    scene_->set(kFamily + 1, {look.bend, look.waveHeight, 0, 0});
    scene_->set(kFamily + 2, {look.speed[0], look.speed[1], 0, 0});
    scene_->set(kFamily + 4, look.colour);
    scene_->set(kFamily + 5, look.fog);
    scene_->set(kFamily + 6, {look.fresnel, 0, 0, 0});
    for (int i = 0; i < 3; ++i) {
      device_->SetTexture(static_cast<DWORD>(3 + i), images_[i].get());
    }
    scene_->draw(*lake_, world);
    for (int i = 0; i < 3; ++i) {
      device_->SetTexture(static_cast<DWORD>(3 + i), nullptr);
    }
  }

  IDirect3DDevice9* device_ = nullptr;
  Zelvo::Retained<IDirect3DSurface9> target_;
  Zelvo::Retained<IDirect3DSurface9> depth_;
  Zelvo::Retained<IDirect3DSurface9> copy_;
  Zelvo::Retained<IDirect3DTexture9> images_[3];
  Zelvo::Retained<IDirect3DCubeTexture9> cubes_[2];
  Zelvo::MeshManager meshes_;
  Zelvo::Mesh* testWorld_ = nullptr;
  Zelvo::Mesh* lake_ = nullptr;
  Zelvo::Mesh* dome_ = nullptr;
  std::unique_ptr<graphics_test::SceneDrawer> scene_;
};

}  // namespace water_sky
