// Texture parts: a rectangle of another texture, either sharing that
// texture's Direct3D object or copied texel by texel into one of its own.

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include <core/XMLNodeReading.h>
#include <graphics/Texture2D.h>
#include <graphics/TextureLog.h>
#include <platform/d3dx9/TextureRequirements.h>

namespace Zelvo {
namespace {

constexpr wchar_t kPartMethod[] = L"Zelvo::Texture2D::createPartFromTexture";

// An edge of "TEX_RECT": its own key, else the opposite edge plus the
// extent key; 0 when neither is there.
std::int64_t readEdge(const XMLNode& rect, const wchar_t* key, std::int64_t start,
                      const wchar_t* extentKey) {
  if (const XMLAttribute* attribute = rect.getAttribute(key)) {
    return attribute->getInt();
  }
  if (extentKey) {
    if (const XMLAttribute* extent = rect.getAttribute(extentKey)) {
      return start + extent->getInt();
    }
  }
  return 0;
}

std::int64_t scaleEdge(std::int64_t edge, float scale) {
  return static_cast<std::int64_t>(static_cast<float>(edge) * scale);
}

bool fitsLong(std::int64_t value) {
  return value >= std::numeric_limits<LONG>::min() && value <= std::numeric_limits<LONG>::max();
}

}  // namespace

bool Texture2D::createPartFromTexture(const XMLNode& node, Texture2D& source) {
  TextureLog log(LogModule::Texture2D, kPartMethod);
  source.decodeIfPending();
  releaseTexture(false);
  scaleX_ = source.scaleX_;
  scaleY_ = source.scaleY_;
  readFilterSettings(node);
  fileName_ = source.fileName_;
  if (const XMLAttribute* name = node.getAttribute(L"NAME")) {
    rename(name->getValue());
  }
  bool cut = false;
  readAttribute(node, L"CUT", cut);
  bool pow2 = true;
  readAttribute(node, L"POW2", pow2);
  if (!readPartRect(log, node, source)) {
    return false;
  }
  // A part of a texture that has nothing to share or copy (it failed, or
  // its device object is gone) would be an empty shell that claims to exist.
  if (!source.created_ || !source.texture_) {
    log.line(LogLevel::Essential, LogType::Error, {L" source texture not created!"});
    return false;
  }
  if (!cut) {
    texture_ = source.texture_;
    created_ = true;
  } else if (!cutPart(log, pow2, source)) {
    return false;
  }
  log.created(getName());
  if (subscribe(fileInfo_.pool, kPart, &node) && sourceTexture_ != &source) {
    sourceTexture_.reset(&source);
  }
  return created_;
}

// The part's rectangle in the source's image coordinates, scaled like the
// source was; the part's size and load parameters follow from it.
bool Texture2D::readPartRect(TextureLog& log, const XMLNode& node, const Texture2D& source) {
  const XMLNode* rectNode = node.getChild(L"TEX_RECT");
  if (!rectNode) {
    log.line(LogLevel::Important, LogType::Error, {L" no TEX_RECT Node found!"});
    return false;
  }
  const std::int64_t left = readEdge(*rectNode, L"L", 0, nullptr);
  const std::int64_t top = readEdge(*rectNode, L"T", 0, nullptr);
  const std::int64_t right = readEdge(*rectNode, L"R", left, L"W");
  const std::int64_t bottom = readEdge(*rectNode, L"B", top, L"H");
  fileInfo_ = source.fileInfo_;
  if (const XMLNode* info = node.getChild(L"FILE_INFO")) {
    fileInfo_ = TextureFileInfo(*info);
  }
  const std::int64_t scaled[4] = {scaleEdge(left, scaleX_), scaleEdge(top, scaleY_),
                                  scaleEdge(right, scaleX_), scaleEdge(bottom, scaleY_)};
  // An inverted rectangle would give a negative size, which as a texel count
  // is some billions.
  if (scaled[2] < scaled[0] || scaled[3] < scaled[1] || !fitsLong(scaled[0]) ||
      !fitsLong(scaled[1]) || !fitsLong(scaled[2]) || !fitsLong(scaled[3]) ||
      !fitsLong(scaled[2] - scaled[0]) || !fitsLong(scaled[3] - scaled[1])) {
    log.line(LogLevel::Important, LogType::Error, {L" TEX_RECT is inverted or too large!"});
    return false;
  }
  rect_ = RECT{static_cast<LONG>(scaled[0]), static_cast<LONG>(scaled[1]),
               static_cast<LONG>(scaled[2]), static_cast<LONG>(scaled[3])};
  width_ = fileInfo_.width = static_cast<unsigned int>(rect_.right - rect_.left);
  height_ = fileInfo_.height = static_cast<unsigned int>(rect_.bottom - rect_.top);
  return true;
}

bool Texture2D::cutPart(TextureLog& log, bool pow2, Texture2D& source) {
  log.line(LogLevel::Trace, LogType::Information, {L" Cutting out"});
  const UINT width = pow2 ? platform::d3dx9::roundUpToPowerOfTwo(width_) : width_;
  const UINT height = pow2 ? platform::d3dx9::roundUpToPowerOfTwo(height_) : height_;
  Retained<IDirect3DTexture9> cut;
  const HRESULT result = D3DXCreateTexture(device(), width, height, 0, fileInfo_.usage,
                                           fileInfo_.format, fileInfo_.pool, cut.out());
  if (FAILED(result)) {
    log.line(
        LogLevel::Essential, LogType::Error,
        {L" D3DXCreateTexture() failed: ", std::to_wstring(static_cast<std::int32_t>(result))});
    return false;
  }
  // A part whose parameters name no format is made in the loader's choice;
  // its texels are written in that format, not in none.
  if (fileInfo_.format == D3DFMT_UNKNOWN) {
    D3DSURFACE_DESC desc{};
    if (SUCCEEDED(cut->GetLevelDesc(0, &desc))) {
      fileInfo_.format = desc.Format;
    }
  }
  D3DLOCKED_RECT sourceLock{};
  if (!source.lockRect(0, sourceLock, rect_, D3DLOCK_READONLY)) {
    log.line(LogLevel::Essential, LogType::Error, {L" src LockRect() failed!"});
    return false;
  }
  rect_ = RECT{0, 0, static_cast<LONG>(width_), static_cast<LONG>(height_)};
  texture_ = std::move(cut);
  created_ = true;
  return copyTexels(log, source);
}

// Both textures are locked over the part; texels of a format that texel
// access does not know stay as the new texture was made.
bool Texture2D::copyTexels(TextureLog& log, Texture2D& source) {
  const auto fail = [&](int level, const wchar_t* text) {
    dropTexture();
    created_ = false;
    log.line(level, LogType::Error, {text});
    return false;
  };
  D3DLOCKED_RECT lock{};
  if (!lockRect(0, lock, rect_, D3DLOCK_DISCARD)) {
    source.unlockRect(0);
    return fail(LogLevel::Essential, L" dst LockRect() failed!");
  }
  for (unsigned int x = 0; x < width_; ++x) {
    for (unsigned int y = 0; y < height_; ++y) {
      D3DXCOLOR colour;
      if (source.getPixel(colour, x, y)) {
        setPixel(colour, x, y);
      }
    }
  }
  const bool partUnlocked = unlockRect(0);
  const bool sourceUnlocked = source.unlockRect(0);
  if (!partUnlocked) {
    return fail(LogLevel::Important, L" dst UnlockRect() failed!");
  }
  if (!sourceUnlocked) {
    return fail(LogLevel::Important, L" src UnlockRect() failed!");
  }
  return true;
}

}  // namespace Zelvo
