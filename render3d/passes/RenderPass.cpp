/*
 * Draws lists of scene objects and manages the lifetime of the targets that derived passes draw
 * into. A render collects objects, prepares the list and draws it, between capturing the device
 * state and applying it again. Activation, a scene graph, a device reset and a quality change all
 * lead to createTargets, where the use count and the ready flag decide whether anything is made.
 * Rendering needs a prior setSceneGraph and activate.
 */
#include "render3d/passes/RenderPass.h"

#include <core/ScopedMeasure.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <graphics/D3DInterface.h>
#include <graphics/Effect.h>
#include <platform/win32/Clock.h>
#include <render3d/base/ScopedPerfEvent.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <render3d/view/BaseObjekt.h>

namespace Zelvo {

// Not owned; drawObjects clears it at both ends, so no effect carries over from one pass to the
// next.
Effect* RenderPass::currentEffect = nullptr;

RenderPass::RenderPass(const XMLNode* node, const RenderContext& context)
    : NamedObject(node), context(context), d3d(&context.device) {
  passPath = {getName()};
  // Direct3D 9 refuses a device reset while default-pool resources exist, so targets are freed on
  // loss and rebuilt after the reset.
  d3d->deviceLost.connect(this, &RenderPass::invalidateTargets);
  d3d->deviceReset.connect(this, &RenderPass::createTargets);
  // A null node still leaves a connected pass, with the default intervals and technique.
  if (!node) {
    return;
  }
  readAttribute(*node, L"EVERY_FRAME", everyFrame);
  readAttribute(*node, L"EVERY_TICK", everyTick);
  std::wstring word;
  if (readAttribute(*node, L"TECHNIQUE", word)) {
    techniqueFromWord(word, technique);
  }
}

RenderPass::RenderPass(const std::wstring& name, RenderPassTechnique technique, MyQuality quality,
                       const RenderContext& context)
    : NamedObject(name),
      context(context),
      d3d(&context.device),
      passPath{name},
      technique(technique),
      quality(quality) {
  d3d->deviceLost.connect(this, &RenderPass::invalidateTargets);
  d3d->deviceReset.connect(this, &RenderPass::createTargets);
}

bool RenderPass::isDue(const std::uint32_t& frameNumber) {
  const std::uint32_t now = GetTickCount();
  // Unsigned subtraction survives the wrap of the tick counter: from 0xFFFFFFF0 to 0x10 gives 32
  // ms. Testing everyFrame for 0 first keeps the modulo from dividing by zero. Being due by frame
  // number also restarts the tick interval.
  const bool due = now - lastTick >= everyTick || everyFrame == 0 ||
                   frameNumber % static_cast<std::uint32_t>(everyFrame) == 0;
  if (due) {
    lastTick = now;
  }
  return due;
}

void RenderPass::setSceneGraph(SceneGraph* graph) {
  sceneGraph = graph;
  createTargets();
}

void RenderPass::activate() {
  if (++useCount == 1) {
    onActiveChanged(true);
    createTargets();
  }
}

void RenderPass::deactivate() {
  // Keeps a surplus call from wrapping the unsigned count to 4294967295.
  if (useCount > 0) {
    --useCount;
  }
  if (useCount == 0) {
    onActiveChanged(false);
    invalidateTargets();
  }
}

void RenderPass::createTargets() {
  if (targetsReady || useCount == 0) {
    return;
  }
  if (makeTargets()) {
    targetsReady = true;
    return;
  }
  // A refusal may leave some targets made. When the pass steps down, setQuality frees again before
  // retrying, so freeTargets must accept having nothing left to free.
  freeTargets();
  if (stepsDownWhenRefused()) {
    // Recurses through setQuality into createTargets one level lower. It ends when a level
    // succeeds or lowerQuality returns the current level, which setQuality ignores.
    setQuality(lowerQuality(quality));
  }
}

void RenderPass::invalidateTargets() {
  targetsReady = false;
  freeTargets();
}

void RenderPass::setQuality(const MyQuality& value) {
  if (value == quality) {
    return;
  }
  quality = value;
  // The new quality is stored first because makeTargets may read it; an unused pass only records
  // it and makes nothing until activation.
  invalidateTargets();
  createTargets();
}

void RenderPass::render(Camera* camera) {
  const ScopedMeasure measure(L"RenderPass.render");
  const ScopedPerfEvent event(0xFF00FF00, L"RenderPass::render");
  IDirect3DDevice9* device = d3d->getDevice();
  if (useCount == 0 || !sceneGraph || !device) {
    return;
  }
  // Creating the block captures the current device state, which Apply puts back after drawing. If
  // creation fails, the pass still draws but its state changes remain.
  if (FAILED(device->CreateStateBlock(D3DSBT_ALL, stateBlock.out()))) {
    stateBlock = nullptr;
  }
  std::vector<BaseObjekt*> list;
  collectRenderList(camera, list);
  prepareRenderList(camera, list);
  drawObjects(camera, list);
  if (stateBlock) {
    stateBlock->Apply();
    stateBlock.reset();
  }
}

void RenderPass::collectRenderList(Camera* camera, std::vector<BaseObjekt*>& list) {
  if (params.useObjects) {
    // A copy, so removing objects later leaves the list in params intact.
    list = params.objects;
  } else {
    const ScopedPerfEvent event(0xFF00FF00, L"m_scenegraph->getRenderList");
    sceneGraph->getRenderList(camera, list, &passPath, false);
  }
  {
    const ScopedMeasure measure(L"RenderPass.calcCameraParams");
    const ScopedPerfEvent event(0xFF00FF00, L"m_scenegraph->calcCameraParams");
    sceneGraph->calcCameraParams(camera, list, params.hasViewPoint ? &params.viewPoint : nullptr);
  }
  // Emitted before the drawable filter, so objects a listener adds are filtered too.
  renderListReady.emit(*this, list);
}

void RenderPass::prepareRenderList(Camera* /*camera*/, std::vector<BaseObjekt*>& list) {
  {
    const ScopedMeasure measure(L"RenderPass.eraseNotDraw");
    const ScopedPerfEvent event(0xFF00FF00, L"Nicht zeichenbare Objekte rausnehmen");
    // Walking backwards, erasing index 1 of 3 moves only the former index 2, already checked. An
    // empty list fails the first test.
    for (std::size_t i = list.size(); i-- > 0;) {
      if (!list[i]->isDrawable()) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }
  {
    const ScopedMeasure measure(L"RenderPass.createInstanceList");
    const ScopedPerfEvent event(0xFF00FF00, L"m_scenegraph->createInstanceList");
    sceneGraph->createInstanceList(list);
  }
  // The sort groups the objects by the effects they draw with in this pass,
  // and the light goes to the first object of each such effect: both ask
  // for the effect of the technique set here.
  for (BaseObjekt* object : list) {
    object->setRenderPassTechnique(technique, quality);
  }
  if (params.sortObjects) {
    const ScopedMeasure measure(L"RenderPass.sort_objekte");
    const ScopedPerfEvent event(0xFF00FF00, L"m_scenegraph->sort");
    sceneGraph->sort(list);
  }
  const ScopedMeasure measure(L"RenderPass.setLightParams");
  const ScopedPerfEvent event(0xFF00FF00, L"m_scenegraph->setLightParams");
  sceneGraph->setLightParams(list);
}

void RenderPass::drawObjects(Camera* camera, const std::vector<BaseObjekt*>& list) {
  IDirect3DDevice9* device = d3d->getDevice();
  // Matches the initial lastTransparent of false. The depth and T_SSOA techniques never call
  // setBlending, so for them this is the pass's only blend setting.
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  currentEffect = nullptr;
  BaseObjekt::clearDeclarationCache();
  bool lastTransparent = false;
  const bool switchBlending = params.switchBlending && technique != RenderPassTechnique::T_DEPTH &&
                              technique != RenderPassTechnique::T_DEPTH_LINEAR &&
                              technique != RenderPassTechnique::T_SSOA;
  for (BaseObjekt* object : list) {
    if (!object->isDrawable()) {
      continue;
    }
    Effect* effect = object->getEffect();
    if (!effect || !effect->getD3DXEffect()) {
      continue;
    }
    const bool effectSwitched = effect != currentEffect;
    if (effectSwitched) {
      switchEffect(effect);
    }
    const bool transparent = object->isTransparent();
    // An effect switch sets blending again even when transparency is unchanged, because ending one
    // effect and beginning another can alter the blend states.
    if (switchBlending && (transparent != lastTransparent || effectSwitched)) {
      D3DPERF_SetMarker(0xFFFF0000, L"Transparent Changed");
      lastTransparent = transparent;
      setBlending(transparent);
    }
    const ScopedMeasure measure(L"RenderPass.renderObjekt");
    const ScopedPerfEvent event(0xFF0000FF, object->getName().c_str());
    object->render(camera);
  }
  // Null when no object had a usable effect, so there is nothing to end.
  if (currentEffect) {
    ID3DXEffect* d3dx = currentEffect->getD3DXEffect();
    d3dx->EndPass();
    d3dx->End();
    Effect* ended = currentEffect;
    currentEffect = nullptr;
    effectChanged.emit(*this, nullptr, ended);
  }
}

void RenderPass::switchEffect(Effect* effect) {
  if (currentEffect) {
    ID3DXEffect* previous = currentEffect->getD3DXEffect();
    previous->EndPass();
    previous->End();
  }
  D3DPERF_SetMarker(0xFFFF0000, L"Effect Changed");
  Effect* previous = currentEffect;
  currentEffect = effect;
  // Listeners run after the old effect ended and before the new one begins, so parameters they set
  // take effect at BeginPass without CommitChanges.
  effectChanged.emit(*this, effect, previous);
  ID3DXEffect* d3dx = effect->getD3DXEffect();
  d3dx->SetTechnique(effect->getTechniqueHandle(0));
  UINT passes = 0;
  // Flag 0 makes D3DX save the states the effect changes and restore them at End. Only pass 0 is
  // drawn, whatever count comes back.
  d3dx->Begin(&passes, 0);
  d3dx->BeginPass(0);
}

void RenderPass::setBlending(bool transparent) {
  IDirect3DDevice9* device = d3d->getDevice();
  if (transparent) {
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // A source alpha of 0.25 gives a quarter of the new colour plus three quarters of what is
    // already there.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  } else {
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  }
}

}  // namespace Zelvo
