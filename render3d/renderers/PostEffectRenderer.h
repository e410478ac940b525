#pragma once
// What post effects draw on and read from: three colour images of the
// render size (the kept image "g_Textur_ORG", the source "g_Textur_SRC",
// the destination every effect draws into), the full-screen quad with its
// vertex buffer and the texture extent the last pass wrote (uMax, vMax),
// and the table of named extra targets that effects register.
//
// The images are A16B16G16R16F while the HDR mode has the "POST" bit (4),
// else A8R8G8B8. They are made when the device is created or reset, and
// again when the render size, the "POST" bit or "ENABLE" changes; they go
// on device loss. An extra target exists while some effect in use needs it
// in the current drawing mode (forward or deferred); a render pass named
// like it is activated meanwhile, so that it can fill the image.
//
// The renderer draws nothing itself: an effect draws into the destination
// and copies the result into the source (and the kept image), so the next
// effect reads it. "POSTEFFECT_RENDERING" key: "ENABLE" (0: no images).

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <core/Retained.h>
#include <core/sigslot.h>
#include <platform/d3d9/D3D9.h>
#include <render3d/view/RenderContext.h>

namespace Zelvo {

class D3DInterface;
class PostEffect;
class SceneGraph;
class XMLNode;

// A corner of the full-screen quad: pre-transformed position and two
// texture coordinate sets (D3DFVF_XYZRHW | D3DFVF_TEX2).
struct PostEffectVertex {
  float x, y, z, rhw;
  float tu1, tv1;
  float tu2, tv2;
};
static_assert(sizeof(PostEffectVertex) == 32, "the quad's stride is 32 bytes");

constexpr DWORD kPostEffectFVF = D3DFVF_XYZRHW | D3DFVF_TEX2;

// One named extra target and how many registered extra passes use it in
// each mode.
struct PassEntry {
  std::wstring name;
  D3DFORMAT m_format = D3DFMT_A8R8G8B8;
  std::uint32_t clearColor = 0;
  Retained<IDirect3DTexture9> m_rendertarget_tex;
  Retained<IDirect3DSurface9> m_rendertarget_sur;
  int forwardUsers = 0;
  int deferredUsers = 0;
  bool linked = false;  // the render pass of the same name was activated for it
};

class PostEffectRenderer : public sigslot::has_slots<sigslot::single_threaded> {
 public:
  // HDR mode bit of the post effects' float images.
  static constexpr std::uint32_t kHdrPostBit = 4;

  // The context comes from the render manager (or the deferred renderer
  // that keeps one for its light post effects), with its services; the
  // effects drawn on the renderer take it from here.
  explicit PostEffectRenderer(const RenderContext& context);
  ~PostEffectRenderer() override;
  PostEffectRenderer(const PostEffectRenderer&) = delete;
  PostEffectRenderer& operator=(const PostEffectRenderer&) = delete;

  void load(const XMLNode& node);
  void onResetDevice();
  void onLostDevice();
  // Makes the extra targets the current mode uses, anew.
  void initAllPasses();
  void setDeferred(const bool& deferred);
  void setHDRMode(const std::uint32_t& bits);
  void onRenderSizeChanged(RenderServices& services);
  // The scene the effects draw (the sun of "GODRAYS"); null before one is
  // set.
  void setSceneGraph(SceneGraph* graph) { sceneGraph = graph; }
  SceneGraph* getSceneGraph() const { return sceneGraph; }

  // Entries in the order they were registered.
  PassEntry* findPass(const std::wstring& name);
  PassEntry& addPass(PassEntry entry);
  void erasePass(const std::wstring& name);
  const std::vector<std::unique_ptr<PassEntry>>& getPasses() const { return passTable; }

  bool hasBuffers() const { return buffersCreated; }
  bool isEnabled() const { return enabled; }
  bool isDeferred() const { return deferredMode; }
  std::uint32_t getHDRMode() const { return m_usehdr; }
  const RenderContext& getContext() const { return context; }
  D3DInterface* getDevice() const { return d3d; }
  // Effects owned through this renderer (one reference each).
  std::vector<PostEffect*>& getOwnedEffects() { return ownedEffects; }

  // What the effects read and write directly.
  PostEffectVertex quad[4]{};
  Retained<IDirect3DVertexBuffer9> m_VB;
  float uMax = 1.0f;
  float vMax = 1.0f;
  Retained<IDirect3DTexture9> m_original_tex;
  Retained<IDirect3DSurface9> m_original_sur;
  Retained<IDirect3DTexture9> m_srctarget_tex;
  Retained<IDirect3DTexture9> m_dsttarget_tex;
  Retained<IDirect3DSurface9> m_srctarget_sur;
  Retained<IDirect3DSurface9> m_dsttarget_sur;
  PassEntry* currentPass = nullptr;

 private:
  // The steps of onResetDevice; false after a failing call (logged).
  bool createQuad(std::uint32_t width, std::uint32_t height);
  bool createImage(Retained<IDirect3DTexture9>& texture, Retained<IDirect3DSurface9>& surface,
                   int textureLine, const wchar_t* textureCall, int surfaceLine,
                   const wchar_t* surfaceCall);
  void releaseImages();
  void releasePassTarget(PassEntry& entry);
  // Deactivates the render pass an entry activated.
  void unlink(PassEntry& entry);

  RenderContext context;
  bool buffersCreated = false;
  std::vector<PostEffect*> ownedEffects;
  std::vector<std::unique_ptr<PassEntry>> passTable;
  std::uint32_t m_usehdr = 0;
  bool deferredMode = false;
  D3DInterface* d3d;  // the context's device
  SceneGraph* sceneGraph = nullptr;
  bool enabled = true;
};

}  // namespace Zelvo
