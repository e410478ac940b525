/*
 * Creates volume textures from parameters, from an image file or from an XML definition, and makes
 * them again after a device reset. Each way first drops the old texture, then creates, and calls
 * subscribe with its own kind only on success. onResetDevice chooses by that kind and runs the
 * same creation again from the stored parameters, file name or definition, so these must survive
 * the loss of the device.
 */
#include "graphics/Texture3D.h"

#include <graphics/ImageFileBytes.h>
#include <graphics/TextureLog.h>
#include <platform/d3dx9/D3DXTextureFile.h>
#include <platform/d3dx9/TextureRequirements.h>

namespace Zelvo {

Texture3D::Texture3D(const Texture3D& other)
    : BaseTexture(other),
      width_(other.width_),
      height_(other.height_),
      depth_(other.depth_),
      texture_(other.texture_),
      fileInfo_(other.fileInfo_) {}

Texture3D::~Texture3D() {
  texture_.reset();
}

// Unlike a 2D texture, a volume keeps its file name over a new creation.
void Texture3D::releaseForCreation() {
  texture_.reset();
  created_ = false;
  clearFilterSettings();
}

bool Texture3D::create(UINT width, UINT height, UINT depth, UINT mipLevels, DWORD usage,
                       D3DFORMAT format, D3DPOOL pool) {
  releaseForCreation();
  // With automatic mipmaps each side is rounded up by itself: 100 x 60 x 20 becomes 128 x 64 x 32.
  // The rounded sizes are the ones recorded, and rounding them again on a restore changes nothing.
  if (usage & D3DUSAGE_AUTOGENMIPMAP) {
    width = platform::d3dx9::roundUpToPowerOfTwo(width);
    height = platform::d3dx9::roundUpToPowerOfTwo(height);
    depth = platform::d3dx9::roundUpToPowerOfTwo(depth);
  }
  fileInfo_.width = width;
  fileInfo_.height = height;
  fileInfo_.depth = depth;
  fileInfo_.mipLevels = mipLevels;
  fileInfo_.usage = usage;
  fileInfo_.format = format;
  fileInfo_.pool = pool;
  if (!adoptCreation(D3DXCreateVolumeTexture(device(), width, height, depth, mipLevels, usage,
                                             format, pool, texture_.out()),
                     texture_)) {
    return false;
  }
  width_ = width;
  height_ = height;
  depth_ = depth;
  fileInfo_.imageInfo.Width = width;
  fileInfo_.imageInfo.Height = height;
  fileInfo_.imageInfo.Depth = depth;
  fileInfo_.imageInfo.Format = format;
  fileInfo_.imageInfo.ResourceType = D3DRTYPE_VOLUMETEXTURE;
  subscribe(pool, kFromParameters, nullptr);
  return created_;
}

bool Texture3D::createFromFileName(const std::wstring& path) {
  TextureLog log(LogModule::Texture3D, L"Zelvo::Texture3D::createFromFileName");
  releaseForCreation();
  // Starts from default parameters, so that sizes or filters of an earlier creation do not reach
  // loadImage.
  fileInfo_ = TextureFileInfo3D();
  std::wstring found;
  ImageFileBytes bytes;
  const bool read = readImageFile(log, context_.files, path, found, bytes);
  // The name is taken before the result is checked, so log lines and getName can use it even when
  // the image then fails to load.
  if (!found.empty()) {
    fileName_ = found;
    assignName(found);
  }
  if (!read || !loadImage(log, bytes, D3DFMT_UNKNOWN)) {
    return false;
  }
  subscribe(fileInfo_.pool, kFromFile, nullptr);
  log.created(getName());
  return created_;
}

bool Texture3D::createFromNode(const XMLNode& node) {
  TextureLog log(LogModule::Texture3D, L"Zelvo::Texture3D::createFromNode");
  releaseForCreation();
  readDefinition(node, fileInfo_);
  ImageFileBytes bytes;
  if (!readDefinitionFile(log, node, L"", fileName_, bytes) ||
      !loadImage(log, bytes, fileInfo_.format)) {
    return false;
  }
  subscribe(fileInfo_.pool, kFromNode, &node);
  log.created(getName());
  return created_;
}

// fileInfo_ serves both ways: its fields are the request, and after success its size and format
// are overwritten with what D3DX reports of the image. The mip level count stays as requested.
bool Texture3D::loadImage(TextureLog& log, const ImageFileBytes& bytes, D3DFORMAT format) {
  TextureFileInfo3D& info = fileInfo_;
  if (!adoptCreation(
          D3DXCreateVolumeTextureFromFileInMemoryEx(
              device(), bytes.data.get(), static_cast<UINT>(bytes.size), info.width, info.height,
              info.depth, info.mipLevels, info.usage, format, info.pool, info.filter,
              info.mipFilter, info.colorKey, &info.imageInfo, info.palette, texture_.out()),
          texture_)) {
    log.notCreated(getName());
    return false;
  }
  info.format = info.imageInfo.Format;
  width_ = info.width = info.imageInfo.Width;
  height_ = info.height = info.imageInfo.Height;
  depth_ = info.depth = info.imageInfo.Depth;
  return true;
}

Texture3D* Texture3D::clone(IDirect3DBaseTexture9* replacement) {
  auto* copy = new Texture3D(*this);
  takeReplacement(copy->texture_, replacement, D3DRTYPE_VOLUMETEXTURE);
  return copy;
}

// Direct3D 9 cannot reset a device while default-pool resources exist. Only the texture object is
// given up here.
void Texture3D::onLostDevice() {
  loseObject(texture_);
}

void Texture3D::onResetDevice() {
  if (!beginRestore()) {
    return;
  }
  switch (creationKind_) {
    case kFromNode: {
      const XMLNode definition(definition_);
      createFromNode(definition);
      break;
    }
    case kFromParameters: {
      const TextureFileInfo3D info = fileInfo_;
      create(info.width, info.height, info.depth, info.mipLevels, info.usage, info.format,
             info.pool);
      break;
    }
    case kFromFile: {
      // A copy, because createFromFileName takes its path by reference and assigns fileName_
      // itself.
      const std::wstring path = fileName_;
      createFromFileName(path);
      break;
    }
    case kPart:
    // Nothing is created for these kinds, but endRestore still closes what beginRestore opened.
    case kNotRestored:
      break;
  }
  endRestore();
}

}  // namespace Zelvo
