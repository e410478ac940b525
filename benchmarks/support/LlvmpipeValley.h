#pragma once
// A grid terrain of ours drawn by llvmpipe: the triangles and vertices the
// terrain submitted for our last frame's camera, streamed into its buffers
// every frame (as ours are), with our frame's layer textures, blend map,
// tiling, band and sun (LlvmpipeTerrain) and our camera.

#include <cstdint>
#include <vector>

#include <benchmarks/support/LlvmpipeContext.h>
#include <render3d/view/Camera.h>
#include <terrain/heightmap/HeightMapObjekt.h>

namespace benchmark_support {

// The vertex stage of the valley's and the streets' peers: positions,
// normals and texture coordinates in world space, handed on as they are.
extern const char* const kWorldVertexShader;

class LlvmpipeValley {
 public:
  LlvmpipeValley(LlvmpipeContext& context, Zelvo::HeightMapObjekt& terrain,
                 const Zelvo::Camera& camera);

  // The terrain, over what the frame drew before.
  void draw();
  std::size_t triangles() const { return indices_.size() / 3; }

 private:
  std::size_t vertexBytes() const { return vertices_.size() * sizeof(Zelvo::TerrainVertex); }
  std::size_t indexBytes() const { return indices_.size() * sizeof(std::uint32_t); }

  LlvmpipeContext& context_;
  std::vector<Zelvo::TerrainVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  GLuint program_ = 0;
  GLuint vertexArray_ = 0;
  GLuint vertexBuffer_ = 0;
};

}  // namespace benchmark_support
