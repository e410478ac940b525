// A post effect's binding to its shader effect, its extra targets in the
// renderer's table, and its drawing.

#include <cmath>
#include <cstring>
#include <vector>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <graphics/D3DInterface.h>
#include <graphics/Effect.h>
#include <graphics/EffectManager.h>
#include <render3d/base/PassTargets.h>
#include <render3d/renderers/DeferredRenderer.h>
#include <render3d/renderers/PostEffect.h>
#include <render3d/renderers/PostEffectRenderer.h>
#include <render3d/renderers/StaticPostEffectTexture.h>
#include <render3d/view/Camera.h>

namespace Zelvo {

namespace {

// The first technique's passes carry the quad scales, whichever draws.
constexpr const char* kPostTechnique = "RenderPost";
constexpr const char* kPostDeferredTechnique = "RenderPost_Deferred";

// The pass's float annotation, 1 without one.
float passScale(ID3DXEffect* fx, D3DXHANDLE pass, const char* name) {
  // Stays 1 for a null pass handle too, which GetPass gives when the technique has no pass of that
  // index.
  float value = 1.0f;
  if (D3DXHANDLE annotation = pass ? fx->GetAnnotationByName(pass, name) : nullptr) {
    fx->GetFloat(annotation, &value);
  }
  return value;
}

std::string postParamName(const char* stem, int index) {
  return stem + std::to_string(index + 1);
}

}  // namespace

void PostEffect::bindEffect() {
  const bool firstAttempt = !bindAttempted;
  bindAttempted = true;
  Effect* const before = effect;
  effect = renderer->getContext().effects.getEffect(effectName);
  if (!effect || !effect->getD3DXEffect()) {
    if (firstAttempt) {
      logLine(globalLog(), LogLevel::Important, LogType::Warning,
              {L"POSTEFFECT \"", getName(), L"\": effect \"", effectName,
               L"\" not found; the effect draws nothing"});
    }
    return;
  }
  // A rebind from onEffectReloaded finds the effect already set and skips this, so the signal's
  // connections are not touched while it is calling.
  if (!before) {
    effect->reloaded.disconnect(this);
    effect->reloaded.connect(this, &PostEffect::onEffectReloaded);
  }
  ID3DXEffect* fx = effect->getD3DXEffect();
  // Handles belong to one ID3DXEffect, so each bind fetches them anew. A parameter the shader does
  // not declare gives a null handle, which setShaderInputs skips.
  for (int i = 0; i < kParamCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    vec4Handles[k] = fx->GetParameterByName(nullptr, postParamName("g_Vec4_Param", i).c_str());
    floatHandles[k] = fx->GetParameterByName(nullptr, postParamName("g_Float_Param", i).c_str());
    matrixHandles[k] = fx->GetParameterByName(nullptr, postParamName("g_Matrix_Param", i).c_str());
  }
  // The render size is read only during a bind, so the texel values match the size at that time.
  convertPixelsToTexels(fx);
  bound = true;
}

// Clearing the flag first leaves it false when the rebind fails, since bindEffect sets it only at
// its end.
void PostEffect::onEffectReloaded(Effect& /*reloaded*/) {
  if (bindAttempted) {
    bound = false;
    bindEffect();
  }
}

// Walks the top-level parameters by index until GetParameter returns null. The annotation sits on
// the parameter to be filled, and its string names the one holding pixel sizes. At a render size
// of 1280 x 720, a source value of (2, 1) becomes (0.0015625, 0.0013889).
void PostEffect::convertPixelsToTexels(ID3DXEffect* fx) {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  renderer->getContext().services->getRenderSize(width, height);
  for (UINT i = 0;; ++i) {
    D3DXHANDLE parameter = fx->GetParameter(nullptr, i);
    if (!parameter) {
      return;
    }
    D3DXHANDLE annotation = fx->GetAnnotationByName(parameter, "ConvertPixelsToTexels");
    LPCSTR sourceName = nullptr;
    if (!annotation || FAILED(fx->GetString(annotation, &sourceName)) || !sourceName) {
      continue;
    }
    D3DXHANDLE source = fx->GetParameterByName(nullptr, sourceName);
    D3DXPARAMETER_DESC description{};
    if (!source || FAILED(fx->GetParameterDesc(source, &description))) {
      continue;
    }
    // Eight bytes are one float2: an array of 13 takes 104 bytes and gives 13 vectors.
    // GetVectorArray widens each to four components, of which only x and y are converted.
    const UINT count = description.Bytes / 8;
    std::vector<D3DXVECTOR4> vectors(count);
    fx->GetVectorArray(source, vectors.data(), count);
    for (D3DXVECTOR4& v : vectors) {
      v.x /= static_cast<float>(width);
      v.y /= static_cast<float>(height);
    }
    fx->SetVectorArray(parameter, vectors.data(), count);
  }
}

bool PostEffect::registerExtraPasses() {
  if (passesRegistered) {
    return false;
  }
  bool created = false;
  for (const ExtraPass& pass : extraPasses) {
    const int forward = pass.useType & 1;
    const int deferred = (pass.useType >> 1) & 1;
    // A target already in the table is shared: only its user counts grow, and it keeps the format
    // and clear colour it was added with. A useType of 2 adds 0 forward users and 1 deferred user.
    if (PassEntry* entry = renderer->findPass(pass.name)) {
      entry->forwardUsers += forward;
      entry->deferredUsers += deferred;
      continue;
    }
    PassEntry entry;
    entry.name = pass.name;
    entry.m_format = pass.format;
    entry.clearColor = pass.clearColor;
    entry.forwardUsers = forward;
    entry.deferredUsers = deferred;
    renderer->addPass(entry);
    created = true;
  }
  passesRegistered = true;
  return created;
}

bool PostEffect::unregisterExtraPasses() {
  if (!passesRegistered) {
    return false;
  }
  bool erased = false;
  for (const ExtraPass& pass : extraPasses) {
    PassEntry* entry = renderer->findPass(pass.name);
    if (!entry) {
      continue;
    }
    // Takes off what registerExtraPasses added. When two effects of useType 3 share a target, the
    // first release lowers both counts from 2 to 1 and the target stays; the second brings them to
    // 0 and erases it.
    entry->forwardUsers -= pass.useType & 1;
    entry->deferredUsers -= (pass.useType >> 1) & 1;
    if (entry->forwardUsers == 0 && entry->deferredUsers == 0) {
      renderer->erasePass(pass.name);
      erased = true;
    }
  }
  passesRegistered = false;
  return erased;
}

void PostEffect::render(Camera* camera) {
  // Without images (switched off, device lost) there is nothing to draw on.
  ID3DXEffect* fx = effect ? effect->getD3DXEffect() : nullptr;
  if (!isActive() || !fx || !camera || !renderer->hasBuffers()) {
    return;
  }
  IDirect3DDevice9* device = d3d->getDevice();
  Retained<IDirect3DSurface9> previousTarget;
  device->GetRenderTarget(0, previousTarget.out());
  const char* technique = deferredMode ? kPostDeferredTechnique : kPostTechnique;
  fx->SetTechnique(technique);
  setShaderInputs(fx, camera);
  device->SetRenderTarget(0, renderer->m_dsttarget_sur.get());
  // Drawn inside the caller's scene when it has one open.
  const bool ownScene = SUCCEEDED(device->BeginScene());
  // Setting a render target resets the viewport to its full size, so this clears the whole
  // destination. Without clearTarget only depth is cleared, and the quad is drawn over the colours
  // already there.
  device->Clear(0, nullptr, clearTarget ? D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER : D3DCLEAR_ZBUFFER,
                clearColor, 1.0f, 0);
  drawPasses(fx, fx->GetTechniqueByName(technique));
  if (ownScene) {
    device->EndScene();
  }
  device->StretchRect(renderer->m_dsttarget_sur.get(), nullptr, renderer->m_srctarget_sur.get(),
                      nullptr, D3DTEXF_NONE);
  // When this is off, the kept image stays as it was, so later effects can still read an earlier
  // stage through "g_Textur_ORG".
  if (makeOriginal) {
    device->StretchRect(renderer->m_dsttarget_sur.get(), nullptr, renderer->m_original_sur.get(),
                        nullptr, D3DTEXF_NONE);
  }
  device->SetRenderTarget(0, previousTarget.get());
  previousTarget.reset();
  postRender(camera);
}

void PostEffect::setShaderInputs(ID3DXEffect* fx, Camera* camera) {
  IDirect3DTexture9* color = nullptr;
  IDirect3DTexture9* normal = nullptr;
  IDirect3DTexture9* depth = nullptr;
  IDirect3DTexture9* misc = nullptr;
  if (deferredMode && deferredRenderer &&
      deferredRenderer->getGBufferTextures(color, normal, depth, misc)) {
    fx->SetTexture("g_Textur_Deferred_Color", color);
    fx->SetTexture("g_Textur_Deferred_Normal", normal);
    fx->SetTexture("g_Textur_Deferred_Depth", depth);
    fx->SetTexture("g_Textur_Deferred_Misc", misc);
  }
  fx->SetTexture("g_Textur_SRC", renderer->m_srctarget_tex.get());
  fx->SetTexture("g_Textur_ORG", renderer->m_original_tex.get());
  // The hook runs before the parameter arrays are sent below, so values an override stores there
  // still reach this draw.
  preRender(camera);
  if (!extraPasses.empty()) {
    for (const ExtraPass& pass : extraPasses) {
      if (PassEntry* entry = renderer->findPass(pass.name)) {
        // currentPass is left on the last target found. An effect without extra passes of its own
        // takes whatever currentPass holds as "g_Textur_EXTRA" in the branch below, so the order
        // of the list matters.
        renderer->currentPass = entry;
        fx->SetTexture(pass.handleName.c_str(), entry->m_rendertarget_tex.get());
      }
    }
  } else if (renderer->currentPass) {
    fx->SetTexture("g_Textur_EXTRA", renderer->currentPass->m_rendertarget_tex.get());
  }
  fx->SetFloat("g_time", time);
  // Going backwards means that when two fixed textures share a handle name, the first in the list
  // is set last and wins.
  for (auto texture = staticTextures.rbegin(); texture != staticTextures.rend(); ++texture) {
    fx->SetTexture((*texture)->getHandleName().c_str(), (*texture)->getD3DTexture());
  }
  for (std::size_t k = 0; k < kParamCount; ++k) {
    if (floatHandles[k]) {
      fx->SetFloat(floatHandles[k], floatParams[k]);
    }
    if (vec4Handles[k]) {
      fx->SetVector(vec4Handles[k], &vec4Params[k]);
    }
    if (setMatrices && matrixHandles[k]) {
      fx->SetMatrix(matrixHandles[k], &matrixParams[k]);
    }
  }
  double zNear = 0.0;
  double zFar = 0.0;
  camera->getZNearFar(zNear, zFar);
  const float nearFar[3] = {static_cast<float>(zNear), static_cast<float>(zFar),
                            static_cast<float>(zFar / zNear)};
  fx->SetValue("g_ZminMaxQuo", nearFar, sizeof(nearFar));
}

void PostEffect::drawPasses(ID3DXEffect* fx, D3DXHANDLE technique) {
  IDirect3DDevice9* device = d3d->getDevice();
  UINT passes = 0;
  if (!technique || FAILED(fx->Begin(&passes, 0))) {
    return;
  }
  for (UINT i = 0; i < passes; ++i) {
    if (FAILED(fx->BeginPass(i))) {
      continue;
    }
    scaleQuad(fx, i);
    device->SetStreamSource(0, renderer->m_VB.get(), 0, sizeof(PostEffectVertex));
    device->SetFVF(kPostEffectFVF);
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    fx->EndPass();
  }
  fx->End();
}

// The quad, uMax and vMax live in the renderer and carry over between passes, so factors
// accumulate. With a right edge at 1023.5 and uMax at 1, a pass with factor 0.25 reads u up to 1
// and draws to 255.5. The next pass reads u up to 0.25; a factor of 4 there draws to 1023.5 again
// and brings uMax back to 1.
void PostEffect::scaleQuad(ID3DXEffect* fx, UINT pass) {
  PostEffectVertex* quad = renderer->quad;
  bool changed = false;
  if (quad[1].tu1 != renderer->uMax) {
    quad[3].tu1 = quad[1].tu1 = renderer->uMax;
    changed = true;
  }
  if (quad[2].tv1 != renderer->vMax) {
    quad[3].tv1 = quad[2].tv1 = renderer->vMax;
    changed = true;
  }
  D3DXHANDLE annotated = fx->GetPass(fx->GetTechniqueByName(kPostTechnique), pass);
  float sx = passScale(fx, annotated, "fScaleX") * scaleX;
  float sy = passScale(fx, annotated, "fScaleY") * scaleY;
  // A factor of 0, below 0 or beyond the floats would leave no quad, or
  // one the rasterizer cannot place: such a pass draws unscaled.
  if (!(sx > 0.0f) || !std::isfinite(sx)) {
    sx = 1.0f;
  }
  if (!(sy > 0.0f) || !std::isfinite(sy)) {
    sy = 1.0f;
  }
  if (sx != 1.0f) {
    // Edges are offset by half a pixel, which must not be scaled: (1023.5 + 0.5) * 0.25 - 0.5
    // gives 255.5, where scaling 1023.5 directly would give 255.875.
    quad[1].x = quad[3].x = (quad[1].x + 0.5f) * sx - 0.5f;
    changed = true;
  }
  if (sy != 1.0f) {
    quad[2].y = quad[3].y = (quad[2].y + 0.5f) * sy - 0.5f;
    changed = true;
  }
  void* data = nullptr;
  if (changed && SUCCEEDED(renderer->m_VB->Lock(0, 0, &data, D3DLOCK_DISCARD))) {
    std::memcpy(data, quad, sizeof(PostEffectVertex) * 4);
    renderer->m_VB->Unlock();
  }
  // Multiplied only after the texture coordinates were taken, since the new extent describes what
  // this pass writes and the next one reads.
  renderer->uMax *= sx;
  renderer->vMax *= sy;
}

}  // namespace Zelvo
