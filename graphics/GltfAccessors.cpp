/*
 * Copies the elements of glTF accessors into tightly packed vectors, whatever their stride in the
 * buffer. Both readers first call locate, which does the index and range checks and yields an
 * ElementSpan, and then check the component type they accept. `out` is resized only after all
 * checks have passed, so a failed read leaves it as it was.
 */
#include "graphics/GltfAccessors.h"

#include <cstring>

namespace Zelvo::gltf {
namespace {

int componentBytes(int componentType) {
  switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
      return 2;
    case TINYGLTF_COMPONENT_TYPE_INT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
      return 4;
    default:
      // 0 marks an unknown type, which locate turns into an error.
      return 0;
  }
}

// Where each element of the accessor starts, after checking that all of
// them lie inside the view and the view inside its buffer.
struct ElementSpan {
  // Points into the model's own buffer, so a span is usable only while the model lives and its
  // buffers are unchanged.
  const std::uint8_t* first = nullptr;
  std::size_t stride = 0;
  std::size_t count = 0;
  int componentType = 0;
  bool normalized = false;
};

// Fills `span` only on success. The checks follow the chain accessor, buffer view, buffer, because
// each index must be proved before the next object is looked up through it.
bool locate(const tinygltf::Model& model, int index, int components, ElementSpan& span,
            std::string& error) {
  const std::string which = "accessor " + std::to_string(index);
  if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) {
    error = which + " does not exist";
    return false;
  }
  const tinygltf::Accessor& accessor = model.accessors[index];
  if (accessor.sparse.isSparse) {
    error = which + " is sparse";
    return false;
  }
  if (componentsOf(accessor.type) != components) {
    error = which + " has " + std::to_string(componentsOf(accessor.type)) +
            " components per element, not " + std::to_string(components);
    return false;
  }
  // An empty accessor is refused here, which keeps `count - 1` in the range check below from
  // wrapping around.
  if (accessor.count == 0 || accessor.count > kMaxAccessorElements) {
    error = which + " has " + std::to_string(accessor.count) + " elements";
    return false;
  }
  const int bytes = componentBytes(accessor.componentType);
  if (bytes == 0) {
    error = which + " has an unknown component type";
    return false;
  }
  if (accessor.bufferView < 0 ||
      static_cast<std::size_t>(accessor.bufferView) >= model.bufferViews.size()) {
    error = which + " has no buffer view";
    return false;
  }
  const tinygltf::BufferView& view = model.bufferViews[accessor.bufferView];
  if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size()) {
    error = which + " has no buffer";
    return false;
  }
  const std::vector<unsigned char>& buffer = model.buffers[view.buffer].data;
  const std::size_t elementBytes = std::size_t(bytes) * components;
  // A stride of 0 means that the elements follow each other without gaps. Interleaved data gives a
  // larger one: positions of 12 bytes in a 32-byte vertex have stride 32.
  const std::size_t stride = view.byteStride ? view.byteStride : elementBytes;
  // Each bound is checked before it enters a sum, so nothing overflows:
  // offsets and lengths are at most the buffer's size, strides at most 256
  // and counts at most 2^24.
  const bool inside =
      view.byteOffset <= buffer.size() && view.byteLength <= buffer.size() - view.byteOffset &&
      accessor.byteOffset <= view.byteLength && stride >= elementBytes && stride <= 256 &&
      (accessor.count - 1) * stride + elementBytes <= view.byteLength - accessor.byteOffset;
  // The last element needs only its own bytes, not a full stride: three 12-byte elements at stride
  // 32 take 2 * 32 + 12 = 76 bytes. The subtractions cannot wrap, since && evaluates them only
  // after the comparison that bounds them.
  if (!inside) {
    error = which + " reaches past its buffer";
    return false;
  }
  span.first = buffer.data() + view.byteOffset + accessor.byteOffset;
  span.stride = stride;
  span.count = accessor.count;
  span.componentType = accessor.componentType;
  span.normalized = accessor.normalized;
  return true;
}

// Copies the bytes instead of casting the pointer, because offsets and strides from a file need
// not be aligned for T.
template <class T>
T load(const std::uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

}  // namespace

int componentsOf(int type) {
  switch (type) {
    case TINYGLTF_TYPE_SCALAR:
      return 1;
    case TINYGLTF_TYPE_VEC2:
    case TINYGLTF_TYPE_VEC3:
    case TINYGLTF_TYPE_VEC4:
      // The library numbers these three types 2, 3 and 4, so the type is its own component count.
      return type;
    case TINYGLTF_TYPE_MAT4:
      return 16;
    default:
      return 0;
  }
}

bool readFloats(const tinygltf::Model& model, int index, int components, std::vector<float>& out,
                std::string& error) {
  ElementSpan span;
  if (!locate(model, index, components, span, error)) {
    return false;
  }
  const bool asFloat = span.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
  const bool asByte =
      span.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && span.normalized;
  const bool asShort =
      span.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT && span.normalized;
  // Integers that are not marked as normalised are refused, since they stand for whole numbers and
  // not for fractions of 1.
  if (!asFloat && !asByte && !asShort) {
    error = "accessor " + std::to_string(index) + " does not hold floats";
    return false;
  }
  out.resize(span.count * components);
  for (std::size_t i = 0; i < span.count; ++i) {
    const std::uint8_t* element = span.first + i * span.stride;
    for (int c = 0; c < components; ++c) {
      // The stride applies only to the source; the result is packed, so component c of element i
      // is at i * components + c.
      float& value = out[i * components + c];
      if (asFloat) {
        value = load<float>(element + 4 * c);
      } else if (asByte) {
        // Maps the full range to 0 to 1: 255 gives 1 and 51 gives 0.2.
        value = element[c] / 255.0f;
      } else {
        value = load<std::uint16_t>(element + 2 * c) / 65535.0f;
      }
    }
  }
  return true;
}

bool readIntegers(const tinygltf::Model& model, int index, int components,
                  std::vector<std::uint32_t>& out, std::string& error) {
  ElementSpan span;
  if (!locate(model, index, components, span, error)) {
    return false;
  }
  const int bytes = componentBytes(span.componentType);
  const bool unsignedType = span.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                            span.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
                            span.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
  // Signed types are refused, so that a negative value cannot turn into a huge index.
  if (!unsignedType) {
    error = "accessor " + std::to_string(index) + " does not hold unsigned integers";
    return false;
  }
  out.resize(span.count * components);
  for (std::size_t i = 0; i < span.count; ++i) {
    const std::uint8_t* element = span.first + i * span.stride;
    for (int c = 0; c < components; ++c) {
      const std::uint8_t* at = element + std::size_t(bytes) * c;
      // Smaller types are widened to 32 bits, so the caller handles one type whatever the file
      // uses.
      out[i * components + c] = bytes == 1   ? *at
                                : bytes == 2 ? load<std::uint16_t>(at)
                                             : load<std::uint32_t>(at);
    }
  }
  return true;
}

}  // namespace Zelvo::gltf
