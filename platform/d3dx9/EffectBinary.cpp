/*
 * Turns an effect description into a flat byte stream and back. The writer and the reader walk the
 * same tree in the same order, and the stream carries no field names or tags, so a field added,
 * dropped or moved on one side must change on the other too, along with the version number. The
 * writer checks nothing, while the reader bounds each count and length by the bytes left and tests
 * ranges, shapes and parameter indices. A failed read hands back an empty description, never a
 * partial one.
 */
#include "platform/d3dx9/EffectBinary.h"

#include <cstring>

namespace platform::d3dx9 {
namespace {

constexpr char kMark[4] = {'Z', 'F', 'X', 'O'};
constexpr std::uint32_t kVersion = 1;
constexpr int kMaxDepth = 32;

class Writer {
 public:
  void word(std::uint32_t v) {
    for (int k = 0; k < 4; ++k) {
      bytes.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    }
  }
  void text(const std::string& s) {
    word(static_cast<std::uint32_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
  }
  template <class T, class F>
  void list(const std::vector<T>& items, F item) {
    // Writes the count, then runs the callback on each item, so nested lists are written by
    // callbacks that call list again.
    word(static_cast<std::uint32_t>(items.size()));
    for (const T& x : items) {
      item(x);
    }
  }

  void state(const StateAssignment& a) {
    word(static_cast<std::uint32_t>(a.target));
    word(a.state);
    word(a.index);
    word(static_cast<std::uint32_t>(a.format));
    word(static_cast<std::uint32_t>(a.source));
    word(a.value);
    text(a.name);
  }

  void parameter(const Parameter& p) {
    text(p.name);
    text(p.semantic);
    for (std::uint32_t v : {static_cast<std::uint32_t>(p.parameterClass),
                            static_cast<std::uint32_t>(p.type), p.rows, p.columns, p.elements,
                            p.flags, static_cast<std::uint32_t>(p.registerSet), p.registerIndex}) {
      word(v);
    }
    parameters(p.annotations);
    parameters(p.members);
    list(p.values, [this](std::uint32_t v) { word(v); });
    list(p.strings, [this](const std::string& s) { text(s); });
    states(p.samplerStates);
  }
  void parameters(const std::vector<Parameter>& ps) {
    list(ps, [this](const Parameter& p) { parameter(p); });
  }
  void states(const std::vector<StateAssignment>& as) {
    list(as, [this](const StateAssignment& a) { state(a); });
  }

  void pass(const Pass& p) {
    text(p.name);
    parameters(p.annotations);
    states(p.states);
    text(p.vertexShader);
    text(p.pixelShader);
    list(p.vertexParameters, [this](std::uint32_t v) { word(v); });
    list(p.pixelParameters, [this](std::uint32_t v) { word(v); });
  }

  std::vector<std::uint8_t> bytes;
};

class BinaryReader {
 public:
  BinaryReader(const std::uint8_t* bytes, std::size_t size) : p_(bytes), end_(bytes + size) {}

  bool effect(EffectDescription& e) {
    std::uint32_t version = 0, flags = 0;
    if (end_ - p_ < 4 || std::memcmp(p_, kMark, 4) != 0) {
      return false;
    }
    p_ += 4;
    // The flags are read to step past them; they do not reach the description.
    if (!word(version) || version != kVersion || !word(flags)) {
      return false;
    }
    if (!parameters(e.parameters, 0) ||
        !list(e.techniques, [this](Technique& t) { return technique(t); }) ||
        !list(e.functions, [this](std::string& s) { return text(s); })) {
      return false;
    }
    // The stream must end exactly here. Parameter indices are tested last, when the parameter list
    // they point into is complete.
    return p_ == end_ && indicesFit(e);
  }

 private:
  bool word(std::uint32_t& v) {
    if (end_ - p_ < 4) {
      return false;
    }
    v = static_cast<std::uint32_t>(p_[0]) | static_cast<std::uint32_t>(p_[1]) << 8 |
        static_cast<std::uint32_t>(p_[2]) << 16 | static_cast<std::uint32_t>(p_[3]) << 24;
    p_ += 4;
    return true;
  }
  bool text(std::string& s) {
    std::uint32_t n = 0;
    // Compares the length with the bytes left rather than adding it to p_, which could run past
    // the end of the buffer.
    if (!word(n) || static_cast<std::size_t>(end_ - p_) < n) {
      return false;
    }
    s.assign(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return true;
  }
  // Every item takes at least one byte, so a count beyond the bytes left
  // is refused at once; items are kept only as they are read, so memory
  // grows with the bytes that are really there.
  template <class T, class F>
  bool list(std::vector<T>& items, F item) {
    std::uint32_t n = 0;
    if (!word(n) || n > static_cast<std::size_t>(end_ - p_)) {
      return false;
    }
    items.clear();
    for (std::uint32_t k = 0; k < n; ++k) {
      // Each item starts value-initialised, and a failed one is not added, though the items before
      // it remain in the list until readCompiledEffect clears everything.
      T x{};
      if (!item(x)) {
        return false;
      }
      items.push_back(std::move(x));
    }
    return true;
  }
  // Accepts values up to and including `last`, so callers pass the enumeration's final member; one
  // added after it would be refused until the call is changed.
  template <class E>
  bool enumeration(E& e, std::uint32_t last) {
    std::uint32_t v = 0;
    if (!word(v) || v > last) {
      return false;
    }
    e = static_cast<E>(v);
    return true;
  }

  bool state(StateAssignment& a) {
    return enumeration(a.target, static_cast<std::uint32_t>(StateTarget::PixelShader)) &&
           word(a.state) && word(a.index) &&
           enumeration(a.format, static_cast<std::uint32_t>(ValueFormat::Bool)) &&
           enumeration(a.source, static_cast<std::uint32_t>(ValueSource::Shader)) &&
           word(a.value) && text(a.name) && a.index < 16;
  }
  bool states(std::vector<StateAssignment>& as) {
    return list(as, [this](StateAssignment& a) { return state(a); });
  }

  bool parameters(std::vector<Parameter>& ps, int depth) {
    return list(ps, [this, depth](Parameter& p) { return parameter(p, depth); });
  }

  bool parameter(Parameter& p, int depth) {
    // Top-level parameters have depth 0 and the annotations of techniques and passes 1, so 32
    // levels beneath a top-level parameter pass and the next is refused. The bound keeps recursion
    // through members and annotations from using up the stack.
    if (depth > kMaxDepth) {
      return false;
    }
    if (!text(p.name) || !text(p.semantic) || !enumeration(p.parameterClass, D3DXPC_STRUCT) ||
        !enumeration(p.type, D3DXPT_SAMPLERCUBE) || !word(p.rows) || !word(p.columns) ||
        !word(p.elements) || !word(p.flags) ||
        !enumeration(p.registerSet, static_cast<std::uint32_t>(RegisterSet::Sampler)) ||
        !word(p.registerIndex) || !parameters(p.annotations, depth + 1) ||
        !parameters(p.members, depth + 1) ||
        !list(p.values, [this](std::uint32_t& v) { return word(v); }) ||
        !list(p.strings, [this](std::string& s) { return text(s); }) || !states(p.samplerStates)) {
      return false;
    }
    return shapeFits(p);
  }

  static bool shapeFits(const Parameter& p) {
    const bool object = p.parameterClass == D3DXPC_OBJECT || p.parameterClass == D3DXPC_STRUCT;
    // Objects and structs have no rows or columns; numeric classes need 1 to 4 of each and a type
    // from bool to float.
    if (object ? (p.rows != 0 || p.columns != 0)
               : (p.rows < 1 || p.rows > 4 || p.columns < 1 || p.columns > 4 ||
                  p.type < D3DXPT_BOOL || p.type > D3DXPT_FLOAT)) {
      return false;
    }
    // Each != compares two yes/no answers: object class goes with types from string upward, struct
    // class with void, and neither may appear without the other. Members belong to structs alone.
    if ((p.parameterClass == D3DXPC_OBJECT) != (p.type >= D3DXPT_STRING) ||
        (p.parameterClass == D3DXPC_STRUCT) != (p.type == D3DXPT_VOID) ||
        (p.parameterClass != D3DXPC_STRUCT && !p.members.empty())) {
      return false;
    }
    // The element count is bounded before valueCount works with it, as || stops at the first true
    // test.
    if (p.elements > 65536 || valueCount(p) > kMaxValues || p.registerIndex > 255) {
      return false;
    }
    // Values may be left out altogether, but a partial set is refused.
    if (!p.values.empty() && p.values.size() != valueCount(p)) {
      return false;
    }
    // A string parameter with 0 elements is no array and still has one string; with 3 elements
    // there must be 3.
    if (!p.strings.empty() &&
        (p.type != D3DXPT_STRING || p.strings.size() != std::max<std::uint32_t>(1, p.elements))) {
      return false;
    }
    return p.samplerStates.empty() || isSampler(p.type);
  }

  bool technique(Technique& t) {
    return text(t.name) && parameters(t.annotations, 1) &&
           list(t.passes, [this](Pass& p) { return pass(p); });
  }

  bool pass(Pass& p) {
    return text(p.name) && parameters(p.annotations, 1) && states(p.states) &&
           text(p.vertexShader) && text(p.pixelShader) &&
           list(p.vertexParameters, [this](std::uint32_t& v) { return word(v); }) &&
           list(p.pixelParameters, [this](std::uint32_t& v) { return word(v); });
  }

  static bool indicesFit(const EffectDescription& e) {
    for (const Technique& t : e.techniques) {
      for (const Pass& p : t.passes) {
        // One loop serves both shaders' lists; each entry is an index into the effect's top-level
        // parameters.
        for (const auto* list : {&p.vertexParameters, &p.pixelParameters}) {
          for (std::uint32_t k : *list) {
            if (k >= e.parameters.size()) {
              return false;
            }
          }
        }
      }
    }
    return true;
  }

  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

}  // namespace

bool isCompiledEffect(const void* bytes, std::size_t size) {
  return bytes && size >= 4 && std::memcmp(bytes, kMark, 4) == 0;
}

std::vector<std::uint8_t> writeCompiledEffect(const EffectDescription& effect, DWORD flags) {
  Writer w;
  w.bytes.assign(kMark, kMark + 4);
  w.word(kVersion);
  w.word(flags);
  w.parameters(effect.parameters);
  w.list(effect.techniques, [&w](const Technique& t) {
    w.text(t.name);
    w.parameters(t.annotations);
    w.list(t.passes, [&w](const Pass& p) { w.pass(p); });
  });
  w.list(effect.functions, [&w](const std::string& s) { w.text(s); });
  // A member of a local is not moved implicitly, so without std::move the whole buffer would be
  // copied.
  return std::move(w.bytes);
}

bool readCompiledEffect(const void* bytes, std::size_t size, EffectDescription& effect) {
  // Cleared up front so that a null input also leaves nothing from an earlier effect.
  effect = EffectDescription{};
  if (!bytes) {
    return false;
  }
  BinaryReader reader(static_cast<const std::uint8_t*>(bytes), size);
  const bool ok = reader.effect(effect);
  if (!ok) {
    effect = EffectDescription{};
  }
  return ok;
}

}  // namespace platform::d3dx9
