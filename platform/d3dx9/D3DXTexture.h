#pragma once
// Direct3DX's empty textures and the values its texture functions share:
// the "default" sizes and the scaling filters. Loading from image files and
// saving are in D3DXTextureFile.h.
//
// Sizes are fitted to the device before it is asked: a side of 0 becomes 1,
// D3DX_DEFAULT sides become 256, sides above the device's largest are cut
// to it, a mip count of 0 or D3DX_DEFAULT means the full chain and a larger
// count than the size allows is cut to it. D3DFMT_UNKNOWN makes an
// A8R8G8B8 texture; any other format is kept exactly as asked, and the
// device refuses the ones it cannot store for that usage.
// D3DUSAGE_AUTOGENMIPMAP is dropped where the device cannot honour it (a
// format it cannot filter, the system-memory pool); otherwise the texture
// shows one level, as the device makes it.

#include <platform/d3d9/D3D9.h>
#include <platform/d3dx9/D3DXErrors.h>

// Palettes are never used: every palette argument is null or ignored.
struct PALETTEENTRY;

// Sizes and mip counts: the file's size rounded up to powers of two (or
// 256 for an empty texture), the full mip chain.
constexpr UINT D3DX_DEFAULT = 0xFFFFFFFF;
// Sizes: the file's size as it is.
constexpr UINT D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFE;
// Sizes and mip counts: as in the file.
constexpr UINT D3DX_FROM_FILE = 0xFFFFFFFD;
constexpr D3DFORMAT D3DFMT_FROM_FILE = static_cast<D3DFORMAT>(0xFFFFFFFD);

// How an image is brought to a texture's size and how lower mip levels are
// made: one kind in the low byte, flags above. D3DX_DEFAULT as a filter is
// TRIANGLE | DITHER, as a mip filter BOX.
constexpr DWORD D3DX_FILTER_NONE = 1;  // copied unscaled to the top left, transparent black around
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;
// Filters reach past the image's edges, wrapping around unless mirrored.
constexpr DWORD D3DX_FILTER_MIRROR_U = 0x00010000;
constexpr DWORD D3DX_FILTER_MIRROR_V = 0x00020000;
constexpr DWORD D3DX_FILTER_MIRROR_W = 0x00040000;
constexpr DWORD D3DX_FILTER_MIRROR = 0x00070000;
// Accepted and ignored: colours are rounded to the nearest value instead.
constexpr DWORD D3DX_FILTER_DITHER = 0x00080000;
constexpr DWORD D3DX_FILTER_DITHER_DIFFUSION = 0x00100000;
// Accepted and ignored: texels are filtered as stored.
constexpr DWORD D3DX_FILTER_SRGB_IN = 0x00200000;
constexpr DWORD D3DX_FILTER_SRGB_OUT = 0x00400000;
constexpr DWORD D3DX_FILTER_SRGB = 0x00600000;

HRESULT D3DXCreateTexture(IDirect3DDevice9* pDevice, UINT Width, UINT Height, UINT MipLevels,
                          DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                          IDirect3DTexture9** ppTexture);

HRESULT D3DXCreateVolumeTexture(IDirect3DDevice9* pDevice, UINT Width, UINT Height, UINT Depth,
                                UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                IDirect3DVolumeTexture9** ppVolumeTexture);

HRESULT D3DXCreateCubeTexture(IDirect3DDevice9* pDevice, UINT Size, UINT MipLevels, DWORD Usage,
                              D3DFORMAT Format, D3DPOOL Pool,
                              IDirect3DCubeTexture9** ppCubeTexture);
