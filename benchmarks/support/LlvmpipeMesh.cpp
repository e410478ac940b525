/*
 * Draws lit, indexed meshes through an LlvmpipeContext, once or instanced. A Zelvo::Mesh is locked
 * and described as Data first, while ready Data goes straight to upload, which builds the program,
 * records the vertex layout in a vertex array and turns each subset into a range of indices. draw
 * binds both, sets the scene's uniforms and issues one call per range. streamVertices and
 * setInstances may replace their data between draws, and the presence of an instance buffer is
 * what switches draw to instancing.
 */
#include "benchmarks/support/LlvmpipeMesh.h"

namespace benchmark_support {

namespace {

// The attribute locations; the world matrix takes four, one per row.
constexpr GLuint kPosition = 0;
// These numbers must match the order of the names upload gives to useProgram. The world matrix
// covers 2 to 5, so it stays last.
constexpr GLuint kNormal = 1;
constexpr GLuint kWorld = 2;

// The normal goes through the upper 3x3 of the world matrix, which keeps it perpendicular under
// rotation and uniform scale; its length is corrected in the fragment shader.
const char* const kLitVertexShader = R"(#version 300 es
in vec3 position;
in vec3 normal;
in mat4 world;
uniform mat4 viewProjection;
out vec3 worldNormal;
out vec3 worldPosition;
void main() {
  vec4 p = world * vec4(position, 1.0);
  gl_Position = viewProjection * p;
  worldNormal = mat3(world) * normal;
  worldPosition = p.xyz;
}
)";

// toLight must arrive at unit length, as it is not normalised here. The highlight takes the sun's
// colour, not the material's, and is skipped on faces turned away. With material 0.5, ambient 0.2,
// diffuse 0.8, facing 0.5 and highlight 0.25 a channel is 0.5 * (0.2 + 0.4) + 0.2 = 0.5.
const char* const kLitFragmentShader = R"(#version 300 es
precision highp float;
in vec3 worldNormal;
in vec3 worldPosition;
uniform vec3 toLight;
uniform vec4 lightDiffuse;
uniform vec4 lightAmbient;
uniform vec3 camera;
uniform vec4 material;
uniform float specularPower;
uniform float specularAmount;
out vec4 colour;
void main() {
  vec3 n = normalize(worldNormal);
  float facing = max(dot(n, toLight), 0.0);
  float highlight = 0.0;
  if (specularAmount > 0.0 && facing > 0.0) {
    vec3 h = normalize(normalize(camera - worldPosition) + toLight);
    highlight = pow(max(dot(n, h), 0.0), specularPower) * specularAmount;
  }
  vec3 lit = material.rgb * (lightAmbient.rgb + lightDiffuse.rgb * facing);
  colour = vec4(lit + lightDiffuse.rgb * highlight, material.a);
}
)";

// The mesh's vertices (position, normal, texture coordinates) and indices
// as they are in its buffers, a subset per attribute range.
LlvmpipeMesh::Data meshData(const Zelvo::Mesh& mesh, const void* vertices, const void* indices) {
  D3DVERTEXBUFFER_DESC vertexDesc{};
  D3DINDEXBUFFER_DESC indexDesc{};
  mesh.m_vertexBuffer->GetDesc(&vertexDesc);
  mesh.m_indexBuffer->GetDesc(&indexDesc);
  // Data keeps the bare pointers, so it is good just while both buffers stay locked.
  LlvmpipeMesh::Data data{vertices, vertexDesc.Size, static_cast<GLsizei>(mesh.m_vertexStride),
                          indices,  indexDesc.Size,  indexDesc.Format == D3DFMT_INDEX32,
                          {}};
  for (const D3DXATTRIBUTERANGE& range : mesh.m_attributeRanges) {
    // AttribId indexes the materials and must lie within them. Start and count are in triangles
    // here; upload turns them into indices and bytes.
    data.subsets.push_back(
        {mesh.m_materials[range.AttribId].material.Diffuse, range.FaceStart, range.FaceCount});
  }
  return data;
}

}  // namespace

LlvmpipeMesh::LlvmpipeMesh(LlvmpipeContext& context, const Zelvo::Mesh& mesh) : context_(context) {
  void* vertices = nullptr;
  void* indices = nullptr;
  if (FAILED(mesh.m_vertexBuffer->Lock(0, 0, &vertices, D3DLOCK_READONLY))) {
    context_.fail("a mesh's vertices cannot be read");
    return;
  }
  // upload has to run inside both locks, as it reads straight from the mesh's memory. The vertex
  // buffer is unlocked below whether or not this lock succeeds.
  if (SUCCEEDED(mesh.m_indexBuffer->Lock(0, 0, &indices, D3DLOCK_READONLY))) {
    upload(meshData(mesh, vertices, indices));
    mesh.m_indexBuffer->Unlock();
  } else {
    context_.fail("a mesh's indices cannot be read");
  }
  mesh.m_vertexBuffer->Unlock();
}

LlvmpipeMesh::LlvmpipeMesh(LlvmpipeContext& context, const Data& data) : context_(context) {
  upload(data);
}

void LlvmpipeMesh::upload(const Data& data) {
  program_ =
      context_.useProgram(kLitVertexShader, kLitFragmentShader, {"position", "normal", "world"});
  // Bound before the uploads, because the vertex array records the element buffer and, at each
  // glVertexAttribPointer, the array buffer bound at that moment. draw then needs to bind nothing
  // but the vertex array.
  glGenVertexArrays(1, &vertexArray_);
  glBindVertexArray(vertexArray_);
  vertexBuffer_ = context_.upload(GL_ARRAY_BUFFER, data.vertices, data.vertexBytes);
  context_.upload(GL_ELEMENT_ARRAY_BUFFER, data.indices, data.indexBytes);
  glEnableVertexAttribArray(kPosition);
  glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, data.stride, nullptr);
  glEnableVertexAttribArray(kNormal);
  // The normal starts 12 bytes in, after the three floats of the position.
  glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, data.stride,
                        reinterpret_cast<const void*>(12));
  // Without instances every vertex takes the identity.
  for (GLuint row = 0; row < 4; ++row) {
    // Such constant values belong to the context, not the vertex array, and are read while the
    // arrays at these locations are disabled, that is until setInstances enables them. Row 1 gives
    // (0, 1, 0, 0).
    glVertexAttrib4f(kWorld + row, row == 0, row == 1, row == 2, row == 3);
  }
  indexType_ = data.wideIndices ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
  const std::size_t indexSize = data.wideIndices ? 4u : 2u;
  for (const Subset& subset : data.subsets) {
    const D3DCOLORVALUE& m = subset.material;
    // A subset of 50 triangles from triangle 100 has a count of 150 and starts at byte 600 with
    // 16-bit indices, or 1200 with 32-bit ones.
    ranges_.push_back({{m.r, m.g, m.b, m.a},
                       static_cast<GLsizei>(subset.triangles * 3),
                       subset.firstTriangle * 3 * indexSize});
  }
}

// The buffer keeps its name, so the layout in the vertex array still holds. The new data must
// reach every vertex the indices name.
void LlvmpipeMesh::streamVertices(const void* vertices, std::size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), vertices, GL_STREAM_DRAW);
}

// The first call turns the mesh to instancing for good: an empty vector afterwards draws nothing
// and does not bring the identity back.
void LlvmpipeMesh::setInstances(const std::vector<D3DXMATRIX>& worlds) {
  if (!context_.ready()) {
    return;
  }
  glBindVertexArray(vertexArray_);
  if (instanceBuffer_ == 0) {
    glGenBuffers(1, &instanceBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (GLuint row = 0; row < 4; ++row) {
      glEnableVertexAttribArray(kWorld + row);
      // The four rows lie at bytes 0, 16, 32 and 48 of each matrix, and the divisor of 1 moves on
      // once per instance instead of per vertex. The layout names the buffer, so it outlasts each
      // new glBufferData below.
      glVertexAttribPointer(kWorld + row, 4, GL_FLOAT, GL_FALSE, sizeof(D3DXMATRIX),
                            reinterpret_cast<const void*>(row * 4 * sizeof(float)));
      glVertexAttribDivisor(kWorld + row, 1);
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(worlds.size() * sizeof(D3DXMATRIX)),
               worlds.data(), GL_STREAM_DRAW);
  instances_ = static_cast<GLsizei>(worlds.size());
}

// Writes to the program in use, so draw selects its own first. The matrix goes up as 16 floats in
// memory order, untransposed.
void LlvmpipeMesh::setScene(const LitScene& scene) {
  glUniformMatrix4fv(context_.uniform("viewProjection"), 1, GL_FALSE, &scene.viewProjection._11);
  glUniform3fv(context_.uniform("toLight"), 1, &scene.toLight.x);
  glUniform4fv(context_.uniform("lightDiffuse"), 1, &scene.diffuse.r);
  glUniform4fv(context_.uniform("lightAmbient"), 1, &scene.ambient.r);
  glUniform3fv(context_.uniform("camera"), 1, &scene.eye.x);
  glUniform1f(context_.uniform("specularPower"), scene.specularPower);
  glUniform1f(context_.uniform("specularAmount"), scene.specularAmount);
}

void LlvmpipeMesh::draw(const LitScene& scene) {
  context_.use(program_);
  glBindVertexArray(vertexArray_);
  // Culling and winding are context-wide and are not put back, so whatever draws next inherits
  // them.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  setScene(scene);
  const GLint material = context_.uniform("material");
  for (const Range& range : ranges_) {
    glUniform4fv(material, 1, range.material);
    // With an element buffer in the vertex array, OpenGL takes this pointer as a byte offset into
    // it.
    const auto* offset = reinterpret_cast<const void*>(range.offset);
    if (instanceBuffer_ == 0) {
      glDrawElements(GL_TRIANGLES, range.count, indexType_, offset);
    } else {
      glDrawElementsInstanced(GL_TRIANGLES, range.count, indexType_, offset, instances_);
    }
  }
}

}  // namespace benchmark_support
