#pragma once
// The scene-object kind for large terrains ("CLIPMAP"): ground drawn by a
// geometry clipmap (ClipmapRenderer) around the camera, with heights and
// normals from parameter trees over the map square. The terrain covers the
// box [position, position + scale] in x and z (the position is a corner);
// a height h of the map square stands for the world height
// h * scale.y + position.y.
//
// Beyond the common part of its node it reads "CLIPMAP_DATA" (the height,
// normal and physics trees, the texture size, the grid size, the level
// count and the edge mode), "HEIGHTMAP_DATA" (shadow, bump, the layers'
// texture scales) and "TEXTURES" (layers, colour map, bump maps), then its
// side file "<NAME>.data" (height and normal images, height range, blend
// map). The renderer is built
// by rebuild (levels 0 and -1), dropped when the device is lost and built
// anew after the reset. The height-map queries answer from the heights the
// renderer draws, and from the height tree itself while no renderer
// exists.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <platform/d3dx9/D3DXEffect.h>
#include <scene/objects/SceneObjekt.h>
#include <terrain/clipmap/ClipmapEdgeMode.h>
#include <terrain/clipmap/ClipmapRenderer.h>
#include <terrain/clipmap/ClipmapSettings.h>
#include <terrain/heightmap/HeightMap.h>

namespace Zelvo {

class Parameter;
class ParameterMap;
struct ParameterContext;
struct TerrainContext;
class Texture2D;

class ClipmapObjekt : public SceneObjekt, public HeightMap, private ClipmapSettings {
 public:
  // The trees of "CLIPMAP_DATA" reach what `terrain` offers.
  ClipmapObjekt(const XMLNode& node, const ObjektContext& context, const TerrainContext& terrain);
  // Takes the source's trees (copied) and its settings (ClipmapSettings),
  // so that it can be rebuilt on its own; no renderer yet.
  ClipmapObjekt(const ClipmapObjekt& source);
  ClipmapObjekt& operator=(const ClipmapObjekt&) = delete;
  ~ClipmapObjekt() override;

  SceneObjekt* clone() const override { return new ClipmapObjekt(*this); }
  // Levels 0 and -1 build a new renderer; other levels do nothing.
  void rebuild(const std::int32_t& level) override;
  void render(Camera* camera) override;
  // A march along the ray in up to three ever finer passes; the distance
  // is along the normalised direction, at most one step before the ground.
  bool getIntersectionDist(const D3DXVECTOR3* origin, const D3DXVECTOR3* direction,
                           float maxDistance, float* distance) override;
  const AABB* getBoundingBox(const Camera* camera) override;
  void computeBoundingBox() override;
  // Moves the levels with the camera's eye; an explicit eye is not used.
  void updateCameraDistance(const Camera* camera, const D3DXVECTOR3* eye) override;
  void setRenderPassTechnique(RenderPassTechnique technique, MyQuality shadowQuality) override;
  // Layer ids 0 to 3.
  void setLayerNearFar(const std::int32_t& layer, const float& nearScale, const float& farScale);

  // HeightMap. Edits other than addRadialModifier do nothing; the drawn
  // ground and the heights change at endModification.
  void setHeightAtWorld(const D3DXVECTOR3&) override {}
  void setHeightAtMap(const D3DXVECTOR2&, const double&) override {}
  void flattenAround(const D3DXVECTOR3&, double, float) override {}
  void addRadialModifier(const D3DXVECTOR2& centre, const D3DXVECTOR2& value,
                         double radius) override;
  void addHeightAtMap(const D3DXVECTOR2&, const double&) override {}
  float getHeightAtMap(const D3DXVECTOR2& map) override;
  D3DXVECTOR3* getPositionAtMap(D3DXVECTOR3* out, const D3DXVECTOR2& map) override;
  D3DXVECTOR2* worldToMap(D3DXVECTOR2* out, const D3DXVECTOR3& world) override;
  D3DXVECTOR3* getNormalAtMap(D3DXVECTOR3* out, const D3DXVECTOR2& map, bool smooth) override;
  void beginModification() override {}
  void endModification() override;

  ClipmapRenderer* getRenderer() const { return renderer_.get(); }
  const Parameter* getHeightParameter() const { return heightParameter_.get(); }
  ClipmapEdgeMode getEdgeMode() const { return edgeMode; }
  std::uint32_t getTextureSize() const { return textureSize; }
  std::uint32_t getCenterSize() const { return centerSize; }
  std::uint32_t getLevelCount() const { return levelCount; }
  const std::array<float, 4>& getTexScaleNear() const { return texScaleNear; }
  const std::array<float, 4>& getTexScaleFar() const { return texScaleFar; }
  const float* getNearFarBlend() const { return nearFarBlend; }
  float getShadowFactor() const { return shadowFactor; }
  float getBumpFactor() const { return bumpFactor; }
  Texture2D* getColorMap() const { return colorMap; }
  Texture2D* getBlendTexture() const { return blendTexture_.get(); }
  std::uint32_t getBlendSize() const { return blendSize; }

 private:
  void connectDevice();
  void onLostDevice();
  void onResetDevice();
  // Node reading (ClipmapObjektNode.cpp).
  void readClipmapData(const XMLNode& data, const ParameterContext& context);
  void readHeightmapData(const XMLNode& data);
  void readTexParameter(const XMLNode& texParameter);
  void readTextures(const XMLNode& textures);
  void readSideFile();
  void readSideImages(const XMLNode& side);
  void readBlendSize(const XMLNode& side);
  std::unique_ptr<ParameterMap> readSideImage(const XMLNode& side, const wchar_t* key) const;
  void createWhiteTexture();
  void createEmptyBlendTexture();
  std::unique_ptr<Texture2D> newTexture() const;
  // Drawing (ClipmapObjektRender.cpp).
  void setObjectParameters(ID3DXEffect& effect, const Camera& camera) const;
  void setLayerTextures(ID3DXEffect& effect) const;
  // Queries (ClipmapObjektQueries.cpp).
  float sampleHeight(float u, float v) const;
  bool isAbove(const D3DXVECTOR3& point);
  bool marchPass(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, bool above, float& step,
                 std::uint32_t& steps, float& hit, std::uint32_t& samples, float longest);

  std::unique_ptr<ClipmapRenderer> renderer_;
  std::unique_ptr<Parameter> heightParameter_;
  std::unique_ptr<Parameter> normalParameter_;
  std::unique_ptr<Parameter> physxParameter_;
  std::unique_ptr<Texture2D> whiteTexture_;
  std::unique_ptr<Texture2D> blendTexture_;
  // World x view-projection when the levels last moved; none after a rebuild.
  std::optional<D3DXMATRIX> lastViewProjection_;
  bool heightsChanged_ = false;
};

}  // namespace Zelvo
