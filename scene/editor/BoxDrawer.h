#pragma once
// Draws axis-aligned boxes as solid or wireframe cubes in one colour, for
// the editor's picked object and any object that shows its box. One vertex
// buffer of eight corners and two index buffers (the twelve triangles and
// the twelve edges) live in the device's default pool: onLostDevice lets
// them go, onResetDevice makes them again. Without them draw does nothing.
//
//   BoxDrawer boxes;
//   boxes.onResetDevice(device);
//   boxes.draw(device, object.getBoundingBox(), 0xFFFF0000, false);

#include <array>
#include <cstdint>

#include <core/AABB.h>
#include <core/Retained.h>
#include <platform/d3d9/D3D9.h>

namespace Zelvo {

class BoxDrawer {
 public:
  struct BoxVertex {
    float x, y, z;
    D3DCOLOR colour;
  };
  static constexpr DWORD kBoxFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE;
  // Corner i has max.x for i in {1, 2, 5, 6}, max.y for {2, 3, 6, 7} and
  // max.z for {4, 5, 6, 7}.
  static const std::array<std::uint32_t, 36> kTriangleIndices;
  // Filled for wireframe drawing by edges; the wireframe box draws the
  // triangles' outlines.
  static const std::array<std::uint32_t, 24> kLineIndices;

  // Makes the three buffers unless they exist; a failed creation or lock
  // leaves none.
  void onResetDevice(IDirect3DDevice9* device);
  void onLostDevice();
  bool isReady() const { return ready_; }

  // Leaves culling counter-clockwise and lighting on; the wireframe box
  // keeps the fill mode it found.
  void draw(IDirect3DDevice9* device, const AABB& box, D3DCOLOR colour, bool solid);
  const std::array<BoxVertex, 8>& getVertices() const { return vertices_; }

 private:
  bool createBuffers(IDirect3DDevice9* device);

  bool ready_ = false;
  std::array<BoxVertex, 8> vertices_{};
  Retained<IDirect3DIndexBuffer9> triangleIndices_;
  Retained<IDirect3DIndexBuffer9> lineIndices_;
  Retained<IDirect3DVertexBuffer9> vertexBuffer_;
};

}  // namespace Zelvo
