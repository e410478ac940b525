#pragma once
// Reading the arrays of a glTF model (accessors) with every bound checked:
// the accessor, its buffer view and its buffer must exist, and the
// elements must lie inside the view and the view inside the buffer. Sparse
// accessors are not read. A failure sets a message saying which accessor
// and why.

#include <cstdint>
#include <string>
#include <vector>

#include <tiny_gltf.h>

namespace Zelvo::gltf {

// The most elements one accessor may have; more is taken for a broken file.
constexpr std::size_t kMaxAccessorElements = std::size_t{1} << 24;

// Components per element of the type (SCALAR 1, VEC2 2, ..., MAT4 16); 0
// for other types.
int componentsOf(int type);

// The elements of accessor `index` as floats, `components` per element:
// FLOAT, or normalised UNSIGNED_BYTE / UNSIGNED_SHORT. The accessor's
// type must have exactly that many components.
bool readFloats(const tinygltf::Model& model, int index, int components, std::vector<float>& out,
                std::string& error);
// The elements as unsigned integers: UNSIGNED_BYTE, UNSIGNED_SHORT or
// UNSIGNED_INT, `components` per element.
bool readIntegers(const tinygltf::Model& model, int index, int components,
                  std::vector<std::uint32_t>& out, std::string& error);

}  // namespace Zelvo::gltf
