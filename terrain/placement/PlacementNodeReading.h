#pragma once
// Reading placement nodes: rotations given as a child node whose attributes
// (each optional) set the angles they name, and the count of copies.

#include <string>

#include <platform/d3dx9/D3DXVector.h>

namespace Zelvo {

class XMLNode;

// "YAW", "PITCH", "ROLL" (degrees) of the child `name` into `out`.
bool readChildYawPitchRoll(const XMLNode& node, const std::wstring& name, D3DXVECTOR3& out);
// A count ("ANZAHL"): a negative one is logged and counts as 0, one above
// 100,000 is logged and cut to that.
unsigned int readCount(const XMLNode& node, const std::wstring& where);

}  // namespace Zelvo
