/*
 * Keeps the switch and the resources of deferred rendering: the render-sized images with their
 * quad, the effects, passes and sphere mesh named in XML, and two lists of lights. Loading fills
 * the slots and lists first and turns the switch last. setEnabled and createBuffers call each
 * other, with enabled and buffersCreated as their shared state. Device loss, device reset and a
 * new render size arrive as signals and go through the same create and release methods. The light
 * and post-effect lists hold raw pointers that count one reference per entry, given back on
 * removal or in the destructor.
 */
#include "render3d/renderers/DeferredRenderer.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <type_traits>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <graphics/D3DInterface.h>
#include <graphics/Effect.h>
#include <graphics/EffectManager.h>
#include <graphics/Mesh.h>
#include <graphics/MeshManager.h>
#include <platform/d3dx9/D3DXTextureFile.h>
#include <platform/win32/FileApi.h>
#include <render3d/base/FailedCallLog.h>
#include <render3d/base/PassTargets.h>
#include <render3d/lights/DeferredLight.h>
#include <render3d/passes/RenderPass.h>
#include <render3d/passes/RenderPassCubeMap.h>
#include <render3d/passes/RenderPassPSSMShadowMap.h>
#include <render3d/renderers/PostEffect.h>
#include <render3d/renderers/PostEffectFactory.h>

namespace Zelvo {

namespace deferred_renderer {
namespace {

// Bit masks for hdrMode, so they combine: a mode of 6 has both set. The first one picks the format
// of three images in makeImages, the second is derived from it for the light post effects.
constexpr std::uint32_t kDeferredHDRBit = 2;
constexpr std::uint32_t kPostHDRBit = 4;

// With the key KUGEL_MESH and the name ball the text reads: DEFERRED_RENDERING KUGEL_MESH: "ball"
// is no mesh.
void warnMissing(const wchar_t* key, const std::wstring& name, const wchar_t* what) {
  logLine(globalLog(), LogLevel::Important, LogType::Warning,
          {L"DEFERRED_RENDERING ", key, L": \"", name, L"\" ", what});
}

// The slot's pass loses its use; the new one (when there is one) takes the
// scene graph and a use.
template <class Pass>
void switchPass(Retained<Pass>& slot, std::type_identity_t<Pass>* pass, SceneGraph* graph) {
  // The old pass is deactivated while the slot still holds it, because the reset below may drop
  // its last reference.
  if (slot) {
    slot->deactivate();
  }
  slot.reset(pass);
  // A null pass ends here with an empty slot; the destructor and a failed lookup in loadPasses
  // both rely on that.
  if (slot) {
    slot->setSceneGraph(graph);
    slot->activate();
  }
}

}  // namespace
}  // namespace deferred_renderer

bool DeferredRenderer::deferredRequested = false;

DeferredRenderer::DeferredRenderer(const RenderContext& context, const ForwardRenderer& forward)
    : context(context), d3d(&context.device), forward(forward), lightPostEffectRenderer(context) {
  // Direct3D 9 refuses to reset a device while resources of the default pool exist, so the quad
  // and the images have to go on deviceLost.
  d3d->deviceLost.connect(this, &DeferredRenderer::releaseBuffers);
  d3d->deviceReset.connect(this, &DeferredRenderer::onDeviceReset);
  context.services->renderSizeChanged.connect(this, &DeferredRenderer::onRenderSizeChanged);
  // enabled is still false in a new renderer, so this call makes no image yet. Without a device
  // the reset handler is hooked to deviceCreated as well, which brings a later device down the
  // same path.
  if (d3d->isDeviceCreated()) {
    createBuffers(enabled);
  } else {
    d3d->deviceCreated.connect(this, &DeferredRenderer::onDeviceReset);
  }
}

DeferredRenderer::~DeferredRenderer() {
  using namespace deferred_renderer;
  releaseBuffers();
  releaseAll(activeLights);
  releaseAll(vorlageLights);
  // These references came from loadLightPostEffects. They are given back while the renderer that
  // lists them, a member of this object, still exists.
  releaseAll(lightPostEffectRenderer.getOwnedEffects());
  for (Retained<Effect>& effect : effects) {
    effect.reset();
  }
  // Passing null deactivates each pass before its reference goes; a plain reset would leave the
  // pass with a use nobody takes back.
  switchPass(gBufferPass, nullptr, sceneGraph);
  switchPass(spotShadowPass, nullptr, sceneGraph);
  switchPass(pointShadowPass, nullptr, sceneGraph);
  switchPass(directionalShadowPass, nullptr, sceneGraph);
  sphereMesh.reset();
}

void DeferredRenderer::load(const XMLNode& node) {
  loadEffect(node, L"CLEAR_EFFECT", kClear);
  loadEffect(node, L"POINT_LIGHT_EFFECT", kPointLight);
  loadEffect(node, L"DIRECTIONAL_LIGHT_EFFECT", kDirectionalLight);
  loadEffect(node, L"EMISSIVE_LIGHT_EFFECT", kEmissiveLight);
  loadEffect(node, L"SPOT_LIGHT_EFFECT", kSpotLight);
  loadEffect(node, L"COMPOSE_EFFECT", kCompose);
  loadSphereMesh(node);
  loadPasses(node);
  loadLights(node);
  if (const XMLNode* postEffects = node.getChild(L"LIGHT_POSTEFFECTS")) {
    loadLightPostEffects(*postEffects);
  }
  // Last, because turning the switch can emit enabledChanged, whose listeners then find effects,
  // passes and lights in place. Without the key the switch stays as it was.
  bool on = false;
  if (readAttribute(node, L"ENABLE", on)) {
    setEnabled(on);
  }
}

void DeferredRenderer::loadEffect(const XMLNode& node, const wchar_t* key, int slot) {
  std::wstring name;
  // An absent key keeps what the slot already holds, so loading a second node changes just the
  // slots it names.
  if (!readAttribute(node, key, name)) {
    return;
  }
  Retained<Effect>& effect = effects[static_cast<std::size_t>(slot)];
  effect.reset(context.effects.getEffect(name));
  if (!effect) {
    deferred_renderer::warnMissing(key, name, L"is no effect");
  }
}

void DeferredRenderer::loadSphereMesh(const XMLNode& node) {
  std::wstring name;
  if (!readAttribute(node, L"KUGEL_MESH", name)) {
    return;
  }
  MeshManager* meshes = d3d->getMeshManager();
  sphereMesh.reset(meshes ? meshes->getMesh(name) : nullptr);
  // Zeroed before the lookup is judged, so that a name without a mesh does not leave the scale of
  // the previous one behind.
  sphereScale = 0.0f;
  if (sphereMesh) {
    sphereScale = enclosingScale(*sphereMesh);
  } else {
    deferred_renderer::warnMissing(L"KUGEL_MESH", name, L"is no mesh");
  }
}

void DeferredRenderer::loadPasses(const XMLNode& node) {
  using deferred_renderer::switchPass;
  using deferred_renderer::warnMissing;
  std::wstring name;
  // Each key works alone: an absent one leaves its pass running, while a name that finds nothing
  // still reaches switchPass, which deactivates the old pass and empties the slot.
  if (readAttribute(node, L"GBUFFER_PASS", name)) {
    RenderPass* pass = context.services->getRenderPass(name);
    if (!pass) {
      warnMissing(L"GBUFFER_PASS", name, L"is no render pass");
    }
    switchPass(gBufferPass, pass, sceneGraph);
  }
  if (readAttribute(node, L"SHADOWPASS_SPOT", name)) {
    RenderPass* pass = context.services->getRenderPass(name);
    if (!pass) {
      warnMissing(L"SHADOWPASS_SPOT", name, L"is no render pass");
    }
    switchPass(spotShadowPass, pass, sceneGraph);
  }
  if (readAttribute(node, L"SHADOWPASS_DIRECTION", name)) {
    // The cast gives null both for an unknown name and for a pass of another class, so one warning
    // covers the two cases.
    auto* pass = dynamic_cast<RenderPassPSSMShadowMap*>(context.services->getRenderPass(name));
    if (!pass) {
      warnMissing(L"SHADOWPASS_DIRECTION", name, L"is no SHADOW_MAP pass");
    }
    switchPass(directionalShadowPass, pass, sceneGraph);
  }
  if (readAttribute(node, L"SHADOWPASS_POINT", name)) {
    auto* pass = dynamic_cast<RenderPassCubeMap*>(context.services->getRenderPass(name));
    if (!pass) {
      warnMissing(L"SHADOWPASS_POINT", name, L"is no CUBE_MAP pass");
    }
    switchPass(pointShadowPass, pass, sceneGraph);
  }
}

void DeferredRenderer::loadLights(const XMLNode& node) {
  if (const XMLNode* active = node.getChild(L"ACTIVE_LIGHTS")) {
    for (const XMLNode& child : childrenNamed(*active, L"LIGHT")) {
      // The local handle owns the new light until the end of the turn; addActiveLight takes a
      // second reference, which is the one that remains.
      const auto light = Retained<DeferredLight>::adopt(new DeferredLight(&child, *d3d));
      // addActiveLight compares objects and not names, so several active lights may share this
      // name. Each turn removes one of them from the list, which ends the loop.
      while (DeferredLight* old = findActiveLight(light->getName())) {
        removeActiveLight(old);
      }
      addActiveLight(light.get());
    }
  }
  if (const XMLNode* templates = node.getChild(L"VORLAGE_LIGHTS")) {
    for (const XMLNode& child : childrenNamed(*templates, L"LIGHT")) {
      // Unlike the active lights, the template list handles equal names itself, so replace is
      // enough here and the later of two equal names wins.
      const auto light = Retained<DeferredLight>::adopt(new DeferredLight(&child, *d3d));
      addVorlageLight(light.get(), true);
    }
  }
}

void DeferredRenderer::loadLightPostEffects(const XMLNode& node) {
  readAttribute(node, L"ENABLE", lightPostEffectsEnabled);
  readAttribute(node, L"ENABLE_ONLY_WITH_SOFT_SHADOWS", lightPostEffectsOnlySoft);
  std::vector<PostEffect*>& owned = lightPostEffectRenderer.getOwnedEffects();
  for (const XMLNode& child : childrenNamed(node, L"POSTEFFECT")) {
    // The list takes over the reference that comes with the new effect, so there is no retain
    // here. A child that yields no effect is passed over.
    if (PostEffect* effect = createPostEffect(&child, &lightPostEffectRenderer, this)) {
      owned.push_back(effect);
    }
  }
  // They soften the light image in this order: ascending "PRIORITY", equal
  // ones as they were read.
  std::stable_sort(owned.begin(), owned.end(), [](const PostEffect* a, const PostEffect* b) {
    return a->getPriority() < b->getPriority();
  });
}

// Turning on from off runs createBuffers, which sets enabled itself and calls back here with old
// already equal to on, so the inner call emits nothing. The outer call then compares with its own
// old value and emits once.
bool DeferredRenderer::setEnabled(const bool& on) {
  const bool old = enabled;
  enabled = on;
  if (on != old) {
    createBuffers(on);
    // The images decide: if they could not be made, enabled falls back to false, equals old again
    // and no signal goes out.
    enabled = buffersCreated;
  }
  if (enabled != old) {
    enabledChanged.emit(enabled);
  }
  if (!enabled && buffersCreated) {
    releaseBuffers();
  }
  return enabled;
}

// The argument may be a reference to enabled itself, as in onDeviceReset, so it has to be read
// before enabled is written below.
bool DeferredRenderer::createBuffers(const bool& on) {
  if (!on) {
    enabled = false;
    if (buffersCreated) {
      releaseBuffers();
      // enabled is already false, so this call finds no change and emits nothing; the announcement
      // is left to an outer setEnabled.
      setEnabled(false);
    }
    return true;
  }
  // Existing images are kept as they are, even if size or format changed. Callers that want new
  // ones run releaseBuffers first.
  if (buffersCreated) {
    return true;
  }
  // Cleared up front, so that each early return below leaves the switch off.
  enabled = false;
  IDirect3DDevice9* device = d3d->getDevice();
  D3DCAPS9 caps{};
  // fillGBuffer sets four render targets at once, so a device with fewer cannot run the frame. A
  // missing device or a failed caps query counts as a refusal too.
  if (!deferredRequested || !device || FAILED(device->GetDeviceCaps(&caps)) ||
      caps.NumSimultaneousRTs < 4) {
    return false;
  }
  lightPostEffectRenderer.setDeferred(true);
  if (!makeImages()) {
    // What was made goes, so that every later attempt starts clean.
    freeImages();
    return false;
  }
  logLine(globalLog(), LogLevel::Important, LogType::Information,
          {L"Deferred Rendering Buffer erstellt!"});
  buffersCreated = true;
  enabled = true;
  setEnabled(true);
  return true;
}

bool DeferredRenderer::makeImages() {
  IDirect3DDevice9* device = d3d->getDevice();
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  context.services->getRenderSize(width, height);
  // At 800 x 600 the corners run from -0.5 to 799.5 and 599.5, exactly 800 by 600 pixels. The
  // vertices go top left, top right, bottom left, bottom right, the order the triangle strip in
  // drawQuad needs.
  const float right = static_cast<float>(width) - 0.5f;
  const float bottom = static_cast<float>(height) - 0.5f;
  // Corners half a pixel out, so that texel centres meet pixel centres.
  const PostEffectVertex quad[4] = {{-0.5f, -0.5f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
                                    {right, -0.5f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f},
                                    {-0.5f, bottom, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f},
                                    {right, bottom, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}};
  // D3DLOCK_DISCARD below is valid for dynamic buffers only, so the usage flag and the lock flag
  // belong together.
  if (FAILED(device->CreateVertexBuffer(sizeof(quad), D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0,
                                        D3DPOOL_DEFAULT, quadBuffer.out(), nullptr))) {
    quadBuffer = nullptr;
    logFailedCall(L"Zelvo::DeferredRenderer::createBuffers", __LINE__,
                  L"d3dDevice->CreateVertexBuffer(...)");
    return false;
  }
  void* data = nullptr;
  if (SUCCEEDED(quadBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD))) {
    std::memcpy(data, quad, sizeof(quad));
    quadBuffer->Unlock();
  }
  // The light, back-buffer and forward images share this format. Sums above 1 survive in the
  // 16-bit float format, while eight bits per channel clamp them.
  const D3DFORMAT lightFormat =
      (hdrMode & deferred_renderer::kDeferredHDRBit) != 0 ? D3DFMT_A16B16G16R16F : D3DFMT_A8R8G8B8;
  // The rows refer to the members themselves, so the loop fills them directly. The first four
  // formats all take 32 bits per texel, which Direct3D 9 asks of targets set together unless the
  // device reports independent bit depths.
  const struct {
    Retained<IDirect3DTexture9>& texture;
    Retained<IDirect3DSurface9>& surface;
    D3DFORMAT format;
  } images[] = {{colorTexture, colorSurface, D3DFMT_A8R8G8B8},
                {normalTexture, normalSurface, D3DFMT_A8R8G8B8},
                {miscTexture, miscSurface, D3DFMT_A8R8G8B8},
                {depthTexture, depthSurface, D3DFMT_R32F},
                {lightTexture, lightSurface, lightFormat},
                {backbufferTexture, backbufferSurface, lightFormat},
                {forwardTexture, forwardSurface, lightFormat}};
  for (const auto& image : images) {
    if (!createTargetTexture(device, width, height, image.format, image.texture, image.surface,
                             L"Zelvo::DeferredRenderer::createBuffers", __LINE__,
                             L"d3dDevice->CreateTexture(...)")) {
      // Images made before the failing one stay in their members; createBuffers frees them.
      return false;
    }
  }
  return true;
}

void DeferredRenderer::releaseBuffers() {
  // Leaves enabled alone, so that the handlers for reset and size can pass it to createBuffers
  // afterwards. The guard also keeps the message from being logged twice.
  if (!buffersCreated) {
    return;
  }
  freeImages();
  buffersCreated = false;
  logLine(globalLog(), LogLevel::Important, LogType::Information,
          {L"Deferred Rendering Buffer gelöscht!"});
}

// Works on a half-made set as well, since an empty slot resets to nothing. createBuffers needs
// that after a failure, when buffersCreated is still false and releaseBuffers would return at
// once.
void DeferredRenderer::freeImages() {
  for (Retained<IDirect3DSurface9>* surface :
       {&colorSurface, &normalSurface, &miscSurface, &depthSurface, &lightSurface,
        &backbufferSurface, &forwardSurface}) {
    surface->reset();
  }
  for (Retained<IDirect3DTexture9>* texture :
       {&colorTexture, &normalTexture, &miscTexture, &depthTexture, &lightTexture,
        &backbufferTexture, &forwardTexture}) {
    texture->reset();
  }
  quadBuffer.reset();
}

void DeferredRenderer::onDeviceReset() {
  createBuffers(enabled);
}

void DeferredRenderer::onRenderSizeChanged(RenderServices& /*services*/) {
  // The release has to come first, as createBuffers keeps images that exist. Before there is a
  // device nothing is done; makeImages asks for the size when it runs.
  if (d3d->isDeviceCreated()) {
    releaseBuffers();
    createBuffers(enabled);
  }
}

bool DeferredRenderer::getGBufferTextures(IDirect3DTexture9*& color, IDirect3DTexture9*& normal,
                                          IDirect3DTexture9*& depth,
                                          IDirect3DTexture9*& misc) const {
  // The pointers are borrowed and are written even when the answer is false, so some may then be
  // null. They hold until the images are next released.
  color = colorTexture.get();
  normal = normalTexture.get();
  depth = depthTexture.get();
  misc = miscTexture.get();
  return color && normal && depth && misc;
}

void DeferredRenderer::setSceneGraph(SceneGraph* graph) {
  // Kept as well as passed on, because switchPass hands it to passes loaded later.
  sceneGraph = graph;
  if (gBufferPass) {
    gBufferPass->setSceneGraph(graph);
  }
  lightPostEffectRenderer.setSceneGraph(graph);
  for (PostEffect* effect : lightPostEffectRenderer.getOwnedEffects()) {
    effect->bindEffect();
  }
}

void DeferredRenderer::setHDRMode(const std::uint32_t& bits) {
  using namespace deferred_renderer;
  // The exclusive or leaves the bits that differ. Going from 0 to 4 gives 4, and 4 & 2 is 0, so
  // the images stay; going from 0 to 3 gives 3, and 3 & 2 is 2, so they are made again.
  const bool deferredBitChanged = ((hdrMode ^ bits) & kDeferredHDRBit) != 0;
  // Stored before the rebuild, since makeImages reads the light format from it.
  hdrMode = bits;
  if (deferredBitChanged && buffersCreated) {
    releaseBuffers();
    createBuffers(enabled);
  }
  lightPostEffectRenderer.setHDRMode(lightPostEffectHDRMode());
}

std::uint32_t DeferredRenderer::lightPostEffectHDRMode() const {
  using namespace deferred_renderer;
  // A mode of 2 becomes 6 and 3 becomes 7, while 4 becomes 0 and 5 becomes 1: the second mask is
  // set or cleared to match the first, and other bits pass through.
  return (hdrMode & kDeferredHDRBit) != 0 ? (hdrMode | kPostHDRBit) : (hdrMode & ~kPostHDRBit);
}

bool DeferredRenderer::addActiveLight(DeferredLight* light) {
  // Compares objects, not names; two different lights of one name can both be active.
  if (!light || std::find(activeLights.begin(), activeLights.end(), light) != activeLights.end()) {
    return false;
  }
  light->retain();
  activeLights.push_back(light);
  return true;
}

bool DeferredRenderer::removeActiveLight(DeferredLight* light) {
  // A light that is not in the list, null included, gives a count of 0: nothing is released and
  // the answer is false.
  const auto first = std::remove(activeLights.begin(), activeLights.end(), light);
  const auto removed = std::distance(first, activeLights.end());
  activeLights.erase(first, activeLights.end());
  // The list held one reference per entry.
  std::vector<DeferredLight*> dropped(static_cast<std::size_t>(removed), light);
  // Has to precede releaseAll, which may drop the last reference and end the light. A caller
  // without a reference of its own must not use the pointer afterwards.
  for (DeferredLight* entry : dropped) {
    entry->releaseShadowResources();
  }
  releaseAll(dropped);
  return removed > 0;
}

DeferredLight* DeferredRenderer::findActiveLight(const std::wstring& name) const {
  for (DeferredLight* light : activeLights) {
    if (light->getName() == name) {
      return light;
    }
  }
  return nullptr;
}

bool DeferredRenderer::addVorlageLight(DeferredLight* light, bool replace) {
  if (!light) {
    return false;
  }
  const auto taken = [light](const DeferredLight* old) {
    return old == light || old->getName() == light->getName();
  };
  // Copied out first, because removeVorlageLight changes the list being searched. With A "lamp"
  // and B "torch" in it, adding C "lamp" with replace leaves B, C.
  std::vector<DeferredLight*> replaced;
  std::copy_if(vorlageLights.begin(), vorlageLights.end(), std::back_inserter(replaced), taken);
  if (!replace && !replaced.empty()) {
    return false;
  }
  // Taken first: the list's reference may be the last one of the light.
  light->retain();
  for (DeferredLight* old : replaced) {
    removeVorlageLight(old);
  }
  vorlageLights.push_back(light);
  return true;
}

// A light can be in the active list too; that list has its own reference, which this leaves alone.
bool DeferredRenderer::removeVorlageLight(DeferredLight* light) {
  const auto first = std::remove(vorlageLights.begin(), vorlageLights.end(), light);
  const auto removed = std::distance(first, vorlageLights.end());
  vorlageLights.erase(first, vorlageLights.end());
  // The list held one reference per entry.
  std::vector<DeferredLight*> dropped(static_cast<std::size_t>(removed), light);
  releaseAll(dropped);
  return removed > 0;
}

DeferredLight* DeferredRenderer::findVorlageLight(const std::wstring& name) const {
  for (DeferredLight* light : vorlageLights) {
    if (light->getName() == name) {
      return light;
    }
  }
  return nullptr;
}

int DeferredRenderer::saveAll(const std::wstring& folder) {
  std::wstring prefix;
  if (!folder.empty()) {
    // CreateDirectoryW also fails for an existing folder and for a missing parent, so a folder
    // written earlier keeps its files.
    if (!CreateDirectoryW(folder.c_str(), nullptr)) {
      logLine(globalLog(), LogLevel::Important, LogType::Warning,
              {L"RP_DEF_SaveAll: the folder \"", folder,
               L"\" exists or cannot be made; nothing saved"});
      return 0;
    }
    prefix = folder + L"\\";
  }
  // PNG has no float texels, so the depth image and the three whose format follows the HDR mode go
  // out as DDS.
  const struct {
    const wchar_t* name;
    IDirect3DTexture9* texture;
    D3DXIMAGE_FILEFORMAT format;
  } files[] = {{L"m_light_tex.dds", lightTexture.get(), D3DXIFF_DDS},
               {L"m_color_tex.png", colorTexture.get(), D3DXIFF_PNG},
               {L"m_normal_tex.png", normalTexture.get(), D3DXIFF_PNG},
               {L"m_depth_tex.dds", depthTexture.get(), D3DXIFF_DDS},
               {L"m_misc_tex.dds", miscTexture.get(), D3DXIFF_DDS},
               {L"m_forward_tex.dds", forwardTexture.get(), D3DXIFF_DDS},
               {L"m_backbuffer_tex.dds", backbufferTexture.get(), D3DXIFF_DDS}};
  int written = 0;
  for (const auto& file : files) {
    // Without buffers each row is skipped and the answer is 0, though the folder has been made by
    // then.
    if (!file.texture) {
      continue;
    }
    const std::wstring path = prefix + file.name;
    // A file that fails is logged and left out of the count; the remaining ones are still tried.
    if (SUCCEEDED(D3DXSaveTextureToFileW(path.c_str(), file.format, file.texture, nullptr))) {
      ++written;
    } else {
      logLine(globalLog(), LogLevel::Essential, LogType::Error,
              {L"RP_DEF_SaveAll: \"", path, L"\" could not be written"});
    }
  }
  return written;
}

}  // namespace Zelvo
