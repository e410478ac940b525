#pragma once
// Direct3DX's textures from image files in memory, the information of an
// image file, and saving a texture to an image file.
//
// Loading (the Ex functions; the plain one passes the defaults):
// - The bytes are told by their content: PNG, JPEG, BMP, TGA and DDS (see
//   ImageFile.h). Bytes that are none of these, or not readable, fail with
//   D3DXERR_INVALIDDATA; so does a file whose kind does not fit (a cube
//   texture needs a cube map, a volume texture a 2D or volume image).
// - Sizes: 0 and D3DX_DEFAULT give the image's size rounded up to powers of
//   two; D3DX_DEFAULT_NONPOW2 and D3DX_FROM_FILE the image's size; other
//   values are taken as given. Then the rules of D3DXTexture.h apply, so a
//   texture larger than the device allows is made at the largest size it
//   allows and the image is scaled (or, with D3DX_FILTER_NONE, cut) to fit.
// - Mip levels: 0 and D3DX_DEFAULT the full chain, D3DX_FROM_FILE the
//   file's count, at most the full chain.
// - Format: D3DFMT_UNKNOWN (or D3DFMT_FROM_FILE) keeps the file's format as
//   decoded (DXT stays in blocks). With a colour key a format without alpha
//   becomes A8R8G8B8, so that keyed texels can be transparent; a format the
//   device cannot store for the usage becomes A8R8G8B8 or X8R8G8B8. Any
//   other format is made as asked, the texels converted to it.
// - Filter: how the image reaches the texture's size (see D3DXTexture.h);
//   mip filter: how each lower level is made from the one above when the
//   file does not hold it. Kinds other than 1 to 5 fail with
//   D3DERR_INVALIDCALL.
// - Colour key (0: none): texels whose 0xAARRGGBB equals it become
//   transparent black before any scaling.
// - The image info, when asked for, is the file's (size, depth, levels,
//   resource type, file kind) except its format: the format the texture
//   was made in.
// - The device's refusals and failures are answered as they come; nothing
//   is left behind.
//
// Saving writes D3DXIFF_PNG (the top level of the first face; formats other
// than A8R8G8B8, X8R8G8B8 and DXT become A8R8G8B8 when they have alpha,
// else X8R8G8B8) or D3DXIFF_DDS (every face and level in the texture's
// format, or A8R8G8B8 - A32B32G32R32F for signed formats - when DDS has no
// place for it). The path is a Windows path; an existing file is replaced.
// Other file kinds fail with D3DERR_INVALIDCALL, an unwritable file with
// E_FAIL.

#include <platform/d3dx9/D3DXImageInfo.h>
#include <platform/d3dx9/D3DXTexture.h>

HRESULT D3DXGetImageInfoFromFileInMemory(LPCVOID pSrcData, UINT SrcDataSize,
                                         D3DXIMAGE_INFO* pSrcInfo);

HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* pDevice, LPCVOID pSrcData,
                                          UINT SrcDataSize, IDirect3DTexture9** ppTexture);

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* pDevice, LPCVOID pSrcData,
                                            UINT SrcDataSize, UINT Width, UINT Height,
                                            UINT MipLevels, DWORD Usage, D3DFORMAT Format,
                                            D3DPOOL Pool, DWORD Filter, DWORD MipFilter,
                                            D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo,
                                            PALETTEENTRY* pPalette, IDirect3DTexture9** ppTexture);

HRESULT D3DXCreateVolumeTextureFromFileInMemoryEx(IDirect3DDevice9* pDevice, LPCVOID pSrcData,
                                                  UINT SrcDataSize, UINT Width, UINT Height,
                                                  UINT Depth, UINT MipLevels, DWORD Usage,
                                                  D3DFORMAT Format, D3DPOOL Pool, DWORD Filter,
                                                  DWORD MipFilter, D3DCOLOR ColorKey,
                                                  D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
                                                  IDirect3DVolumeTexture9** ppVolumeTexture);

HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(IDirect3DDevice9* pDevice, LPCVOID pSrcData,
                                                UINT SrcDataSize, UINT Size, UINT MipLevels,
                                                DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                                DWORD Filter, DWORD MipFilter, D3DCOLOR ColorKey,
                                                D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
                                                IDirect3DCubeTexture9** ppCubeTexture);

HRESULT D3DXSaveTextureToFileW(LPCWSTR pDestFile, D3DXIMAGE_FILEFORMAT DestFormat,
                               IDirect3DBaseTexture9* pSrcTexture, const PALETTEENTRY* pSrcPalette);
