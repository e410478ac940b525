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
  LlvmpipeMesh(LlvmpipeContext& context, const Zelvo::Mesh& mesh);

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

  void upload(const Zelvo::Mesh& mesh);
  void setScene(const LitScene& scene);

  LlvmpipeContext& context_;
  GLenum indexType_ = GL_UNSIGNED_SHORT;
  std::vector<Range> ranges_;
  GLuint instanceBuffer_ = 0;
  GLsizei instances_ = 0;
};

}  // namespace benchmark_support
