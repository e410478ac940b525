#pragma once
// A glTF 2.0 model read from memory (tinygltf), and what the mesh readers
// take from it in Direct3D's left-handed space.
//
// glTF is right-handed with y up; our meshes are left-handed with y up. The
// z axis is mirrored: positions and normals (x, y, -z), rotations
// (-x, -y, z, w), matrices S M S with S = diag(1, 1, -1, 1), and every
// triangle's winding is reversed so that its front stays its front.
// glTF's column-major matrices, read in order, are row-vector matrices.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <tiny_gltf.h>

#include <graphics/MeshGeometry.h>

namespace Zelvo::gltf {

// Parses glTF text or GLB bytes (told by the "glTF" magic). Buffers must be
// inside the file (GLB chunks or data: addresses); other files are not
// read. Images are not decoded; those of data: addresses keep their file
// bytes in Image::image. False with a message for anything broken.
bool parseModel(const std::uint8_t* bytes, std::size_t size, tinygltf::Model& model,
                std::string& error);

D3DXVECTOR3 mirrorZ(const D3DXVECTOR3& v);
D3DXQUATERNION mirrorZ(const D3DXQUATERNION& q);
D3DXMATRIX mirrorZ(const D3DXMATRIX& m);

// The node's transformation relative to its parent, mirrored, and its
// parts (a node given by matrix is decomposed; identity when it cannot be).
D3DXMATRIX localMatrix(const tinygltf::Node& node);
void localParts(const tinygltf::Node& node, D3DXVECTOR3& scale, D3DXQUATERNION& rotation,
                D3DXVECTOR3& translation);

// The nodes of the model's scene (the default one, else the first, else
// every node nothing names as a child) in depth-first order, each with its
// parent's position in the list (-1 for roots). A node reached twice (a
// cycle or a shared child) or deeper than 64 levels fails.
struct SceneNode {
  int node;
  int parent;  // index into the list
};
bool sceneNodes(const tinygltf::Model& model, std::vector<SceneNode>& out, std::string& error);

// Per glTF material index (-1 for none), the geometry's attribute id.
using MaterialSlots = std::map<int, DWORD>;

// The triangles of one primitive added to `geometry`, positions and normals
// taken through `transform` when given. Per added vertex, `joints` and
// `weights` (when given) receive four entries from JOINTS_0 and WEIGHTS_0,
// which must then exist. Primitives that are not triangle lists are left
// out (true, nothing added).
bool addPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& primitive,
                  const D3DXMATRIX* transform, MaterialSlots& slots, MeshGeometry& geometry,
                  std::vector<std::uint32_t>* joints, std::vector<float>* weights,
                  std::string& error);

}  // namespace Zelvo::gltf
