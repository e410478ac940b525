/*
 * Stores effect parameter values in flat blocks and gives typed access to them through a tree of
 * nodes. build makes or obtains one block per top-level parameter, and addNode then walks the
 * declaration, giving members and elements their offsets into that same block. Setters convert the
 * caller's values to the stored type and raise the block's write count; putRegisters compares that
 * count to decide whether its cached register layout still holds. Nodes point into the
 * declarations passed in, so those must stay in place and outlive the table.
 */
#include "platform/d3dx9/EffectParameters.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace platform::d3dx9 {
namespace {

// How much storage of each kind a declaration needs. The counts are 64-bit so that multiplying
// nested array sizes has room; samplers are counted, but ValueBlock keeps no storage for them.
struct Slots {
  std::uint64_t words = 0;
  std::uint64_t textures = 0;
  std::uint64_t strings = 0;
  std::uint64_t samplers = 0;
};

// The slots of one element of `p`.
Slots slotsOfElement(const Parameter& p) {
  Slots s;
  if (p.parameterClass == D3DXPC_STRUCT) {
    for (const Parameter& m : p.members) {
      const Slots ms = slotsOfElement(m);
      // An element count of 0 means "not an array" and still takes one slot set. A structure of
      // float4x4 m[2] and float3 c needs 16 * 2 + 3 = 35 words, with no padding between members.
      const std::uint64_t n = std::max<std::uint32_t>(1, m.elements);
      s.words += ms.words * n;
      s.textures += ms.textures * n;
      s.strings += ms.strings * n;
      s.samplers += ms.samplers * n;
    }
  } else if (isNumber(p)) {
    s.words = std::uint64_t{p.rows} * p.columns;
  } else if (isTexture(p.type)) {
    s.textures = 1;
  } else if (isSampler(p.type)) {
    s.samplers = 1;
  } else {
    s.strings = 1;
  }
  return s;
}

Slots slotsOf(const Parameter& p) {
  Slots s = slotsOfElement(p);
  const std::uint64_t n = std::max<std::uint32_t>(1, p.elements);
  return {s.words * n, s.textures * n, s.strings * n, s.samplers * n};
}

// Converts the k-th value of the caller's array to the word a parameter of `type` keeps: float
// bits, a signed integer, or 0 or 1 for a bool. The kind matters as well as the type: 5 stored in
// a float parameter becomes 5.0 as Int but 1.0 as Bool.
std::uint32_t store(D3DXPARAMETER_TYPE type, Scalar kind, const void* values, std::size_t k) {
  float f = 0;
  std::int32_t i = 0;
  switch (kind) {
    case Scalar::Float:
      std::memcpy(&f, static_cast<const float*>(values) + k, sizeof f);
      if (type == D3DXPT_FLOAT) {
        return std::bit_cast<std::uint32_t>(f);
      }
      if (type == D3DXPT_BOOL) {
        return f != 0.0f ? 1u : 0u;
      }
      // Casting NaN or an out-of-range float to an integer is undefined, so NaN becomes 0 and the
      // rest is clamped first. The clamp works in double because float cannot represent
      // 2147483647: 3e9 gives 2147483647, and 2.7 is cut to 2.
      i = std::isnan(f) ? 0
                        : static_cast<std::int32_t>(
                              std::clamp(static_cast<double>(f), -2147483648.0, 2147483647.0));
      return static_cast<std::uint32_t>(i);
    case Scalar::Int:
    case Scalar::Bool:
      std::memcpy(&i, static_cast<const std::int32_t*>(values) + k, sizeof i);
      if (type == D3DXPT_FLOAT) {
        return std::bit_cast<std::uint32_t>(kind == Scalar::Bool ? (i != 0 ? 1.0f : 0.0f)
                                                                 : static_cast<float>(i));
      }
      if (type == D3DXPT_BOOL || kind == Scalar::Bool) {
        return i != 0 ? 1u : 0u;
      }
      return static_cast<std::uint32_t>(i);
  }
  return 0;
}

// Words of other types are read as signed integers, so 0xFFFFFFFF in an int parameter gives -1.0.
float asFloat(D3DXPARAMETER_TYPE type, std::uint32_t word) {
  if (type == D3DXPT_FLOAT) {
    return std::bit_cast<float>(word);
  }
  return static_cast<float>(static_cast<std::int32_t>(word));
}

// The reverse of store: turns one stored word into the caller's kind and writes it at index k,
// with the same NaN and range handling for floats read as integers.
void load(D3DXPARAMETER_TYPE type, std::uint32_t word, Scalar kind, void* values, std::size_t k) {
  if (kind == Scalar::Float) {
    const float f = asFloat(type, word);
    std::memcpy(static_cast<float*>(values) + k, &f, sizeof f);
    return;
  }
  std::int32_t i = static_cast<std::int32_t>(word);
  if (type == D3DXPT_FLOAT) {
    const float f = std::bit_cast<float>(word);
    i = kind == Scalar::Bool ? (f != 0.0f)
        : std::isnan(f)      ? 0
                             : static_cast<std::int32_t>(
                              std::clamp(static_cast<double>(f), -2147483648.0, 2147483647.0));
  } else if (kind == Scalar::Bool) {
    i = i != 0;
  }
  std::memcpy(static_cast<std::int32_t*>(values) + k, &i, sizeof i);
}

D3DXMATRIX transposed(const D3DXMATRIX& m) {
  D3DXMATRIX t;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      t.m[r][c] = m.m[c][r];
    }
  }
  return t;
}

// GetType has to come first, since it decides which interface the downcast may use. Level 0 is
// enough because the levels of a texture share its pool; a failed query counts as not in the
// default pool.
bool inDefaultPool(IDirect3DBaseTexture9* texture) {
  D3DSURFACE_DESC surface{};
  D3DVOLUME_DESC volume{};
  switch (texture->GetType()) {
    case D3DRTYPE_TEXTURE:
      return SUCCEEDED(static_cast<IDirect3DTexture9*>(texture)->GetLevelDesc(0, &surface)) &&
             surface.Pool == D3DPOOL_DEFAULT;
    case D3DRTYPE_CUBETEXTURE:
      return SUCCEEDED(static_cast<IDirect3DCubeTexture9*>(texture)->GetLevelDesc(0, &surface)) &&
             surface.Pool == D3DPOOL_DEFAULT;
    case D3DRTYPE_VOLUMETEXTURE:
      return SUCCEEDED(static_cast<IDirect3DVolumeTexture9*>(texture)->GetLevelDesc(0, &volume)) &&
             volume.Pool == D3DPOOL_DEFAULT;
    default:
      return false;
  }
}

}  // namespace

// Gives back the references setTexture took. This runs when the last owner lets go of the block,
// so a texture in a shared block can outlive one of the effects using it.
ValueBlock::~ValueBlock() {
  for (IDirect3DBaseTexture9* t : textures) {
    if (t) {
      t->Release();
    }
  }
}

std::shared_ptr<ValueBlock> ValueBlock::make(const Parameter& p) {
  auto block = std::make_shared<ValueBlock>();
  const Slots s = slotsOf(p);
  block->words = p.values;
  // Initial values may be fewer than the slots: resizing fills the rest with zeros and cuts any
  // surplus, so node offsets computed from slotsOf stay inside the block.
  block->words.resize(static_cast<std::size_t>(s.words), 0);
  block->textures.assign(static_cast<std::size_t>(s.textures), nullptr);
  block->strings = p.strings;
  block->strings.resize(static_cast<std::size_t>(s.strings));
  return block;
}

// Must agree with what appendRegisters produces: one register per row however few columns it has,
// so float3x3 a[2] takes 3 * 2 = 6. Textures, strings and samplers add none.
std::uint32_t registerCount(const Parameter& p) {
  std::uint32_t one = 0;
  if (p.parameterClass == D3DXPC_STRUCT) {
    for (const Parameter& m : p.members) {
      one += registerCount(m);
    }
  } else if (isNumber(p)) {
    one = p.rows;
  }
  return one * std::max<std::uint32_t>(1, p.elements);
}

// Nodes keep pointers to the declarations, and named_ keeps views of their names, so `parameters`
// must not be moved or resized while the table is in use. On failure the nodes added so far
// remain.
bool ParameterTable::build(const std::vector<Parameter>& parameters, const Share& share,
                           std::string& error) {
  for (std::uint32_t k = 0; k < parameters.size(); ++k) {
    const Parameter& p = parameters[k];
    std::shared_ptr<ValueBlock> block;
    if ((p.flags & D3DX_PARAMETER_SHARED) && share) {
      // The block handed back has to be laid out as make(p) would lay it out, because the nodes
      // compute their offsets from `p` alone.
      block = share(p, error);
      if (!block) {
        return false;
      }
    } else {
      block = ValueBlock::make(p);
    }
    // `top` receives k, the position in the parameter list, which is not the node's index:
    // members, elements and annotations take node indices in between.
    topLevel_.push_back(addNode(p, false, block, 0, 0, 0, k, false));
    named_.emplace(p.name, topLevel_.back());  // the first of a name stays
  }
  return true;
}

std::uint32_t ParameterTable::topLevelNamed(std::string_view name) const {
  const auto found = named_.find(name);
  return found == named_.end() ? kNoParameter : found->second;
}

std::vector<std::uint32_t> ParameterTable::addAnnotations(const std::vector<Parameter>& list) {
  std::vector<std::uint32_t> added;
  for (const Parameter& a : list) {
    // Annotations get blocks of their own and are read-only, which makes the setters refuse them
    // while the getters still work.
    added.push_back(addNode(a, false, ValueBlock::make(a), 0, 0, 0, kNoParameter, true));
  }
  return added;
}

// Adds the node for `decl`, then its subtree, and returns its index. With `element` set, the node
// stands for one entry of the array that `decl` declares, so it reports no elements of its own.
// `word`, `texture` and `string` are the node's first slots in the shared block.
std::uint32_t ParameterTable::addNode(const Parameter& decl, bool element,
                                      std::shared_ptr<ValueBlock> block, std::uint32_t word,
                                      std::uint32_t texture, std::uint32_t string,
                                      std::uint32_t top, bool readOnly) {
  const auto index = static_cast<std::uint32_t>(nodes_.size());
  // Reserves the index before the recursion, so a parent comes before its children. The node
  // itself is built in a local, as the nested calls grow nodes_ and would invalidate a reference
  // into it.
  nodes_.emplace_back();
  ParameterNode n;
  n.decl = &decl;
  n.block = block;
  n.word = word;
  n.texture = texture;
  n.string = string;
  n.top = top;
  n.readOnly = readOnly;
  const Slots one = slotsOfElement(decl);
  const Slots all = element ? one : slotsOf(decl);
  n.components = static_cast<std::uint32_t>(all.words);
  n.perElement = static_cast<std::uint32_t>(one.words);
  n.desc.Name = decl.name.c_str();
  n.desc.Semantic = decl.semantic.empty() ? nullptr : decl.semantic.c_str();
  n.desc.Class = decl.parameterClass;
  n.desc.Type = decl.type;
  n.desc.Rows = decl.rows;
  n.desc.Columns = decl.columns;
  n.desc.Elements = element ? 0 : decl.elements;
  n.desc.StructMembers = static_cast<UINT>(decl.members.size());
  n.desc.Flags = decl.flags;
  // Textures, strings and samplers count as 4 bytes each, like a number: float3 a[4] gives 4 * 12
  // = 48.
  n.desc.Bytes = static_cast<UINT>(4 * (all.words + all.textures + all.strings + all.samplers));
  if (!element && decl.elements > 0) {
    // Elements lie back to back: for float4x4 a[3] starting at word 0 the children start at words
    // 0, 16 and 32. An element that is a structure then expands its members through the other
    // branch.
    for (std::uint32_t e = 0; e < decl.elements; ++e) {
      n.children.push_back(addNode(decl, true, block, word + e * n.perElement,
                                   texture + e * static_cast<std::uint32_t>(one.textures),
                                   string + e * static_cast<std::uint32_t>(one.strings), top,
                                   readOnly));
    }
  } else {
    for (const Parameter& m : decl.members) {
      n.children.push_back(addNode(m, false, block, word, texture, string, top, readOnly));
      const Slots ms = slotsOf(m);
      // Moves past the whole member, arrays included, to where the next one starts. n.word was
      // saved earlier and keeps the start of the structure.
      word += static_cast<std::uint32_t>(ms.words);
      texture += static_cast<std::uint32_t>(ms.textures);
      string += static_cast<std::uint32_t>(ms.strings);
    }
  }
  if (!element) {
    n.annotations = addAnnotations(decl.annotations);
    n.desc.Annotations = static_cast<UINT>(n.annotations.size());
  }
  nodes_[index] = std::move(n);
  return index;
}

HRESULT ParameterTable::setNumbers(std::uint32_t node, Scalar kind, const void* values,
                                   std::uint32_t first, std::uint32_t count) {
  if (node >= nodes_.size() || nodes_[node].readOnly) {
    return D3DERR_INVALIDCALL;
  }
  const ParameterNode& n = nodes_[node];
  // The sum is taken in 64 bits so that it cannot wrap: first = 0xFFFFFFFF with count = 2 would
  // come to 1 in 32 bits and pass.
  if (!values || !isNumber(*n.decl) || std::uint64_t{first} + count > n.components) {
    return D3DERR_INVALIDCALL;
  }
  std::uint32_t* words = n.block->words.data() + n.word + first;
  if (kind == Scalar::Float && n.decl->type == D3DXPT_FLOAT) {
    std::memcpy(words, values, sizeof(float) * count);  // stored as they are
  } else {
    for (std::uint32_t k = 0; k < count; ++k) {
      words[k] = store(n.decl->type, kind, values, k);
    }
  }
  // Counts even when the new values equal the old ones. Since the count lives in the block, tables
  // that share it notice the write too.
  ++n.block->writes;
  return D3D_OK;
}

HRESULT ParameterTable::getNumbers(std::uint32_t node, Scalar kind, void* values,
                                   std::uint32_t first, std::uint32_t count) const {
  if (node >= nodes_.size()) {
    return D3DERR_INVALIDCALL;
  }
  const ParameterNode& n = nodes_[node];
  if (!values || !isNumber(*n.decl) || std::uint64_t{first} + count > n.components) {
    return D3DERR_INVALIDCALL;
  }
  for (std::uint32_t k = 0; k < count; ++k) {
    load(n.decl->type, n.block->words[n.word + first + k], kind, values, k);
  }
  return D3D_OK;
}

HRESULT ParameterTable::setMatrices(std::uint32_t node, const D3DXMATRIX* matrices,
                                    std::uint32_t count, bool transpose) {
  if (node >= nodes_.size() || nodes_[node].readOnly) {
    return D3DERR_INVALIDCALL;
  }
  const ParameterNode& n = nodes_[node];
  const std::uint32_t rows = std::min(4u, n.desc.Rows);
  const std::uint32_t columns = std::min(4u, n.desc.Columns);
  // count == 0 has to be ruled out before count - 1 is computed, which would wrap. The last
  // element needs room only for its corner: two matrices into float4x3 a[2] need 12 + 12 = 24
  // words, exactly what it has.
  if (!matrices || count == 0 || !isNumber(*n.decl) ||
      std::uint64_t{count - 1} * n.perElement + rows * columns > n.components) {
    return D3DERR_INVALIDCALL;
  }
  const D3DXPARAMETER_TYPE type = n.decl->type;
  std::uint32_t* words = n.block->words.data() + n.word;
  for (std::uint32_t i = 0; i < count; ++i, words += n.perElement) {
    const D3DXMATRIX m = transpose ? transposed(matrices[i]) : matrices[i];
    if (type == D3DXPT_FLOAT && rows == 4 && columns == 4) {
      std::memcpy(words, &m, sizeof(m));  // its rows are the words
      continue;
    }
    for (std::uint32_t r = 0; r < rows; ++r) {
      for (std::uint32_t c = 0; c < columns; ++c) {
        // The corner is packed without gaps, `columns` words to a row: in a 3 x 2 parameter, row 2
        // column 1 lands in word 2 * 2 + 1 = 5.
        words[r * columns + c] = store(type, Scalar::Float, &m.m[r][c], 0);
      }
    }
  }
  ++n.block->writes;
  return D3D_OK;
}

// Copies bytes without conversion, so the data must already be in the stored form, integers for an
// int parameter for example. For a structure this covers the numbers of its members, packed as in
// the block; its textures and strings are not part of it.
HRESULT ParameterTable::setRaw(std::uint32_t node, const void* data, UINT bytes) {
  if (node >= nodes_.size() || nodes_[node].readOnly || !data) {
    return D3DERR_INVALIDCALL;
  }
  const ParameterNode& n = nodes_[node];
  const bool numbers = isNumber(*n.decl) || n.decl->parameterClass == D3DXPC_STRUCT;
  if (!numbers || bytes > std::uint64_t{4} * n.components) {
    return D3DERR_INVALIDCALL;
  }
  std::memcpy(n.block->words.data() + n.word, data, bytes);
  ++n.block->writes;
  return D3D_OK;
}

HRESULT ParameterTable::getRaw(std::uint32_t node, void* data, UINT bytes) const {
  if (node >= nodes_.size() || !data) {
    return D3DERR_INVALIDCALL;
  }
  const ParameterNode& n = nodes_[node];
  const bool numbers = isNumber(*n.decl) || n.decl->parameterClass == D3DXPC_STRUCT;
  if (!numbers || bytes > std::uint64_t{4} * n.components) {
    return D3DERR_INVALIDCALL;
  }
  // A shorter buffer receives the leading part of the node's numbers.
  std::memcpy(data, n.block->words.data() + n.word, bytes);
  return D3D_OK;
}

HRESULT ParameterTable::setTexture(std::uint32_t node, IDirect3DBaseTexture9* texture) {
  if (node >= nodes_.size() || nodes_[node].readOnly) {
    return D3DERR_INVALIDCALL;
  }
  const ParameterNode& n = nodes_[node];
  // An array of textures has to be set through its element nodes.
  if (!isTexture(n.decl->type) || n.desc.Elements > 0) {
    return D3DERR_INVALIDCALL;
  }
  IDirect3DBaseTexture9*& slot = n.block->textures[n.texture];
  // Takes the new reference before dropping the old one: if the same texture is set again and the
  // slot held its last reference, releasing first would destroy it. Null simply empties the slot.
  if (texture) {
    texture->AddRef();
  }
  if (slot) {
    slot->Release();
  }
  slot = texture;
  ++n.block->writes;
  return D3D_OK;
}

IDirect3DBaseTexture9* ParameterTable::texture(std::uint32_t node) const {
  if (node >= nodes_.size()) {
    return nullptr;
  }
  const ParameterNode& n = nodes_[node];
  // The pointer is borrowed, without an added reference. For an array node it is the texture of
  // the first element.
  return isTexture(n.decl->type) ? n.block->textures[n.texture] : nullptr;
}

// The text belongs to the block, so the caller must neither free it nor keep it beyond the block's
// life.
HRESULT ParameterTable::getString(std::uint32_t node, LPCSTR* text) const {
  if (node >= nodes_.size() || !text) {
    return D3DERR_INVALIDCALL;
  }
  const ParameterNode& n = nodes_[node];
  if (n.decl->type != D3DXPT_STRING || n.desc.Elements > 0) {
    return D3DERR_INVALIDCALL;
  }
  *text = n.block->strings[n.string].c_str();
  return D3D_OK;
}

// Reads just the first number, and `node` must be a valid index. Nodes without numbers give 0, and
// so do structures, because getNumbers refuses them and leaves the zero in place.
DWORD ParameterTable::stateValue(std::uint32_t node, ValueFormat format) const {
  const ParameterNode& n = nodes_[node];
  if (n.components == 0) {
    return 0;
  }
  if (format == ValueFormat::Float) {
    float f = 0;
    getNumbers(node, Scalar::Float, &f, 0, 1);
    // Float states travel as their bit pattern: 1.0 becomes 0x3F800000, not 1.
    return std::bit_cast<DWORD>(f);
  }
  std::int32_t i = 0;
  getNumbers(node, format == ValueFormat::Bool ? Scalar::Bool : Scalar::Int, &i, 0, 1);
  return static_cast<DWORD>(i);
}

// `out` must have room for the node's registers, and `node` must be valid. Though const, the call
// may update laidOut_, so concurrent calls on one table need outside locking.
std::uint32_t ParameterTable::putRegisters(std::uint32_t node, std::array<float, 4>* out) const {
  const ParameterNode& n = nodes_[node];
  if (isNumber(*n.decl) && n.decl->type == D3DXPT_FLOAT && n.decl->columns == 4) {
    std::memcpy(out, n.block->words.data() + n.word, sizeof(float) * n.components);
    return n.components / 4;
  }
  if (laidOut_.size() <= node) {
    laidOut_.resize(nodes_.size());
  }
  LaidOut& laid = laidOut_[node];
  // `made` is needed besides the count: a fresh entry and a block not yet written both have 0
  // writes, and the empty layout would pass for a current one.
  if (!laid.made || laid.writes != n.block->writes) {
    laid.registers.clear();
    // The element count comes from the node's desc, not from its declaration: an element node
    // shares its array's declaration, which would lay out the whole array.
    appendRegisters(*n.decl, *n.block, n.word, n.desc.Elements > 0 ? n.desc.Elements : 1,
                    laid.registers);
    laid.writes = n.block->writes;
    laid.made = true;
  }
  std::copy(laid.registers.begin(), laid.registers.end(), out);
  return static_cast<std::uint32_t>(laid.registers.size());
}

// Walks the declaration in the order addNode assigned words, so `word` must advance by the same
// amounts as there. Rows may have at most four columns, the width of a register.
void ParameterTable::appendRegisters(const Parameter& decl, const ValueBlock& block,
                                     std::uint32_t word, std::uint32_t elements,
                                     std::vector<std::array<float, 4>>& out) const {
  for (std::uint32_t e = 0; e < elements; ++e) {
    if (decl.parameterClass == D3DXPC_STRUCT) {
      for (const Parameter& m : decl.members) {
        appendRegisters(m, block, word, std::max<std::uint32_t>(1, m.elements), out);
        // The recursive call works on its own copy of `word`, so the step past the member is made
        // here; a member without numbers adds 0.
        word += static_cast<std::uint32_t>(slotsOf(m).words);
      }
      continue;
    }
    if (!isNumber(decl)) {
      return;
    }
    if (decl.type == D3DXPT_FLOAT && decl.columns == 4) {
      // Rows as wide as a register: the words are the registers.
      const std::size_t at = out.size();
      out.resize(at + decl.rows);
      std::memcpy(out[at].data(), block.words.data() + word, sizeof(out[0]) * decl.rows);
      word += decl.rows * decl.columns;
      continue;
    }
    // Written in place: a register put together on the stack and copied
    // whole waits for its four lanes' stores, at every register of every
    // draw's constants.
    for (std::uint32_t r = 0; r < decl.rows; ++r) {
      // emplace_back zeroes the new register, so the lanes after the last column stay 0: an int3
      // of 1, 2, 3 becomes 1.0, 2.0, 3.0, 0.0. The reference holds just for this row, since the
      // next emplace_back may reallocate.
      std::array<float, 4>& reg = out.emplace_back();
      for (std::uint32_t c = 0; c < decl.columns; ++c) {
        reg[c] = asFloat(decl.type, block.words[word + r * decl.columns + c]);
      }
    }
    word += decl.rows * decl.columns;
  }
}

// Direct3D 9 requires default-pool resources to be released before a device reset. Visiting the
// top-level nodes is enough, as their blocks also hold the textures of members and elements, and
// annotations cannot be given any.
void ParameterTable::releaseDefaultPoolTextures() {
  for (std::uint32_t top : topLevel_) {
    for (IDirect3DBaseTexture9*& t : nodes_[top].block->textures) {
      if (t && inDefaultPool(t)) {
        t->Release();
        // Clearing the slot keeps the block's destructor from releasing the texture a second time.
        t = nullptr;
        ++nodes_[top].block->writes;
      }
    }
  }
}

}  // namespace platform::d3dx9
