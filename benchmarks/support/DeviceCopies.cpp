/*
 * Reads Direct3D 9 buffers, textures and effect values and recreates them on the OpenGL side
 * through an LlvmpipeContext. Each copy checks the resource, locks it read-only, repacks texel
 * rows tightly, hands the bytes to the context and unlocks. A failed check or lock records a fault
 * and gives 0, after which the context is no longer ready and its later uploads do nothing.
 * copySun makes no object: it writes uniforms, so the program meant to receive them must already
 * be in use.
 */
#include "benchmarks/support/DeviceCopies.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include <platform/d3dx9/D3DXMath.h>

namespace benchmark_support {

namespace {

// The 8-bit texels, blue green red alpha in memory, as red green blue
// alpha; without alpha they are opaque.
std::vector<std::uint8_t> rgbaBytes(const D3DLOCKED_RECT& locked, const D3DSURFACE_DESC& desc) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(desc.Width) * desc.Height * 4);
  const bool opaque = desc.Format == D3DFMT_X8R8G8B8;
  for (UINT y = 0; y < desc.Height; ++y) {
    // Pitch is the distance between rows in bytes and can exceed Width * 4, so rows are found by
    // Pitch while the output is packed without gaps.
    const auto* row = static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch;
    for (UINT x = 0; x < desc.Width; ++x) {
      std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * desc.Width + x) * 4];
      // The texel is a little-endian 32-bit word: 0x80FF4020 lies in memory as 20 40 FF 80 and
      // leaves here as FF 40 20 80.
      out[0] = row[4 * x + 2];
      out[1] = row[4 * x + 1];
      out[2] = row[4 * x];
      out[3] = opaque ? 0xFF : row[4 * x + 3];
    }
  }
  return rgba;
}

// These texels already lie in red, green, blue, alpha order, so whole rows are copied and just the
// padding is dropped; a width of 3 gives rows of 48 bytes.
std::vector<float> rgbaFloats(const D3DLOCKED_RECT& locked, const D3DSURFACE_DESC& desc) {
  std::vector<float> texels(static_cast<std::size_t>(desc.Width) * desc.Height * 4);
  const std::size_t rowBytes = static_cast<std::size_t>(desc.Width) * 4 * sizeof(float);
  for (UINT y = 0; y < desc.Height; ++y) {
    std::memcpy(&texels[static_cast<std::size_t>(y) * desc.Width * 4],
                static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch, rowBytes);
  }
  return texels;
}

// Serves both buffer kinds, whose description types differ but both carry Size in bytes. The null
// test comes first so that nothing is called on a missing buffer, and offset 0 with size 0 locks
// the whole of it.
template <typename Buffer, typename Description>
GLuint copyWhole(LlvmpipeContext& context, GLenum target, Buffer* buffer) {
  Description desc{};
  void* data = nullptr;
  if (!buffer || FAILED(buffer->GetDesc(&desc)) ||
      FAILED(buffer->Lock(0, 0, &data, D3DLOCK_READONLY))) {
    context.fail("a buffer our frame drew from cannot be read");
    return 0;
  }
  const GLuint copy = context.upload(target, data, desc.Size);
  buffer->Unlock();
  return copy;
}

// Every level of an 8-bit colour texture, as the peer's levels.
GLuint copyLevels(LlvmpipeContext& context, IDirect3DTexture9& texture, GLuint unit,
                  LlvmpipeContext::Sampling sampling) {
  // Owns the repacked pixels until rgbaTexture has read them. The levels point into the inner
  // vectors; when the outer vector grows it moves these, which leaves their storage, and so the
  // pointers, in place.
  std::vector<std::vector<std::uint8_t>> bytes;
  std::vector<LlvmpipeContext::RgbaLevel> levels;
  for (DWORD level = 0; level < texture.GetLevelCount(); ++level) {
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    if (FAILED(texture.GetLevelDesc(level, &desc)) ||
        FAILED(texture.LockRect(level, &locked, nullptr, D3DLOCK_READONLY))) {
      context.fail("a level of a texture our frame drew with cannot be read");
      return 0;
    }
    // Copied out before the unlock, because pBits is valid just while the level is locked.
    bytes.push_back(rgbaBytes(locked, desc));
    texture.UnlockRect(level);
    levels.push_back(
        {static_cast<int>(desc.Width), static_cast<int>(desc.Height), bytes.back().data()});
  }
  return context.rgbaTexture(unit, levels, sampling);
}

}  // namespace

GLuint copyBuffer(LlvmpipeContext& context, IDirect3DVertexBuffer9* buffer) {
  return copyWhole<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC>(context, GL_ARRAY_BUFFER, buffer);
}

// OpenGL keeps the element array binding in the vertex array object, so the vertex array that is
// to use these indices has to be bound before the call.
GLuint copyBuffer(LlvmpipeContext& context, IDirect3DIndexBuffer9* buffer) {
  return copyWhole<IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC>(context, GL_ELEMENT_ARRAY_BUFFER,
                                                               buffer);
}

// The type is tested before the downcast, and the format of level 0 then picks the path. The
// sampling reaches the 8-bit path alone; floatTexture sets its own filter and wrapping.
GLuint copyTexture(LlvmpipeContext& context, IDirect3DBaseTexture9* texture, GLuint unit,
                   LlvmpipeContext::Sampling sampling) {
  D3DSURFACE_DESC desc{};
  if (!texture || texture->GetType() != D3DRTYPE_TEXTURE ||
      FAILED(static_cast<IDirect3DTexture9*>(texture)->GetLevelDesc(0, &desc))) {
    context.fail("a texture our frame drew with is missing");
    return 0;
  }
  auto& flat = static_cast<IDirect3DTexture9&>(*texture);
  if (desc.Format == D3DFMT_A8R8G8B8 || desc.Format == D3DFMT_X8R8G8B8) {
    return copyLevels(context, flat, unit, sampling);
  }
  if (desc.Format != D3DFMT_A32B32G32R32F) {
    context.fail("a texture our frame drew with has a format the peer does not take");
    return 0;
  }
  D3DLOCKED_RECT locked{};
  if (FAILED(flat.LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) {
    context.fail("a texture our frame drew with cannot be read");
    return 0;
  }
  // The temporary vector lives until the end of this statement, long enough for OpenGL to take its
  // copy.
  const GLuint copy =
      context.floatTexture(unit, static_cast<int>(desc.Width), static_cast<int>(desc.Height),
                           rgbaFloats(locked, desc).data());
  flat.UnlockRect(0);
  return copy;
}

GLuint copyCubeTexture(LlvmpipeContext& context, IDirect3DCubeTexture9* texture, GLuint unit) {
  D3DSURFACE_DESC desc{};
  if (!texture || FAILED(texture->GetLevelDesc(0, &desc)) ||
      (desc.Format != D3DFMT_A8R8G8B8 && desc.Format != D3DFMT_X8R8G8B8)) {
    context.fail("a cube map our frame drew with is missing or has another format");
    return 0;
  }
  // Direct3D and OpenGL both order the faces +x, -x, +y, -y, +z, -z, so the index carries over
  // unchanged. One description serves all six, since the faces of a cube share size and format.
  std::vector<std::uint8_t> faces[6];
  for (int face = 0; face < 6; ++face) {
    const auto which = static_cast<D3DCUBEMAP_FACES>(face);
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(which, 0, &locked, nullptr, D3DLOCK_READONLY))) {
      context.fail("a cube map our frame drew with cannot be read");
      return 0;
    }
    faces[face] = rgbaBytes(locked, desc);
    texture->UnlockRect(which, 0);
  }
  const void* const texels[6] = {faces[0].data(), faces[1].data(), faces[2].data(),
                                 faces[3].data(), faces[4].data(), faces[5].data()};
  return context.rgbaCube(unit, static_cast<int>(desc.Width), texels);
}

void copySun(LlvmpipeContext& context, ID3DXEffect& effect) {
  // What GetValue does not fill keeps these values: a sun straight overhead that gives no light.
  D3DXVECTOR3 toLight(0.0f, 1.0f, 0.0f);
  D3DXCOLOR diffuse(0.0f, 0.0f, 0.0f, 0.0f);
  D3DXCOLOR ambient(0.0f, 0.0f, 0.0f, 0.0f);
  effect.GetValue("g_LightDir", &toLight, sizeof(toLight));
  effect.GetValue("g_LightDiffuse", &diffuse, sizeof(diffuse));
  effect.GetValue("g_LightAmbient", &ambient, sizeof(ambient));
  // The lighting shaders use this direction in dot products without normalising it; (0, 3, 4)
  // becomes (0, 0.6, 0.8).
  D3DXVec3Normalize(&toLight, &toLight);
  glUniform3fv(context.uniform("toLight"), 1, &toLight.x);
  glUniform4fv(context.uniform("lightDiffuse"), 1, &diffuse.r);
  glUniform4fv(context.uniform("lightAmbient"), 1, &ambient.r);
}

}  // namespace benchmark_support
