#pragma once
// Effect parameters the drawing scene kinds set alike, by name:
//  - the world matrices of a world matrix W under a camera: "g_World" = W,
//    "g_WorldView", "g_WorldViewProjection" and "g_WorldTransposeInv" (the
//    inverse of W handed over transposed; identity for a W without one,
//    a scale of 0, rather than whatever the matrix held before);
//  - "g_fardist", the object's fade distances, or (0, 0, max, max) when it
//    does not fade;
//  - "g_CubeMap": the engine's environment (or none) for an object that
//    uses it, else the object's sky texture when it has one.

#include <platform/d3dx9/D3DXEffect.h>

namespace Zelvo {

class Camera;
class SceneObjekt;

// The four world matrices, worked out once for effects that draw the same
// world several times (a mesh's subsets).
struct ObjektWorldMatrices {
  D3DXMATRIX world;
  D3DXMATRIX worldView;
  D3DXMATRIX worldViewProjection;
  D3DXMATRIX inverse;  // handed over transposed
};
// A world matrix's inverse (identity for one without), worked out again
// only when the matrix changes: most objects stand still.
class WorldInverse {
 public:
  const D3DXMATRIX& of(const D3DXMATRIX& world);

 private:
  D3DXMATRIX world_;
  D3DXMATRIX inverse_;
  bool made_ = false;
};
ObjektWorldMatrices objektWorldMatrices(const D3DXMATRIX& world, const Camera& camera,
                                        WorldInverse& inverse);
// Where the four world matrices go: their names, or the handles an effect
// gave for them, looked up once for an effect that takes them many times
// (a mesh's instances).
struct ObjektWorldHandles {
  D3DXHANDLE world = "g_World";
  D3DXHANDLE worldView = "g_WorldView";
  D3DXHANDLE worldViewProjection = "g_WorldViewProjection";
  D3DXHANDLE inverse = "g_WorldTransposeInv";
};
ObjektWorldHandles objektWorldHandles(ID3DXEffect& effect);
void setObjektWorldMatrices(ID3DXEffect& effect, const ObjektWorldHandles& handles,
                            const ObjektWorldMatrices& matrices);
void setObjektWorldMatrices(ID3DXEffect& effect, const D3DXMATRIX& world, const Camera& camera);
void setObjektFading(ID3DXEffect& effect, const SceneObjekt& object);
// True when a cube map was bound.
bool bindObjektCubeMap(ID3DXEffect& effect, const SceneObjekt& object);

}  // namespace Zelvo
