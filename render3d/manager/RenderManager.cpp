/*
 * Keeps the render passes and post effects read from XML, with the lists of those in use, and
 * carries each setting to the objects it concerns. The load step fills renderPasses and
 * postEffects first, because later steps find their targets there by name. Changes of HDR mode,
 * deferred rendering and screen size arrive as signals connected in the constructor and are passed
 * on to renderers, effects or listeners. The two main lists own their entries, while the overlay,
 * active-effect and mapping lists hold plain pointers, so a pass that is replaced has to leave
 * them first.
 */
#include "render3d/manager/RenderManager.h"

#include <algorithm>

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <graphics/D3DInterface.h>
#include <graphics/EffectManager.h>
#include <input/DirectInputInterface.h>
#include <input/TastaturLayoutManager.h>
#include <render3d/passes/RenderPass.h>
#include <render3d/passes/RenderPassFactory.h>
#include <render3d/passes/RenderPassReflection.h>
#include <render3d/passes/RenderPassShadow.h>
#include <render3d/passes/RenderPassWater.h>
#include <render3d/passes/RenderPassZBuffer.h>
#include <render3d/renderers/PostEffectFactory.h>

namespace Zelvo {

namespace {

// The free texts of the first child of that name.
std::vector<std::wstring> managerChildTexts(const XMLNode& root, const wchar_t* key) {
  // A missing child gives an empty list, so the loops in load do nothing for an absent key.
  std::vector<std::wstring> texts;
  if (const XMLNode* list = root.getChild(key)) {
    for (unsigned i = 0; i < list->countProperties(); ++i) {
      texts.push_back(list->getProperty(i)->getValue());
    }
  }
  return texts;
}

}  // namespace

// The context comes first because the renderers are constructed from it, and deferredRenderer also
// takes a reference to forwardRenderer. The order of the member declarations in the class decides
// this, not the order of this list. The signals are connected in the body, when the renderers
// their handlers call exist.
RenderManager::RenderManager()
    : context{*D3DInterface::getInstance(), DirectInputInterface::getInstance()->inputState(),
              *TastaturLayoutManager::getInstance(), *EffectManager::getInstance(), this},
      device(&context.device),
      forwardRenderer(context),
      deferredRenderer(context, forwardRenderer),
      hdrRenderer(context),
      postEffectRenderer(context) {
  registerCommands();
  hdrRenderer.modeChanged.connect(this, &RenderManager::onHDRModeChanged);
  deferredRenderer.enabledChanged.connect(this, &RenderManager::onDeferredChanged);
  device->screenSizeChanged.connect(this, &RenderManager::onScreenSizeChanged);
}

// Empties both pass lists of the forward renderer before releaseAll runs on the passes, so the
// renderer is not left listing released ones. The lists cleared afterwards hold bare pointers, and
// clearing them touches no object.
RenderManager::~RenderManager() {
  forwardRenderer.clearPasses(0);
  forwardRenderer.clearPasses(1);
  releaseAll(renderPasses);
  releaseAll(postEffects);
  activePostEffects.clear();
  overlayPasses.clear();
  postEffectMappings.clear();
  zBufferPass.reset();
}

// The list keys work only on what is already loaded: overlay names are looked up in renderPasses,
// while effect lists and mappings go through findPostEffect. The qualities and the skip level come
// last because their setters walk the passes and active effects present at that moment.
void RenderManager::load(const XMLNode& root) {
  for (const XMLNode& node : childrenNamed(root, L"RENDERPASS")) {
    loadRenderPass(node);
  }
  for (const XMLNode& node : childrenNamed(root, L"POSTEFFECT")) {
    if (PostEffect* effect = createPostEffect(&node, &postEffectRenderer, &deferredRenderer)) {
      postEffects.push_back(effect);
    }
  }
  if (const XMLNode* deferred = root.getChild(L"DEFERRED_RENDERING")) {
    deferredRenderer.load(*deferred);
  }
  if (const XMLNode* hdr = root.getChild(L"HDR_RENDERING")) {
    hdrRenderer.configure(*hdr);
  }
  if (const XMLNode* forward = root.getChild(L"FORWARD_RENDERING")) {
    forwardRenderer.configure(*forward);
  }
  if (const XMLNode* post = root.getChild(L"POSTEFFECT_RENDERING")) {
    postEffectRenderer.load(*post);
  }
  for (const std::wstring& name : managerChildTexts(root, L"ACTIVE_RENDERPASSES")) {
    forwardRenderer.addPassByName(name, 0);
    forwardRenderer.addPassByName(name, 1);
  }
  // These two keys add to what ACTIVE_RENDERPASSES has already put into the lists.
  loadPassList(root, L"ACTIVE_RENDERPASSES_DEFERRED", 1);
  loadPassList(root, L"ACTIVE_RENDERPASSES_FORWARD", 0);
  for (const std::wstring& name : managerChildTexts(root, L"ACTIVE_OVERLAYPASSES")) {
    addOverlayPass(getRenderPass(name));
  }
  loadPostEffectList(root, L"ACTIVE_POSTEFFECTS", true);
  // Runs after the active list, so an effect named in both ends up inactive.
  loadPostEffectList(root, L"INACTIVE_POSTEFFECTS", false);
  if (const XMLNode* mappings = root.getChild(L"POSTEFFECTS_STRING_MAPPINGS")) {
    loadMappings(*mappings);
  }
  std::wstring word;
  // Without the attribute the setter is not called and the present quality stays.
  if (readAttribute(root, L"WATER_QUALITY", word)) {
    setWaterQuality(qualityFromWord(word));
  }
  if (readAttribute(root, L"SHADOW_QUALITY", word)) {
    setShadowQuality(qualityFromWord(word));
  }
  std::uint32_t skip = 0;
  if (readAttribute(root, L"SKIP_POSTEFFECTS", skip)) {
    setSkipPostEffects(skip);
  }
}

void RenderManager::loadRenderPass(const XMLNode& node) {
  RenderPass* pass = createRenderPass(&node, context);
  if (!pass) {
    return;
  }
  // Walks backwards so that erasing entry i leaves the indices still to be visited unchanged: with
  // three passes it looks at 2, 1, 0. The new pass is not in the list yet and cannot match itself.
  for (std::size_t i = renderPasses.size(); i-- > 0;) {
    RenderPass* old = renderPasses[i];
    if (old->getName() == pass->getName()) {
      // The old pass first leaves the lists that point to it. Then the reference held by
      // renderPasses is adopted, and it is dropped at the end of this block, after the entry has
      // been erased.
      forgetPass(old);
      const auto listed = Retained<RenderPass>::adopt(old);
      renderPasses.erase(renderPasses.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  renderPasses.push_back(pass);
}

// Index 1 is the deferred list and 0 the forward one, while -1 asks for the list of the current
// mode. In deferred mode the other list is therefore 0, in forward mode 1. Membership is tested
// first, so removePass is called only for a list that holds the pass.
void RenderManager::forgetPass(RenderPass* pass) {
  const std::vector<RenderPass*>& inUse = forwardRenderer.getPasses(-1);
  const std::vector<RenderPass*>& idle =
      forwardRenderer.getPasses(forwardRenderer.isDeferredMode() ? 0 : 1);
  if (std::find(inUse.begin(), inUse.end(), pass) != inUse.end()) {
    forwardRenderer.removePass(pass, -1);
  }
  if (std::find(idle.begin(), idle.end(), pass) != idle.end()) {
    forwardRenderer.removePass(pass, forwardRenderer.isDeferredMode() ? 0 : 1);
  }
  const auto overlay = std::find(overlayPasses.begin(), overlayPasses.end(), pass);
  if (overlay != overlayPasses.end()) {
    overlayPasses.erase(overlay);
    // Balances the activate call in addOverlayPass.
    pass->deactivate();
  }
}

void RenderManager::loadPassList(const XMLNode& root, const wchar_t* key, int which) {
  for (const std::wstring& name : managerChildTexts(root, key)) {
    forwardRenderer.addPassByName(name, which);
  }
}

void RenderManager::loadPostEffectList(const XMLNode& root, const wchar_t* key, bool active) {
  for (const std::wstring& name : managerChildTexts(root, key)) {
    if (active) {
      addActivePostEffect(findPostEffect(name));
    } else {
      removeActivePostEffect(findPostEffect(name));
    }
  }
}

// Registers the mappings before any INITIALIZE child is read, so an initial value reaches every
// target of its name even where the file puts INITIALIZE first.
void RenderManager::loadMappings(const XMLNode& node) {
  for (const XMLNode& mapping : childrenNamed(node, L"STRING_MAPPING")) {
    registerMapping(mapping);
  }
  for (const XMLNode& initial : childrenNamed(node, L"INITIALIZE")) {
    std::wstring name;
    if (readAttribute(initial, L"STRING", name)) {
      applyInitialValues(initial, name);
    }
  }
}

// Adds one target under a global name. All three attributes are required and the effect must
// already be loaded; otherwise the node is dropped together with its initial values.
void RenderManager::registerMapping(const XMLNode& node) {
  std::wstring effectName;
  std::wstring name;
  std::wstring parameter;
  if (!readAttribute(node, L"POSTEFFECT_NAME", effectName) ||
      !readAttribute(node, L"STRING", name) ||
      !readAttribute(node, L"PARAM_TO_CHANGE", parameter)) {
    return;
  }
  PostEffect* effect = findPostEffect(effectName);
  if (!effect) {
    return;
  }
  MappingList* list = findMappings(name);
  if (!list) {
    postEffectMappings.emplace_back(name, MappingList{});
    // Taken after the insertion, because a growing vector can move its lists and an older pointer
    // would dangle.
    list = &postEffectMappings.back().second;
  }
  const bool listed = std::any_of(list->begin(), list->end(), [&](const PostEffectMapping& m) {
    return m.effect == effect && m.parameter == parameter;
  });
  if (!listed) {
    list->push_back(PostEffectMapping{effect, parameter});
  }
  // Runs for a repeated mapping too, and addresses every target the name has so far: if the second
  // mapping of a name brings INITIAL_VALUE 0.5, the first target is sent 0.5 as well.
  applyInitialValues(node, name);
}

void RenderManager::applyInitialValues(const XMLNode& node, const std::wstring& name) {
  float value = 0.0f;
  if (readAttribute(node, L"INITIAL_VALUE", value)) {
    setPostEffectFloat(name, &value);
  }
  // The D3DX vector and matrix start uninitialised, so they are passed on only when readNumbers
  // reports success.
  D3DXVECTOR4 vector;
  if (readNumbers(node, L"INITIAL_VECTOR", axesOf(vector), IfMissing::AllOrNothing)) {
    setPostEffectVector(name, &vector);
  }
  D3DXMATRIX matrix;
  // The sixteen floats lie row by row in the matrix, from _11 to _44, and are filled through one
  // span.
  if (readNumbers(node, L"INITIAL_MATRIX", std::span<float>(&matrix._11, 16),
                  IfMissing::AllOrNothing)) {
    setPostEffectMatrix(name, &matrix);
  }
}

void RenderManager::setSceneGraph(SceneGraph* graph) {
  sceneGraph = graph;
  postEffectRenderer.setSceneGraph(graph);
  for (RenderPass* pass : renderPasses) {
    pass->setSceneGraph(graph);
  }
  for (PostEffect* effect : activePostEffects) {
    effect->bindEffect();
  }
  forwardRenderer.setSceneGraph(graph);
  deferredRenderer.setSceneGraph(graph);
  // The three renderers get the current mode here as well, because setting a graph brings no
  // modeChanged signal from this method that would lead to onHDRModeChanged.
  const std::uint32_t mode = hdrRenderer.getMode();
  deferredRenderer.setHDRMode(mode);
  postEffectRenderer.setHDRMode(mode);
  forwardRenderer.setHDRMode(mode);
}

// Each dimension is decided by itself: a renderWidth of 1280 with a renderHeight of -1 on a 1920
// by 1080 screen gives 1280 by 1080.
void RenderManager::getRenderSize(std::uint32_t& width, std::uint32_t& height) const {
  width = renderWidth == -1 ? device->getScreenWidth() : static_cast<std::uint32_t>(renderWidth);
  height =
      renderHeight == -1 ? device->getScreenHeight() : static_cast<std::uint32_t>(renderHeight);
}

// Returns null for an unknown name. A linear search is enough to be unambiguous, since
// loadRenderPass keeps one pass per name.
RenderPass* RenderManager::getRenderPass(const std::wstring& name) const {
  for (RenderPass* pass : renderPasses) {
    if (pass->getName() == name) {
      return pass;
    }
  }
  return nullptr;
}

// Asks each loaded effect in turn and returns what its own find yields, which need not be the list
// entry itself. The first match in load order wins, and null means no effect knows the name.
PostEffect* RenderManager::findPostEffect(const std::wstring& name) const {
  for (PostEffect* effect : postEffects) {
    if (PostEffect* found = effect->find(name)) {
      return found;
    }
  }
  return nullptr;
}

// The sort is stable, so effects of equal priority keep the order they were added in: with
// priorities 2 and 5 active, a new effect of priority 2 lands between them.
void RenderManager::sortActivePostEffects() {
  std::stable_sort(
      activePostEffects.begin(), activePostEffects.end(),
      [](const PostEffect* a, const PostEffect* b) { return a->getPriority() < b->getPriority(); });
}

// Ignores null, which findPostEffect gives for an unknown name, and an effect that is already
// active, so extra passes are not registered twice for one activation.
void RenderManager::addActivePostEffect(PostEffect* effect) {
  if (!effect || std::find(activePostEffects.begin(), activePostEffects.end(), effect) !=
                     activePostEffects.end()) {
    return;
  }
  effect->bindEffect();
  if (effect->registerExtraPasses()) {
    postEffectRenderer.initAllPasses();
  }
  activePostEffects.push_back(effect);
  effect->setDeferred(deferredRenderer.isEnabled());
  sortActivePostEffects();
  // Setting the unchanged level again hands it to the new effect without emitting
  // skipPostEffectsChanged.
  setSkipPostEffects(skipPostEffects);
}

// An effect that is not active is accepted too: its extra passes are still unregistered, and the
// erase then finds nothing to take out.
void RenderManager::removeActivePostEffect(PostEffect* effect) {
  if (!effect) {
    return;
  }
  effect->unregisterExtraPasses();
  activePostEffects.erase(std::remove(activePostEffects.begin(), activePostEffects.end(), effect),
                          activePostEffects.end());
  sortActivePostEffects();
  effect->setDeferred(deferredRenderer.isEnabled());
}

void RenderManager::removeActivePostEffectByName(const std::wstring& name) {
  removeActivePostEffect(findPostEffect(name));
}

void RenderManager::addOverlayPass(RenderPass* pass) {
  if (!pass || std::find(overlayPasses.begin(), overlayPasses.end(), pass) != overlayPasses.end()) {
    return;
  }
  overlayPasses.push_back(pass);
  pass->activate();
}

// The passes are given the quality even when it equals the stored one, which reaches passes loaded
// since the last call. The signal goes out only on a real change, after the new value is stored,
// so a listener reading getShadowQuality sees it.
void RenderManager::setShadowQuality(const MyQuality& quality) {
  for (RenderPass* pass : renderPasses) {
    if (auto* shadow = dynamic_cast<RenderPassShadow*>(pass)) {
      shadow->setQuality(quality);
    }
  }
  setCurrentQuality(quality);
  if (quality != shadowQuality) {
    shadowQuality = quality;
    shadowQualityChanged.emit(quality);
  }
}

// Works as setShadowQuality does, but for two kinds of pass: water and reflection share one
// quality.
void RenderManager::setWaterQuality(const MyQuality& quality) {
  for (RenderPass* pass : renderPasses) {
    if (auto* water = dynamic_cast<RenderPassWater*>(pass)) {
      water->setQuality(quality);
    } else if (auto* reflection = dynamic_cast<RenderPassReflection*>(pass)) {
      reflection->setQuality(quality);
    }
  }
  if (quality != waterQuality) {
    waterQuality = quality;
    waterQualityChanged.emit(quality);
  }
}

void RenderManager::setSkipPostEffects(const std::uint32_t& level) {
  // Compared before the store, since afterwards the two values would be equal. The reference may
  // even be to skipPostEffects itself, as in addActivePostEffect.
  const bool changed = level != skipPostEffects;
  skipPostEffects = level;
  for (PostEffect* effect : activePostEffects) {
    effect->setSkipLevel(level);
  }
  if (changed) {
    skipPostEffectsChanged.emit(level);
  }
}

// The request is recorded in the static field whatever setMode answers. The other renderers are
// not told here; they follow through onHDRModeChanged.
bool RenderManager::setHDRMode(const std::uint32_t& mode) {
  HDRRenderer::requestedHDRMode = mode;
  return hdrRenderer.setMode(mode);
}

// The pointer leads into postEffectMappings and holds only until a new name is registered. Null
// means the name is unknown.
RenderManager::MappingList* RenderManager::findMappings(const std::wstring& name) {
  for (auto& entry : postEffectMappings) {
    if (entry.first == name) {
      return &entry.second;
    }
  }
  return nullptr;
}

// Sends the value to each target of the name. An unknown name has no targets and gives false.
bool RenderManager::setPostEffectFloat(const std::wstring& name, const float* value) {
  MappingList* list = findMappings(name);
  bool all = list != nullptr;
  for (const PostEffectMapping& m : list ? *list : MappingList{}) {
    // The call stands before "&& all" so that one refusal does not stop the rest: if the second of
    // three targets refuses, the third is still set and the result is false.
    all = m.effect->setFloatByName(m.parameter, *value) && all;
  }
  return all;
}

bool RenderManager::setPostEffectVector(const std::wstring& name, const D3DXVECTOR4* value) {
  MappingList* list = findMappings(name);
  bool all = list != nullptr;
  for (const PostEffectMapping& m : list ? *list : MappingList{}) {
    all = m.effect->setVectorByName(m.parameter, *value) && all;
  }
  return all;
}

bool RenderManager::setPostEffectMatrix(const std::wstring& name, const D3DXMATRIX* value) {
  MappingList* list = findMappings(name);
  bool all = list != nullptr;
  for (const PostEffectMapping& m : list ? *list : MappingList{}) {
    all = m.effect->setMatrixByName(m.parameter, *value) && all;
  }
  return all;
}

// Each target overwrites out, which is why the last one counts. For an unknown name out is left
// untouched.
bool RenderManager::getPostEffectFloat(const std::wstring& name, float& out) {
  MappingList* list = findMappings(name);
  if (!list) {
    return false;
  }
  for (const PostEffectMapping& m : *list) {
    out = m.effect->getFloatByName(m.parameter);
  }
  return true;
}

bool RenderManager::getPostEffectVector(const std::wstring& name, D3DXVECTOR4& out) {
  MappingList* list = findMappings(name);
  if (!list) {
    return false;
  }
  for (const PostEffectMapping& m : *list) {
    out = m.effect->getVectorByName(m.parameter);
  }
  return true;
}

// A global name with two targets gives two records of the same name, so callers must expect
// duplicates.
std::vector<PostEffectParam> RenderManager::getPostEffectParamList() {
  std::vector<PostEffectParam> records;
  for (const auto& [name, list] : postEffectMappings) {
    for (const PostEffectMapping& m : list) {
      // The record is a copy, so renaming it leaves the effect's own parameter name alone.
      for (PostEffectParam record : m.effect->getParamList()) {
        if (record.name == m.parameter) {
          record.name = name;
          records.push_back(record);
        }
      }
    }
  }
  return records;
}

// Builds the pass on the first call and activates it once. It is held by its own reference outside
// renderPasses, so getRenderPass does not find it.
RenderPassZBuffer* RenderManager::getZBufferPass() {
  if (!zBufferPass) {
    zBufferPass = Retained<RenderPassZBuffer>::adopt(new RenderPassZBuffer(context));
    zBufferPass->setSceneGraph(sceneGraph);
    zBufferPass->activate();
  }
  return zBufferPass.get();
}

// The returned function keeps bare pointers to the pass and the camera, so it must not be called
// after this manager or the camera is gone.
CameraFocus::DepthProbe RenderManager::getDepthProbe(Camera* camera) {
  RenderPassZBuffer* pass = getZBufferPass();
  return [pass, camera](D3DXVECTOR3& out, const D3DXVECTOR2& screen, int mode) {
    return pass->screenToWorld(out, camera, screen, mode);
  };
}

void RenderManager::onHDRModeChanged(const std::uint32_t& mode) {
  deferredRenderer.setHDRMode(mode);
  postEffectRenderer.setHDRMode(mode);
  forwardRenderer.setHDRMode(mode);
}

void RenderManager::onDeferredChanged(const bool& deferred) {
  postEffectRenderer.setDeferred(deferred);
  forwardRenderer.setDeferredMode(deferred);
  for (PostEffect* effect : postEffects) {
    effect->setDeferred(deferred);
  }
  // Active effects are walked as well because findPostEffect can return one that is not itself an
  // entry of postEffects. An effect in both lists is simply told twice.
  for (PostEffect* effect : activePostEffects) {
    effect->setDeferred(deferred);
  }
}

void RenderManager::onScreenSizeChanged(const DWORD& /*width*/, const DWORD& /*height*/) {
  // One dimension that follows the screen is enough for the render size to change; with both fixed
  // nothing is announced.
  if (renderWidth == -1 || renderHeight == -1) {
    renderSizeChanged.emit(*this);
  }
}

}  // namespace Zelvo
