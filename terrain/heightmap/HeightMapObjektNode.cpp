// The grid terrain's node: construction, "HEIGHTMAP_DATA" with its height
// sources and side file, grid generation, and releasing it all.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <graphics/D3DInterface.h>
#include <graphics/EffectManager.h>
#include <graphics/Texture2D.h>
#include <graphics/TextureManager.h>
#include <graphics/TextureSizeLimits.h>
#include <scene/manager/LoadBudget.h>
#include <terrain/heightmap/HeightMapObjekt.h>
#include <terrain/heightmap/TerrainQuadNode.h>
#include <terrain/parameters/LayerParameter.h>
#include <terrain/parameters/Parameter.h>
#include <terrain/parameters/PerlinNoise.h>
#include <terrain/splines/Spline.h>
#include <terrain/splines/SplineManager.h>

namespace Zelvo {

namespace {

// The finest grid, 2049 x 2049 vertices: eight times the valley's width
// and twice the benchmark's, about 750 MB and a quarter of a minute to
// build. The next power of two took over two minutes and 2.9 GB.
constexpr int kMaxGridExponent = 11;

// The widest blend map a file may ask for, 2048 texels: one texel per cell
// of the finest grid, painted texel by texel from the layers' weight trees
// in seconds. Four times the texels take about twice as long again, and
// 2^31 texels on a side would never end.
constexpr int kMaxBlendSize = 2048;

// Smoothing weights halve with each vertex of distance: past 32 vertices
// they are below 2^-32 of the centre's, too small to change a float sum of
// heights, so a wider radius smooths no differently and only costs time
// and memory.
constexpr int kMaxSmoothingRadius = 32;

// Every run smooths the heights further; 16 runs flatten any hill the
// radius reaches, more only take longer.
constexpr int kMaxSmoothingRuns = 16;

// What every log line about the terrain opens with.
std::wstring logOpening(const HeightMapObjekt& terrain) {
  // The opening ends at the colon without a space, so text joined to it must bring its own:
  // logTerrain puts L" " between, and the budget calls append words that start with one, such as
  // L" grid".
  return L"HeightMapObjekt " + terrain.getName() + L":";
}

void logTerrain(const HeightMapObjekt& terrain, const std::wstring& text) {
  logLine(globalLog(), LogLevel::Important, LogType::Warning, {logOpening(terrain), L" ", text});
}

// A width in whole units: the integer part, and 0 for negative values.
unsigned wholeWidth(double value) {
  // NaN also ends up as 0, since it compares false with everything.
  return value > 0.0 ? static_cast<unsigned>(value) : 0U;
}

}  // namespace

// Lives on the stack of createHeightMap, so the weight tree and a height texture loaded from a
// file go once the grid is built. The node's children fill it first, then the side file may
// override it, and sourceHeight reads it for each vertex. Each source stays off until its ENABLE,
// or the side file's texture, turns it on.
struct HeightMapObjekt::HeightSources {
  std::unique_ptr<Parameter> parameter;
  double parameterFactor = 1.0;
  bool parameterEnabled = false;
  // A plain pointer that owns nothing: either a texture looked up by name or the one held by
  // fileTexture below.
  Texture2D* texture = nullptr;
  Retained<Texture2D> fileTexture;
  double textureFactor = 1.0;
  bool textureEnabled = false;
  // True only while generateGrid holds the lock on the texture. sourceHeight samples on this flag
  // alone, so a disabled or absent texture, or a failed lock, adds nothing to the height.
  bool textureLocked = false;
  double persistence = 0.5;
  double noiseScale = 1.0;
  int octaves = 3;
  int seed = 0;
  double noiseFactor = 1.0;
  bool noiseEnabled = false;
};

// The order of the steps matters: the shift for a clipmap comes before anything derived from the
// position, and the grid comes before the smoothing, flattening and layers that work on it. The
// result of createHeightMap is not checked, so a terrain without a grid still reads its other
// settings.
HeightMapObjekt::HeightMapObjekt(const XMLNode& node, const ObjektContext& context,
                                 const TerrainContext& terrain, LoadBudget& budget,
                                 std::optional<std::wstring> clipmapEffect)
    : SceneObjekt(node, context), terrain_(terrain) {
  if (clipmapEffect) {
    standInForClipmap(*clipmapEffect);
  }
  D3DXMatrixIdentity(&inverseRotation_);
  visibleBox_ = getStoredBoundingBox();
  // One factor serves both axes for the texture scales: extents of 1000 and 500 give 750, hence a
  // near scale of 750 and a far scale of 75 until a SCALE node replaces them.
  const float meanScale = (getScale().x + getScale().z) * 0.5f;
  for (unsigned layer = 0; layer < 4; ++layer) {
    setLayerNearFar(layer, meanScale, meanScale * 0.1f);
  }
  layers_ = std::make_unique<LayerParameter>(terrain_.parameters());
  D3DInterface& device = getContext().device;
  device.deviceLost.connect(this, &HeightMapObjekt::onLostDevice);
  device.deviceReset.connect(this, &HeightMapObjekt::onResetDevice);
  // The white texel becomes the default colour map, which stays unless TEX_COLORMAP is given.
  // colorMap_ is a plain pointer, so whiteTexture_ has to keep the texel alive. Without a device
  // both stay null.
  if (device.getDevice()) {
    whiteTexture_ = Retained<Texture2D>::adopt(new Texture2D(device.getTextureContext()));
    if (whiteTexture_->create(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED)) {
      whiteTexture_->writePixel(D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f), 0, 0);
    }
    colorMap_ = whiteTexture_.get();
  }
  if (const XMLNode* data = node.getChild(L"HEIGHTMAP_DATA")) {
    // Must be read before createHeightMap, because generateGrid uses the factor to place the
    // outermost vertices.
    readAttribute(*data, L"RAND_FAKTOR", borderFactor_);
    createHeightMap(*data, budget);
    readHeightMapData(*data, budget);
    if (const XMLNode* layers = data->getChild(L"TEX_PARAMETER")) {
      readLayers(*layers, meanScale);
    }
  }
  readTextures(node);
  setRenderPassTechnique(RenderPassTechnique::T_DIFFUSE, MyQuality::OFF);
}

void HeightMapObjekt::standInForClipmap(const std::wstring& effect) {
  // A corner at x = 0, z = 0 with a scale of 1000 by 600 puts the centre at 500, 300; y is kept.
  // This runs before the grid is generated, as the vertices are laid out around this position.
  setPosition(getPosition() + D3DXVECTOR3(getScale().x * 0.5f, 0.0f, getScale().z * 0.5f), false);
  setEffectBundle(getContext().effects.getEffectBundle(effect));
}

// Runs after createHeightMap, since smoothing and flattening change heights that must already
// exist. Attributes that are missing leave the members at their defaults.
void HeightMapObjekt::readHeightMapData(const XMLNode& data, LoadBudget& budget) {
  double shadowReceive = 0.0;
  if (readAttribute(data, L"SHADOW_RECEIVE", shadowReceive)) {
    // Stored as the complement: a SHADOW_RECEIVE of 0.3 gives 0.7, and 1 gives 0, the same value
    // the member has when the attribute is absent.
    shadowFactor_ = static_cast<float>(1.0 - shadowReceive);
  }
  double bump = 0.0;
  if (readAttribute(data, L"BUMP", bump)) {
    bumpFactor_ = static_cast<float>(bump);
  }
  readAttribute(data, L"CREATE_PHYSX_GRENZEN", createPhysxBorders_);
  if (const XMLNode* force = data.getChild(L"FORCE_FIELD")) {
    readAttribute(*force, L"CREATE", forceField_.create);
    readAttribute(*force, L"COLL_GROUP", forceField_.collisionGroup);
    readNumbers(*force, L"CONST_FORCE", axesOf(forceField_.constant), IfMissing::Keep);
    readNumbers(*force, L"NOISE_FORCE", axesOf(forceField_.noise), IfMissing::Keep);
    readNumbers(*force, L"TARGET_VELOCITY_FORCE", axesOf(forceField_.targetVelocity),
                IfMissing::Keep);
  }
  // Smoothing comes before flattening, so the stretch levelled along the spline is not blurred
  // again afterwards.
  if (const XMLNode* smoothing = data.getChild(L"SMOOTH_TERRAIN_PARAMETER")) {
    readSmoothing(*smoothing, budget);
  }
  if (const XMLNode* flattening = data.getChild(L"FLATTEN_AT_SPLINE")) {
    readFlattening(*flattening);
  }
}

// Without a PARAMETER child nothing is smoothed, whatever the other attributes say. Negative
// values are refused before the casts to unsigned, where they would turn into huge numbers.
void HeightMapObjekt::readSmoothing(const XMLNode& smoothing, LoadBudget& budget) {
  const XMLNode* weightNode = smoothing.getChild(L"PARAMETER");
  if (!weightNode) {
    return;
  }
  int radius = 0;
  double factor = 0.0;
  int runs = 1;
  readAttribute(smoothing, L"RADIUS", radius);
  readAttribute(smoothing, L"FAKTOR", factor);
  readAttribute(smoothing, L"ANZAHL", runs);
  if (radius < 0 || runs < 0) {
    logTerrain(*this, L"SMOOTH_TERRAIN_PARAMETER with a negative RADIUS or ANZAHL is ignored");
    return;
  }
  radius = static_cast<int>(cutToLimit(radius, kMaxSmoothingRadius, logOpening(*this),
                                       L"SMOOTH_TERRAIN_PARAMETER RADIUS"));
  runs = static_cast<int>(
      cutToLimit(runs, kMaxSmoothingRuns, logOpening(*this), L"SMOOTH_TERRAIN_PARAMETER ANZAHL"));
  // The budget is asked after both limits are applied, so it pays only for runs that can really
  // take place.
  runs = smoothingRunsWithin(budget, static_cast<unsigned>(radius), runs);
  const std::unique_ptr<Parameter> weight = Parameter::create(*weightNode, terrain_.parameters());
  for (int run = 0; run < runs; ++run) {
    smooth(static_cast<unsigned>(radius), factor, weight.get());
  }
}

// The budget sells whole runs: one is either paid in full or dropped. The result lies between 0
// and `runs`, and a cut is logged.
int HeightMapObjekt::smoothingRunsWithin(LoadBudget& budget, unsigned radius, int runs) const {
  if (lockHeight_ || !hasGrid()) {
    return runs;  // nothing is smoothed, nothing spent
  }
  // Per run and vertex, in each of the two directions: the kernel's reads
  // and the weight asked of the tree.
  const std::uint64_t n = gridSize_;
  // Caps the radius charged on small grids: with n = 3 at most 4 vertices count. For n = 257 and a
  // radius of 4, one run costs 2 · 257² · (2 · 4 + 2) = 1,320,980 steps. The 64-bit type keeps
  // these products from overflowing.
  const std::uint64_t reach = std::min<std::uint64_t>(radius, 2 * (n - 1));
  const auto paid = static_cast<int>(budget.takeUpTo(
      LoadBudget::Cost::SmoothingSteps, 2 * n * n * (2 * reach + 2),
      static_cast<std::uint64_t>(runs), logOpening(*this) + L" SMOOTH_TERRAIN_PARAMETER"));
  if (paid < runs) {
    logTerrain(*this, L"SMOOTH_TERRAIN_PARAMETER ANZAHL " + std::to_wstring(runs) + L" is cut to " +
                          std::to_wstring(paid) + L" by the file's budget of smoothing steps");
  }
  return paid;
}

// One octave costs one sample per vertex, so a grid of side 257 pays 66,049 for each. It reads
// gridSize_, which must therefore be set before the call. A count below 1 comes back unchanged and
// costs nothing.
int HeightMapObjekt::noiseOctavesWithin(LoadBudget& budget, int octaves) const {
  if (octaves < 1) {
    return octaves;
  }
  // Capped first, so that octaves beyond the noise function's limit are not charged.
  const std::int32_t asked = std::min(octaves, kMaxPerlinOctaves);
  const std::uint64_t n = gridSize_;
  const auto paid = static_cast<int>(budget.takeUpTo(LoadBudget::Cost::NoiseSamples, n * n,
                                                     static_cast<std::uint64_t>(asked),
                                                     logOpening(*this) + L" PERLIN_NOISE"));
  if (paid < asked) {
    logTerrain(*this, L"PERLIN_NOISE ANZAHL " + std::to_wstring(octaves) + L" is cut to " +
                          std::to_wstring(paid) + L" by the file's budget of noise samples");
  }
  return paid;
}

// Tries k, then each coarser grid, until the budget accepts one: k = 8 asks for 257² = 66,049
// vertices, k = 7 for 129² = 16,641, and k = 0 for the last possible 2 × 2. If even that is
// refused, the loop leaves k at -1.
int HeightMapObjekt::gridExponentWithin(LoadBudget& budget, int k) const {
  auto vertices = [](int exponent) {
    const std::uint64_t side = (std::uint64_t{1} << exponent) + 1;
    return side * side;
  };
  while (k >= 0 &&
         !budget.take(LoadBudget::Cost::GridVertices, vertices(k), logOpening(*this) + L" grid")) {
    --k;
  }
  return k;
}

void HeightMapObjekt::readBlendSize(const XMLNode& node, const std::wstring& key) {
  int size = 0;
  // A missing key, or a size of 0 or less, keeps the current blendSize_, so several sources can be
  // read in turn and the last valid one wins.
  if (readAttributeAtMost(node, key, size, kMaxBlendSize, logOpening(*this)) && size > 0) {
    blendSize_ = static_cast<unsigned>(size);
  }
}

void HeightMapObjekt::readFlattening(const XMLNode& flattening) {
  double radius = 0.0;
  double falloff = 0.0;
  std::wstring splineName;
  bool setOnTerrain = true;
  float scale[2] = {1.0f, 1.0f};
  readAttribute(flattening, L"RADIUS", radius);
  readAttribute(flattening, L"FALLOFF", falloff);
  readAttribute(flattening, L"SPLINE", splineName);
  readAttribute(flattening, L"SET_ON_TERRAIN", setOnTerrain);
  readNumbers(flattening, L"FAKTOR", scale, IfMissing::Keep);
  // The spline is looked up by name at this moment, so it must be registered before the terrain is
  // constructed; otherwise the flattening is skipped with a warning.
  const Spline* spline = terrain_.splines.getSpline(splineName);
  if (!spline) {
    logTerrain(*this, L"FLATTEN_AT_SPLINE finds no spline \"" + splineName + L"\"");
    return;
  }
  // Both widths are cut to whole units: 7.9 becomes 7, and a negative falloff becomes 0.
  flattenAtSpline(wholeWidth(radius), spline, scale, setOnTerrain, wholeWidth(falloff));
}

void HeightMapObjekt::readLayers(const XMLNode& layers, float meanScale) {
  if (const XMLNode* blending = layers.getChild(L"NEAR_FAR_BLENDING")) {
    double start = 5.0;
    double end = 20.0;
    readAttribute(*blending, L"START_BLEND", start);
    readAttribute(*blending, L"END_BLEND", end);
    nearFarBlend_[0] = static_cast<float>(start);
    nearFarBlend_[1] = static_cast<float>(end);
  }
  for (const XMLNode& scale : XMLChildRange(layers, L"SCALE")) {
    int layer = 0;
    double nearScale = 1.0;
    double farScale = 1.0;
    std::wstring material = L"DEFAULT";
    readAttribute(scale, L"LAYER_ID", layer);
    readAttribute(scale, L"NEAR", nearScale);
    readAttribute(scale, L"FAR", farScale);
    readAttribute(scale, L"PHYSX_MATERIAL", material);
    // The id indexes arrays of four below and is cast to unsigned, so it has to be checked first.
    // Only this SCALE is skipped; the ones after it still count.
    if (layer < 0 || layer > 3) {
      logTerrain(*this, L"a SCALE of LAYER_ID " + std::to_wstring(layer) +
                            L" lies outside the layers 0 to 3 and is ignored");
      continue;
    }
    setLayerNearFar(static_cast<unsigned>(layer), static_cast<float>(nearScale * meanScale),
                    static_cast<float>(farScale * meanScale));
    physxMaterials_[layer] = material;
  }
  // The new layers are loaded completely before they take the place of the empty set made in the
  // constructor.
  auto replacement = std::make_unique<LayerParameter>(terrain_.parameters());
  replacement->load(&layers);
  layers_ = std::move(replacement);
}

Texture2D* HeightMapObjekt::findTexture(const std::wstring& name) const {
  return getContext().textures.getTexture2D(name);
}

void HeightMapObjekt::readTextures(const XMLNode& node) {
  const XMLNode* textures = node.getChild(L"TEXTURES");
  if (!textures) {
    return;
  }
  // Assigns only when the attribute exists, so a missing TEX_COLORMAP leaves the white default in
  // place and a missing layer texture stays null.
  auto read = [&](const std::wstring& key, Texture2D*& member) {
    std::wstring name;
    if (readAttribute(*textures, key, name)) {
      member = findTexture(name);
    }
  };
  for (unsigned layer = 0; layer < 4; ++layer) {
    read(L"TEX_TERRAIN" + std::to_wstring(layer), layerTextures_[layer]);
    read(L"TEX_BUMP" + std::to_wstring(layer), bumpTextures_[layer]);
  }
  read(L"TEX_COLORMAP", colorMap_);
}

// Settles the grid size first, then reads the height sources, lets the side file override them,
// allocates arrays and buffers, and finally generates the vertices inside a modification bracket.
// An early return for want of a usable size or budget leaves gridSize_ at 0, which hasGrid()
// reports as no grid.
bool HeightMapObjekt::createHeightMap(const XMLNode& data, LoadBudget& budget) {
  releaseGrid();
  gridSize_ = 0;
  int size = 0;
  readAttribute(data, L"SIZE", size);
  int physxSize = 0;
  if (readAttribute(data, L"PHYSXSIZE", physxSize)) {
    const unsigned side = size > 1 ? static_cast<unsigned>(size - 1) : 0U;
    // The step is the ratio of cells: SIZE 257 and PHYSXSIZE 65 give 256 / 64 = 4. A PHYSXSIZE
    // finer than the grid divides to 0 and is raised to 1 below, so the step is at least one
    // vertex.
    physxStep_ = physxSize > 1 ? std::min(side / static_cast<unsigned>(physxSize - 1), side) : 1U;
    if (physxSize <= 1) {
      logTerrain(*this, L"PHYSXSIZE " + std::to_wstring(physxSize) + L" counts as step 1");
    }
    physxStep_ = std::max(physxStep_, 1U);
  }
  // Also guards the logarithm below, which has no finite value for 0 or less. A missing SIZE reads
  // as 0 and ends here silently; only a negative one is logged.
  if (size < 1) {
    if (size < 0) {
      logTerrain(*this, L"SIZE " + std::to_wstring(size) + L" makes no grid");
    }
    return false;
  }
  const float exponent = std::log(static_cast<float>(size)) / std::log(2.0f);
  // Cutting off the fraction rounds down to a power of two: SIZE 300 has a logarithm of about 8.2,
  // so k = 8 and the grid gets 257 vertices on a side. SIZE 1 gives k = 0 and a side of 2.
  int k = static_cast<int>(exponent);
  if (k > kMaxGridExponent) {
    logTerrain(*this, L"SIZE " + std::to_wstring(size) + L" is cut to " +
                          std::to_wstring((1 << kMaxGridExponent) + 1));
    k = kMaxGridExponent;
  }
  const int asked = k;
  k = gridExponentWithin(budget, k);
  if (k < 0) {
    logTerrain(*this, L"SIZE " + std::to_wstring(size) +
                          L" makes no grid: the file's budget of grid vertices is spent");
    return false;
  }
  if (k < asked) {
    logTerrain(*this, L"SIZE " + std::to_wstring(size) + L" is cut to " +
                          std::to_wstring((1 << k) + 1) +
                          L" by the file's budget of grid vertices");
  }
  const unsigned n = (1U << k) + 1;
  // The default is one texel per grid cell. BLEND_SIZE may replace it, then the side file's
  // BLENDSIZE, and last the width of a blend map loaded from a file.
  blendSize_ = 1U << k;
  readAttribute(data, L"C", lodDistanceFactor_);
  readAttribute(data, L"c", lodErrorFactor_);
  readAttribute(data, L"MORPHING", morphing_);
  readAttribute(data, L"LOCK_HEIGHT", lockHeight_);
  readAttribute(data, L"LOCK_TEXTUR", lockTexture_);
  readBlendSize(data, L"BLEND_SIZE");
  HeightSources sources;
  if (const XMLNode* parameter = data.getChild(L"HEIGHT_PARAMETER")) {
    readAttribute(*parameter, L"FAKTOR", sources.parameterFactor);
    readAttribute(*parameter, L"ENABLE", sources.parameterEnabled);
    if (const XMLNode* tree = parameter->getChild(L"PARAMETER")) {
      sources.parameter = Parameter::create(*tree, terrain_.parameters());
    }
  }
  if (const XMLNode* texture = data.getChild(L"TEXTURE")) {
    std::wstring name;
    if (readAttribute(*texture, L"TEXTURE", name)) {
      sources.texture = findTexture(name);
    }
    readAttribute(*texture, L"FAKTOR", sources.textureFactor);
    readAttribute(*texture, L"ENABLE", sources.textureEnabled);
  }
  if (const XMLNode* noise = data.getChild(L"PERLIN_NOISE")) {
    readAttribute(*noise, L"PERSITANCE", sources.persistence);
    readAttribute(*noise, L"SCALE", sources.noiseScale);
    readAttribute(*noise, L"ANZAHL", sources.octaves);
    readAttribute(*noise, L"SEED", sources.seed);
    readAttribute(*noise, L"FAKTOR", sources.noiseFactor);
    readAttribute(*noise, L"ENABLE", sources.noiseEnabled);
  }
  gridSize_ = n;
  closeModification();
  // Cleared before the side file is read, so that the test below tells whether that file supplied
  // a blend map. Creating one regardless would discard the loaded map.
  blendTexture_ = nullptr;
  readSideFile(sources);
  if (!blendTexture_) {
    createBlendTexture();
  }
  vertexCount_ = static_cast<int>(n * n);
  // Two triangles of three indices per cell: a side of 5 has 16 cells and needs 96 indices. The
  // finest grid needs 2048² · 6 = 25,165,824, which still fits in 32 bits.
  indexCapacity_ = (n - 1) * (n - 1) * 6;
  vertices_.assign(n * n, TerrainVertex{});
  positions_.assign(n * n, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
  morphTargets_.assign(n * n, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
  vertexEnabled_.assign(n * n, std::uint8_t{0});
  if (!createBuffers()) {
    logTerrain(*this, L"its vertex or index buffer cannot be made");
    return false;
  }
  // Paid for only now because a height texture from the side file switches the noise off, and then
  // none of the budget should be spent on it.
  if (sources.noiseEnabled) {
    sources.octaves = noiseOctavesWithin(budget, sources.octaves);
  }
  beginModification();
  generateGrid(sources);
  // generateGrid writes the arrays directly and marks nothing as dirty. Without this bit
  // endModification would not compute normals, upload the vertices or build the bounds and the LOD
  // tree.
  dirty_.setBit(2, true);
  endModification();
  return true;
}

// Runs after the node's attributes are read and before the grid is generated, so its values win
// and still reach the vertices. A side file that does not load leaves everything as it was.
void HeightMapObjekt::readSideFile(HeightSources& sources) {
  XMLNode side;
  if (!side.load(getName() + L".data", 0)) {
    return;
  }
  std::wstring heightFile;
  if (readAttribute(side, L"TEXTUR", heightFile) && getContext().device.getDevice()) {
    auto texture =
        Retained<Texture2D>::adopt(new Texture2D(getContext().device.getTextureContext()));
    if (texture->createFromFileName(heightFile, kNoTextureSizeLimits, TextureFileInfo{})) {
      // The file's texture becomes the only height source: noise and weight tree are switched off,
      // and the height lock also keeps smoothing from being charged. The retained pointer is moved
      // first, so that the plain one points at a texture that stays alive through generation.
      sources.fileTexture = std::move(texture);
      sources.texture = sources.fileTexture.get();
      sources.textureFactor = 1.0;
      sources.textureEnabled = true;
      sources.noiseEnabled = false;
      sources.parameterEnabled = false;
      lockHeight_ = true;
    }
  }
  D3DXVECTOR3 position = getPosition();
  // MIN and HEIGHT become the position's and scale's y, from which generateGrid computes h ·
  // scale.y + position.y. With MIN 10 and HEIGHT 40, a source height of 0.5 ends up at 30.
  if (readAttribute(side, L"MIN", position.y)) {
    setPosition(position, false);
  }
  D3DXVECTOR3 scale = getScale();
  if (readAttribute(side, L"HEIGHT", scale.y)) {
    setScale(scale);
  }
  readBlendSize(side, L"BLENDSIZE");
  std::wstring blendFile;
  // Once a side file has loaded it overrides LOCK_TEXTUR: the lock then holds only if a blend map
  // is loaded below.
  lockTexture_ = false;
  if (readAttribute(side, L"TBLEND_03", blendFile) && getContext().device.getDevice()) {
    auto texture =
        Retained<Texture2D>::adopt(new Texture2D(getContext().device.getTextureContext()));
    if (texture->createFromFileName(blendFile, kNoTextureSizeLimits, TextureFileInfo{})) {
      blendTexture_ = std::move(texture);
      // The file's width replaces any size read so far, and the rectangle is made square from it.
      blendSize_ = blendTexture_->getWidth();
      blendRect_ = RECT{0, 0, static_cast<LONG>(blendSize_), static_cast<LONG>(blendSize_)};
      lockTexture_ = true;
    }
  }
}

// Resets the modification depth, so it must not be called inside a modification bracket;
// createHeightMap calls it before opening one. Failure is not fatal there: the grid is still
// built, only without a blend map.
bool HeightMapObjekt::createBlendTexture() {
  modificationDepth_ = 0;
  blendRect_ = RECT{0, 0, static_cast<LONG>(blendSize_), static_cast<LONG>(blendSize_)};
  blendTexture_ = nullptr;
  if (!getContext().device.getDevice() || blendSize_ == 0) {
    return false;
  }
  auto texture = Retained<Texture2D>::adopt(new Texture2D(getContext().device.getTextureContext()));
  if (!texture->create(blendSize_, blendSize_, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED)) {
    logTerrain(*this, L"its blend map cannot be made");
    return false;
  }
  blendTexture_ = std::move(texture);
  return true;
}

// Needs vertices_ and indexCapacity_ at their final size, as both buffer sizes are taken from
// them.
bool HeightMapObjekt::createBuffers() {
  IDirect3DDevice9* device = getContext().device.getDevice();
  if (!device) {
    return true;  // a grid on the CPU only
  }
  const auto vertexBytes = static_cast<UINT>(vertices_.size() * sizeof(TerrainVertex));
  // Buffers in the default pool do not survive a device reset and these are write-only, so the CPU
  // arrays remain the master copy from which the buffer is filled.
  if (FAILED(device->CreateVertexBuffer(vertexBytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                        TerrainVertex::kFormat, D3DPOOL_DEFAULT,
                                        vertexBuffer_.out(), nullptr))) {
    vertexBuffer_ = nullptr;
    return false;
  }
  if (FAILED(device->CreateIndexBuffer(indexCapacity_ * 12, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                       D3DFMT_INDEX32, D3DPOOL_DEFAULT, indexBuffer_.out(),
                                       nullptr))) {
    indexBuffer_ = nullptr;
    return false;
  }
  return true;
}

// Adds up the enabled sources in units of the terrain's height, before scale.y is applied: a red
// value of 0.5 with factor 1 and a noise term of 0.2 give 0.7. Only the red channel counts, and a
// failed sample adds 0.
float HeightMapObjekt::sourceHeight(const HeightSources& sources, float u, float v) const {
  float height = 0.0f;
  if (sources.textureLocked) {
    D3DXCOLOR colour;
    if (sources.texture->sample(colour, u, v, 1)) {
      height = static_cast<float>(sources.textureFactor * colour.r);
    }
  }
  if (sources.noiseEnabled) {
    height += static_cast<float>(sources.noiseFactor *
                                 perlinNoise2D(sources.noiseScale * u, sources.noiseScale * v,
                                               sources.persistence, sources.octaves, sources.seed));
  }
  if (sources.parameterEnabled && sources.parameter) {
    const float at[2] = {u, v};
    height += static_cast<float>(sources.parameterFactor * sources.parameter->getValue(at));
  }
  return height;
}

// The texture is locked once around the whole loop rather than for each sample, and unlocked
// before returning. It is passed by non-const reference because textureLocked is switched here.
void HeightMapObjekt::generateGrid(HeightSources& open) {
  if (open.textureEnabled && open.texture) {
    D3DLOCKED_RECT locked;
    open.textureLocked =
        open.texture->lockRect(0, locked, open.texture->getRect(), D3DLOCK_READONLY);
  }
  D3DXMATRIX rotation;
  D3DXMatrixRotationQuaternion(&rotation, &getRotation());
  // The inverse is kept in a member for use after generation; a rotation that cannot be inverted
  // falls back to the identity.
  if (!D3DXMatrixInverse(&inverseRotation_, nullptr, &rotation)) {
    D3DXMatrixIdentity(&inverseRotation_);
  }
  const unsigned n = gridSize_;
  const float side = static_cast<float>(n);
  const D3DXVECTOR3 origin = getPosition();
  const D3DXVECTOR3& scale = getScale();
  // Pushes the outermost vertices outwards. With a factor of 2, an extent of 100 and centre 0, the
  // near edge moves from -50 to -100 and its texture coordinate becomes -0.5; the far edge gets
  // 1.5. Comparing t with 0 exactly works because index 0 divided by the side is exactly 0.
  auto border = [this](float t, float extent, float centre, float& coordinate, float& texture) {
    coordinate = (t - 0.5f) * extent * borderFactor_ + centre;
    texture = t == 0.0f ? -0.25f * borderFactor_ : 0.25f * borderFactor_ + 1.0f;
  };
  for (unsigned ix = 0; ix < n; ++ix) {
    const float u = static_cast<float>(ix) / side;
    for (unsigned iz = 0; iz < n; ++iz) {
      const float v = static_cast<float>(iz) / side;
      // Sampled at the regular coordinates, so a border vertex keeps the height of its place in
      // the grid even though it is moved outwards below.
      const float h = sourceHeight(open, u, v);
      D3DXVECTOR3 position((u - 0.5f) * scale.x + origin.x, h * scale.y + origin.y,
                           (v - 0.5f) * scale.z + origin.z);
      float texU = u;
      float texV = v;
      // The two tests are independent, so a corner vertex is moved along both axes.
      if (ix == 0 || ix == n - 1) {
        border(u, scale.x, origin.x, position.x, texU);
      }
      if (iz == 0 || iz == n - 1) {
        border(v, scale.z, origin.z, position.z, texV);
      }
      D3DXVec3TransformCoord(&position, &position, &rotation);
      const unsigned index = indexOf(ix, iz);
      TerrainVertex& vertex = vertices_[index];
      vertex = TerrainVertex{};
      vertex.setTexCoord(texU, texV);
      vertex.setPosition(position);
      // All three position arrays start out equal, so there is no morph offset until the LOD tree
      // supplies coarser heights.
      positions_[index] = position;
      morphTargets_[index] = position;
    }
  }
  if (open.textureLocked) {
    open.texture->unlockRect(0);
    open.textureLocked = false;
  }
}

// Leaves the blend map, the layers and the textures alone; only what depends on the vertex grid
// goes. Repeating it does no harm, as it merely clears what is already empty.
void HeightMapObjekt::releaseGrid() {
  indexBuffer_ = nullptr;
  vertexBuffer_ = nullptr;
  vertexEnabled_.clear();
  vertices_.clear();
  lodRoot_.reset();
  // These are plain pointers to blocks of the tree reset just above, so they must not outlive it.
  lodBlocks_.clear();
  positions_.clear();
  morphTargets_.clear();
  gridSize_ = 0;
  vertexCount_ = 0;
  indexCapacity_ = 0;
}

}  // namespace Zelvo
