#pragma once
// Mesa's software OpenGL rasterizer (llvmpipe) as the benchmarks' peer:
// a surfaceless EGL context (OpenGL ES 3, so no display is needed) with a
// framebuffer of 1024 x 768 and a depth buffer, started for a number of
// rasterizer threads (one: LP_NUM_THREADS=0, llvmpipe rasterizes on the
// calling thread). llvmpipe reads its thread count when its display
// starts, so every context starts its own display.
//
// A step that fails leaves the reason in fault() and the context not
// ready; the steps after it do nothing.

#include <cstddef>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <EGL/egl.h>
#include <GLES3/gl3.h>

namespace benchmark_support {

class LlvmpipeContext {
 public:
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 768;

  explicit LlvmpipeContext(int threads);
  LlvmpipeContext(const LlvmpipeContext&) = delete;
  LlvmpipeContext& operator=(const LlvmpipeContext&) = delete;
  ~LlvmpipeContext();

  bool ready() const { return fault_.empty(); }
  const std::string& fault() const { return fault_; }
  // The renderer's name as the driver gives it.
  const std::string& renderer() const { return renderer_; }
  int threads() const { return threads_; }
  // Records why the peer cannot draw (the first reason is kept).
  void fail(const std::string& why);

  // Builds the program from its two stages (once for the same two
  // sources) and uses it; the attributes get the locations 0, 1, ... in
  // the order given. A frame of several programs goes back to one with use.
  GLuint useProgram(const char* vertexSource, const char* fragmentSource,
                    std::initializer_list<const char*> attributes);
  void use(GLuint program);
  // The location of a uniform of the program in use.
  GLint uniform(const char* name) const;

  // A buffer holding `bytes` of `data`, left bound to `target`
  // (GL_ARRAY_BUFFER, GL_ELEMENT_ARRAY_BUFFER).
  GLuint upload(GLenum target, const void* data, std::size_t bytes);
  // Clamped at the edges, or repeated and filtered linearly within and
  // between the levels given (trilinear where there are several), as our
  // samplers with linear minification, magnification and mip filters and
  // wrapping sample.
  enum class Sampling { PointClamped, LinearClamped, LinearRepeated };
  // One level of RGBA bytes; each level below is half the one above.
  struct RgbaLevel {
    int width = 0;
    int height = 0;
    const void* pixels = nullptr;
  };
  // A texture of these levels (the first the most detailed), sampled so;
  // left bound to its unit. The peer builds no levels of its own.
  GLuint rgbaTexture(GLuint unit, const std::vector<RgbaLevel>& levels, Sampling sampling);
  GLuint rgbaTexture(GLuint unit, int width, int height, const void* pixels, Sampling sampling) {
    return rgbaTexture(unit, {{width, height, pixels}}, sampling);
  }
  // A cube map of six square faces of RGBA bytes (+x, -x, +y, -y, +z,
  // -z), point sampled and clamped; left bound to its unit.
  GLuint rgbaCube(GLuint unit, int side, const void* const (&faces)[6]);
  // A texture of four floats a texel (red, green, blue, alpha), point
  // sampled and repeated, for the vertex stage; left bound to its unit.
  GLuint floatTexture(GLuint unit, int width, int height, const float* texels);

  void clear(float red, float green, float blue);
  // A pixel read back, so that every frame drawn is finished.
  void finish();

 private:
  // A new texture bound at `unit`; 0 without a context.
  GLuint boundNewTexture(GLuint unit) const;
  bool startDisplay();
  bool createContext();
  void createFramebuffer();
  GLuint compile(GLenum stage, const char* source);

  int threads_;
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
  GLuint program_ = 0;
  std::map<std::pair<const char*, const char*>, GLuint> programs_;
  std::string fault_;
  std::string renderer_;
};

}  // namespace benchmark_support
