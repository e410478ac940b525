#pragma once
// Direct3DX's frame hierarchy: named frames with a transformation relative
// to their parent, children and siblings, and mesh containers hanging from
// frames. Callers extend the records (a frame with its combined matrix, a
// container with its textures and bone pointers) by deriving from them;
// whoever builds a hierarchy also frees it.
//
//   D3DXFRAME* hand = D3DXFrameFind(root, "hand");
//   D3DXFrameRegisterNamedMatrices(root, controller);   // every named frame animates

#include <platform/d3d9/D3D9.h>
#include <platform/d3d9/D3D9Material.h>
#include <platform/d3dx9/D3DXAnimation.h>
#include <platform/d3dx9/D3DXMesh.h>
#include <platform/d3dx9/D3DXSkinInfo.h>

enum D3DXMESHDATATYPE : DWORD {
  D3DXMESHTYPE_MESH = 0x001,
  D3DXMESHTYPE_PMESH = 0x002,
  D3DXMESHTYPE_PATCHMESH = 0x003,
};

// Only plain meshes exist here.
struct D3DXMESHDATA {
  D3DXMESHDATATYPE Type;
  LPD3DXMESH pMesh;
};

struct D3DXMATERIAL {
  D3DMATERIAL9 MatD3D;
  LPSTR pTextureFilename;
};
using LPD3DXMATERIAL = D3DXMATERIAL*;

// Effect instances of meshes are not read; the pointer stays null.
struct D3DXEFFECTINSTANCE;
using LPD3DXEFFECTINSTANCE = D3DXEFFECTINSTANCE*;

struct D3DXMESHCONTAINER {
  LPSTR Name;
  D3DXMESHDATA MeshData;
  LPD3DXMATERIAL pMaterials;
  LPD3DXEFFECTINSTANCE pEffects;
  DWORD NumMaterials;
  DWORD* pAdjacency;
  LPD3DXSKININFO pSkinInfo;
  D3DXMESHCONTAINER* pNextMeshContainer;
};
using LPD3DXMESHCONTAINER = D3DXMESHCONTAINER*;

struct D3DXFRAME {
  LPSTR Name;
  D3DXMATRIX TransformationMatrix;
  LPD3DXMESHCONTAINER pMeshContainer;
  D3DXFRAME* pFrameSibling;
  D3DXFRAME* pFrameFirstChild;
};
using LPD3DXFRAME = D3DXFRAME*;

// The first frame named Name, depth first (a frame, then its children,
// then its siblings); null when none is, or for a null root or name.
LPD3DXFRAME D3DXFrameFind(const D3DXFRAME* pFrameRoot, LPCSTR Name);
// The frames that have a name.
UINT D3DXFrameNumNamedMatrices(const D3DXFRAME* pFrameRoot);
// Registers the TransformationMatrix of every named frame as the output of
// that name. D3DERR_INVALIDCALL for null arguments or when the controller
// refuses an output (too many, or a name twice).
HRESULT D3DXFrameRegisterNamedMatrices(LPD3DXFRAME pFrameRoot,
                                       LPD3DXANIMATIONCONTROLLER pAnimController);
