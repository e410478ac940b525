#pragma once
// A named tint of a level object.

#include <string>

#include <platform/d3dx9/D3DXColor.h>

namespace TimeManagement {

struct TimeColorEntry {
  D3DXCOLOR colour{1.0f, 1.0f, 1.0f, 1.0f};
  std::wstring name;
};

}  // namespace TimeManagement
