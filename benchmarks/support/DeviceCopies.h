#pragma once
// Our device's resources handed to llvmpipe as they are: vertex and index
// buffers whole, and a texture a frame drew with, 8-bit colour (A8R8G8B8,
// X8R8G8B8: opaque) with every level it has, or the top level of four
// floats a texel (A32B32G32R32F), with the sampling its sampler had. What cannot be read
// answers 0 and leaves a fault in the context.

#include <benchmarks/support/LlvmpipeContext.h>
#include <platform/d3d9/D3D9.h>
#include <platform/d3dx9/D3DXEffect.h>

namespace benchmark_support {

// The buffers, left bound to GL_ARRAY_BUFFER and GL_ELEMENT_ARRAY_BUFFER.
GLuint copyBuffer(LlvmpipeContext& context, IDirect3DVertexBuffer9* buffer);
GLuint copyBuffer(LlvmpipeContext& context, IDirect3DIndexBuffer9* buffer);

// The texture on unit `unit`; no texture, another kind or another format
// cannot be read.
GLuint copyTexture(LlvmpipeContext& context, IDirect3DBaseTexture9* texture, GLuint unit,
                   LlvmpipeContext::Sampling sampling);

// The cube map on unit `unit`, each face's top level of 8-bit colour;
// none or another format cannot be read.
GLuint copyCubeTexture(LlvmpipeContext& context, IDirect3DCubeTexture9* texture, GLuint unit);

// The sun an effect of ours lights with ("g_LightDir", normalised,
// "g_LightDiffuse", "g_LightAmbient") as the uniforms toLight,
// lightDiffuse and lightAmbient of the program in use.
void copySun(LlvmpipeContext& context, ID3DXEffect& effect);

}  // namespace benchmark_support
