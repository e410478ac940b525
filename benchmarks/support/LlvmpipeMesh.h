#pragma once
// A mesh of ours drawn by llvmpipe with the lighting of the scene routines
// (one sun, ambient, Blinn-Phong highlight, per pixel): its own vertices
// and indices, one draw per subset with its material's colour, once or
// instanced with a world matrix per instance. Matrices are Direct3D's
// rows, which OpenGL reads as columns, so M * v in the shaders is v * M
// there; front faces are Direct3D's (clockwise) and back faces are culled.

#include <cstddef>
#include <vector>

#include <benchmarks/support/LlvmpipeContext.h>
#include <graphics/Mesh.h>

namespace benchmark_support {

// The camera and the sun, as the scene drawer and the scene objects give
// them to our routines.
struct LitScene {
  D3DXMATRIX viewProjection;
  D3DXVECTOR3 toLight;  // normalised
  D3DXCOLOR diffuse;
  D3DXCOLOR ambient;
  D3DXVECTOR3 eye;
  float specularPower;
  float specularAmount;
};

class LlvmpipeMesh {
 public:
  // A subset: its material's colour and its triangles.
  struct Subset {
    D3DCOLORVALUE material;
    std::size_t firstTriangle;
    std::size_t triangles;
  };
  // Vertices of `stride` bytes, each a position and a normal first, and
  // indices of 16 or 32 bits.
  struct Data {
    const void* vertices;
    std::size_t vertexBytes;
    GLsizei stride;
    const void* indices;
    std::size_t indexBytes;
    bool wideIndices;
    std::vector<Subset> subsets;
  };

  LlvmpipeMesh(LlvmpipeContext& context, const Zelvo::Mesh& mesh);
  LlvmpipeMesh(LlvmpipeContext& context, const Data& data);

  // New vertices in place of the old (the same layout), as a mesh skinned
  // on the processor hands them over every frame: fresh storage, so that
  // draws still queued keep theirs.
  void streamVertices(const void* vertices, std::size_t bytes);

  // The world matrices of the instances the next draws give.
  void setInstances(const std::vector<D3DXMATRIX>& worlds);
  // Every subset, under the identity or once per instance set.
  void draw(const LitScene& scene);

 private:
  struct Range {
    float material[4];
    GLsizei count;
    std::size_t offset;
  };

  void upload(const Data& data);
  void setScene(const LitScene& scene);

  LlvmpipeContext& context_;
  GLuint program_ = 0;
  GLuint vertexArray_ = 0;
  GLuint vertexBuffer_ = 0;
  GLenum indexType_ = GL_UNSIGNED_SHORT;
  std::vector<Range> ranges_;
  GLuint instanceBuffer_ = 0;
  GLsizei instances_ = 0;
};

}  // namespace benchmark_support
