#pragma once
// Drawing the test world (data/meshes, made into glTF files at build time)
// through the device's scene routines, as the 3D golden images and the 3D
// benchmark do: one camera, one sun, the routines' constants in the
// registers their table gives (shading/README.md).
//
//   graphics_test::SceneDrawer scene(device);
//   scene.look(eye, at, aspect);
//   scene.use("Mesh");
//   scene.draw(*world, identity);

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <shading/SceneRoutines.h>

#include <graphics/Mesh.h>
#include <graphics/MeshManager.h>
#include <platform/d3d9/D3D9.h>
#include <platform/d3dx9/D3DXMath.h>
#include <platform/d3dx9/D3DXMesh.h>

namespace graphics_test {

// The bytes of the test world's mesh file `name` ("testwelt", "haus", ...).
inline std::vector<std::uint8_t> testWorldFile(const std::string& name) {
  std::ifstream in(std::string(ZELVO_TEST_WORLD) + "/" + name + ".glb", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Loads the whole test world into `meshes` as "testwelt"; null when the
// file is missing or broken.
inline Zelvo::Mesh* loadTestWorld(Zelvo::MeshManager& meshes, IDirect3DDevice9* device) {
  const std::vector<std::uint8_t> bytes = testWorldFile("testwelt");
  if (!meshes.loadGltf(L"testwelt", bytes.data(), bytes.size(), device)) {
    return nullptr;
  }
  return meshes.getMesh(L"testwelt");
}

class SceneDrawer {
 public:
  explicit SceneDrawer(IDirect3DDevice9* device) : device_(device) {
    D3DXMatrixIdentity(&view_);
    D3DXMatrixIdentity(&projection_);
    sun({0.8f, 1.0f, -0.35f}, {1.0f, 0.96f, 0.88f, 1.0f}, {0.35f, 0.38f, 0.45f, 1.0f});
    using namespace Zelvo::shading::scene_registers;
    set(kMaskColor, {1, 1, 1, 1});
    set(kSpecExpon, {24, 0, 0, 0});
    set(kKs, {0.25f, 0, 0, 0});
  }
  SceneDrawer(const SceneDrawer&) = delete;
  SceneDrawer& operator=(const SceneDrawer&) = delete;
  ~SceneDrawer() {
    for (auto& [name, shaders] : shaders_) {
      shaders.first->Release();
      shaders.second->Release();
    }
  }

  // The camera at `eye` looking at `at`, 60 degrees high.
  void look(const D3DXVECTOR3& eye, const D3DXVECTOR3& at, float aspect) {
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXMATRIX view, projection;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 1.0471976f, aspect, 1.0f, 200.0f);
    camera(view, projection, eye);
  }

  struct Camera {
    D3DXMATRIX view;
    D3DXMATRIX projection;
    D3DXVECTOR3 eye;
  };

  void camera(const D3DXMATRIX& view, const D3DXMATRIX& projection, const D3DXVECTOR3& eye) {
    view_ = view;
    projection_ = projection;
    eye_ = eye;
    set(Zelvo::shading::scene_registers::kCameraPosWorld, {eye.x, eye.y, eye.z, 1});
  }
  void camera(const Camera& c) { camera(c.view, c.projection, c.eye); }
  Camera currentCamera() const { return {view_, projection_, eye_}; }

  // The sun: towards it, its colour, the ambient colour.
  void sun(const D3DXVECTOR3& toLight, const D3DXCOLOR& diffuse, const D3DXCOLOR& ambient) {
    using namespace Zelvo::shading::scene_registers;
    toLight_ = toLight;
    set(kLightDir, {toLight.x, toLight.y, toLight.z, 0});
    set(kLightDiffuse, {diffuse.r, diffuse.g, diffuse.b, diffuse.a});
    set(kLightAmbient, {ambient.r, ambient.g, ambient.b, ambient.a});
  }

  // An orthographic light camera over `extent` metres around the origin,
  // as the shadow map sees the world: its view and projection.
  void lightCamera(float extent, D3DXMATRIX& view, D3DXMATRIX& projection) const {
    D3DXVECTOR3 toLight;
    D3DXVec3Normalize(&toLight, &toLight_);
    const D3DXVECTOR3 eye = toLight * (2 * extent);
    const D3DXVECTOR3 at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixOrthoLH(&projection, 2 * extent, 2 * extent, extent, 3 * extent);
  }

  // The receivers' g_ViewToLightProj for a light camera: from the camera's
  // view space to the light's clip space.
  void shadowFrom(const D3DXMATRIX& lightView, const D3DXMATRIX& lightProjection) {
    D3DXMATRIX inverseView, m;
    D3DXMatrixInverse(&inverseView, nullptr, &view_);
    D3DXMatrixMultiply(&m, &inverseView, &lightView);
    D3DXMatrixMultiply(&m, &m, &lightProjection);
    setMatrix(Zelvo::shading::scene_registers::kProjector, m);
  }

  // Vertex and pixel shaders naming the routine.
  void use(const std::string& routine) {
    auto found = shaders_.find(routine);
    if (found == shaders_.end()) {
      using namespace platform::d3d9;
      IDirect3DVertexShader9* vs = nullptr;
      IDirect3DPixelShader9* ps = nullptr;
      device_->CreateVertexShader(routineShaderTokens(kVertexShaderKind, routine).data(), &vs);
      device_->CreatePixelShader(routineShaderTokens(kPixelShaderKind, routine).data(), &ps);
      found = shaders_.emplace(routine, std::make_pair(vs, ps)).first;
    }
    device_->SetVertexShader(found->second.first);
    device_->SetPixelShader(found->second.second);
  }

  void set(int reg, const Zelvo::shading::Vec4& value) {
    device_->SetVertexShaderConstantF(static_cast<UINT>(reg), value.data(), 1);
    device_->SetPixelShaderConstantF(static_cast<UINT>(reg), value.data(), 1);
  }

  void setMatrix(int reg, const D3DXMATRIX& m) {
    device_->SetVertexShaderConstantF(static_cast<UINT>(reg), &m._11, 4);
    device_->SetPixelShaderConstantF(static_cast<UINT>(reg), &m._11, 4);
  }

  // The world's four matrices for the current camera.
  void placeAt(const D3DXMATRIX& world) {
    using namespace Zelvo::shading::scene_registers;
    D3DXMATRIX worldView, worldViewProjection, inverse, transposeInverse;
    D3DXMatrixMultiply(&worldView, &world, &view_);
    D3DXMatrixMultiply(&worldViewProjection, &worldView, &projection_);
    D3DXMatrixInverse(&inverse, nullptr, &world);
    D3DXMatrixTranspose(&transposeInverse, &inverse);
    setMatrix(kWorldViewProjection, worldViewProjection);
    setMatrix(kWorld, world);
    setMatrix(kWorldView, worldView);
    setMatrix(kWorldTransposeInv, transposeInverse);
  }

  void material(const D3DMATERIAL9& m) {
    set(Zelvo::shading::scene_registers::kMaterialColor,
        {m.Diffuse.r, m.Diffuse.g, m.Diffuse.b, m.Diffuse.a});
  }

  // Every subset of the mesh with its material colour.
  void draw(const Zelvo::Mesh& mesh, const D3DXMATRIX& world) {
    placeAt(world);
    device_->SetVertexDeclaration(mesh.m_vertexDeclaration.get());
    device_->SetStreamSource(0, mesh.m_vertexBuffer.get(), 0, mesh.m_vertexStride);
    device_->SetIndices(mesh.m_indexBuffer.get());
    for (const D3DXATTRIBUTERANGE& range : mesh.m_attributeRanges) {
      if (range.AttribId < mesh.m_materials.size()) {
        material(mesh.m_materials[range.AttribId].material);
      }
      device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, range.VertexStart, range.VertexCount,
                                    range.FaceStart * 3, range.FaceCount);
    }
  }

 private:
  IDirect3DDevice9* device_;
  D3DXMATRIX view_;
  D3DXMATRIX projection_;
  D3DXVECTOR3 eye_{0, 0, 0};
  D3DXVECTOR3 toLight_{0, 1, 0};
  std::map<std::string, std::pair<IDirect3DVertexShader9*, IDirect3DPixelShader9*>> shaders_;
};

}  // namespace graphics_test
