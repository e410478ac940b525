// The test world at 1024 x 768 through the device's "Mesh" routine, beside
// Mesa's software OpenGL rasterizer (llvmpipe, through a surfaceless EGL
// context, so no display is needed) drawing the same meshes with the same
// lighting (one sun, ambient, Blinn-Phong highlight, per pixel) into a
// framebuffer of the same size with a depth buffer, in the same run.
//
// Every iteration draws kWorldFrames frames with each renderer; the timed
// figure is ours. Counters:
//   ms/frame        ours
//   llvmpipe_ms     llvmpipe's, for the same frames
//   cpu_ms          the processor time all our threads spent per frame
//   llvmpipe_cpu_ms the same for llvmpipe's threads
//   ratio           llvmpipe's time divided by ours (above 1: we are ahead)
//   threads         the threads both were given
// "OneCore" gives both one thread (omp_set_num_threads, which our worker
// pool follows, and LP_NUM_THREADS=0: llvmpipe rasterizes on the calling
// thread); "AllCores" gives both every processor the process may use
// (OMP_NUM_THREADS, or all of them: run under taskset to choose). llvmpipe reads its thread
// count when its display starts, so each benchmark starts its own.
// Without a working EGL the llvmpipe counters are missing and the run says
// why. Run with --benchmark_repetitions=5 and read the medians: the
// machine is shared.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <omp.h>
#include <string>
#include <vector>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <shading/RegisterSceneRoutines.h>

#include <graphics/Mesh.h>
#include <graphics/MeshManager.h>
#include <platform/HeadlessDevice.h>
#include <platform/d3d9/D3D9.h>
#include <tests/graphics/TestWorldScene.h>

namespace {

constexpr int kWorldWidth = 1024;
constexpr int kWorldHeight = 768;
constexpr int kWorldFrames = 10;
const D3DXVECTOR3 kWorldEye(-21.0f, 15.0f, -25.0f);
const D3DXVECTOR3 kWorldAt(1.0f, 0.0f, 0.0f);
constexpr float kWorldFov = 1.0471976f;  // 60 degrees, as the scene drawer's camera
const D3DXVECTOR3 kWorldSun(0.8f, 1.0f, -0.35f);
const D3DXCOLOR kWorldDiffuse(1.0f, 0.96f, 0.88f, 1.0f);
const D3DXCOLOR kWorldAmbient(0.35f, 0.38f, 0.45f, 1.0f);
constexpr float kWorldSpecularPower = 24.0f;
constexpr float kWorldSpecularAmount = 0.25f;
constexpr int kWorldLightValues = 18;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

// Processor time of every thread of the process, in seconds: threads
// that spin while they wait count, threads that sleep do not.
double processSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Our device, its 1024 x 768 target with a depth buffer, and the world.
class OurWorld {
 public:
  static OurWorld& get() {
    static OurWorld world;
    return world;
  }

  const Zelvo::Mesh* mesh() const { return mesh_; }

  void frame() {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF8CB4DC,
                   1.0f, 0);
    scene_->draw(*mesh_, identity);
  }

  // A pixel read back, so that the frame is finished.
  void finish() {
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(device_->GetRenderTargetData(target_, copy_)) &&
        SUCCEEDED(copy_->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
      benchmark::DoNotOptimize(*static_cast<volatile std::uint32_t*>(locked.pBits));
      copy_->UnlockRect();
    }
  }

 private:
  OurWorld() {
    Zelvo::shading::registerSceneRoutines();
    device_ = platform::createHeadlessDevice(64, 64);
    device_->CreateRenderTarget(kWorldWidth, kWorldHeight, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0,
                                FALSE, &target_, nullptr);
    device_->CreateDepthStencilSurface(kWorldWidth, kWorldHeight, D3DFMT_D24S8, D3DMULTISAMPLE_NONE,
                                       0, FALSE, &depth_, nullptr);
    device_->CreateOffscreenPlainSurface(kWorldWidth, kWorldHeight, D3DFMT_A8R8G8B8,
                                         D3DPOOL_SYSTEMMEM, &copy_, nullptr);
    device_->SetRenderTarget(0, target_);
    device_->SetDepthStencilSurface(depth_);
    // A device made without an automatic depth buffer starts with the
    // depth test off; both renderers test depth.
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    mesh_ = graphics_test::loadTestWorld(meshes_, device_);
    scene_ = std::make_unique<graphics_test::SceneDrawer>(device_);
    scene_->look(kWorldEye, kWorldAt, static_cast<float>(kWorldWidth) / kWorldHeight);
    scene_->sun(kWorldSun, kWorldDiffuse, kWorldAmbient);
    using namespace Zelvo::shading::scene_registers;
    scene_->set(kSpecExpon, {kWorldSpecularPower, 0, 0, 0});
    scene_->set(kKs, {kWorldSpecularAmount, 0, 0, 0});
    scene_->use("Mesh");
    device_->BeginScene();
  }

  IDirect3DDevice9* device_ = nullptr;
  IDirect3DSurface9* target_ = nullptr;
  IDirect3DSurface9* depth_ = nullptr;
  IDirect3DSurface9* copy_ = nullptr;
  Zelvo::MeshManager meshes_;
  Zelvo::Mesh* mesh_ = nullptr;
  std::unique_ptr<graphics_test::SceneDrawer> scene_;
};

// The lighting of the scene routines (shading/SceneLight.cpp) in
// GLSL; matrices are Direct3D's rows, which OpenGL reads as columns, so
// M * v here is v * M there.
const char* const kWorldVertexShader = R"(#version 300 es
in vec3 position;
in vec3 normal;
uniform mat4 worldViewProjection;
out vec3 worldNormal;
out vec3 worldPosition;
void main() {
  gl_Position = worldViewProjection * vec4(position, 1.0);
  worldNormal = normal;
  worldPosition = position;
}
)";

const char* const kWorldFragmentShader = R"(#version 300 es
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

// The same world through llvmpipe: its own display (so that it reads the
// thread count anew), a framebuffer of our size, the mesh's own vertices
// and indices.
class LlvmpipeWorld {
 public:
  LlvmpipeWorld(const Zelvo::Mesh& mesh, int threads) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    setenv("LP_NUM_THREADS", std::to_string(threads <= 1 ? 0 : threads).c_str(), 1);
    if (!startContext() || !buildProgram() || !upload(mesh)) {
      return;
    }
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(2, renderbuffers_);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWorldWidth, kWorldHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              renderbuffers_[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWorldWidth, kWorldHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              renderbuffers_[1]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      fault_ = "the framebuffer is not complete";
      return;
    }
    glViewport(0, 0, kWorldWidth, kWorldHeight);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);  // Direct3D's front faces, seen through its matrices
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    renderer_ = renderer ? renderer : "";
    ready_ = true;
  }
  LlvmpipeWorld(const LlvmpipeWorld&) = delete;
  LlvmpipeWorld& operator=(const LlvmpipeWorld&) = delete;
  ~LlvmpipeWorld() {
    if (display_ != EGL_NO_DISPLAY) {
      eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      if (context_ != EGL_NO_CONTEXT) {
        eglDestroyContext(display_, context_);
      }
      eglTerminate(display_);
    }
  }

  bool ready() const { return ready_; }
  const std::string& fault() const { return fault_; }
  const std::string& renderer() const { return renderer_; }

  // The scene's camera, light and material colours as uniforms.
  void frame(const std::vector<float>& worldViewProjection, const float* light) {
    glClearColor(0.55f, 0.71f, 0.86f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glUniformMatrix4fv(uniform("worldViewProjection"), 1, GL_FALSE, worldViewProjection.data());
    glUniform3fv(uniform("toLight"), 1, light);
    glUniform4fv(uniform("lightDiffuse"), 1, light + 4);
    glUniform4fv(uniform("lightAmbient"), 1, light + 8);
    glUniform3fv(uniform("camera"), 1, light + 12);
    glUniform1f(uniform("specularPower"), light[16]);
    glUniform1f(uniform("specularAmount"), light[17]);
    for (const Range& range : ranges_) {
      glUniform4fv(uniform("material"), 1, range.material);
      glDrawElements(GL_TRIANGLES, range.count, indexType_,
                     reinterpret_cast<const void*>(range.offset));
    }
  }

  void finish() {
    std::uint32_t pixel = 0;
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    benchmark::DoNotOptimize(pixel);
  }

 private:
  struct Range {
    float material[4];
    GLsizei count;
    std::size_t offset;
  };

  bool startContext() {
    const auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getDisplay) {
      fault_ = "no eglGetPlatformDisplayEXT";
      return false;
    }
    display_ = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) {
      fault_ = "no surfaceless EGL display";
      return false;
    }
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES3_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    if (!eglBindAPI(EGL_OPENGL_ES_API) ||
        !eglChooseConfig(display_, configAttributes, &config, 1, &found) || found == 0) {
      fault_ = "no OpenGL ES 3 configuration";
      return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttributes);
    if (context_ == EGL_NO_CONTEXT ||
        !eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) {
      fault_ = "no surfaceless OpenGL ES 3 context";
      return false;
    }
    return true;
  }

  GLuint compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
      char log[512] = {};
      glGetShaderInfoLog(shader, sizeof log, nullptr, log);
      fault_ = std::string("a shader does not compile: ") + log;
    }
    return shader;
  }

  bool buildProgram() {
    program_ = glCreateProgram();
    glAttachShader(program_, compile(GL_VERTEX_SHADER, kWorldVertexShader));
    glAttachShader(program_, compile(GL_FRAGMENT_SHADER, kWorldFragmentShader));
    glBindAttribLocation(program_, 0, "position");
    glBindAttribLocation(program_, 1, "normal");
    glLinkProgram(program_);
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked || !fault_.empty()) {
      fault_ = fault_.empty() ? "the program does not link" : fault_;
      return false;
    }
    glUseProgram(program_);
    return true;
  }

  // The mesh's vertices (position, normal, texture coordinates) and
  // indices as they are in its buffers.
  bool upload(const Zelvo::Mesh& mesh) {
    D3DVERTEXBUFFER_DESC vertexDesc{};
    D3DINDEXBUFFER_DESC indexDesc{};
    mesh.m_vertexBuffer->GetDesc(&vertexDesc);
    mesh.m_indexBuffer->GetDesc(&indexDesc);
    void* vertices = nullptr;
    void* indices = nullptr;
    if (FAILED(mesh.m_vertexBuffer->Lock(0, 0, &vertices, D3DLOCK_READONLY)) ||
        FAILED(mesh.m_indexBuffer->Lock(0, 0, &indices, D3DLOCK_READONLY))) {
      fault_ = "the mesh's buffers cannot be read";
      return false;
    }
    GLuint buffers[2];
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, vertexDesc.Size, vertices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexDesc.Size, indices, GL_STATIC_DRAW);
    mesh.m_indexBuffer->Unlock();
    mesh.m_vertexBuffer->Unlock();
    const auto stride = static_cast<GLsizei>(mesh.m_vertexStride);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(12));
    const bool wide = indexDesc.Format == D3DFMT_INDEX32;
    indexType_ = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    for (const D3DXATTRIBUTERANGE& range : mesh.m_attributeRanges) {
      const D3DCOLORVALUE& m = mesh.m_materials[range.AttribId].material.Diffuse;
      ranges_.push_back({{m.r, m.g, m.b, m.a},
                         static_cast<GLsizei>(range.FaceCount * 3),
                         range.FaceStart * 3 * (wide ? 4u : 2u)});
    }
    return true;
  }

  GLint uniform(const char* name) const { return glGetUniformLocation(program_, name); }

  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
  GLuint program_ = 0;
  GLuint vertexArray_ = 0;
  GLuint framebuffer_ = 0;
  GLuint renderbuffers_[2] = {};
  GLenum indexType_ = GL_UNSIGNED_SHORT;
  std::vector<Range> ranges_;
  std::string fault_;
  std::string renderer_;
  bool ready_ = false;
};

// The camera and the light of both renderers: for OpenGL, the matrix and
// the uniforms' values in the order LlvmpipeWorld::frame reads them.
void worldUniforms(std::vector<float>& worldViewProjection, float* light) {
  const D3DXVECTOR3 up(0, 1, 0);
  D3DXMATRIX view, projection, m;
  D3DXMatrixLookAtLH(&view, &kWorldEye, &kWorldAt, &up);
  D3DXMatrixPerspectiveFovLH(&projection, kWorldFov, static_cast<float>(kWorldWidth) / kWorldHeight,
                             1.0f, 200.0f);
  D3DXMatrixMultiply(&m, &view, &projection);
  worldViewProjection.assign(&m._11, &m._11 + 16);
  D3DXVECTOR3 toLight;
  D3DXVec3Normalize(&toLight, &kWorldSun);
  const float values[kWorldLightValues] = {
      toLight.x,           toLight.y,           toLight.z,       0,
      kWorldDiffuse.r,     kWorldDiffuse.g,     kWorldDiffuse.b, kWorldDiffuse.a,
      kWorldAmbient.r,     kWorldAmbient.g,     kWorldAmbient.b, kWorldAmbient.a,
      kWorldEye.x,         kWorldEye.y,         kWorldEye.z,     0,
      kWorldSpecularPower, kWorldSpecularAmount};
  std::copy(values, values + kWorldLightValues, light);
}

void drawWorlds(benchmark::State& state, int threads) {
  OurWorld& ours = OurWorld::get();
  omp_set_num_threads(threads);
  LlvmpipeWorld theirs(*ours.mesh(), threads);
  if (!theirs.ready()) {
    state.SkipWithError(("llvmpipe: " + theirs.fault()).c_str());
    return;
  }
  std::vector<float> worldViewProjection;
  float light[kWorldLightValues];
  worldUniforms(worldViewProjection, light);
  double ourTime = 0.0;
  double theirTime = 0.0;
  double ourCpu = 0.0;
  double theirCpu = 0.0;
  int frames = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    double cpu = processSeconds();
    for (int f = 0; f < kWorldFrames; ++f) {
      ours.frame();
    }
    ours.finish();
    const double t = secondsSince(start);
    ourTime += t;
    ourCpu += processSeconds() - cpu;
    state.SetIterationTime(t);
    start = Clock::now();
    cpu = processSeconds();
    for (int f = 0; f < kWorldFrames; ++f) {
      theirs.frame(worldViewProjection, light);
    }
    theirs.finish();
    theirTime += secondsSince(start);
    theirCpu += processSeconds() - cpu;
    frames += kWorldFrames;
  }
  state.counters["ms/frame"] = 1e3 * ourTime / frames;
  state.counters["llvmpipe_ms"] = 1e3 * theirTime / frames;
  state.counters["cpu_ms"] = 1e3 * ourCpu / frames;
  state.counters["llvmpipe_cpu_ms"] = 1e3 * theirCpu / frames;
  state.counters["ratio"] = theirTime / ourTime;
  state.counters["threads"] = threads;
  state.SetLabel(theirs.renderer());
}

void WorldOneCore(benchmark::State& state) {
  drawWorlds(state, 1);
}

void WorldAllCores(benchmark::State& state) {
  const char* wanted = std::getenv("OMP_NUM_THREADS");
  drawWorlds(state, wanted ? std::max(1, std::atoi(wanted)) : omp_get_num_procs());
}

}  // namespace

BENCHMARK(WorldOneCore)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(WorldAllCores)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
