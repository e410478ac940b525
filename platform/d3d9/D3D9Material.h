#pragma once
// A surface's response to light, as meshes carry one per subset: colours as
// floats, Power the specular exponent.

#include <platform/d3d9/D3DBaseTypes.h>

struct D3DMATERIAL9 {
  D3DCOLORVALUE Diffuse;
  D3DCOLORVALUE Ambient;
  D3DCOLORVALUE Specular;
  D3DCOLORVALUE Emissive;
  float Power;
};
