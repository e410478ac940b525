/*
 * Brings up OpenGL ES 3 on Mesa's llvmpipe without a window and wraps what a benchmark needs to
 * draw: programs, buffers, textures, clearing and a read-back. The constructor runs startDisplay,
 * createContext and createFramebuffer in that order, as each builds on the one before. They share
 * fault_: while it is empty the context is ready, and once it is set, calls that would make a
 * program, buffer or texture return 0. program_ follows the program in use, and uniform looks
 * names up in it.
 */
#include "benchmarks/support/LlvmpipeContext.h"

#include <cstdint>
#include <cstdlib>

#include <EGL/eglext.h>
#include <benchmark/benchmark.h>

namespace benchmark_support {

// The variables are set for the whole process, replacing earlier values, and must be in place
// before startDisplay because Mesa reads them while starting. A count of -2 is kept as 1 and
// passed on as "0"; a count of 4 is passed on as "4".
LlvmpipeContext::LlvmpipeContext(int threads) : threads_(threads < 1 ? 1 : threads) {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  setenv("GALLIUM_DRIVER", "llvmpipe", 1);
  setenv("LP_NUM_THREADS", std::to_string(threads_ == 1 ? 0 : threads_).c_str(), 1);
  if (!startDisplay() || !createContext()) {
    return;
  }
  createFramebuffer();
  // glGetString gives null on an error, and a std::string must not be assigned a null pointer.
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  renderer_ = renderer ? renderer : "";
}

// The context is released from the thread first, since EGL puts off destroying one that is still
// current. A display can exist without a context when createContext failed, hence the separate
// test. The OpenGL objects go with the context, which shares them with no other.
LlvmpipeContext::~LlvmpipeContext() {
  if (display_ == EGL_NO_DISPLAY) {
    return;
  }
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context_ != EGL_NO_CONTEXT) {
    eglDestroyContext(display_, context_);
  }
  eglTerminate(display_);
}

// Nothing here empties fault_ again, so a single failure leaves the context not ready for the rest
// of its life.
void LlvmpipeContext::fail(const std::string& why) {
  if (fault_.empty()) {
    fault_ = why;
  }
}

bool LlvmpipeContext::startDisplay() {
  // An extension's entry point has to be looked up at run time. The surfaceless platform has no
  // native display to name, so the default is passed.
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
  return true;
}

bool LlvmpipeContext::createContext() {
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_ES3_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint found = 0;
  // The API is bound first because eglCreateContext makes a context for the current one.
  // eglChooseConfig also succeeds when nothing matches, so the number found is tested as well.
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

// Colour and depth as renderbuffers of the benchmarks' size; depth tested
// as Direct3D's default (less or equal).
void LlvmpipeContext::createFramebuffer() {
  // The names can stay local: the framebuffer remains bound, holds both attachments and goes with
  // the context. Without a window surface it is the sole target for drawing.
  GLuint framebuffer = 0;
  GLuint renderbuffers[2] = {};
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glGenRenderbuffers(2, renderbuffers);
  glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                            renderbuffers[0]);
  glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            renderbuffers[1]);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    fault_ = "the framebuffer is not complete";
    return;
  }
  // There is no window from which the viewport could take its size, so it must be set here.
  glViewport(0, 0, kWidth, kHeight);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
}

// The shader is returned even if it does not compile. useProgram then goes on to a link that fails
// too, but the compiler's log is already the fault and stays. The log is cut at 511 characters.
GLuint LlvmpipeContext::compile(GLenum stage, const char* source) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint compiled = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (!compiled && fault_.empty()) {
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    fault_ = std::string("a shader does not compile: ") + log;
  }
  return shader;
}

// The cache compares the addresses of the sources, not their text, so callers should pass the same
// long-lived strings each time. The attributes are not part of the key: a program found again
// keeps the locations of its first build.
GLuint LlvmpipeContext::useProgram(const char* vertexSource, const char* fragmentSource,
                                   std::initializer_list<const char*> attributes) {
  if (!ready()) {
    return 0;
  }
  const auto built = programs_.find({vertexSource, fragmentSource});
  if (built != programs_.end()) {
    use(built->second);
    return program_;
  }
  program_ = glCreateProgram();
  // Entered before the build is known to succeed; if it fails, fault_ is set and the ready test
  // above keeps the entry from being handed out.
  programs_[{vertexSource, fragmentSource}] = program_;
  glAttachShader(program_, compile(GL_VERTEX_SHADER, vertexSource));
  glAttachShader(program_, compile(GL_FRAGMENT_SHADER, fragmentSource));
  GLuint location = 0;
  for (const char* attribute : attributes) {
    // Locations take effect at the next link, so they are bound before it. The counter moves by
    // one per name, so a matrix, which takes several locations, has to come last.
    glBindAttribLocation(program_, location++, attribute);
  }
  glLinkProgram(program_);
  GLint linked = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &linked);
  if (!linked && fault_.empty()) {
    fault_ = "the program does not link";
  }
  glUseProgram(program_);
  return program_;
}

// Programs should be changed through here, not by glUseProgram directly, or program_ and uniform
// would refer to the wrong one.
void LlvmpipeContext::use(GLuint program) {
  program_ = program;
  glUseProgram(program_);
}

// A name the program does not have gives -1, which the glUniform calls silently ignore.
GLint LlvmpipeContext::uniform(const char* name) const {
  return glGetUniformLocation(program_, name);
}

// OpenGL copies the bytes during the call, so the caller may unlock or free them right after.
GLuint LlvmpipeContext::upload(GLenum target, const void* data, std::size_t bytes) {
  GLuint buffer = 0;
  if (!ready()) {
    return buffer;
  }
  glGenBuffers(1, &buffer);
  glBindBuffer(target, buffer);
  glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
  return buffer;
}

// The unit stays active, so the caller's following GL_TEXTURE_2D calls reach the new texture.
GLuint LlvmpipeContext::boundNewTexture(GLuint unit) const {
  GLuint texture = 0;
  if (ready()) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
  }
  return texture;
}

GLuint LlvmpipeContext::rgbaTexture(GLuint unit, const std::vector<RgbaLevel>& levels,
                                    Sampling sampling) {
  // An empty list ends here, which also keeps levels.size() - 1 below from wrapping around.
  const GLuint texture = levels.empty() ? 0 : boundNewTexture(unit);
  if (texture == 0) {
    return texture;
  }
  for (std::size_t k = 0; k < levels.size(); ++k) {
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(k), GL_RGBA8, levels[k].width, levels[k].height,
                 0, GL_RGBA, GL_UNSIGNED_BYTE, levels[k].pixels);
  }
  // The default maximum is far above what is given, and a mip filter over missing levels makes a
  // texture incomplete. Three levels give a maximum of 2.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size() - 1));
  const bool repeated = sampling == Sampling::LinearRepeated;
  const GLint filter = sampling == Sampling::PointClamped ? GL_NEAREST : GL_LINEAR;
  // Several levels are blended for LinearRepeated alone; the clamped kinds read the first level
  // however many are given.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  repeated && levels.size() > 1 ? GL_LINEAR_MIPMAP_LINEAR : filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  const GLint wrap = repeated ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return texture;
}

GLuint LlvmpipeContext::rgbaCube(GLuint unit, int side, const void* const (&faces)[6]) {
  GLuint texture = 0;
  if (!ready()) {
    return texture;
  }
  glActiveTexture(GL_TEXTURE0 + unit);
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
  for (GLenum face = 0; face < 6; ++face) {
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA8, side, side, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, faces[face]);
  }
  // The default minification filter expects mip levels; with one level per face the cube would be
  // incomplete without this.
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R}) {
    glTexParameteri(GL_TEXTURE_CUBE_MAP, wrap, GL_CLAMP_TO_EDGE);
  }
  return texture;
}

GLuint LlvmpipeContext::floatTexture(GLuint unit, int width, int height, const float* texels) {
  const GLuint texture = boundNewTexture(unit);
  if (texture == 0) {
    return texture;
  }
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, texels);
  // OpenGL ES 3.0 does not filter 32-bit float textures linearly, so both filters must be nearest
  // for the texture to be usable.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // glGetError also reports an error left by an earlier call. Assigning fault_ directly loses no
  // earlier reason, as a texture is made just while it is empty.
  if (glGetError() != GL_NO_ERROR) {
    fault_ = "no float texture";
  }
  return texture;
}

void LlvmpipeContext::clear(float red, float green, float blue) {
  glClearColor(red, green, blue, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Reading into client memory has to wait for the drawing before it, where a flush could return
// early. DoNotOptimize keeps the compiler from dropping the value.
void LlvmpipeContext::finish() {
  std::uint32_t pixel = 0;
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
  benchmark::DoNotOptimize(pixel);
}

}  // namespace benchmark_support
