#pragma once
// The parameter values of one effect and the typed access to them: a tree
// of nodes (parameters, their members and elements, annotations) over
// blocks of values, one block per top-level parameter. Effects made with
// the same pool share the blocks of their shared parameters.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <platform/d3dx9/D3DXEffect.h>
#include <platform/d3dx9/EffectDescription.h>

namespace platform::d3dx9 {

constexpr std::uint32_t kNoParameter = 0xFFFFFFFFu;

struct ValueBlock {
  ValueBlock() = default;
  ValueBlock(const ValueBlock&) = delete;
  ValueBlock& operator=(const ValueBlock&) = delete;
  ~ValueBlock();  // releases the textures

  // A block with the initial values of `p`.
  static std::shared_ptr<ValueBlock> make(const Parameter& p);

  std::vector<std::uint32_t> words;  // numbers as their type stores them
  std::vector<IDirect3DBaseTexture9*> textures;
  std::vector<std::string> strings;
  std::uint64_t writes = 0;  // counts the writes of its numbers and textures
};

struct ParameterNode {
  const Parameter* decl = nullptr;  // for an element, its array's
  D3DXPARAMETER_DESC desc{};
  std::shared_ptr<ValueBlock> block;
  std::uint32_t word = 0;  // its first slots in the block
  std::uint32_t texture = 0;
  std::uint32_t string = 0;
  std::uint32_t components = 0;         // numbers in it
  std::uint32_t perElement = 0;         // numbers in one of its elements
  std::uint32_t top = kNoParameter;     // its top-level parameter; none for annotations
  std::vector<std::uint32_t> children;  // members or elements
  std::vector<std::uint32_t> annotations;
  bool readOnly = false;
};

enum class Scalar : std::uint8_t { Bool, Int, Float };

class ParameterTable {
 public:
  // The block of a shared parameter, or null with a message.
  using Share = std::function<std::shared_ptr<ValueBlock>(const Parameter&, std::string&)>;

  // Nodes for the top-level parameters (in order) and their annotations.
  // `share`, when set, gives the blocks of shared parameters.
  bool build(const std::vector<Parameter>& parameters, const Share& share, std::string& error);
  // Nodes for the annotations of a technique or pass.
  std::vector<std::uint32_t> addAnnotations(const std::vector<Parameter>& list);

  const std::vector<ParameterNode>& nodes() const { return nodes_; }
  const std::vector<std::uint32_t>& topLevel() const { return topLevel_; }
  // The node of the first top-level parameter named `name`; kNoParameter
  // for none.
  std::uint32_t topLevelNamed(std::string_view name) const;

  // D3DERR_INVALIDCALL unless the node holds numbers (not a structure),
  // is writable for a set, and [first, first + count) lies inside it.
  HRESULT setNumbers(std::uint32_t node, Scalar kind, const void* values, std::uint32_t first,
                     std::uint32_t count);
  HRESULT getNumbers(std::uint32_t node, Scalar kind, void* values, std::uint32_t first,
                     std::uint32_t count) const;
  // The first `count` elements of a number node from matrices (transposed
  // when asked): each element takes its rows x columns corner, at most
  // 4 x 4. Float words are copied straight from the matrices, and the
  // block counts one write for all of them: a mesh's instances set four
  // matrices before every draw. D3DERR_INVALIDCALL as for setNumbers.
  HRESULT setMatrices(std::uint32_t node, const D3DXMATRIX* matrices, std::uint32_t count,
                      bool transpose);
  // Number nodes and structures: at most their numbers' bytes.
  HRESULT setRaw(std::uint32_t node, const void* data, UINT bytes);
  HRESULT getRaw(std::uint32_t node, void* data, UINT bytes) const;
  HRESULT setTexture(std::uint32_t node, IDirect3DBaseTexture9* texture);
  IDirect3DBaseTexture9* texture(std::uint32_t node) const;  // null for other nodes
  HRESULT getString(std::uint32_t node, LPCSTR* text) const;
  // Changes with every write of the node's block (ValueBlock::writes).
  std::uint64_t writes(std::uint32_t node) const { return nodes_[node].block->writes; }
  // A number's value as a state value, in the state's format.
  DWORD stateValue(std::uint32_t node, ValueFormat format) const;

  // Puts the node's numbers, laid out in constant registers, at `out` and
  // gives how many registers they take (registerCount). Each element's
  // rows go in consecutive registers, a row's columns in x, y, z, w, zeros
  // after; structure members one after another. Floats in rows of four
  // are the registers already and are copied straight from the block;
  // the others are laid out again only after a number of their block was
  // written: a pass applied before every draw converts only what changed.
  std::uint32_t putRegisters(std::uint32_t node, std::array<float, 4>* out) const;

  // Lets go of the textures in D3DPOOL_DEFAULT that the effect's values hold.
  void releaseDefaultPoolTextures();

 private:
  std::uint32_t addNode(const Parameter& decl, bool element, std::shared_ptr<ValueBlock> block,
                        std::uint32_t word, std::uint32_t texture, std::uint32_t string,
                        std::uint32_t top, bool readOnly);
  void appendRegisters(const Parameter& decl, const ValueBlock& block, std::uint32_t word,
                       std::uint32_t elements, std::vector<std::array<float, 4>>& out) const;

  // A node's registers, laid out at its block's count of writes.
  struct LaidOut {
    bool made = false;
    std::uint64_t writes = 0;
    std::vector<std::array<float, 4>> registers;
  };

  std::vector<ParameterNode> nodes_;
  std::vector<std::uint32_t> topLevel_;
  std::unordered_map<std::string_view, std::uint32_t> named_;  // names of topLevel_
  mutable std::vector<LaidOut> laidOut_;                       // by node, grown on first use
};

// Constant registers a number parameter takes (all elements, all members).
std::uint32_t registerCount(const Parameter& p);

}  // namespace platform::d3dx9
