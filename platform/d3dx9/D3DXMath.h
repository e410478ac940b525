#pragma once
// All of the Direct3DX maths in one include.

#include <platform/d3dx9/D3DXColor.h>
#include <platform/d3dx9/D3DXGeometry.h>
#include <platform/d3dx9/D3DXMatrix.h>
#include <platform/d3dx9/D3DXPlane.h>
#include <platform/d3dx9/D3DXQuaternion.h>
#include <platform/d3dx9/D3DXVector.h>
