/*
 * Translates the state and value names of effect files into Direct3D 9 numbers. findState searches
 * one table whose rows give the kind of state, its D3D constant, the set of names its value may
 * take and the limit of its index. That set is what valueByName and formatOf take: the first
 * searches the name table belonging to it, the second tells in which format the value is held. The
 * tables are constant and the functions keep nothing between calls, so the only order is that a
 * state is found before its values are read.
 */
#include "platform/d3dx9/EffectStates.h"

#include <array>
#include <cctype>

namespace platform::d3dx9 {
namespace {

using V = ValueNames;
using T = StateTarget;

// Indices run from 0 to 15, so MinFilter[15] is the last in range and MinFilter[16] is out.
constexpr DWORD kSamplers = 16;
// Fixed-function texture stages are fewer than samplers: Texture[8] is within its limit, while
// ColorOp[8] is not.
constexpr DWORD kStages = 8;

// The search stops at the first match, so a name must appear once across all targets, and in upper
// case as StateInfo asks. WRAP0 to WRAP15 are render states of their own and not one indexed
// state; D3D numbers WRAP8 onwards apart from WRAP0 to WRAP7, so the constant cannot be computed
// from the digit. Rows that set a texture, sampler or shader have no D3D state number and carry 0
// there; their target alone tells what to do. The value set must suit the state, because formatOf
// derives the format from it.
constexpr StateInfo kStates[] = {
    {"ZENABLE", T::Render, D3DRS_ZENABLE, V::ZBuffer, 0},
    {"FILLMODE", T::Render, D3DRS_FILLMODE, V::Fill, 0},
    {"SHADEMODE", T::Render, D3DRS_SHADEMODE, V::Shade, 0},
    {"ZWRITEENABLE", T::Render, D3DRS_ZWRITEENABLE, V::Bool, 0},
    {"ALPHATESTENABLE", T::Render, D3DRS_ALPHATESTENABLE, V::Bool, 0},
    {"LASTPIXEL", T::Render, D3DRS_LASTPIXEL, V::Bool, 0},
    {"SRCBLEND", T::Render, D3DRS_SRCBLEND, V::Blend, 0},
    {"DESTBLEND", T::Render, D3DRS_DESTBLEND, V::Blend, 0},
    {"CULLMODE", T::Render, D3DRS_CULLMODE, V::Cull, 0},
    {"ZFUNC", T::Render, D3DRS_ZFUNC, V::Compare, 0},
    {"ALPHAREF", T::Render, D3DRS_ALPHAREF, V::Number, 0},
    {"ALPHAFUNC", T::Render, D3DRS_ALPHAFUNC, V::Compare, 0},
    {"DITHERENABLE", T::Render, D3DRS_DITHERENABLE, V::Bool, 0},
    {"ALPHABLENDENABLE", T::Render, D3DRS_ALPHABLENDENABLE, V::Bool, 0},
    {"FOGENABLE", T::Render, D3DRS_FOGENABLE, V::Bool, 0},
    {"SPECULARENABLE", T::Render, D3DRS_SPECULARENABLE, V::Bool, 0},
    {"FOGCOLOR", T::Render, D3DRS_FOGCOLOR, V::Number, 0},
    {"FOGTABLEMODE", T::Render, D3DRS_FOGTABLEMODE, V::Fog, 0},
    {"FOGSTART", T::Render, D3DRS_FOGSTART, V::Float, 0},
    {"FOGEND", T::Render, D3DRS_FOGEND, V::Float, 0},
    {"FOGDENSITY", T::Render, D3DRS_FOGDENSITY, V::Float, 0},
    {"RANGEFOGENABLE", T::Render, D3DRS_RANGEFOGENABLE, V::Bool, 0},
    {"STENCILENABLE", T::Render, D3DRS_STENCILENABLE, V::Bool, 0},
    {"STENCILFAIL", T::Render, D3DRS_STENCILFAIL, V::StencilOp, 0},
    {"STENCILZFAIL", T::Render, D3DRS_STENCILZFAIL, V::StencilOp, 0},
    {"STENCILPASS", T::Render, D3DRS_STENCILPASS, V::StencilOp, 0},
    {"STENCILFUNC", T::Render, D3DRS_STENCILFUNC, V::Compare, 0},
    {"STENCILREF", T::Render, D3DRS_STENCILREF, V::Number, 0},
    {"STENCILMASK", T::Render, D3DRS_STENCILMASK, V::Number, 0},
    {"STENCILWRITEMASK", T::Render, D3DRS_STENCILWRITEMASK, V::Number, 0},
    {"TEXTUREFACTOR", T::Render, D3DRS_TEXTUREFACTOR, V::Number, 0},
    {"WRAP0", T::Render, D3DRS_WRAP0, V::Number, 0},
    {"WRAP1", T::Render, D3DRS_WRAP1, V::Number, 0},
    {"WRAP2", T::Render, D3DRS_WRAP2, V::Number, 0},
    {"WRAP3", T::Render, D3DRS_WRAP3, V::Number, 0},
    {"WRAP4", T::Render, D3DRS_WRAP4, V::Number, 0},
    {"WRAP5", T::Render, D3DRS_WRAP5, V::Number, 0},
    {"WRAP6", T::Render, D3DRS_WRAP6, V::Number, 0},
    {"WRAP7", T::Render, D3DRS_WRAP7, V::Number, 0},
    {"WRAP8", T::Render, D3DRS_WRAP8, V::Number, 0},
    {"WRAP9", T::Render, D3DRS_WRAP9, V::Number, 0},
    {"WRAP10", T::Render, D3DRS_WRAP10, V::Number, 0},
    {"WRAP11", T::Render, D3DRS_WRAP11, V::Number, 0},
    {"WRAP12", T::Render, D3DRS_WRAP12, V::Number, 0},
    {"WRAP13", T::Render, D3DRS_WRAP13, V::Number, 0},
    {"WRAP14", T::Render, D3DRS_WRAP14, V::Number, 0},
    {"WRAP15", T::Render, D3DRS_WRAP15, V::Number, 0},
    {"CLIPPING", T::Render, D3DRS_CLIPPING, V::Bool, 0},
    {"LIGHTING", T::Render, D3DRS_LIGHTING, V::Bool, 0},
    {"AMBIENT", T::Render, D3DRS_AMBIENT, V::Number, 0},
    {"FOGVERTEXMODE", T::Render, D3DRS_FOGVERTEXMODE, V::Fog, 0},
    {"COLORVERTEX", T::Render, D3DRS_COLORVERTEX, V::Bool, 0},
    {"LOCALVIEWER", T::Render, D3DRS_LOCALVIEWER, V::Bool, 0},
    {"NORMALIZENORMALS", T::Render, D3DRS_NORMALIZENORMALS, V::Bool, 0},
    {"DIFFUSEMATERIALSOURCE", T::Render, D3DRS_DIFFUSEMATERIALSOURCE, V::MaterialSource, 0},
    {"SPECULARMATERIALSOURCE", T::Render, D3DRS_SPECULARMATERIALSOURCE, V::MaterialSource, 0},
    {"AMBIENTMATERIALSOURCE", T::Render, D3DRS_AMBIENTMATERIALSOURCE, V::MaterialSource, 0},
    {"EMISSIVEMATERIALSOURCE", T::Render, D3DRS_EMISSIVEMATERIALSOURCE, V::MaterialSource, 0},
    {"VERTEXBLEND", T::Render, D3DRS_VERTEXBLEND, V::Number, 0},
    {"CLIPPLANEENABLE", T::Render, D3DRS_CLIPPLANEENABLE, V::Number, 0},
    {"POINTSIZE", T::Render, D3DRS_POINTSIZE, V::Float, 0},
    {"POINTSIZE_MIN", T::Render, D3DRS_POINTSIZE_MIN, V::Float, 0},
    {"POINTSPRITEENABLE", T::Render, D3DRS_POINTSPRITEENABLE, V::Bool, 0},
    {"POINTSCALEENABLE", T::Render, D3DRS_POINTSCALEENABLE, V::Bool, 0},
    {"POINTSCALE_A", T::Render, D3DRS_POINTSCALE_A, V::Float, 0},
    {"POINTSCALE_B", T::Render, D3DRS_POINTSCALE_B, V::Float, 0},
    {"POINTSCALE_C", T::Render, D3DRS_POINTSCALE_C, V::Float, 0},
    {"MULTISAMPLEANTIALIAS", T::Render, D3DRS_MULTISAMPLEANTIALIAS, V::Bool, 0},
    {"MULTISAMPLEMASK", T::Render, D3DRS_MULTISAMPLEMASK, V::Number, 0},
    {"PATCHEDGESTYLE", T::Render, D3DRS_PATCHEDGESTYLE, V::Number, 0},
    {"DEBUGMONITORTOKEN", T::Render, D3DRS_DEBUGMONITORTOKEN, V::Number, 0},
    {"POINTSIZE_MAX", T::Render, D3DRS_POINTSIZE_MAX, V::Float, 0},
    {"INDEXEDVERTEXBLENDENABLE", T::Render, D3DRS_INDEXEDVERTEXBLENDENABLE, V::Bool, 0},
    {"COLORWRITEENABLE", T::Render, D3DRS_COLORWRITEENABLE, V::ColorWrite, 0},
    {"TWEENFACTOR", T::Render, D3DRS_TWEENFACTOR, V::Float, 0},
    {"BLENDOP", T::Render, D3DRS_BLENDOP, V::BlendOp, 0},
    {"POSITIONDEGREE", T::Render, D3DRS_POSITIONDEGREE, V::Number, 0},
    {"NORMALDEGREE", T::Render, D3DRS_NORMALDEGREE, V::Number, 0},
    {"SCISSORTESTENABLE", T::Render, D3DRS_SCISSORTESTENABLE, V::Bool, 0},
    {"SLOPESCALEDEPTHBIAS", T::Render, D3DRS_SLOPESCALEDEPTHBIAS, V::Float, 0},
    {"ANTIALIASEDLINEENABLE", T::Render, D3DRS_ANTIALIASEDLINEENABLE, V::Bool, 0},
    {"MINTESSELLATIONLEVEL", T::Render, D3DRS_MINTESSELLATIONLEVEL, V::Float, 0},
    {"MAXTESSELLATIONLEVEL", T::Render, D3DRS_MAXTESSELLATIONLEVEL, V::Float, 0},
    {"ADAPTIVETESS_X", T::Render, D3DRS_ADAPTIVETESS_X, V::Float, 0},
    {"ADAPTIVETESS_Y", T::Render, D3DRS_ADAPTIVETESS_Y, V::Float, 0},
    {"ADAPTIVETESS_Z", T::Render, D3DRS_ADAPTIVETESS_Z, V::Float, 0},
    {"ADAPTIVETESS_W", T::Render, D3DRS_ADAPTIVETESS_W, V::Float, 0},
    {"ENABLEADAPTIVETESSELLATION", T::Render, D3DRS_ENABLEADAPTIVETESSELLATION, V::Bool, 0},
    {"TWOSIDEDSTENCILMODE", T::Render, D3DRS_TWOSIDEDSTENCILMODE, V::Bool, 0},
    {"CCW_STENCILFAIL", T::Render, D3DRS_CCW_STENCILFAIL, V::StencilOp, 0},
    {"CCW_STENCILZFAIL", T::Render, D3DRS_CCW_STENCILZFAIL, V::StencilOp, 0},
    {"CCW_STENCILPASS", T::Render, D3DRS_CCW_STENCILPASS, V::StencilOp, 0},
    {"CCW_STENCILFUNC", T::Render, D3DRS_CCW_STENCILFUNC, V::Compare, 0},
    {"COLORWRITEENABLE1", T::Render, D3DRS_COLORWRITEENABLE1, V::ColorWrite, 0},
    {"COLORWRITEENABLE2", T::Render, D3DRS_COLORWRITEENABLE2, V::ColorWrite, 0},
    {"COLORWRITEENABLE3", T::Render, D3DRS_COLORWRITEENABLE3, V::ColorWrite, 0},
    {"BLENDFACTOR", T::Render, D3DRS_BLENDFACTOR, V::Number, 0},
    {"SRGBWRITEENABLE", T::Render, D3DRS_SRGBWRITEENABLE, V::Bool, 0},
    {"DEPTHBIAS", T::Render, D3DRS_DEPTHBIAS, V::Float, 0},
    {"SEPARATEALPHABLENDENABLE", T::Render, D3DRS_SEPARATEALPHABLENDENABLE, V::Bool, 0},
    {"SRCBLENDALPHA", T::Render, D3DRS_SRCBLENDALPHA, V::Blend, 0},
    {"DESTBLENDALPHA", T::Render, D3DRS_DESTBLENDALPHA, V::Blend, 0},
    {"BLENDOPALPHA", T::Render, D3DRS_BLENDOPALPHA, V::BlendOp, 0},

    {"ADDRESSU", T::Sampler, D3DSAMP_ADDRESSU, V::Address, kSamplers},
    {"ADDRESSV", T::Sampler, D3DSAMP_ADDRESSV, V::Address, kSamplers},
    {"ADDRESSW", T::Sampler, D3DSAMP_ADDRESSW, V::Address, kSamplers},
    {"BORDERCOLOR", T::Sampler, D3DSAMP_BORDERCOLOR, V::Number, kSamplers},
    {"MAGFILTER", T::Sampler, D3DSAMP_MAGFILTER, V::Filter, kSamplers},
    {"MINFILTER", T::Sampler, D3DSAMP_MINFILTER, V::Filter, kSamplers},
    {"MIPFILTER", T::Sampler, D3DSAMP_MIPFILTER, V::Filter, kSamplers},
    {"MIPMAPLODBIAS", T::Sampler, D3DSAMP_MIPMAPLODBIAS, V::Float, kSamplers},
    {"MAXMIPLEVEL", T::Sampler, D3DSAMP_MAXMIPLEVEL, V::Number, kSamplers},
    {"MAXANISOTROPY", T::Sampler, D3DSAMP_MAXANISOTROPY, V::Number, kSamplers},
    {"SRGBTEXTURE", T::Sampler, D3DSAMP_SRGBTEXTURE, V::Bool, kSamplers},
    {"ELEMENTINDEX", T::Sampler, D3DSAMP_ELEMENTINDEX, V::Number, kSamplers},
    {"DMAPOFFSET", T::Sampler, D3DSAMP_DMAPOFFSET, V::Number, kSamplers},

    {"COLOROP", T::Stage, D3DTSS_COLOROP, V::TextureOp, kStages},
    {"COLORARG0", T::Stage, D3DTSS_COLORARG0, V::TextureArgument, kStages},
    {"COLORARG1", T::Stage, D3DTSS_COLORARG1, V::TextureArgument, kStages},
    {"COLORARG2", T::Stage, D3DTSS_COLORARG2, V::TextureArgument, kStages},
    {"ALPHAOP", T::Stage, D3DTSS_ALPHAOP, V::TextureOp, kStages},
    {"ALPHAARG0", T::Stage, D3DTSS_ALPHAARG0, V::TextureArgument, kStages},
    {"ALPHAARG1", T::Stage, D3DTSS_ALPHAARG1, V::TextureArgument, kStages},
    {"ALPHAARG2", T::Stage, D3DTSS_ALPHAARG2, V::TextureArgument, kStages},
    {"RESULTARG", T::Stage, D3DTSS_RESULTARG, V::TextureArgument, kStages},
    {"BUMPENVMAT00", T::Stage, D3DTSS_BUMPENVMAT00, V::Float, kStages},
    {"BUMPENVMAT01", T::Stage, D3DTSS_BUMPENVMAT01, V::Float, kStages},
    {"BUMPENVMAT10", T::Stage, D3DTSS_BUMPENVMAT10, V::Float, kStages},
    {"BUMPENVMAT11", T::Stage, D3DTSS_BUMPENVMAT11, V::Float, kStages},
    {"BUMPENVLSCALE", T::Stage, D3DTSS_BUMPENVLSCALE, V::Float, kStages},
    {"BUMPENVLOFFSET", T::Stage, D3DTSS_BUMPENVLOFFSET, V::Float, kStages},
    {"TEXCOORDINDEX", T::Stage, D3DTSS_TEXCOORDINDEX, V::Number, kStages},
    {"TEXTURETRANSFORMFLAGS", T::Stage, D3DTSS_TEXTURETRANSFORMFLAGS, V::Number, kStages},
    {"CONSTANT", T::Stage, D3DTSS_CONSTANT, V::Number, kStages},

    {"TEXTURE", T::Texture, 0, V::Number, kSamplers},
    {"SAMPLER", T::SamplerBinding, 0, V::Number, kSamplers},
    {"VERTEXSHADER", T::VertexShader, 0, V::Number, 0},
    {"PIXELSHADER", T::PixelShader, 0, V::Number, 0},
};

// One spelling and the number Direct3D takes for it. The numbers are those of the D3D
// enumerations, so they must not be renumbered or made to follow the position in a table.
struct NamedValue {
  std::string_view name;
  DWORD value;
};

// Zero is a real value here, as it is for NONE in kFog and DIFFUSE in kTextureArgument. A caller
// therefore has to go by the returned bool and not by the number to know whether a name was found.
constexpr NamedValue kBool[] = {{"FALSE", 0}, {"TRUE", 1}};
// D3DBLEND starts at 1, so the name ZERO stands for 1. The table serves the colour factors and,
// through SRCBLENDALPHA and DESTBLENDALPHA, the separate alpha factors.
constexpr NamedValue kBlend[] = {{"ZERO", 1},
                                 {"ONE", 2},
                                 {"SRCCOLOR", 3},
                                 {"INVSRCCOLOR", 4},
                                 {"SRCALPHA", 5},
                                 {"INVSRCALPHA", 6},
                                 {"DESTALPHA", 7},
                                 {"INVDESTALPHA", 8},
                                 {"DESTCOLOR", 9},
                                 {"INVDESTCOLOR", 10},
                                 {"SRCALPHASAT", 11},
                                 {"BOTHSRCALPHA", 12},
                                 {"BOTHINVSRCALPHA", 13},
                                 {"BLENDFACTOR", 14},
                                 {"INVBLENDFACTOR", 15}};
// ADD is 1 here but 7 in kTextureOp. Such clashes are why a name is looked up only in the set of
// its own state and not in one common table.
constexpr NamedValue kBlendOp[] = {
    {"ADD", 1}, {"SUBTRACT", 2}, {"REVSUBTRACT", 3}, {"MIN", 4}, {"MAX", 5}};
// Shared by the depth, alpha and stencil tests, the counter-clockwise stencil function included.
constexpr NamedValue kCompare[] = {{"NEVER", 1},        {"LESS", 2},    {"EQUAL", 3},
                                   {"LESSEQUAL", 4},    {"GREATER", 5}, {"NOTEQUAL", 6},
                                   {"GREATEREQUAL", 7}, {"ALWAYS", 8}};
// NONE is 1 for culling but 0 for fog and filters, so CullMode = None has to yield 1; D3DCULL has
// no value 0.
constexpr NamedValue kCull[] = {{"NONE", 1}, {"CW", 2}, {"CCW", 3}};
constexpr NamedValue kFill[] = {{"POINT", 1}, {"WIREFRAME", 2}, {"SOLID", 3}};
constexpr NamedValue kShade[] = {{"FLAT", 1}, {"GOURAUD", 2}, {"PHONG", 3}};
// Apart from kBool because of USEW, whose 2 would not survive being held as true or false. For
// ZENABLE, formatOf accordingly answers Dword.
constexpr NamedValue kZBuffer[] = {{"FALSE", 0}, {"TRUE", 1}, {"USEW", 2}};
// ZERO is 2 here and 1 in kBlend. INCRSAT and DECRSAT clamp at the ends of the stencil range,
// while INCR and DECR wrap around.
constexpr NamedValue kStencilOp[] = {{"KEEP", 1},    {"ZERO", 2},   {"REPLACE", 3}, {"INCRSAT", 4},
                                     {"DECRSAT", 5}, {"INVERT", 6}, {"INCR", 7},    {"DECR", 8}};
// Serves both FOGTABLEMODE and FOGVERTEXMODE, which take the same D3DFOGMODE numbers.
constexpr NamedValue kFog[] = {{"NONE", 0}, {"EXP", 1}, {"EXP2", 2}, {"LINEAR", 3}};
// MATERIAL takes the colour from the current material, COLOR1 and COLOR2 from the diffuse and
// specular vertex colours.
constexpr NamedValue kMaterialSource[] = {{"MATERIAL", 0}, {"COLOR1", 1}, {"COLOR2", 2}};
constexpr NamedValue kAddress[] = {
    {"WRAP", 1}, {"MIRROR", 2}, {"CLAMP", 3}, {"BORDER", 4}, {"MIRRORONCE", 5}};
// The numbers jump from 3 to 6, as they do in D3DTEXTUREFILTERTYPE, which is one reason each entry
// spells its value out.
constexpr NamedValue kFilter[] = {{"NONE", 0},        {"POINT", 1},         {"LINEAR", 2},
                                  {"ANISOTROPIC", 3}, {"PYRAMIDALQUAD", 6}, {"GAUSSIANQUAD", 7}};
// Shared by COLOROP and ALPHAOP. MULTIPLYADD and LERP use a third operand, which is what the
// COLORARG0 and ALPHAARG0 states supply.
constexpr NamedValue kTextureOp[] = {
    {"DISABLE", 1},
    {"SELECTARG1", 2},
    {"SELECTARG2", 3},
    {"MODULATE", 4},
    {"MODULATE2X", 5},
    {"MODULATE4X", 6},
    {"ADD", 7},
    {"ADDSIGNED", 8},
    {"ADDSIGNED2X", 9},
    {"SUBTRACT", 10},
    {"ADDSMOOTH", 11},
    {"BLENDDIFFUSEALPHA", 12},
    {"BLENDTEXTUREALPHA", 13},
    {"BLENDFACTORALPHA", 14},
    {"BLENDTEXTUREALPHAPM", 15},
    {"BLENDCURRENTALPHA", 16},
    {"PREMODULATE", 17},
    {"MODULATEALPHA_ADDCOLOR", 18},
    {"MODULATECOLOR_ADDALPHA", 19},
    {"MODULATEINVALPHA_ADDCOLOR", 20},
    {"MODULATEINVCOLOR_ADDALPHA", 21},
    {"BUMPENVMAP", 22},
    {"BUMPENVMAPLUMINANCE", 23},
    {"DOTPRODUCT3", 24},
    {"MULTIPLYADD", 25},
    {"LERP", 26},
};
// The first seven names choose a source; COMPLEMENT and ALPHAREPLICATE are modifier bits that go
// together with one. TEXTURE (2) with COMPLEMENT (0x10) gives 0x12. A lookup handles a single
// name, so joining the values is up to the caller.
constexpr NamedValue kTextureArgument[] = {{"DIFFUSE", D3DTA_DIFFUSE},
                                           {"CURRENT", D3DTA_CURRENT},
                                           {"TEXTURE", D3DTA_TEXTURE},
                                           {"TFACTOR", D3DTA_TFACTOR},
                                           {"SPECULAR", D3DTA_SPECULAR},
                                           {"TEMP", D3DTA_TEMP},
                                           {"CONSTANT", D3DTA_CONSTANT},
                                           {"COMPLEMENT", D3DTA_COMPLEMENT},
                                           {"ALPHAREPLICATE", D3DTA_ALPHAREPLICATE}};
// One bit for each channel, so that names can be joined: Red | Green | Blue is 1 | 2 | 4 = 7, and
// adding Alpha gives 15.
constexpr NamedValue kColorWrite[] = {{"RED", 1}, {"GREEN", 2}, {"BLUE", 4}, {"ALPHA", 8}};

// Taking the table by reference to an array lets N be deduced, so a table can grow without a count
// to keep in step. A pointer parameter would lose the length.
template <std::size_t N>
bool lookUp(const NamedValue (&table)[N], std::string_view name, DWORD& value) {
  for (const NamedValue& entry : table) {
    // Whole names are compared, so SRCALPHA does not match the longer SRCALPHASAT.
    if (equalsIgnoringCase(entry.name, name)) {
      value = entry.value;
      return true;
    }
  }
  // The output is left as it was when nothing matches, so a caller must not read it after false
  // unless it set it beforehand.
  return false;
}

}  // namespace

// Compares by folding both sides to upper case, so neither argument needs to be in a given case.
// Two empty views are equal.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  // Besides settling unequal names early, this keeps b[k] in range below, since the loop is
  // bounded by the size of a alone.
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t k = 0; k < a.size(); ++k) {
    // std::toupper is undefined for negative values other than EOF, and a plain char above 127 may
    // be negative; hence the casts. Folding goes byte by byte in the current C locale, so
    // multi-byte characters are not folded as a unit.
    if (std::toupper(static_cast<unsigned char>(a[k])) !=
        std::toupper(static_cast<unsigned char>(b[k]))) {
      return false;
    }
  }
  return true;
}

// Expects the bare name: the [n] of MinFilter[0] has to be split off first and checked against
// indexLimit by the caller, as no index reaches this function.
const StateInfo* findState(std::string_view name) {
  // A linear walk over the table; an empty name falls through to null, because no row has an empty
  // name.
  for (const StateInfo& info : kStates) {
    if (equalsIgnoringCase(info.name, name)) {
      // Points into the constant table, so the result stays valid for the whole run and must not
      // be freed.
      return &info;
    }
  }
  return nullptr;
}

// Derives the format from the value set alone, so states that share a set also share a format.
ValueFormat formatOf(ValueNames values) {
  // Direct3D takes float states as the bits of the float in a DWORD, so FogStart = 1 has to become
  // 0x3F800000 and not the integer 1. This is why such states need a format of their own.
  if (values == V::Float) {
    return ValueFormat::Float;
  }
  if (values == V::Bool) {
    return ValueFormat::Bool;
  }
  // Covers plain numbers and every set of enumerated names, ZBuffer included. A value set added
  // later lands here unless it gets its own test above.
  return ValueFormat::Dword;
}

// Resolves one name within one set. For SRCBLEND the set is Blend, so "SrcAlpha" yields 5, while
// the same name asked of Compare is refused.
bool valueByName(ValueNames values, std::string_view name, DWORD& value) {
  switch (values) {
    // Number and Float have no named values, so any name is refused and the value stays untouched;
    // numerals have to be parsed by the caller.
    case V::Number:
      return false;
    case V::Float:
      return false;
    // Each remaining set has its own table. There is no default label, so a compiler that checks
    // enum switches can point out a set added to ValueNames but not handled here.
    case V::Bool:
      return lookUp(kBool, name, value);
    case V::Blend:
      return lookUp(kBlend, name, value);
    case V::BlendOp:
      return lookUp(kBlendOp, name, value);
    case V::Compare:
      return lookUp(kCompare, name, value);
    case V::Cull:
      return lookUp(kCull, name, value);
    case V::Fill:
      return lookUp(kFill, name, value);
    case V::Shade:
      return lookUp(kShade, name, value);
    case V::ZBuffer:
      return lookUp(kZBuffer, name, value);
    case V::StencilOp:
      return lookUp(kStencilOp, name, value);
    case V::Fog:
      return lookUp(kFog, name, value);
    case V::MaterialSource:
      return lookUp(kMaterialSource, name, value);
    case V::Address:
      return lookUp(kAddress, name, value);
    case V::Filter:
      return lookUp(kFilter, name, value);
    case V::TextureOp:
      return lookUp(kTextureOp, name, value);
    case V::TextureArgument:
      return lookUp(kTextureArgument, name, value);
    case V::ColorWrite:
      return lookUp(kColorWrite, name, value);
  }
  // Reached only when the argument holds none of the listed enumerators, for example after a cast
  // from an integer.
  return false;
}

}  // namespace platform::d3dx9
