#pragma once
// The water and sky frame (WaterSkyScene.h) drawn by llvmpipe: the test
// world lit as "Mesh" lights it (LlvmpipeMesh), the sky's three elements
// on the dome as "Sky" draws them (the background cube map, the sun's glow
// and the turned cloud cube map, the last two blended over it), and the
// lake as "Water" draws it (two scrolling layers of the normal map bend
// the normal and shift the reflection, refraction and depth images, read
// where the projector puts them; refraction tinted and fogged by depth,
// mixed with the reflection by the Fresnel term, plus the sun's
// highlight). The same meshes, images and values; the images and cube
// maps are sampled as our device's default sampler states sample them
// (point). The scene sets no normal map: both read an empty unit.

#include <cmath>

#include <benchmarks/WaterSkyScene.h>
#include <benchmarks/support/DeviceCopies.h>
#include <benchmarks/support/LlvmpipeContext.h>
#include <benchmarks/support/LlvmpipeMesh.h>

namespace water_sky {

const char* const kSkyVertexShader = R"(#version 300 es
in vec3 position;
uniform mat4 world;
uniform mat4 viewProjection;
uniform vec3 eye;
out vec3 direction;
void main() {
  vec4 p = world * vec4(position, 1.0);
  gl_Position = viewProjection * p;
  gl_Position.z = gl_Position.w * 0.99999;
  direction = p.xyz - eye;
}
)";

const char* const kSkyFragmentShader = R"(#version 300 es
precision highp float;
in vec3 direction;
uniform samplerCube background;
uniform samplerCube clouds;
uniform vec3 toLight;
uniform vec4 lightDiffuse;
uniform float sunStrength;
uniform vec2 cloudTurn;
uniform vec2 densityOffset;
uniform vec4 cloudColour;
uniform int element;
out vec4 colour;
void main() {
  vec3 d = normalize(direction);
  vec4 back = texture(background, d);
  vec3 turned = vec3(cloudTurn.x * d.x + cloudTurn.y * d.z, d.y,
                     -cloudTurn.y * d.x + cloudTurn.x * d.z);
  vec4 cloud = texture(clouds, turned);
  float glow = sunStrength * pow(max(dot(d, toLight), 0.0), 64.0);
  float cover = clamp((cloud.r - densityOffset.y) * densityOffset.x, 0.0, 1.0) * cloudColour.a;
  if (element == 0) {
    colour = vec4(lightDiffuse.rgb * glow, clamp(glow, 0.0, 1.0));
  } else if (element == 1) {
    colour = vec4(cloudColour.rgb, cover);
  } else {
    colour = vec4(back.rgb, 1.0);
  }
}
)";

const char* const kLakeVertexShader = R"(#version 300 es
in vec3 position;
in vec3 normal;
in vec2 texcoord;
uniform mat4 world;
uniform mat4 viewProjection;
uniform mat4 projector;
uniform float time;
uniform vec2 tiling0;
uniform vec2 tiling1;
uniform vec2 speed;
out vec3 worldNormal;
out vec3 worldPosition;
out vec3 projected;
out vec2 layer0;
out vec2 layer1;
void main() {
  vec4 p = world * vec4(position, 1.0);
  gl_Position = viewProjection * p;
  worldPosition = p.xyz;
  worldNormal = mat3(world) * normal;
  vec4 q = projector * vec4(position, 1.0);
  projected = q.xyw;
  layer0 = texcoord * tiling0 + time * speed;
  layer1 = texcoord * tiling1 - time * speed;
}
)";

const char* const kLakeFragmentShader = R"(#version 300 es
precision highp float;
in vec3 worldNormal;
in vec3 worldPosition;
in vec3 projected;
in vec2 layer0;
in vec2 layer1;
uniform sampler2D normalMap;
uniform sampler2D reflectionImage;
uniform sampler2D refractionImage;
uniform sampler2D depthImage;
uniform float bend;
uniform vec4 waterColour;
uniform vec4 fogColour;
uniform float fresnelPower;
uniform vec3 toLight;
uniform vec4 lightDiffuse;
uniform vec3 camera;
uniform float specularPower;
uniform float specularAmount;
out vec4 colour;
void main() {
  vec4 l0 = texture(normalMap, layer0);
  vec4 l1 = texture(normalMap, layer1);
  float bx = (l0.x + l1.x - 1.0) * bend;
  float bz = (l0.y + l1.y - 1.0) * bend;
  vec3 n = normalize(normalize(worldNormal) + vec3(bx, 0.0, bz));
  vec2 at = vec2(projected.x / projected.z + bx * 0.05, 1.0 - projected.y / projected.z + bz * 0.05);
  vec3 reflection = texture(reflectionImage, at).rgb;
  vec3 refraction = texture(refractionImage, at).rgb;
  float deep = clamp(texture(depthImage, at).r, 0.0, 1.0);
  vec3 toEye = normalize(camera - worldPosition);
  float fresnel = pow(1.0 - clamp(dot(n, toEye), 0.0, 1.0), fresnelPower);
  vec3 h = normalize(toEye + toLight);
  vec3 highlight = lightDiffuse.rgb * pow(max(dot(n, h), 0.0), specularPower) * specularAmount;
  vec3 under = mix(refraction * waterColour.rgb, fogColour.rgb, deep);
  colour = vec4(mix(under, reflection, fresnel) + highlight, waterColour.a);
}
)";

class LlvmpipeWaterSky {
 public:
  // The scene's sun and highlight, as its scene drawer sets them.
  LlvmpipeWaterSky(benchmark_support::LlvmpipeContext& context, const WaterSkyScene& scene,
                   const benchmark_support::LitScene& lit)
      : context_(context), world_(context, scene.testWorld()), lit_(lit) {
    const graphics_test::SceneDrawer::Camera view = scene.camera();
    D3DXMatrixMultiply(&viewProjection_, &view.view, &view.projection);
    benchmark_support::copyCubeTexture(context_, scene.cube(0), kBackgroundUnit);
    benchmark_support::copyCubeTexture(context_, scene.cube(1), kCloudUnit);
    for (int i = 0; i < 3; ++i) {
      benchmark_support::copyTexture(context_, scene.image(i), kImageUnit + static_cast<GLuint>(i),
                                     benchmark_support::LlvmpipeContext::Sampling::PointClamped);
    }
    sky_ = copyMesh(scene.dome(), kSkyVertexShader, kSkyFragmentShader);
    setSky(WaterSkyScene::domeWorld());
    lake_ = copyMesh(scene.lake(), kLakeVertexShader, kLakeFragmentShader);
    setLake(WaterSkyScene::lakeWorld(), scene.lakeProjector());
  }

  void draw() {
    world_.draw(lit_);
    drawSky();
    drawLake();
  }

 private:
  static constexpr GLuint kBackgroundUnit = 8;
  static constexpr GLuint kCloudUnit = 9;
  static constexpr GLuint kNormalUnit = 10;  // left empty, as the scene leaves it
  static constexpr GLuint kImageUnit = 11;   // reflection, refraction, depth

  struct Drawn {
    GLuint program;
    GLuint vertexArray;
    GLsizei indices;
    GLenum indexType;
  };

  // A mesh's buffers whole (position, normal, texture coordinates) for a
  // program of its own.
  Drawn copyMesh(const Zelvo::Mesh& mesh, const char* vertexShader, const char* fragmentShader) {
    Drawn drawn{
        context_.useProgram(vertexShader, fragmentShader, {"position", "normal", "texcoord"}), 0, 0,
        GL_UNSIGNED_SHORT};
    glGenVertexArrays(1, &drawn.vertexArray);
    glBindVertexArray(drawn.vertexArray);
    benchmark_support::copyBuffer(context_, mesh.m_vertexBuffer.get());
    benchmark_support::copyBuffer(context_, mesh.m_indexBuffer.get());
    const auto stride = static_cast<GLsizei>(mesh.m_vertexStride);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(24));
    D3DINDEXBUFFER_DESC desc{};
    mesh.m_indexBuffer->GetDesc(&desc);
    const bool wide = desc.Format == D3DFMT_INDEX32;
    drawn.indexType = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    drawn.indices = static_cast<GLsizei>(desc.Size / (wide ? 4u : 2u));
    return drawn;
  }

  void setCommon(const D3DXMATRIX& world) const {
    glUniformMatrix4fv(context_.uniform("world"), 1, GL_FALSE, &world._11);
    glUniformMatrix4fv(context_.uniform("viewProjection"), 1, GL_FALSE, &viewProjection_._11);
    glUniform3fv(context_.uniform("toLight"), 1, &lit_.toLight.x);
    glUniform4fv(context_.uniform("lightDiffuse"), 1, &lit_.diffuse.r);
  }

  void setSky(const D3DXMATRIX& world) const {
    const SkyLook look;
    setCommon(world);
    glUniform3fv(context_.uniform("eye"), 1, &lit_.eye.x);
    glUniform1i(context_.uniform("background"), static_cast<GLint>(kBackgroundUnit));
    glUniform1i(context_.uniform("clouds"), static_cast<GLint>(kCloudUnit));
    glUniform1f(context_.uniform("sunStrength"), look.sunStrength);
    glUniform2f(context_.uniform("cloudTurn"), std::cos(look.cloudRotation),
                std::sin(look.cloudRotation));
    glUniform2f(context_.uniform("densityOffset"), look.cloudDensity, look.cloudOffset);
    glUniform4fv(context_.uniform("cloudColour"), 1, look.cloudColour.data());
  }

  // The first layer's tiling is what the register after the speed holds
  // when the lake draws: the clouds' colour the sky left there.
  void setLake(const D3DXMATRIX& world, const D3DXMATRIX& projector) const {
    const WaterLook look;
    setCommon(world);
    glUniformMatrix4fv(context_.uniform("projector"), 1, GL_FALSE, &projector._11);
    glUniform1f(context_.uniform("time"), look.time);
    glUniform2f(context_.uniform("tiling0"), SkyLook{}.cloudColour[0], SkyLook{}.cloudColour[1]);
    glUniform2fv(context_.uniform("tiling1"), 1, look.tiling);
    glUniform2fv(context_.uniform("speed"), 1, look.speed);
    glUniform1i(context_.uniform("normalMap"), static_cast<GLint>(kNormalUnit));
    glUniform1i(context_.uniform("reflectionImage"), static_cast<GLint>(kImageUnit));
    glUniform1i(context_.uniform("refractionImage"), static_cast<GLint>(kImageUnit + 1));
    glUniform1i(context_.uniform("depthImage"), static_cast<GLint>(kImageUnit + 2));
    glUniform1f(context_.uniform("bend"), look.bend);
    glUniform4fv(context_.uniform("waterColour"), 1, look.colour.data());
    glUniform4fv(context_.uniform("fogColour"), 1, look.fog.data());
    glUniform1f(context_.uniform("fresnelPower"), look.fresnel);
    glUniform3fv(context_.uniform("camera"), 1, &lit_.eye.x);
    glUniform1f(context_.uniform("specularPower"), lit_.specularPower);
    glUniform1f(context_.uniform("specularAmount"), lit_.specularAmount);
  }

  // Background opaque, then the glow and the clouds blended over it; the
  // dome is seen from inside, so nothing is culled.
  void drawSky() const {
    context_.use(sky_.program);
    glBindVertexArray(sky_.vertexArray);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const GLint element = context_.uniform("element");
    for (const int drawn : {2, 0, 1}) {
      glUniform1i(element, drawn);
      if (drawn == 2) {
        glDisable(GL_BLEND);
      } else {
        glEnable(GL_BLEND);
      }
      glDrawElements(GL_TRIANGLES, sky_.indices, sky_.indexType, nullptr);
    }
    glDisable(GL_BLEND);
    glDepthFunc(GL_LESS);
  }

  void drawLake() const {
    context_.use(lake_.program);
    glBindVertexArray(lake_.vertexArray);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glDrawElements(GL_TRIANGLES, lake_.indices, lake_.indexType, nullptr);
  }

  benchmark_support::LlvmpipeContext& context_;
  benchmark_support::LlvmpipeMesh world_;
  benchmark_support::LitScene lit_;
  D3DXMATRIX viewProjection_;
  Drawn sky_{};
  Drawn lake_{};
};

}  // namespace water_sky
