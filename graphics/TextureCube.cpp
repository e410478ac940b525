/*
 * Makes a Direct3D cube texture, either empty from parameters or from a cube map file named in a
 * definition, and makes it again after a device reset. Both ways drop the old texture first, keep
 * their parameters in fileInfo_ and end in subscribe with the kind of creation. onResetDevice
 * picks the one to repeat by creationKind_.
 */
#include "graphics/TextureCube.h"

#include <graphics/ImageFileBytes.h>
#include <graphics/TextureLog.h>
#include <platform/d3dx9/D3DXTextureFile.h>
#include <platform/d3dx9/TextureRequirements.h>

namespace Zelvo {

TextureCube::TextureCube(const TextureCube& other)
    : BaseTexture(other), texture_(other.texture_), fileInfo_(other.fileInfo_) {}

TextureCube::~TextureCube() {
  texture_.reset();
}

void TextureCube::releaseForCreation() {
  texture_.reset();
  created_ = false;
  clearFilterSettings();
}

bool TextureCube::create(UINT size, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool) {
  releaseForCreation();
  fileInfo_.size = size;
  fileInfo_.mipLevels = mipLevels;
  fileInfo_.usage = usage;
  fileInfo_.format = format;
  fileInfo_.pool = pool;
  // fileInfo_.size keeps the edge asked for and imageInfo gets the edge made: 300 with
  // D3DUSAGE_AUTOGENMIPMAP records size 300 and Width 512. A restore rounds the recorded 300 again
  // and reaches the same edge.
  const UINT edge =
      (usage & D3DUSAGE_AUTOGENMIPMAP) ? platform::d3dx9::roundUpToPowerOfTwo(size) : size;
  if (!adoptCreation(
          D3DXCreateCubeTexture(device(), edge, mipLevels, usage, format, pool, texture_.out()),
          texture_)) {
    return false;
  }
  // D3DXCreateCubeTexture reports no image information, so the fields that getSize and getFormat
  // read are filled by hand.
  D3DXIMAGE_INFO& image = fileInfo_.imageInfo;
  image.Width = image.Height = image.Depth = edge;
  image.MipLevels = mipLevels;
  image.Format = format;
  image.ResourceType = D3DRTYPE_CUBETEXTURE;
  subscribe(pool, kFromParameters, nullptr);
  return created_;
}

bool TextureCube::createFromNode(const XMLNode& node) {
  TextureLog log(LogModule::TextureCube, L"Zelvo::TextureCube::createFromNode");
  releaseForCreation();
  readDefinition(node, fileInfo_);
  ImageFileBytes bytes;
  if (!readDefinitionFile(log, node, L"", fileName_, bytes)) {
    return false;
  }
  TextureFileInfoCube& info = fileInfo_;
  if (!adoptCreation(
          D3DXCreateCubeTextureFromFileInMemoryEx(
              device(), bytes.data.get(), static_cast<UINT>(bytes.size), info.size, info.mipLevels,
              info.usage, info.format, info.pool, info.filter, info.mipFilter, info.colorKey,
              &info.imageInfo, info.palette, texture_.out()),
          texture_)) {
    log.notCreated(getName());
    return false;
  }
  subscribe(info.pool, kFromNode, &node);
  log.created(getName());
  return created_;
}

TextureCube* TextureCube::clone(IDirect3DBaseTexture9* replacement) {
  auto* copy = new TextureCube(*this);
  takeReplacement(copy->texture_, replacement, D3DRTYPE_CUBETEXTURE);
  return copy;
}

void TextureCube::onLostDevice() {
  loseObject(texture_);
}

void TextureCube::onResetDevice() {
  if (!beginRestore()) {
    return;
  }
  if (creationKind_ == kFromNode) {
    // A local copy, because createFromNode passes its node on to subscribe and should not work on
    // this object's own member while it does.
    const XMLNode definition(definition_);
    createFromNode(definition);
  } else if (creationKind_ == kFromParameters) {
    const TextureFileInfoCube info = fileInfo_;
    create(info.size, info.mipLevels, info.usage, info.format, info.pool);
  }
  endRestore();
}

}  // namespace Zelvo
