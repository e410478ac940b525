#pragma once
// The scene around a point, drawn into the six faces of a cube texture of
// the device's texture manager ("TYPE" "CUBE_MAP"), either with the pass's
// own list or with a list of other passes, in order, from each face.
//
// Keys: "CUBE_MAP" (the cube texture), child "RENDERPASSES" (free texts:
// pass names of the render manager), the centre: "USE_POSITION" "CAMERA"
// (the camera's eye), "OBJEKT" (the box centre of every object of that
// name, "OBJEKT" naming it) or any other word ("POSITION": "x y z"),
// "Z_MIN" (0.1), "Z_MAX" (50), child "CLEAR_PARAMS" with "CLEAR_COLOR"
// (hex, FFFFFFFF), "CLEAR_STENCIL" (0), "CLEAR_ZBUFFER" (1.0) and "CLEAR"
// (words "ZBUFFER", "COLOR", "STENCIL"; "ZBUFFER" when missing).

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <core/Retained.h>
#include <platform/d3dx9/D3DXRenderToSurface.h>
#include <render3d/passes/RenderPass.h>
#include <render3d/view/LookAtCamera.h>

namespace Zelvo {

class TextureCube;

class RenderPassCubeMap : public RenderPass {
 public:
  enum CentreMode : std::int32_t { CENTRE_CAMERA = 0, CENTRE_OBJEKT = 1, CENTRE_POSITION = 2 };

  RenderPassCubeMap(const XMLNode* node, const RenderContext& context);
  ~RenderPassCubeMap() override;

  void setSceneGraph(SceneGraph* graph) override;
  void setRenderParams(const RenderPassParams& value) override;
  void render(Camera* camera) override;

  // Draws the faces around `centre` into `target`, a render-target cube of
  // the face size and format (a point light's shadow); false when the pass
  // cannot draw now.
  bool renderInto(const D3DXVECTOR3& centre, IDirect3DCubeTexture9* target);
  // The faces' side and format (those of the pass's cube texture; 0 and
  // unknown until its targets are made) and their near and far planes.
  std::int32_t getFaceSize() const { return areTargetsReady() ? lastSize : 0; }
  D3DFORMAT getFaceFormat() const { return lastFormat; }
  double getZMin() const { return zMin; }
  double getZMax() const { return zMax; }

  const std::vector<RenderPass*>& getSubPasses() const { return subPasses; }
  DWORD getClearFlags() const { return clearFlags; }

 protected:
  void onActiveChanged(const bool& active) override;
  // The helper for faces of the cube texture's side and format; none
  // without the cube texture.
  bool makeTargets() override;
  void freeTargets() override;

 private:
  void readClearParams(const XMLNode& node);
  void readCentre(const XMLNode& node);
  void resolveSubPasses();
  // Whether drawing `pass` draws `target`, itself or through the cube maps
  // it holds. The lists never form a loop (a pass that would close one is
  // skipped), so this ends.
  static bool drawsThrough(const RenderPass* pass, const RenderPass* target);
  void drawFaces(const D3DXVECTOR3& centre, IDirect3DCubeTexture9* cube);
  void drawFace(int face);

  Retained<TextureCube> cubemap;
  std::array<std::unique_ptr<LookAtCamera>, 6> faceCameras;
  std::wstring centreText;
  D3DXVECTOR3 centrePosition{0.0f, 0.0f, 0.0f};
  std::vector<std::wstring> passNames;
  std::vector<RenderPass*> subPasses;
  std::int32_t centreMode = CENTRE_CAMERA;
  double zMin = 0.1;
  double zMax = 50.0;
  Retained<ID3DXRenderToSurface> renderToSurface;
  D3DVIEWPORT9 faceViewport{};
  DWORD clearFlags = D3DCLEAR_ZBUFFER;
  DWORD clearColor = 0xFFFFFFFF;
  DWORD clearStencil = 0;
  float clearZ = 1.0f;
  std::int32_t lastSize = -1;
  D3DFORMAT lastFormat = D3DFMT_UNKNOWN;
  bool drawing = false;  // inside render
};

}  // namespace Zelvo
