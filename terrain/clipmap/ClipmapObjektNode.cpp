// The clipmap object's node: its own blocks after the common part, then its
// side file "<NAME>.data".

#include <cmath>
#include <string>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/XMLAttribute.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <graphics/D3DInterface.h>
#include <graphics/Texture2D.h>
#include <graphics/TextureFileInfo.h>
#include <graphics/TextureManager.h>
#include <terrain/clipmap/ClipmapObjekt.h>
#include <terrain/heightmap/TerrainContext.h>
#include <terrain/parameters/Parameter.h>
#include <terrain/parameters/ParameterMap.h>

namespace Zelvo {

namespace {

// A power of two has a single bit set, so value - 1 shares none with it: 256 & 255 is 0, but 100 &
// 99 is 96. The first test keeps out zero and negative values.
bool isPowerOfTwo(int value) {
  return value > 0 && (value & (value - 1)) == 0;
}

int clampedExponent(int exponent, int low, int high) {
  return exponent < low ? low : (exponent > high ? high : exponent);
}

// Needs a value of at least 1, since the logarithm of zero or less is no usable number;
// readClipmapData rejects such values first. 1000 gives 9.
int floorLog2(int value) {
  return static_cast<int>(std::floor(std::log2(static_cast<double>(value))));
}

// The widest blend map a side file may ask for, 4096 texels: the largest
// texture every device we draw on takes (64 MB); a wider one could not be
// drawn, and the device would be asked for gigabytes.
constexpr std::uint32_t kMaxBlendSize = 4096;

void logBadSize(const std::wstring& object, const wchar_t* key, int value) {
  logLine(globalLog(), LogLevel::Normal, LogType::Warning,
          {L"ClipmapObjekt ", object, L": ", key, L" ", std::to_wstring(value),
           L" is no size; the default stays"});
}

}  // namespace

// The order matters. The white texture comes first so that colorMap has a default that
// readTextures may replace, and the texture scales get their defaults before TEX_PARAMETER
// overrides single layers. The side file comes last because its images replace the trees of
// CLIPMAP_DATA, and its height range replaces the node's y position and y scale.
ClipmapObjekt::ClipmapObjekt(const XMLNode& node, const ObjektContext& context,
                             const TerrainContext& terrain)
    : SceneObjekt(node, context) {
  connectDevice();
  createWhiteTexture();
  colorMap = whiteTexture_.get();
  D3DXMATRIX rotation;
  D3DXMatrixRotationQuaternion(&rotation, &getRotation());
  // worldToMap turns world points back with this matrix; the identity stands in if the rotation
  // cannot be inverted.
  if (!D3DXMatrixInverse(&inverseRotation, nullptr, &rotation)) {
    D3DXMatrixIdentity(&inverseRotation);
  }
  if (const XMLNode* data = node.getChild(L"CLIPMAP_DATA")) {
    readClipmapData(*data, terrain.parameters());
  }
  // The mean of the two ground sides: a terrain of 1000 by 2000 gives c = 1500, so near scales of
  // 1500 and far scales of 150. The side file later changes only scale.y, which leaves c valid.
  const float c = (getScale().x + getScale().z) * 0.5f;
  texScaleNear.fill(c);
  texScaleFar.fill(0.1f * c);
  if (const XMLNode* data = node.getChild(L"HEIGHTMAP_DATA")) {
    readHeightmapData(*data);
  }
  if (const XMLNode* textures = node.getChild(L"TEXTURES")) {
    readTextures(*textures);
  }
  readSideFile();
}

// SIZE_TEX has to be read before SIZE_CENTER, whose upper limit is derived from textureSize.
void ClipmapObjekt::readClipmapData(const XMLNode& data, const ParameterContext& context) {
  if (const XMLNode* heights = data.getChild(L"HEIGHTMAP")) {
    heightParameter_ = Parameter::create(*heights, context);
  }
  if (const XMLNode* normals = data.getChild(L"NORMALS")) {
    normalParameter_ = Parameter::create(*normals, context);
  }
  if (const XMLNode* physx = data.getChild(L"PHYSX")) {
    physxParameter_ = Parameter::create(*physx, context);
  }
  int value = 0;
  if (readAttribute(data, L"SIZE_TEX", value)) {
    if (value < 1) {
      logBadSize(getName(), L"SIZE_TEX", value);
    } else if (!isPowerOfTwo(value)) {
      // Rounds down to a power of two between 2 and 2048: 1000 becomes 512, 5000 becomes 2048. A
      // value that is already a power of two skips this and is not capped, so 4096 stays.
      value = 1 << clampedExponent(floorLog2(value), 1, 11);
    }
    if (value >= 1) {
      textureSize = static_cast<std::uint32_t>(value);
    }
  }
  if (readAttribute(data, L"SIZE_CENTER", value)) {
    if (value < 1) {
      logBadSize(getName(), L"SIZE_CENTER", value);
    } else if (isPowerOfTwo(value)) {
      // The centre size is kept as one less than a power of two, so 64 is stored as 63.
      centerSize = static_cast<std::uint32_t>(value - 1);
    } else {
      // Other values round up instead, to at most half the texture size. With textureSize 1024 the
      // highest exponent is 9: 100 gives exponent 7 and a centre of 127, while 1000 would give 10,
      // is held at 9 and yields 511.
      const int highest = floorLog2(static_cast<int>(textureSize)) - 1;
      centerSize = (1u << clampedExponent(floorLog2(value) + 1, 1, highest)) - 1;
    }
  }
  readAttribute(data, L"ANZ_LAYERS", levelCount);
  std::wstring edge;
  if (readAttribute(data, L"RAND_TYP", edge)) {
    edgeMode = clipmapEdgeModeFromKeyword(edge);
  }
}

void ClipmapObjekt::readHeightmapData(const XMLNode& data) {
  double shadow = 0.0;
  if (readAttribute(data, L"SHADOW_RECEIVE", shadow)) {
    // The attribute is a strength, the stored factor its complement: 0.3 is kept as 0.7.
    shadowFactor = static_cast<float>(1.0 - shadow);
  }
  readAttribute(data, L"BUMP", bumpFactor);
  readAttribute(data, L"CREATE_PHYSX_GRENZEN", createPhysxBorders);
  readAttribute(data, L"SIZE", heightmapSize);
  readAttribute(data, L"PHYSXSIZE", physxStep);
  if (const XMLNode* texParameter = data.getChild(L"TEX_PARAMETER")) {
    readTexParameter(*texParameter);
  }
}

void ClipmapObjekt::readTexParameter(const XMLNode& texParameter) {
  if (const XMLNode* blending = texParameter.getChild(L"NEAR_FAR_BLENDING")) {
    readAttribute(*blending, L"START_BLEND", nearFarBlend[0]);
    readAttribute(*blending, L"END_BLEND", nearFarBlend[1]);
  }
  // NEAR and FAR are multiples of the same mean side length the constructor uses: with c = 1500,
  // NEAR 2 gives 3000. FAR starts from 1.0 here, not from the constructor's 0.1.
  const float c = (getScale().x + getScale().z) * 0.5f;
  for (XMLNode& scale : childrenNamed(texParameter, L"SCALE")) {
    int layer = 0;
    double nearScale = 1.0;
    double farScale = 1.0;
    readAttribute(scale, L"LAYER_ID", layer);
    readAttribute(scale, L"NEAR", nearScale);
    readAttribute(scale, L"FAR", farScale);
    // Guards the index into physxMaterials. setLayerNearFar makes the same check itself, so an
    // element with another layer id changes nothing. If two elements name the same layer, the
    // later one's scales win.
    if (layer >= 0 && layer <= 3) {
      readAttribute(scale, L"PHYSX_MATERIAL", physxMaterials[static_cast<std::size_t>(layer)]);
    }
    setLayerNearFar(layer, static_cast<float>(nearScale) * c, static_cast<float>(farScale) * c);
  }
}

void ClipmapObjekt::readTextures(const XMLNode& textures) {
  TextureManager& manager = getContext().textures;
  // Writes the slot only when the attribute exists, which is how colorMap keeps the white texture
  // if TEX_COLORMAP is missing. The slots are raw pointers that this object does not delete.
  const auto lookUp = [&textures, &manager](const std::wstring& key, Texture2D*& slot) {
    std::wstring name;
    if (readAttribute(textures, key, name)) {
      slot = manager.getTexture2D(name);
    }
  };
  for (std::size_t layer = 0; layer < 4; ++layer) {
    lookUp(L"TEX_TERRAIN" + std::to_wstring(layer), layerTextures[layer]);
  }
  lookUp(L"TEX_COLORMAP", colorMap);
  for (std::size_t layer = 0; layer < 4; ++layer) {
    lookUp(L"TEX_BUMP" + std::to_wstring(layer), bumpTextures[layer]);
  }
}

// The height and normal images, the height range and the blend map.
void ClipmapObjekt::readSideFile() {
  // Set before the file is tried, because the empty blend map at the end needs a size even when
  // there is no side file.
  blendSize = 256;
  XMLNode side;
  if (side.load(getName() + L".data", 0)) {
    readSideImages(side);
    float value = 0.0f;
    if (readAttribute(side, L"MIN", value)) {
      // MIN and HEIGHT become the y position and y scale, the offset and factor that turn map
      // heights into world heights. Without a parent transform, MIN 20 and HEIGHT 300 place a map
      // height of 0.5 at 170.
      setPosition(D3DXVECTOR3(getPosition().x, value, getPosition().z), false);
    }
    if (readAttribute(side, L"HEIGHT", value)) {
      setScale(D3DXVECTOR3(getScale().x, value, getScale().z));
    }
    readBlendSize(side);
    std::wstring blend;
    if (readAttribute(side, L"TBLEND_03", blend) && getContext().device.getDevice()) {
      blendTexture_ = newTexture();
      if (!blendTexture_->createFromFileName(blend, kNoTextureSizeLimits, TextureFileInfo{})) {
        // Dropping the failed texture lets the test below put an empty one in its place.
        blendTexture_.reset();
      }
    }
  }
  if (!blendTexture_) {
    createEmptyBlendTexture();
  }
}

// "TEXTUR" replaces the height tree by the mean of the image's colour
// channels, "NORMAL" the normal tree by its colours mapped to -1..1.
void ClipmapObjekt::readSideImages(const XMLNode& side) {
  if (std::unique_ptr<ParameterMap> heights = readSideImage(side, L"TEXTUR")) {
    heights->setChannels(ParameterMap::kRed | ParameterMap::kGreen | ParameterMap::kBlue);
    heightParameter_ = std::move(heights);
  }
  if (std::unique_ptr<ParameterMap> normals = readSideImage(side, L"NORMAL")) {
    // Colour channels run from 0 to 1, normal components from -1 to 1: a channel of 0.5 becomes
    // 0.5 * 2 - 1 = 0.
    normals->setVecFaktor(2.0f);
    normals->setVecOffset(-1.0f);
    normalParameter_ = std::move(normals);
  }
}

// The image the side file names under `key`; none, with a log line, when
// it cannot be read: the node's tree then stays.
std::unique_ptr<ParameterMap> ClipmapObjekt::readSideImage(const XMLNode& side,
                                                           const wchar_t* key) const {
  std::wstring file;
  if (!readAttribute(side, key, file)) {
    return nullptr;
  }
  std::unique_ptr<ParameterMap> image;
  // Without a device no image is created, and the test below treats that like a file that failed
  // to load. A key missing from the side file has already returned without a warning.
  if (getContext().device.getDevice()) {
    image = std::make_unique<ParameterMap>(file, getContext().device.getTextureContext());
  }
  if (!image || !image->isLoaded()) {
    logLine(globalLog(), LogLevel::Normal, LogType::Warning,
            {L"ClipmapObjekt ", getName(), L": the image ", file, L" of ", key,
             L" cannot be read; the node's tree stays"});
    return nullptr;
  }
  return image;
}

// The callers test for a device first and then give the new object its content through create or
// createFromFileName.
std::unique_ptr<Texture2D> ClipmapObjekt::newTexture() const {
  return std::make_unique<Texture2D>(getContext().device.getTextureContext());
}

// Without a device whiteTexture_ stays null, and so does the colorMap taken from it. The managed
// pool lets Direct3D restore the texture after a device reset, so onResetDevice need not create it
// again.
void ClipmapObjekt::createWhiteTexture() {
  if (!getContext().device.getDevice()) {
    return;
  }
  whiteTexture_ = newTexture();
  if (whiteTexture_->create(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED)) {
    whiteTexture_->writePixel(D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f), 0, 0);
  }
}

// An empty blend map's size; one above the widest is cut to it.
void ClipmapObjekt::readBlendSize(const XMLNode& side) {
  readAttributeAtMost(side, L"BLENDSIZE", blendSize, kMaxBlendSize,
                      L"ClipmapObjekt " + getName() + L":");
}

// blendSize must be set beforehand: readSideFile sets it, and the copy constructor has it from the
// source's settings. At four bytes a texel, the default of 256 takes 256 KB.
void ClipmapObjekt::createEmptyBlendTexture() {
  if (!getContext().device.getDevice()) {
    return;
  }
  blendTexture_ = newTexture();
  blendTexture_->create(blendSize, blendSize, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
}

}  // namespace Zelvo
