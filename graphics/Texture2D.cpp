#include "graphics/Texture2D.h"

#include <graphics/ImageFileBytes.h>
#include <graphics/TextureLog.h>
#include <platform/d3dx9/D3DXTextureFile.h>
#include <platform/d3dx9/TextureRequirements.h>

namespace Zelvo {
namespace {

constexpr wchar_t kFileNameMethod[] = L"Zelvo::Texture2D::createFromFileName";
constexpr wchar_t kNodeMethod[] = L"Zelvo::Texture2D::createFromNode";
constexpr wchar_t kFirstUseMethod[] = L"Zelvo::Texture2D::decodeOnFirstUse";

// What every restore after a reset loads with: no limits of its own.
TextureSizeLimits unlimited() {
  return TextureSizeLimits(0, 0xFFFFFFFF, true, true);
}

unsigned int scaledSide(UINT side, float scale) {
  return static_cast<unsigned int>(static_cast<float>(side) * scale);
}

}  // namespace

Texture2D::Texture2D(const Texture2D& other)
    : BaseTexture(other),
      rect_(other.rect_),
      width_(other.width_),
      height_(other.height_),
      texture_(other.texture_),
      fileInfo_(other.fileInfo_),
      sourceTexture_(other.sourceTexture_),
      scaleX_(other.scaleX_),
      scaleY_(other.scaleY_),
      decodePending_(other.decodePending_),
      pendingRequest_(other.pendingRequest_) {}

Texture2D::~Texture2D() {
  // The device object before the texture it was taken from.
  texture_.reset();
  sourceTexture_.reset();
}

void Texture2D::dropTexture() {
  texture_.reset();
  locked_ = false;
}

void Texture2D::releaseTexture(const bool& disconnect) {
  if (disconnect) {
    unsubscribe();
  }
  dropTexture();
  created_ = false;
  decodePending_ = false;
  clearFilterSettings();
  scaleX_ = 1.0f;
  scaleY_ = 1.0f;
  fileName_.clear();
}

bool Texture2D::create(UINT width, UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                       D3DPOOL pool) {
  releaseTexture(false);
  fileInfo_.width = width;
  fileInfo_.height = height;
  fileInfo_.mipLevels = mipLevels;
  fileInfo_.usage = usage;
  fileInfo_.format = format;
  fileInfo_.pool = pool;
  // Automatic mip levels need power-of-two sides; the texture keeps counting
  // the size that was asked for.
  const bool pow2 = (usage & D3DUSAGE_AUTOGENMIPMAP) != 0;
  const UINT d3dWidth = pow2 ? platform::d3dx9::roundUpToPowerOfTwo(width) : width;
  const UINT d3dHeight = pow2 ? platform::d3dx9::roundUpToPowerOfTwo(height) : height;
  if (!adoptCreation(D3DXCreateTexture(device(), d3dWidth, d3dHeight, mipLevels, usage, format,
                                       pool, texture_.out()),
                     texture_)) {
    return false;
  }
  width_ = width;
  height_ = height;
  fileInfo_.imageInfo.Width = width;
  fileInfo_.imageInfo.Height = height;
  fileInfo_.imageInfo.Format = format;
  fileInfo_.imageInfo.ResourceType = D3DRTYPE_TEXTURE;
  rect_ = RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
  subscribe(pool, kFromParameters, nullptr);
  return created_;
}

bool Texture2D::createFromFileName(const std::wstring& path, const TextureSizeLimits& limits,
                                   const TextureFileInfo& info) {
  TextureLog log(LogModule::Texture2D, kFileNameMethod);
  releaseTexture(false);
  fileInfo_ = info;
  fileInfo_.usage |= D3DUSAGE_AUTOGENMIPMAP;
  ImageFileBytes bytes;
  const bool read = readImageFile(log, context_.files, path, fileName_, bytes);
  // Named after the file as soon as it was found, without a rename signal.
  if (!fileName_.empty()) {
    assignName(fileName_);
  }
  if (!read) {
    return false;
  }
  limitSize(bytes.data.get(), bytes.size, limits);
  if (!loadImage(log, bytes, D3DFMT_UNKNOWN)) {
    return false;
  }
  subscribe(fileInfo_.pool, kFromFile, nullptr);
  log.created(getName());
  return created_;
}

bool Texture2D::createFromNode(const XMLNode& node, const TextureSizeLimits& limits) {
  TextureLog log(LogModule::Texture2D, kNodeMethod);
  ImageFileBytes bytes;
  if (!readNodeImage(log, node, limits, bytes) || !loadImage(log, bytes, fileInfo_.format)) {
    return false;
  }
  subscribe(fileInfo_.pool, kFromNode, &node);
  log.created(getName());
  return created_;
}

bool Texture2D::createFromNodeOnFirstUse(const XMLNode& node, const TextureSizeLimits& limits) {
  TextureLog log(LogModule::Texture2D, kNodeMethod);
  ImageFileBytes bytes;
  if (!readNodeImage(log, node, limits, bytes)) {
    return false;
  }
  pendingRequest_ = fileInfo_;
  if (FAILED(D3DXGetImageInfoFromFileInMemory(bytes.data.get(), static_cast<UINT>(bytes.size),
                                              &fileInfo_.imageInfo))) {
    log.notCreated(getName());
    return false;
  }
  takeImageSize();
  created_ = true;
  decodePending_ = true;
  definition_ = node;
  subscribe(fileInfo_.pool, kFromNode, nullptr);
  log.created(getName());
  return created_;
}

// The definition's common start: its keys, its image file and, while the
// program-wide quality has a switch on, the size its limits give.
bool Texture2D::readNodeImage(TextureLog& log, const XMLNode& node, const TextureSizeLimits& limits,
                              ImageFileBytes& bytes) {
  releaseTexture(false);
  readDefinition(node, fileInfo_);
  TextureSizeLimits ownLimits = limits;
  if (const XMLNode* quality = node.getChild(L"QUALTIY")) {
    ownLimits = TextureSizeLimits(*quality);
  }
  if (!readDefinitionFile(log, node, L" Textur2D " + getName(), fileName_, bytes)) {
    return false;
  }
  limitSize(bytes.data.get(), bytes.size, ownLimits);
  return true;
}

// The image is read again: only its header was kept in mind. A failure
// leaves the texture as a failed createFromNode does.
void Texture2D::decodeOnFirstUse() {
  decodePending_ = false;
  TextureLog log(LogModule::Texture2D, kFirstUseMethod);
  fileInfo_ = pendingRequest_;
  ImageFileBytes bytes;
  if (!readDefinitionFile(log, definition_, L" Textur2D " + getName(), fileName_, bytes) ||
      !loadImage(log, bytes, fileInfo_.format)) {
    releaseTexture(true);
    return;
  }
  log.created(getName());
}

// While the program-wide quality has a switch on, the image's sides go
// through the limits, and the image is scaled to them linearly.
void Texture2D::limitSize(const std::uint8_t* bytes, int size, const TextureSizeLimits& limits) {
  if (!TextureQuality::global().anySwitchOn()) {
    return;
  }
  D3DXIMAGE_INFO image{};
  if (FAILED(D3DXGetImageInfoFromFileInMemory(bytes, static_cast<UINT>(size), &image))) {
    return;  // the load itself fails and says so
  }
  fileInfo_.width = image.Width;
  fileInfo_.height = image.Height;
  fileInfo_.filter = D3DX_FILTER_LINEAR;
  const TextureScale scale = limits.apply(fileInfo_.width, fileInfo_.height);
  scaleX_ = scale.x;
  scaleY_ = scale.y;
}

bool Texture2D::loadImage(TextureLog& log, const ImageFileBytes& bytes, D3DFORMAT format) {
  TextureFileInfo& info = fileInfo_;
  if (!adoptCreation(
          D3DXCreateTextureFromFileInMemoryEx(
              device(), bytes.data.get(), static_cast<UINT>(bytes.size), info.width, info.height,
              info.mipLevels, info.usage, format, info.pool, info.filter, info.mipFilter,
              info.colorKey, &info.imageInfo, info.palette, texture_.out()),
          texture_)) {
    log.notCreated(getName());
    return false;
  }
  takeImageSize();
  return true;
}

// The image's size, as the loader or the header reported it, scaled.
void Texture2D::takeImageSize() {
  TextureFileInfo& info = fileInfo_;
  info.format = info.imageInfo.Format;
  width_ = scaledSide(info.imageInfo.Width, scaleX_);
  height_ = scaledSide(info.imageInfo.Height, scaleY_);
  info.width = info.imageInfo.Width = width_;
  info.height = info.imageInfo.Height = height_;
  rect_ = RECT{0, 0, static_cast<LONG>(width_), static_cast<LONG>(height_)};
}

Texture2D* Texture2D::clone(IDirect3DBaseTexture9* replacement) {
  decodeIfPending();
  auto* copy = new Texture2D(*this);
  takeReplacement(copy->texture_, replacement, D3DRTYPE_TEXTURE);
  return copy;
}

void Texture2D::onLostDevice() {
  if (decodePending_) {
    return;  // nothing made yet to lose
  }
  locked_ = false;
  loseObject(texture_);
}

void Texture2D::onResetDevice() {
  if (!beginRestore()) {
    return;
  }
  // Each creation starts by releasing what the texture holds, so it is
  // given copies of the remembered origin.
  switch (creationKind_) {
    case kFromNode: {
      const XMLNode definition(definition_);
      createFromNode(definition, unlimited());
      break;
    }
    case kPart:
      if (sourceTexture_) {
        const XMLNode definition(definition_);
        createPartFromTexture(definition, *sourceTexture_);
      }
      break;
    case kFromParameters: {
      const TextureFileInfo info = fileInfo_;
      create(info.width, info.height, info.mipLevels, info.usage, info.format, info.pool);
      break;
    }
    case kFromFile: {
      const std::wstring path = fileName_;
      createFromFileName(path, unlimited(), TextureFileInfo());
      break;
    }
    case kNotRestored:
      break;
  }
  endRestore();
}

}  // namespace Zelvo
