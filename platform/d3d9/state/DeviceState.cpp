/*
 * Tables the Direct3D 9 render, sampler and texture stage states, each with its default and the
 * kinds of state block that hold it, and does the work that rests on those tables. setDefaultState
 * writes the defaults into a DeviceState. StateMask::forType turns a block type into a mask of the
 * states it holds, and copyState moves just the masked states from one DeviceState to another. The
 * slot functions map the API's scattered sampler and transform numbers onto dense array indices,
 * with -1 for a number that has no slot.
 */
#include "platform/d3d9/state/DeviceState.h"

#include <bit>

namespace platform::d3d9 {
namespace {

// Which state-block types hold a state besides D3DSBT_ALL.
enum Group : unsigned { None = 0, Pixel = 1, Vertex = 2, Both = Pixel | Vertex };

// The value is the raw DWORD the API passes, so float states hold the bits of the float. The group
// is a set of Group flags: Both matches a pixel and a vertex block alike, None neither.
struct RenderStateEntry {
  D3DRENDERSTATETYPE state;
  DWORD value;  // default
  unsigned group;
};

// Gives a float's bits, not its rounded value: f(1.0f) is 0x3F800000, not 1.
constexpr DWORD f(float v) {
  return std::bit_cast<DWORD>(v);
}

// Every render state with its default. D3DRS_ZENABLE's default depends on
// the automatic depth buffer and is set apart.
constexpr RenderStateEntry kRenderStates[] = {
    {D3DRS_ZENABLE, D3DZB_FALSE, Pixel},
    {D3DRS_FILLMODE, D3DFILL_SOLID, Pixel},
    {D3DRS_SHADEMODE, D3DSHADE_GOURAUD, Both},
    {D3DRS_ZWRITEENABLE, TRUE, Pixel},
    {D3DRS_ALPHATESTENABLE, FALSE, Pixel},
    {D3DRS_LASTPIXEL, TRUE, Pixel},
    {D3DRS_SRCBLEND, D3DBLEND_ONE, Pixel},
    {D3DRS_DESTBLEND, D3DBLEND_ZERO, Pixel},
    {D3DRS_CULLMODE, D3DCULL_CCW, Vertex},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL, Pixel},
    {D3DRS_ALPHAREF, 0, Pixel},
    {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS, Pixel},
    {D3DRS_DITHERENABLE, FALSE, Pixel},
    {D3DRS_ALPHABLENDENABLE, FALSE, Pixel},
    {D3DRS_FOGENABLE, FALSE, Both},
    {D3DRS_SPECULARENABLE, FALSE, Vertex},
    {D3DRS_FOGCOLOR, 0, Vertex},
    {D3DRS_FOGTABLEMODE, D3DFOG_NONE, Vertex},
    {D3DRS_FOGSTART, f(0.0f), Both},
    {D3DRS_FOGEND, f(1.0f), Both},
    {D3DRS_FOGDENSITY, f(1.0f), Both},
    {D3DRS_RANGEFOGENABLE, FALSE, Vertex},
    {D3DRS_STENCILENABLE, FALSE, Pixel},
    {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP, Pixel},
    {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP, Pixel},
    {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP, Pixel},
    {D3DRS_STENCILFUNC, D3DCMP_ALWAYS, Pixel},
    {D3DRS_STENCILREF, 0, Pixel},
    {D3DRS_STENCILMASK, 0xFFFFFFFF, Pixel},
    {D3DRS_STENCILWRITEMASK, 0xFFFFFFFF, Pixel},
    {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF, Pixel},
    {D3DRS_WRAP0, 0, Pixel},
    {D3DRS_WRAP1, 0, Pixel},
    {D3DRS_WRAP2, 0, Pixel},
    {D3DRS_WRAP3, 0, Pixel},
    {D3DRS_WRAP4, 0, Pixel},
    {D3DRS_WRAP5, 0, Pixel},
    {D3DRS_WRAP6, 0, Pixel},
    {D3DRS_WRAP7, 0, Pixel},
    {D3DRS_CLIPPING, TRUE, Vertex},
    {D3DRS_LIGHTING, TRUE, Vertex},
    {D3DRS_AMBIENT, 0, Vertex},
    {D3DRS_FOGVERTEXMODE, D3DFOG_NONE, Vertex},
    {D3DRS_COLORVERTEX, TRUE, Vertex},
    {D3DRS_LOCALVIEWER, TRUE, Vertex},
    {D3DRS_NORMALIZENORMALS, FALSE, Vertex},
    {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1, Vertex},
    {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2, Vertex},
    {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL, Vertex},
    {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL, Vertex},
    {D3DRS_VERTEXBLEND, 0, Vertex},
    {D3DRS_CLIPPLANEENABLE, 0, Vertex},
    {D3DRS_POINTSIZE, f(1.0f), Vertex},
    {D3DRS_POINTSIZE_MIN, f(1.0f), Vertex},
    {D3DRS_POINTSPRITEENABLE, FALSE, Vertex},
    {D3DRS_POINTSCALEENABLE, FALSE, Vertex},
    {D3DRS_POINTSCALE_A, f(1.0f), Vertex},
    {D3DRS_POINTSCALE_B, f(0.0f), Vertex},
    {D3DRS_POINTSCALE_C, f(0.0f), Vertex},
    {D3DRS_MULTISAMPLEANTIALIAS, TRUE, Vertex},
    {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFF, Vertex},
    {D3DRS_PATCHEDGESTYLE, 0, Vertex},
    {D3DRS_DEBUGMONITORTOKEN, 0, None},
    {D3DRS_POINTSIZE_MAX, f(64.0f), Vertex},
    {D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE, Vertex},
    {D3DRS_COLORWRITEENABLE, 0xF, Pixel},
    {D3DRS_TWEENFACTOR, f(0.0f), Vertex},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD, Pixel},
    {D3DRS_POSITIONDEGREE, 3, Vertex},  // cubic
    {D3DRS_NORMALDEGREE, 1, Vertex},    // linear
    {D3DRS_SCISSORTESTENABLE, FALSE, Pixel},
    {D3DRS_SLOPESCALEDEPTHBIAS, f(0.0f), Pixel},
    {D3DRS_ANTIALIASEDLINEENABLE, FALSE, Pixel},
    {D3DRS_MINTESSELLATIONLEVEL, f(1.0f), Vertex},
    {D3DRS_MAXTESSELLATIONLEVEL, f(1.0f), Vertex},
    {D3DRS_ADAPTIVETESS_X, f(0.0f), Vertex},
    {D3DRS_ADAPTIVETESS_Y, f(0.0f), Vertex},
    {D3DRS_ADAPTIVETESS_Z, f(1.0f), Vertex},
    {D3DRS_ADAPTIVETESS_W, f(0.0f), Vertex},
    {D3DRS_ENABLEADAPTIVETESSELLATION, FALSE, Vertex},
    {D3DRS_TWOSIDEDSTENCILMODE, FALSE, Pixel},
    {D3DRS_CCW_STENCILFAIL, D3DSTENCILOP_KEEP, Pixel},
    {D3DRS_CCW_STENCILZFAIL, D3DSTENCILOP_KEEP, Pixel},
    {D3DRS_CCW_STENCILPASS, D3DSTENCILOP_KEEP, Pixel},
    {D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS, Pixel},
    {D3DRS_COLORWRITEENABLE1, 0xF, Pixel},
    {D3DRS_COLORWRITEENABLE2, 0xF, Pixel},
    {D3DRS_COLORWRITEENABLE3, 0xF, Pixel},
    {D3DRS_BLENDFACTOR, 0xFFFFFFFF, Pixel},
    {D3DRS_SRGBWRITEENABLE, 0, Pixel},
    {D3DRS_DEPTHBIAS, f(0.0f), Pixel},
    {D3DRS_WRAP8, 0, Pixel},
    {D3DRS_WRAP9, 0, Pixel},
    {D3DRS_WRAP10, 0, Pixel},
    {D3DRS_WRAP11, 0, Pixel},
    {D3DRS_WRAP12, 0, Pixel},
    {D3DRS_WRAP13, 0, Pixel},
    {D3DRS_WRAP14, 0, Pixel},
    {D3DRS_WRAP15, 0, Pixel},
    {D3DRS_SEPARATEALPHABLENDENABLE, FALSE, Pixel},
    {D3DRS_SRCBLENDALPHA, D3DBLEND_ONE, Pixel},
    {D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO, Pixel},
    {D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD, Pixel},
};

// The type doubles as the index into a sampler's or stage's array of states, so that array must
// reach past the highest type listed.
struct StateEntry {
  DWORD type;
  DWORD value;
  unsigned group;
};

// These defaults go to every sampler slot, vertex samplers included. The groups count for pixel
// samplers only.
constexpr StateEntry kSamplerStates[] = {
    {D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP, Pixel},
    {D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP, Pixel},
    {D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP, Pixel},
    {D3DSAMP_BORDERCOLOR, 0, Pixel},
    {D3DSAMP_MAGFILTER, D3DTEXF_POINT, Pixel},
    {D3DSAMP_MINFILTER, D3DTEXF_POINT, Pixel},
    {D3DSAMP_MIPFILTER, D3DTEXF_NONE, Pixel},
    {D3DSAMP_MIPMAPLODBIAS, 0, Pixel},
    {D3DSAMP_MAXMIPLEVEL, 0, Pixel},
    {D3DSAMP_MAXANISOTROPY, 1, Pixel},
    {D3DSAMP_SRGBTEXTURE, 0, Pixel},
    {D3DSAMP_ELEMENTINDEX, 0, Pixel},
    {D3DSAMP_DMAPOFFSET, 0, Vertex},
};

// Stage 0 modulates the texture with the diffuse colour and takes the
// texture's alpha; later stages start disabled (set apart below).
constexpr StateEntry kStageStates[] = {
    {D3DTSS_COLOROP, D3DTOP_DISABLE, Pixel},
    {D3DTSS_COLORARG1, D3DTA_TEXTURE, Pixel},
    {D3DTSS_COLORARG2, D3DTA_CURRENT, Pixel},
    {D3DTSS_ALPHAOP, D3DTOP_DISABLE, Pixel},
    {D3DTSS_ALPHAARG1, D3DTA_TEXTURE, Pixel},
    {D3DTSS_ALPHAARG2, D3DTA_CURRENT, Pixel},
    {D3DTSS_BUMPENVMAT00, f(0.0f), Pixel},
    {D3DTSS_BUMPENVMAT01, f(0.0f), Pixel},
    {D3DTSS_BUMPENVMAT10, f(0.0f), Pixel},
    {D3DTSS_BUMPENVMAT11, f(0.0f), Pixel},
    {D3DTSS_TEXCOORDINDEX, 0, Vertex},
    {D3DTSS_BUMPENVLSCALE, f(0.0f), Pixel},
    {D3DTSS_BUMPENVLOFFSET, f(0.0f), Pixel},
    {D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE, Vertex},
    {D3DTSS_COLORARG0, D3DTA_CURRENT, Pixel},
    {D3DTSS_ALPHAARG0, D3DTA_CURRENT, Pixel},
    {D3DTSS_RESULTARG, D3DTA_CURRENT, Pixel},
    {D3DTSS_CONSTANT, 0, Pixel},
};

// Built from the table on the first call and kept, so a later check costs one bit test instead of
// a search through the table.
const std::bitset<kRenderStateSlots>& definedRenderStates() {
  static const std::bitset<kRenderStateSlots> defined = [] {
    std::bitset<kRenderStateSlots> bits;
    for (const auto& e : kRenderStates) {
      // bitset::set throws when the position is out of range, so kRenderStateSlots must be greater
      // than the highest state in the table.
      bits.set(e.state);
    }
    return bits;
  }();
  return defined;
}

template <class Entries>
bool contains(const Entries& entries, DWORD type) {
  for (const auto& e : entries) {
    if (e.type == type) {
      return true;
    }
  }
  return false;
}

D3DMATRIX identity() {
  // The braces zero all sixteen elements, so only the diagonal is left to set.
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}

// samplerSlot puts D3DDMAPSAMPLER in the first slot after the pixel samplers, so the displacement
// map sampler counts as a vertex sampler too.
bool isVertexSampler(UINT slot) {
  return slot >= kPixelSamplers;
}

// Copies element i where bit i is set and leaves the others in `to` as they were. Both arrays need
// at least N elements. The destination comes before the source here, the other way round from
// copyConstants and copyState.
template <std::size_t N>
void copyBits(const std::bitset<N>& mask, auto& to, const auto& from) {
  for (std::size_t i = 0; i < N; ++i) {
    if (mask.test(i)) {
      to[i] = from[i];
    }
  }
}

template <UINT Floats>
void copyConstants(const ShaderConstants<Floats>& from, ShaderConstants<Floats>& to,
                   const ConstantMask<Floats>& mask) {
  copyBits(mask.f, to.f, from.f);
  copyBits(mask.i, to.i, from.i);
  copyBits(mask.b, to.b, from.b);
}

template <UINT Floats>
void setAll(ConstantMask<Floats>& mask) {
  mask.f.set();
  mask.i.set();
  mask.b.set();
}

}  // namespace

// D3DDMAPSAMPLER is 256 and the four vertex texture samplers follow as 257 to 260, so these five
// take the slots right after the pixel ones: 258 gives kPixelSamplers + 2. Anything between the
// two ranges or above them gives -1, which callers must check before indexing.
int samplerSlot(DWORD sampler) {
  if (sampler < kPixelSamplers) {
    return static_cast<int>(sampler);
  }
  if (sampler >= D3DDMAPSAMPLER && sampler <= D3DVERTEXTEXTURESAMPLER3) {
    return static_cast<int>(kPixelSamplers + (sampler - D3DDMAPSAMPLER));
  }
  return -1;
}

// Slots 0 and 1 are view and projection, 2 to 9 the eight texture matrices, and 10 onwards the
// world matrices. D3DTS_TEXTURE3 is 19 and D3DTS_TEXTURE0 is 16, so it gives 2 + 19 - 16 = 5; the
// third world matrix, D3DTS_WORLD + 2, gives 12.
int transformSlot(D3DTRANSFORMSTATETYPE state) {
  if (state == D3DTS_VIEW || state == D3DTS_PROJECTION) {
    return static_cast<int>(state - D3DTS_VIEW);
  }
  if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7) {
    return static_cast<int>(2 + state - D3DTS_TEXTURE0);
  }
  if (state >= D3DTS_WORLD && state < D3DTS_WORLD + kWorldMatrices) {
    return static_cast<int>(10 + state - D3DTS_WORLD);
  }
  return -1;
}

bool isRenderState(DWORD state) {
  // The range check must come first, because bitset::test throws for a position past the end.
  return state < kRenderStateSlots && definedRenderStates().test(state);
}

bool isSamplerState(DWORD type) {
  return contains(kSamplerStates, type);
}

bool isStageState(DWORD type) {
  return contains(kStageStates, type);
}

// Goes through the same tables as the defaults, so a state added to a table is also captured by
// the block types its group names. A type that is neither ALL nor PIXELSTATE is not an error:
// VERTEXSTATE selects Vertex, and other values select Both.
StateMask StateMask::forType(D3DSTATEBLOCKTYPE type) {
  StateMask mask;
  const bool all = type == D3DSBT_ALL;
  const unsigned wanted = type == D3DSBT_PIXELSTATE    ? Pixel
                          : type == D3DSBT_VERTEXSTATE ? Vertex
                                                       : Both;
  // For a vertex block, D3DRS_FOGENABLE (Both) gives 3 & 2 = 2 and is taken, while D3DRS_ZFUNC
  // (Pixel) gives 1 & 2 = 0 and is not. The separate test for ALL is what lets in
  // D3DRS_DEBUGMONITORTOKEN, whose group None matches no flag.
  const auto takes = [&](unsigned group) { return all || (group & wanted) != 0; };
  for (const auto& e : kRenderStates) {
    mask.renderStates[e.state] = takes(e.group);
  }
  for (UINT slot = 0; slot < kSamplerSlots; ++slot) {
    for (const auto& e : kSamplerStates) {
      // Vertex samplers belong to the vertex side whatever the state.
      const unsigned group = isVertexSampler(slot) ? Vertex : e.group;
      mask.samplerStates[slot][e.type] = takes(group);
    }
  }
  for (auto& stage : mask.stageStates) {
    for (const auto& e : kStageStates) {
      stage[e.type] = takes(e.group);
    }
  }
  // These belong to neither the pixel nor the vertex group, so a block of one of those types
  // leaves transforms, textures and stream buffers alone.
  if (all) {
    mask.transforms.set();
    mask.viewport = mask.scissorRect = true;
    mask.clipPlanes.set();
    mask.textures.set();
    mask.streams.set();
    mask.indices = true;
  }
  // True for ALL as well as for VERTEXSTATE. Stream frequencies are taken here although the stream
  // buffers are not, which is why they have a mask of their own.
  if (takes(Vertex)) {
    mask.frequencies.set();
    mask.declaration = true;
    mask.vertexShader = true;
    setAll(mask.vertexConstants);
  }
  if (takes(Pixel)) {
    mask.pixelShader = true;
    setAll(mask.pixelConstants);
  }
  return mask;
}

void setDefaultState(DeviceState& state, bool zEnable, UINT targetWidth, UINT targetHeight) {
  // Starts from a fresh DeviceState, so whatever is not set below returns to its initial value and
  // nothing of the old state survives. It has to come before the table defaults, which it would
  // otherwise wipe out.
  state = DeviceState{};
  for (const auto& e : kRenderStates) {
    state.renderStates[e.state] = e.value;
  }
  // Must follow the loop, which has just written the table's D3DZB_FALSE.
  state.renderStates[D3DRS_ZENABLE] = zEnable ? D3DZB_TRUE : D3DZB_FALSE;
  for (auto& sampler : state.samplerStates) {
    for (const auto& e : kSamplerStates) {
      sampler[e.type] = e.value;
    }
  }
  for (UINT stage = 0; stage < kTextureStages; ++stage) {
    for (const auto& e : kStageStates) {
      state.stageStates[stage][e.type] = e.value;
    }
    // Each stage reads the texture coordinate set of its own number, which one shared table value
    // cannot express.
    state.stageStates[stage][D3DTSS_TEXCOORDINDEX] = stage;
  }
  // Overrides the table's D3DTOP_DISABLE for the first stage only. With the table's arguments,
  // colour becomes texture times current, and current at stage 0 is the diffuse colour; alpha
  // takes argument 1, the texture.
  state.stageStates[0][D3DTSS_COLOROP] = D3DTOP_MODULATE;
  state.stageStates[0][D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
  state.transforms.fill(identity());
  // The viewport holds a width and height, the scissor rect a right and bottom edge. Since both
  // start at 0, the same numbers serve: a 640 x 480 target gives 640 and 480 in each, with depth
  // from 0 to 1.
  state.viewport = {0, 0, targetWidth, targetHeight, 0.0f, 1.0f};
  state.scissorRect = {0, 0, static_cast<LONG>(targetWidth), static_cast<LONG>(targetHeight)};
}

// Writes only what the mask names, so the rest of `to` keeps its values. The order of the
// arguments alone decides the direction, from the device into a block or back.
void copyState(const DeviceState& from, DeviceState& to, const StateMask& mask) {
  copyBits(mask.renderStates, to.renderStates, from.renderStates);
  for (UINT s = 0; s < kSamplerSlots; ++s) {
    copyBits(mask.samplerStates[s], to.samplerStates[s], from.samplerStates[s]);
  }
  for (UINT s = 0; s < kTextureStages; ++s) {
    copyBits(mask.stageStates[s], to.stageStates[s], from.stageStates[s]);
  }
  copyBits(mask.transforms, to.transforms, from.transforms);
  if (mask.viewport) {
    to.viewport = from.viewport;
  }
  if (mask.scissorRect) {
    to.scissorRect = from.scissorRect;
  }
  copyBits(mask.clipPlanes, to.clipPlanes, from.clipPlanes);
  copyBits(mask.textures, to.textures, from.textures);
  for (UINT s = 0; s < kStreams; ++s) {
    // A stream is copied in two parts: a mask for a vertex block has the frequency bits set but
    // not the stream bits, so the frequency must change without touching the buffer, offset or
    // stride.
    if (mask.streams.test(s)) {
      to.streams[s].buffer = from.streams[s].buffer;
      to.streams[s].offset = from.streams[s].offset;
      to.streams[s].stride = from.streams[s].stride;
    }
    if (mask.frequencies.test(s)) {
      to.streams[s].frequency = from.streams[s].frequency;
    }
  }
  if (mask.indices) {
    to.indices = from.indices;
  }
  // The declaration and the FVF code travel together, as CurrentState::bindDeclaration sets them
  // together; copying one alone would leave a pair that was never set.
  if (mask.declaration) {
    to.declaration = from.declaration;
    to.fvf = from.fvf;
  }
  if (mask.vertexShader) {
    to.vertexShader = from.vertexShader;
  }
  if (mask.pixelShader) {
    to.pixelShader = from.pixelShader;
  }
  copyConstants(from.vertexConstants, to.vertexConstants, mask.vertexConstants);
  copyConstants(from.pixelConstants, to.pixelConstants, mask.pixelConstants);
}

}  // namespace platform::d3d9
