/*
 * Feeds a sky mesh's effect with its sky values and ties cloud layers to the sun light of their
 * scene graph. The constructor takes the values from the node, update turns the clouds, and render
 * hands the current state to the effect before the mesh is drawn. While a cloud layer holds an
 * entry of the sun light, its colour, density and speed come from there through the setters, so
 * the values read from the node are only its starting point. Entering and leaving a graph both go
 * through setSceneGraph.
 */
#include "scene/objects/SunObjekt.h"

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/PerfTimer.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <graphics/Effect.h>
#include <graphics/TextureCube.h>
#include <graphics/TextureManager.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <render3d/scenegraph/SunLightSystem.h>

namespace Zelvo {

namespace {

// A missing texture is passed on as null, so the effect gets no texture instead of the call
// failing here.
IDirect3DBaseTexture9* deviceTexture(BaseTexture* texture) {
  return texture ? texture->getD3DBaseTexture() : nullptr;
}

}  // namespace

SunObjekt::SunObjekt(const XMLNode& node, const ObjektContext& context)
    : MeshObjekt(node, context) {
  if (const XMLNode* sunData = node.getChild(L"SUN_DATA")) {
    readSunData(*sunData);
  }
}

void SunObjekt::readSunData(const XMLNode& sunData) {
  readAttribute(sunData, L"SUN_STRENGTH", sunStrength_);
  // With neither IS_SUN nor IS_CLOUD the type keeps its default, kSun. IS_SUN set to false means
  // the background, and IS_CLOUD is tested afterwards so that it overrides both.
  bool sun = true;
  if (readAttribute(sunData, L"IS_SUN", sun)) {
    skyType_ = sun ? kSun : kBackground;
  }
  // Present at all, whatever its value, it makes a cloud layer.
  if (sunData.getAttribute(L"IS_CLOUD")) {
    skyType_ = kCloudLayer;
  }
  readAttribute(sunData, L"CLOUD_SPEED", cloudSpeed_);
  std::wstring name;
  if (readAttribute(sunData, L"CLOUD_TEXTURE", name)) {
    cloudTexture_.reset(getContext().textures.getTextureCube(name));
  }
  float color[4] = {cloudColor_[0], cloudColor_[1], cloudColor_[2], cloudColor_[3]};
  if (readHexColor(sunData, L"CLOUD_COLOR", color)) {
    setCloudColor(color[0], color[1], color[2], color[3]);
  }
  readNumbers(sunData, L"CLOUD_DENSITY_OFFSET", cloudDensityOffset_, IfMissing::Keep);
}

void SunObjekt::setCloudDensityOffset(float first, float second) {
  cloudDensityOffset_[0] = first;
  cloudDensityOffset_[1] = second;
}

void SunObjekt::setCloudColor(float red, float green, float blue, float alpha) {
  cloudColor_[0] = red;
  cloudColor_[1] = green;
  cloudColor_[2] = blue;
  cloudColor_[3] = alpha;
}

void SunObjekt::update(Camera* camera) {
  MeshObjekt::update(camera);
  // At the default speed of 0.1, a step of 0.5 seconds adds 0.05 to the rotation.
  cloudRotation_ += cloudSpeed_ * static_cast<float>(getContext().clock.getDeltaTime());
}

void SunObjekt::render(Camera* camera) {
  // The parameters must be set before the base class draws, or the mesh would show the values of
  // the previous draw with this effect. Without a loaded effect they are skipped and the base
  // class is still called.
  if (getEffect() && getEffect()->getD3DXEffect()) {
    setSkyParameters(*getEffect()->getD3DXEffect());
  }
  MeshObjekt::render(camera);
}

void SunObjekt::setSkyParameters(ID3DXEffect& effect) {
  effect.SetFloat("g_SunStrength", sunStrength_);
  effect.SetInt("g_Type", skyType_);
  effect.SetFloat("g_cloudrotation", cloudRotation_);
  // Every sky element mirrors the shared sky, whatever its node said.
  useSkyTexture(BaseObjekt::getSkyTexture());
  if (skyType_ == kCloudLayer) {
    effect.SetTexture("g_Clouds", deviceTexture(cloudTexture_.get()));
    effect.SetValue("g_clouddensityoffset", cloudDensityOffset_, sizeof(cloudDensityOffset_));
    effect.SetValue("g_CloudColor", cloudColor_, sizeof(cloudColor_));
  } else if (skyType_ == kBackground) {
    effect.SetTexture("g_Background", deviceTexture(BaseObjekt::getBackgroundTexture()));
  }
}

void SunObjekt::setSceneGraph(SceneGraph* graph) {
  // Giving the cloud entry back may drop every reference but this one.
  const Retained<SunObjekt> self(this);
  // Read before the base call, which changes the graph. Setting the same graph again neither gives
  // the entry back nor takes a second one.
  SceneGraph* previous = getSceneGraph();
  if (previous && previous != graph) {
    leaveClouds(previous->getSunLightSystem());
  }
  MeshObjekt::setSceneGraph(graph);
  if (graph && graph != previous && skyType_ == kCloudLayer) {
    followClouds(graph->getSunLightSystem());
  }
}

void SunObjekt::followClouds(SunLightSystem& sunLight) {
  const std::vector<SunLightSystem::CloudParam>& clouds = sunLight.getCloudParams();
  for (std::size_t i = 0; i < clouds.size(); ++i) {
    if (!clouds[i].target) {
      sunLight.setCloudTarget(i, this);
      // The values of the current time at once, not at the next change.
      sunLight.update();
      return;
    }
  }
  logLine(globalLog(), LogLevel::Notable, LogType::Warning,
          {L"SunObjekt ", getName(),
           L": the sun light has no free cloud entry; the clouds keep their own "
           L"colour, density and speed"});
}

// Goes through the whole list without stopping at the first match, so no entry is left pointing
// here. Clearing a target may release this object, so the caller must hold a reference, as
// setSceneGraph does.
void SunObjekt::leaveClouds(SunLightSystem& sunLight) {
  const std::vector<SunLightSystem::CloudParam>& clouds = sunLight.getCloudParams();
  for (std::size_t i = 0; i < clouds.size(); ++i) {
    if (clouds[i].target.get() == this) {
      sunLight.setCloudTarget(i, nullptr);
    }
  }
}

}  // namespace Zelvo
