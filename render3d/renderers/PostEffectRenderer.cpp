/*
 * Creates and releases the Direct3D images, the quad and the named extra targets that post effects
 * draw with, following the life of the device. The device and render-size signals, load and
 * setHDRMode lead to one pair of methods: onLostDevice frees the set and onResetDevice builds it
 * for the current render size and HDR bits. The flag buffersCreated ties the two together, since
 * each returns at once when its work is already done, so a rebuild calls them in that order.
 * initAllPasses can also run alone, when setDeferred changes which extra targets are needed.
 */
#include "render3d/renderers/PostEffectRenderer.h"

#include <algorithm>
#include <cstring>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <graphics/D3DInterface.h>
#include <render3d/base/FailedCallLog.h>
#include <render3d/base/PassTargets.h>
#include <render3d/passes/RenderPass.h>

namespace Zelvo {

namespace {

// createQuad and createImage log their failures under this name too, as they are steps of
// onResetDevice.
constexpr const wchar_t* kPostResetMethod = L"Zelvo::PostEffectRenderer::onResetDevice";
constexpr const wchar_t* kPostPassesMethod = L"Zelvo::PostEffectRenderer::initAllPasses";

// The failing calls as the log names them, with the line numbers the log
// has always given them (tools that read the log know them by these).
constexpr int kVertexBufferLine = 77;
constexpr const wchar_t* kVertexBufferCall =
    L"d3d.getDevice()->CreateVertexBuffer( sizeof(PostEffectVertex) * 4, D3DUSAGE_WRITEONLY | "
    L"D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &m_VB, NULL )";
constexpr int kOriginalLine = 86;
constexpr const wchar_t* kOriginalCall =
    L"d3d.getDevice()->CreateTexture(width,height,1,D3DUSAGE_RENDERTARGET,(m_usehdr & "
    L"HDRRenderer::HDR_POSTEFFECTS)?D3DFMT_A16B16G16R16F:D3DFMT_A8R8G8B8,D3DPOOL_DEFAULT,&m_"
    L"original_tex,NULL)";
constexpr int kOriginalSurfaceLine = 87;
constexpr const wchar_t* kOriginalSurfaceCall =
    L"m_original_tex->GetSurfaceLevel(0,&m_original_sur)";
constexpr int kSourceLine = 89;
constexpr const wchar_t* kSourceCall =
    L"d3d.getDevice()->CreateTexture(width,height,1,D3DUSAGE_RENDERTARGET,(m_usehdr & "
    L"HDRRenderer::HDR_POSTEFFECTS)?D3DFMT_A16B16G16R16F:D3DFMT_A8R8G8B8,D3DPOOL_DEFAULT,&m_"
    L"srctarget_tex,NULL)";
constexpr int kSourceSurfaceLine = 90;
constexpr const wchar_t* kSourceSurfaceCall =
    L"m_srctarget_tex->GetSurfaceLevel(0,&m_srctarget_sur)";
constexpr int kDestinationLine = 92;
constexpr const wchar_t* kDestinationCall =
    L"d3d.getDevice()->CreateTexture(width,height,1,D3DUSAGE_RENDERTARGET,(m_usehdr & "
    L"HDRRenderer::HDR_POSTEFFECTS)?D3DFMT_A16B16G16R16F:D3DFMT_A8R8G8B8,D3DPOOL_DEFAULT,&m_"
    L"dsttarget_tex,NULL)";
constexpr int kDestinationSurfaceLine = 93;
constexpr const wchar_t* kDestinationSurfaceCall =
    L"m_dsttarget_tex->GetSurfaceLevel(0,&m_dsttarget_sur)";
constexpr int kPassTextureLine = 163;
constexpr const wchar_t* kPassTextureCall =
    L"d3d.getDevice()->CreateTexture(width,height,1,D3DUSAGE_RENDERTARGET,rpe->m_format,D3DPOOL_"
    L"DEFAULT,&rpe->m_rendertarget_tex,NULL)";
constexpr int kPassSurfaceLine = 178;
constexpr const wchar_t* kPassSurfaceCall =
    L"rpe->m_rendertarget_tex->GetSurfaceLevel(0,&rpe->m_rendertarget_sur)";

}  // namespace

// With a device already there the images are made at once; without one the first build waits for
// deviceCreated.
PostEffectRenderer::PostEffectRenderer(const RenderContext& context)
    : context(context), d3d(&context.device) {
  d3d->deviceLost.connect(this, &PostEffectRenderer::onLostDevice);
  d3d->deviceReset.connect(this, &PostEffectRenderer::onResetDevice);
  context.services->renderSizeChanged.connect(this, &PostEffectRenderer::onRenderSizeChanged);
  if (d3d->isDeviceCreated()) {
    onResetDevice();
  } else {
    d3d->deviceCreated.connect(this, &PostEffectRenderer::onResetDevice);
  }
}

// setDeferred can make extra targets while the images do not exist, and onLostDevice returns early
// then, so the table is released once more here.
PostEffectRenderer::~PostEffectRenderer() {
  onLostDevice();
  for (auto& entry : passTable) {
    releasePassTarget(*entry);
  }
}

void PostEffectRenderer::load(const XMLNode& node) {
  bool value = enabled;
  if (!readAttribute(node, L"ENABLE", value) || value == enabled) {
    return;
  }
  enabled = value;
  onLostDevice();
  if (enabled && d3d->isDeviceCreated()) {
    onResetDevice();
  }
}

void PostEffectRenderer::onResetDevice() {
  // Device signals and setters can all lead here; an existing set is kept, so callers that want
  // new images call onLostDevice first.
  if (buffersCreated || !enabled || !d3d->getDevice()) {
    return;
  }
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  context.services->getRenderSize(width, height);
  // The chain stops at the first failure and buffersCreated stays false, so a later reset or size
  // change tries again from the start.
  if (!createQuad(width, height) ||
      !createImage(m_original_tex, m_original_sur, kOriginalLine, kOriginalCall,
                   kOriginalSurfaceLine, kOriginalSurfaceCall) ||
      !createImage(m_srctarget_tex, m_srctarget_sur, kSourceLine, kSourceCall, kSourceSurfaceLine,
                   kSourceSurfaceCall) ||
      !createImage(m_dsttarget_tex, m_dsttarget_sur, kDestinationLine, kDestinationCall,
                   kDestinationSurfaceLine, kDestinationSurfaceCall)) {
    // Nothing half made stays behind to leak at the next attempt.
    releaseImages();
    return;
  }
  initAllPasses();
  currentPass = nullptr;
  buffersCreated = true;
  logLine(globalLog(), LogLevel::Important, LogType::Information, {L"PostEffect Buffer erstellt!"});
}

bool PostEffectRenderer::createQuad(std::uint32_t width, std::uint32_t height) {
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  // Half a pixel up and left: texel centres land on pixel centres.
  quad[0] = {-0.5f, -0.5f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  quad[1] = {w - 0.5f, -0.5f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f};
  quad[2] = {-0.5f, h - 0.5f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
  // The corners run top left, top right, bottom left, bottom right, the order of a two-triangle
  // strip. For 800 by 600 this one lies at 799.5, 599.5 with texture coordinates 1, 1.
  quad[3] = {w - 0.5f, h - 0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  uMax = 1.0f;
  vMax = 1.0f;
  if (FAILED(d3d->getDevice()->CreateVertexBuffer(sizeof(PostEffectVertex) * 4,
                                                  D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0,
                                                  D3DPOOL_DEFAULT, m_VB.out(), nullptr))) {
    m_VB = nullptr;
    logFailedCall(kPostResetMethod, kVertexBufferLine, kVertexBufferCall);
    return false;
  }
  void* data = nullptr;
  if (SUCCEEDED(m_VB->Lock(0, 0, &data, D3DLOCK_DISCARD))) {
    std::memcpy(data, quad, sizeof(quad));
    m_VB->Unlock();
  }
  return true;
}

bool PostEffectRenderer::createImage(Retained<IDirect3DTexture9>& texture,
                                     Retained<IDirect3DSurface9>& surface, int textureLine,
                                     const wchar_t* textureCall, int surfaceLine,
                                     const wchar_t* surfaceCall) {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  context.services->getRenderSize(width, height);
  // The bit is tested with a mask, so other HDR bits do not matter: 4 and 6 give the float format,
  // 3 gives A8R8G8B8.
  const D3DFORMAT format = (m_usehdr & kHdrPostBit) != 0 ? D3DFMT_A16B16G16R16F : D3DFMT_A8R8G8B8;
  if (FAILED(d3d->getDevice()->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, format,
                                             D3DPOOL_DEFAULT, texture.out(), nullptr))) {
    texture.reset();
    logFailedCall(kPostResetMethod, textureLine, textureCall);
    return false;
  }
  // GetSurfaceLevel adds a reference, so texture and surface are held and released separately. On
  // failure here the texture stays set until the caller's releaseImages frees it.
  if (FAILED(texture->GetSurfaceLevel(0, surface.out()))) {
    surface.reset();
    logFailedCall(kPostResetMethod, surfaceLine, surfaceCall);
    return false;
  }
  return true;
}

// Direct3D 9 cannot reset a device while resources in D3DPOOL_DEFAULT remain, so the surfaces go
// with their textures, and the vertex buffer goes too.
void PostEffectRenderer::releaseImages() {
  m_srctarget_tex.reset();
  m_srctarget_sur.reset();
  m_dsttarget_tex.reset();
  m_dsttarget_sur.reset();
  m_original_tex.reset();
  m_original_sur.reset();
  m_VB.reset();
}

void PostEffectRenderer::onLostDevice() {
  if (!buffersCreated) {
    return;
  }
  releaseImages();
  currentPass = nullptr;
  // The extra targets lie in the same pool and must go as well; initAllPasses links the entries
  // still in use again at the next reset.
  for (auto& entry : passTable) {
    releasePassTarget(*entry);
    unlink(*entry);
  }
  buffersCreated = false;
  logLine(globalLog(), LogLevel::Important, LogType::Information, {L"PostEffect Buffer gelöscht!"});
}

void PostEffectRenderer::releasePassTarget(PassEntry& entry) {
  entry.m_rendertarget_sur.reset();
  entry.m_rendertarget_tex.reset();
}

void PostEffectRenderer::unlink(PassEntry& entry) {
  RenderPass* pass = context.services->getRenderPass(entry.name);
  // The flag ensures that an entry gives back only an activation it made itself.
  if (pass && entry.linked) {
    entry.linked = false;
    pass->deactivate();
  }
}

// Starts each entry from nothing, so it can be repeated: the old target is released and the link
// undone before the users of the current mode are looked at. An entry with forwardUsers 2 and
// deferredUsers 0 gets one target and at most one activation in forward mode, and neither after
// setDeferred(true).
void PostEffectRenderer::initAllPasses() {
  IDirect3DDevice9* device = d3d->getDevice();
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  context.services->getRenderSize(width, height);
  for (auto& owned : passTable) {
    PassEntry& entry = *owned;
    releasePassTarget(entry);
    unlink(entry);
    const int users = deferredMode ? entry.deferredUsers : entry.forwardUsers;
    if (users == 0 || !device) {
      continue;
    }
    if (RenderPass* pass = context.services->getRenderPass(entry.name)) {
      entry.linked = true;
      pass->activate();
    }
    if (FAILED(device->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, entry.m_format,
                                     D3DPOOL_DEFAULT, entry.m_rendertarget_tex.out(), nullptr))) {
      entry.m_rendertarget_tex = nullptr;
      logFailedCall(kPostPassesMethod, kPassTextureLine, kPassTextureCall);
      continue;
    }
    if (FAILED(entry.m_rendertarget_tex->GetSurfaceLevel(0, entry.m_rendertarget_sur.out()))) {
      entry.m_rendertarget_sur = nullptr;
      logFailedCall(kPostPassesMethod, kPassSurfaceLine, kPassSurfaceCall);
    }
  }
}

void PostEffectRenderer::setDeferred(const bool& deferred) {
  deferredMode = deferred;
  initAllPasses();
}

void PostEffectRenderer::setHDRMode(const std::uint32_t& bits) {
  // XOR leaves the bits that differ: from 1 to 5 gives 4 and rebuilds the images, from 5 to 7
  // gives 2 and leaves them.
  const bool postBitChanged = ((m_usehdr ^ bits) & kHdrPostBit) != 0;
  // Stored before the rebuild, because createImage reads the format from it.
  m_usehdr = bits;
  if (postBitChanged && buffersCreated) {
    onLostDevice();
    onResetDevice();
  }
}

void PostEffectRenderer::onRenderSizeChanged(RenderServices& /*services*/) {
  if (d3d->isDeviceCreated()) {
    onLostDevice();
    onResetDevice();
  }
}

PassEntry* PostEffectRenderer::findPass(const std::wstring& name) {
  for (auto& entry : passTable) {
    if (entry->name == name) {
      return entry.get();
    }
  }
  return nullptr;
}

// The entry is held by pointer, so the reference returned and currentPass stay valid while the
// table grows. Names are not compared here, and findPass returns the first match; the target
// itself waits for initAllPasses.
PassEntry& PostEffectRenderer::addPass(PassEntry entry) {
  passTable.push_back(std::make_unique<PassEntry>(std::move(entry)));
  return *passTable.back();
}

void PostEffectRenderer::erasePass(const std::wstring& name) {
  const auto found = std::find_if(passTable.begin(), passTable.end(),
                                  [&](const auto& entry) { return entry->name == name; });
  if (found == passTable.end()) {
    return;
  }
  releasePassTarget(**found);
  unlink(**found);
  // The erase below destroys the entry, so currentPass must not keep pointing to it.
  if (currentPass == found->get()) {
    currentPass = nullptr;
  }
  passTable.erase(found);
}

}  // namespace Zelvo
