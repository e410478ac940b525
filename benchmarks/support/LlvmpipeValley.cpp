/*
 * Draws a height map terrain with OpenGL ES from a copy of its vertices and triangles taken at
 * construction. The constructor also builds the program and buffers and sets the uniforms, so a
 * later change to the camera or the terrain does not reach the picture. draw() uploads the same
 * data again before its one indexed draw call.
 */
#include "benchmarks/support/LlvmpipeValley.h"

#include <benchmarks/support/LlvmpipeTerrain.h>
#include <graphics/Effect.h>

namespace benchmark_support {

const char* const kWorldVertexShader = R"(#version 300 es
in vec3 position;
in vec3 normal;
in vec2 texcoord;
uniform mat4 viewProjection;
out vec3 worldNormal;
out vec3 worldPosition;
out vec2 uv;
void main() {
  gl_Position = viewProjection * vec4(position, 1.0);
  worldNormal = normal;
  worldPosition = position;
  uv = texcoord;
}
)";

LlvmpipeValley::LlvmpipeValley(LlvmpipeContext& context, Zelvo::HeightMapObjekt& terrain,
                               const Zelvo::Camera& camera)
    : context_(context), vertices_(terrain.getVertices()) {
  const unsigned n = terrain.getGridSize();
  // Sized for the fullest grid, two triangles or six indices per cell: n = 3 gives 2 * 2 * 6 = 24.
  // The count emitTriangles returns then cuts the vector to what was written.
  indices_.resize(static_cast<std::size_t>(n - 1) * (n - 1) * 6);
  indices_.resize(terrain.emitTriangles(indices_.data()));
  program_ = context_.useProgram(kWorldVertexShader, kTerrainFragmentShader,
                                 {"position", "normal", "texcoord"});
  glGenVertexArrays(1, &vertexArray_);
  // Bound before the uploads because a vertex array records its element buffer; draw() relies on
  // that and binds no index buffer itself.
  glBindVertexArray(vertexArray_);
  vertexBuffer_ = context_.upload(GL_ARRAY_BUFFER, vertices_.data(), vertexBytes());
  context_.upload(GL_ELEMENT_ARRAY_BUFFER, indices_.data(), indexBytes());
  constexpr auto kStride = static_cast<GLsizei>(sizeof(Zelvo::TerrainVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(12));
  glEnableVertexAttribArray(2);
  // Byte offsets into TerrainVertex: the normal follows three position floats (3 * 4 = 12) and
  // ends at 24; the four bytes before 28 are not handed to the shader.
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(28));
  const D3DXMATRIX& viewProjection = camera.getViewProjectionMatrix();
  // Not transposed: Direct3D's rows for row vectors lie in memory just as GLSL's columns for
  // column vectors do.
  glUniformMatrix4fv(context_.uniform("viewProjection"), 1, GL_FALSE, &viewProjection._11);
  takeTerrainLook(context_, *terrain.getEffect()->getD3DXEffect());
}

void LlvmpipeValley::draw() {
  context_.use(program_);
  glBindVertexArray(vertexArray_);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);  // Direct3D's front faces, seen through its matrices
  // The vertex array does not restore this binding, and glBufferSubData writes to whichever buffer
  // is bound.
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes()), vertices_.data());
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes()),
                  indices_.data());
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT, nullptr);
}

}  // namespace benchmark_support
