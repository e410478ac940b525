/*
 * Turns image bytes in memory into 2D, volume or cube textures, and writes a texture out as a PNG
 * or DDS file. The loading functions pack their arguments into a LoadRequest; from the image's
 * header the size and format are settled and the texture is made, and only then are the texels
 * decoded, either straight into the locked level or through a decoded image that is scaled and
 * converted. Saving runs the other way: the texture is read back, encoded in memory and written.
 * Inner helpers put the reason for a failure in a string, which the outer functions log under the
 * caller's name.
 */
#include "platform/d3dx9/D3DXTextureFile.h"

#include <string>
#include <vector>

#include <platform/backend/PlatformLog.h>
#include <platform/d3d9/formats/FormatInfo.h>
#include <platform/d3dx9/ImageFile.h>
#include <platform/d3dx9/TextureImage.h>
#include <platform/d3dx9/TextureRequirements.h>
#include <platform/d3dx9/TextureTransfer.h>
#include <platform/win32/FileSystem.h>

namespace platform::d3dx9 {
namespace {

// Hands hr back unchanged, so that a failing path can log and return in one statement. The log
// shows the result in decimal.
HRESULT failed(const char* caller, const std::string& why, HRESULT hr) {
  platform::backend::logLine(std::string(caller) + ": " + why + " (" + std::to_string(hr) + ")");
  return hr;
}

// What a caller asks of a texture made from an image file.
struct LoadRequest {
  // The loading functions fill this struct by position, so a change in the order of the fields has
  // to be made in their initialisers too.
  D3DRESOURCETYPE type;
  // Sides are kept as the caller passed them and may still be markers such as D3DX_DEFAULT;
  // describeTexture resolves them against the file.
  UINT width, height, depth;
  UINT mipLevels;
  DWORD usage;
  D3DFORMAT format;
  D3DPOOL pool;
  DWORD filter, mipFilter;
  D3DCOLOR colorKey;
};

// The markers lie at the very top of the UINT range, so they have to be caught before the value is
// taken as a size. For a file side of 300, 0 or D3DX_DEFAULT gives 512, D3DX_FROM_FILE gives 300,
// and 64 stays 64.
UINT sideFromFile(UINT asked, UINT fileSide) {
  if (asked == 0 || asked == D3DX_DEFAULT) {
    return roundUpToPowerOfTwo(fileSide);
  }
  if (asked == D3DX_DEFAULT_NONPOW2 || asked == D3DX_FROM_FILE) {
    return fileSide;
  }
  return asked;
}

// Block formats count as having alpha whatever their alpha.bits says, so a colour key alone does
// not take a DXT file out of its blocks. A format that formatInfo does not know counts as having
// none.
bool hasAlpha(D3DFORMAT format) {
  const platform::d3d9::FormatInfo* info = platform::d3d9::formatInfo(format);
  return info && (info->alpha.bits != 0 || info->isBlock());
}

// A cube needs a cube map; a cube map gives a volume nothing sensible.
bool fileFits(D3DRESOURCETYPE texture, D3DRESOURCETYPE file) {
  if (texture == D3DRTYPE_CUBETEXTURE) {
    return file == D3DRTYPE_CUBETEXTURE;
  }
  // A 2D texture takes a file of any kind, a volume texture any kind but a cube map.
  return texture != D3DRTYPE_VOLUMETEXTURE || file != D3DRTYPE_CUBETEXTURE;
}

// An explicit format wins outright, even when a colour key is given and the format has no alpha.
// Otherwise up to two replacements follow: with a key, an X8R8G8B8 file becomes A8R8G8B8, and if
// the device refuses that result, the fallback is chosen by the result's alpha, so the room for
// keyed texels is kept.
D3DFORMAT storedFormat(IDirect3DDevice9* device, const LoadRequest& request, D3DFORMAT file) {
  if (request.format != D3DFMT_UNKNOWN && request.format != D3DFMT_FROM_FILE) {
    return request.format;
  }
  D3DFORMAT format = file;
  if (request.colorKey != 0 && !hasAlpha(format)) {
    format = D3DFMT_A8R8G8B8;
  }
  // Automatic mip levels are dropped later where the format cannot have
  // them; they must not change the format.
  const DWORD usage = request.usage & ~D3DUSAGE_AUTOGENMIPMAP;
  // The fallback itself is not tested here; if the device refuses it too, making the texture fails
  // later.
  if (!deviceTakesFormat(device, request.type, usage, format)) {
    format = hasAlpha(format) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
  }
  return format;
}

// Settles only what the caller asked for against what the file holds. The device's limits are
// applied afterwards by fitTextureToDevice, which may still change the description.
TextureDesc describeTexture(IDirect3DDevice9* device, const LoadRequest& request,
                            const D3DXIMAGE_INFO& file) {
  TextureDesc desc;
  desc.type = request.type;
  desc.width = sideFromFile(request.width, file.Width);
  // Cube faces are square, so the height follows the width already settled and the file's height
  // is not consulted.
  desc.height =
      request.type == D3DRTYPE_CUBETEXTURE ? desc.width : sideFromFile(request.height, file.Height);
  desc.depth = request.type == D3DRTYPE_VOLUMETEXTURE ? sideFromFile(request.depth, file.Depth) : 1;
  // A count of 0 or D3DX_DEFAULT goes through untouched and still means the full chain; only
  // D3DX_FROM_FILE needs the file.
  desc.levels = request.mipLevels == D3DX_FROM_FILE ? file.MipLevels : request.mipLevels;
  desc.usage = request.usage;
  desc.format = storedFormat(device, request, file.Format);
  desc.pool = request.pool;
  return desc;
}

// Fills the made texture from the file; on failure the caller releases it.
HRESULT fillTexture(IDirect3DBaseTexture9* texture, const DecodedImage& file,
                    const TextureDesc& desc, const ImageFilter& filter,
                    const ImageFilter& mipFilter, D3DCOLOR colorKey, std::string& why) {
  TextureImageSpec spec;
  spec.type = desc.type;
  spec.width = desc.width;
  spec.height = desc.height;
  spec.depth = desc.depth;
  // The count is asked of the texture, since the one requested need not be the one made: with
  // automatic mip levels the texture shows a single level.
  spec.levels = texture->GetLevelCount();
  spec.format = desc.format;
  spec.filter = filter;
  spec.mipFilter = mipFilter;
  spec.colorKey = colorKey;
  DecodedImage levels;
  // The file has been decoded by now, so a failure here is answered as an invalid call and not as
  // invalid data; the reason comes back in why.
  if (!buildTextureImage(file, spec, levels, &why)) {
    return D3DERR_INVALIDCALL;
  }
  const HRESULT hr = writeTextureImage(texture, levels);
  if (FAILED(hr)) {
    why = "the texture could not be filled";
  }
  return hr;
}

// Whether the file's texels go straight into the texture's one level, as
// the bytes buildTextureImage would make from the decoded file: a 2D
// texture of the file's own four-byte format without a colour key, of the
// file's size or with the file placed unscaled in its top-left corner.
bool decodesInPlace(const D3DXIMAGE_INFO& file, const TextureDesc& desc, UINT levels,
                    const ImageFilter& filter, D3DCOLOR colorKey) {
  const bool fourBytes = file.Format == D3DFMT_A8R8G8B8 || file.Format == D3DFMT_X8R8G8B8;
  const bool sameSize = desc.width == file.Width && desc.height == file.Height;
  // Each condition rules out work that needs the decoded image: more levels need mip filtering,
  // another format needs converting, a key needs comparing, and another size needs scaling unless
  // the filter is None. A 256 x 256 A8R8G8B8 PNG made as a one-level texture of the same size and
  // format qualifies; with its full chain of 9 levels it does not.
  return desc.type == D3DRTYPE_TEXTURE && file.ImageFileFormat != D3DXIFF_DDS && levels == 1 &&
         fourBytes && desc.format == file.Format && colorKey == 0 &&
         (sameSize || filter.kind == FilterKind::None);
}

// Decodes the file into the locked level. The device hands out a new
// texture zeroed, which is the transparent black around a placed image;
// a placed X8R8G8B8 image has its unused byte cleared, as when it is copied.
HRESULT decodeInPlace(IDirect3DTexture9* texture, LPCVOID data, UINT size,
                      const D3DXIMAGE_INFO& file, std::string& why) {
  D3DSURFACE_DESC level{};
  D3DLOCKED_RECT locked{};
  HRESULT hr = texture->GetLevelDesc(0, &level);
  if (SUCCEEDED(hr)) {
    hr = texture->LockRect(0, &locked, nullptr, 0);
  }
  if (FAILED(hr)) {
    why = "the texture could not be filled";
    return hr;
  }
  const bool sameSize = level.Width == file.Width && level.Height == file.Height;
  // A locked row may be longer than its texels, so the device's pitch is passed on and not worked
  // out from the width.
  const TexelRows rows{static_cast<BYTE*>(locked.pBits), static_cast<std::size_t>(locked.Pitch),
                       level.Width, level.Height};
  // 0xFF or 0x00 is the value for the byte X8R8G8B8 leaves unused: 0xFF when the file has exactly
  // the level's size, 0x00 when it is only placed there.
  const bool decoded = decodeImageInto(data, size, rows, sameSize ? 0xFF : 0x00, &why);
  // The level is unlocked before the result is looked at, so a failed decode does not leave it
  // locked when the caller releases the texture.
  texture->UnlockRect(0);
  return decoded ? D3D_OK : D3DXERR_INVALIDDATA;
}

// Fills the made texture from the file's bytes, straight or through a
// decoded image; on failure the caller releases it.
HRESULT fillFromFile(IDirect3DBaseTexture9* texture, LPCVOID data, UINT size,
                     const D3DXIMAGE_INFO& file, const TextureDesc& desc, const ImageFilter& filter,
                     const ImageFilter& mipFilter, D3DCOLOR colorKey, std::string& why) {
  // The cast holds because decodesInPlace answers true only for D3DRTYPE_TEXTURE.
  if (decodesInPlace(file, desc, texture->GetLevelCount(), filter, colorKey)) {
    return decodeInPlace(static_cast<IDirect3DTexture9*>(texture), data, size, file, why);
  }
  DecodedImage image;
  if (!decodeImage(data, size, image, &why)) {
    return D3DXERR_INVALIDDATA;
  }
  return fillTexture(texture, image, desc, filter, mipFilter, colorKey, why);
}

// The image's header tells the texture's size and format; its texels are
// decoded once the texture is made.
HRESULT loadTexture(const char* caller, IDirect3DDevice9* device, LPCVOID data, UINT size,
                    const LoadRequest& request, D3DXIMAGE_INFO* info, IDirect3DBaseTexture9** out) {
  *out = nullptr;
  if (!device || !data || size == 0) {
    return failed(caller, "no device or no bytes", D3DERR_INVALIDCALL);
  }
  ImageFilter filter, mipFilter;
  // Filters are checked before the bytes are parsed or the device is asked, so a bad one fails
  // with nothing to undo. The kind passed in the middle is the one D3DX_DEFAULT stands for.
  if (!imageFilterFromD3DX(request.filter, FilterKind::Triangle, filter) ||
      !imageFilterFromD3DX(request.mipFilter, FilterKind::Box, mipFilter)) {
    return failed(caller, "unknown filter", D3DERR_INVALIDCALL);
  }
  // The header goes into a local copy; the caller's info is written only once the texture is
  // filled, and stays as it was on failure.
  D3DXIMAGE_INFO file;
  std::string why;
  if (!readImageInfo(data, size, file, &why)) {
    return failed(caller, why, D3DXERR_INVALIDDATA);
  }
  if (!fileFits(request.type, file.ResourceType)) {
    return failed(caller, "the image is of another kind of texture", D3DXERR_INVALIDDATA);
  }

  TextureDesc desc = describeTexture(device, request, file);
  // The description is fitted in place, and the creation, the filling and the reported format
  // below all use the fitted one.
  HRESULT hr = fitTextureToDevice(device, desc);
  IDirect3DBaseTexture9* texture = nullptr;
  if (SUCCEEDED(hr)) {
    hr = createDeviceTexture(device, desc, &texture);
  }
  if (FAILED(hr)) {
    return failed(caller, "the device made no texture", hr);
  }
  hr = fillFromFile(texture, data, size, file, desc, filter, mipFilter, request.colorKey, why);
  if (FAILED(hr)) {
    // The texture belongs to this function until it is stored in the out pointer, so a failed fill
    // has to release it here.
    texture->Release();
    return failed(caller, why, hr);
  }
  if (info) {
    *info = file;
    info->Format = desc.format;
  }
  *out = texture;
  return D3D_OK;
}

template <class I>
HRESULT loadInto(const char* caller, IDirect3DDevice9* device, LPCVOID data, UINT size,
                 const LoadRequest& request, D3DXIMAGE_INFO* info, I** out) {
  if (!out) {
    return failed(caller, "no place for the texture", D3DERR_INVALIDCALL);
  }
  IDirect3DBaseTexture9* texture = nullptr;
  const HRESULT hr = loadTexture(caller, device, data, size, request, info, &texture);
  *out = static_cast<I*>(texture);
  return hr;
}

// The bytes of the file the texture's texels become.
bool encodeTexture(D3DXIMAGE_FILEFORMAT kind, DecodedImage image, std::vector<BYTE>& bytes,
                   std::string& why) {
  // The image is this function's own copy, so trimming and converting it does not reach the
  // caller. The format is noted first because a conversion replaces it.
  const D3DFORMAT format = image.info.Format;
  if (kind == D3DXIFF_PNG) {
    // A PNG holds one picture, so the other surfaces are dropped before any conversion, which
    // would be wasted on them. The info is changed along with them so that it still describes what
    // is left.
    image.surfaces.resize(1);
    image.info.MipLevels = 1;
    image.info.ResourceType = D3DRTYPE_TEXTURE;
    const bool writable =
        format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || isDxtFormat(format);
    // Source and result are the same object here and in the DDS branch, so convertImage has to
    // cope with overwriting its own input.
    if (!writable &&
        !convertImage(image, hasAlpha(format) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8, image, &why)) {
      return false;
    }
    return encodeImage(D3DXIFF_PNG, image, bytes, &why);
  }
  if (encodeImage(D3DXIFF_DDS, image, bytes, &why)) {
    return true;
  }
  // DDS has no place for this format: keep the values in a format it has.
  const platform::d3d9::FormatInfo* info = platform::d3d9::formatInfo(format);
  // Signed formats hold negative values such as -0.5, which the unsigned channels of A8R8G8B8
  // cannot express, so they go to floats instead.
  const bool isSigned = info && info->encoding == platform::d3d9::Encoding::SNorm;
  return convertImage(image, isSigned ? D3DFMT_A32B32G32R32F : D3DFMT_A8R8G8B8, image, &why) &&
         encodeImage(D3DXIFF_DDS, image, bytes, &why);
}

}  // namespace
}  // namespace platform::d3dx9

// Needs no device and decodes no texels: the header is read straight into the caller's struct.
HRESULT D3DXGetImageInfoFromFileInMemory(LPCVOID pSrcData, UINT SrcDataSize,
                                         D3DXIMAGE_INFO* pSrcInfo) {
  constexpr const char* kCaller = "D3DXGetImageInfoFromFileInMemory";
  if (!pSrcData || SrcDataSize == 0 || !pSrcInfo) {
    return platform::d3dx9::failed(kCaller, "no bytes or no place for the info",
                                   D3DERR_INVALIDCALL);
  }
  std::string why;
  if (!platform::d3dx9::readImageInfo(pSrcData, SrcDataSize, *pSrcInfo, &why)) {
    return platform::d3dx9::failed(kCaller, why, D3DXERR_INVALIDDATA);
  }
  return D3D_OK;
}

// With these defaults a 300 x 200 image asks for a 512 x 256 texture with 10 mip levels in the
// managed pool, before the device's limits are applied. Failures are logged under the name of the
// Ex function, which does the work.
HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* pDevice, LPCVOID pSrcData,
                                          UINT SrcDataSize, IDirect3DTexture9** ppTexture) {
  return D3DXCreateTextureFromFileInMemoryEx(
      pDevice, pSrcData, SrcDataSize, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
      D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, ppTexture);
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* pDevice, LPCVOID pSrcData,
                                            UINT SrcDataSize, UINT Width, UINT Height,
                                            UINT MipLevels, DWORD Usage, D3DFORMAT Format,
                                            D3DPOOL Pool, DWORD Filter, DWORD MipFilter,
                                            D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo,
                                            PALETTEENTRY* /*pPalette*/,
                                            IDirect3DTexture9** ppTexture) {
  const platform::d3dx9::LoadRequest request{D3DRTYPE_TEXTURE, Width,     Height,  1,
                                             MipLevels,        Usage,     Format,  Pool,
                                             Filter,           MipFilter, ColorKey};
  return platform::d3dx9::loadInto("D3DXCreateTextureFromFileInMemoryEx", pDevice, pSrcData,
                                   SrcDataSize, request, pSrcInfo, ppTexture);
}

HRESULT D3DXCreateVolumeTextureFromFileInMemoryEx(
    IDirect3DDevice9* pDevice, LPCVOID pSrcData, UINT SrcDataSize, UINT Width, UINT Height,
    UINT Depth, UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, DWORD Filter,
    DWORD MipFilter, D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* /*pPalette*/,
    IDirect3DVolumeTexture9** ppVolumeTexture) {
  const platform::d3dx9::LoadRequest request{D3DRTYPE_VOLUMETEXTURE,
                                             Width,
                                             Height,
                                             Depth,
                                             MipLevels,
                                             Usage,
                                             Format,
                                             Pool,
                                             Filter,
                                             MipFilter,
                                             ColorKey};
  return platform::d3dx9::loadInto("D3DXCreateVolumeTextureFromFileInMemoryEx", pDevice, pSrcData,
                                   SrcDataSize, request, pSrcInfo, ppVolumeTexture);
}

HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(
    IDirect3DDevice9* pDevice, LPCVOID pSrcData, UINT SrcDataSize, UINT Size, UINT MipLevels,
    DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, DWORD Filter, DWORD MipFilter, D3DCOLOR ColorKey,
    D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* /*pPalette*/, IDirect3DCubeTexture9** ppCubeTexture) {
  // Size is given for both sides, although describeTexture uses only the first for a cube.
  const platform::d3dx9::LoadRequest request{D3DRTYPE_CUBETEXTURE,
                                             Size,
                                             Size,
                                             1,
                                             MipLevels,
                                             Usage,
                                             Format,
                                             Pool,
                                             Filter,
                                             MipFilter,
                                             ColorKey};
  return platform::d3dx9::loadInto("D3DXCreateCubeTextureFromFileInMemoryEx", pDevice, pSrcData,
                                   SrcDataSize, request, pSrcInfo, ppCubeTexture);
}

HRESULT D3DXSaveTextureToFileW(LPCWSTR pDestFile, D3DXIMAGE_FILEFORMAT DestFormat,
                               IDirect3DBaseTexture9* pSrcTexture,
                               const PALETTEENTRY* /*pSrcPalette*/) {
  constexpr const char* kCaller = "D3DXSaveTextureToFileW";
  if (!pDestFile || !pSrcTexture) {
    return platform::d3dx9::failed(kCaller, "no file name or no texture", D3DERR_INVALIDCALL);
  }
  // The file kind is checked before the texture is read, so a refused kind does not cost a
  // read-back.
  if (DestFormat != D3DXIFF_PNG && DestFormat != D3DXIFF_DDS) {
    return platform::d3dx9::failed(kCaller, "only PNG and DDS files can be written",
                                   D3DERR_INVALIDCALL);
  }
  platform::d3dx9::DecodedImage image;
  if (const HRESULT hr = platform::d3dx9::readTextureImage(pSrcTexture, image); FAILED(hr)) {
    return platform::d3dx9::failed(kCaller, "the texture cannot be read", hr);
  }
  std::vector<BYTE> bytes;
  std::string why;
  // The whole file is encoded in memory before the path is touched, so a texture that cannot be
  // read or encoded leaves an existing file as it was. The image is moved in and must not be used
  // afterwards.
  if (!platform::d3dx9::encodeTexture(DestFormat, std::move(image), bytes, why)) {
    return platform::d3dx9::failed(kCaller, why, D3DERR_INVALIDCALL);
  }
  if (!platform::win32::writeFile(pDestFile, bytes.data(), bytes.size())) {
    return platform::d3dx9::failed(kCaller, "the file cannot be written", E_FAIL);
  }
  return D3D_OK;
}
