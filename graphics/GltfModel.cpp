/*
 * Parses a glTF model from memory and hands on its nodes and triangles in Direct3D's left-handed
 * space. parseModel fills a tinygltf model from the given bytes alone; sceneNodes lists the nodes,
 * parents before children; localMatrix and localParts give a node's mirrored placement;
 * addPrimitive appends one primitive to a geometry. Positions, normals, rotations and matrices all
 * pass through the mirrorZ overloads, so a change to the convention must reach each of them and
 * the winding in addPrimitive. A slot map belongs to one geometry and must be kept across the
 * addPrimitive calls for it.
 */
#include "graphics/GltfModel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include <graphics/GltfAccessors.h>

namespace Zelvo::gltf {
namespace {

// Roots have depth 0, so a node at depth 64 is still accepted and one at depth 65 fails.
constexpr int kMaxSceneDepth = 64;

// Other files are never read: a model is one file of the archive.
bool refuseFileExists(const std::string&, void*) {
  return false;
}
std::string keepPath(const std::string& path, void*) {
  return path;
}
// The message names the path, so that a refused buffer file can be told from broken data.
bool refuseRead(std::vector<unsigned char>*, std::string* error, const std::string& path, void*) {
  if (error) {
    *error = "the file \"" + path + "\" is outside the model and is not read";
  }
  return false;
}
bool refuseWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
  return false;
}
// Images are decoded when their textures are made. The bytes of a data:
// address are kept; those of a buffer view stay in the buffer.
bool keepImageBytes(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
                    const unsigned char* bytes, int size, void*) {
  // A negative bufferView means the bytes came from a data: address. They must be copied here,
  // because the pointer belongs to the parser and no buffer holds them afterwards.
  if (image->bufferView < 0 && bytes && size > 0) {
    image->image.assign(bytes, bytes + size);
    image->as_is = true;
  }
  // Succeeds even when nothing was kept: a false here would make the parser reject the whole model
  // for the sake of one image.
  return true;
}

D3DXMATRIX identityMatrix() {
  D3DXMATRIX m;
  return *D3DXMatrixIdentity(&m);
}

// An index outside the list, such as the -1 of a primitive without a material, gives a plain light
// grey instead of an error. A base colour that does not have four components counts as white.
D3DMATERIAL9 materialOf(const tinygltf::Model& model, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= model.materials.size()) {
    return makeMeshMaterial(0.8f, 0.8f, 0.8f);
  }
  const tinygltf::Material& source = model.materials[index];
  const std::vector<double>& base = source.pbrMetallicRoughness.baseColorFactor;
  D3DMATERIAL9 material = base.size() == 4 ? makeMeshMaterial(float(base[0]), float(base[1]),
                                                              float(base[2]), float(base[3]))
                                           : makeMeshMaterial(1.0f, 1.0f, 1.0f);
  const std::vector<double>& glow = source.emissiveFactor;
  if (glow.size() == 3) {
    material.Emissive = {float(glow[0]), float(glow[1]), float(glow[2]), 1.0f};
  }
  // Smooth surfaces shine brightly in a narrow spot, rough ones not at all.
  const float gloss =
      1.0f - std::clamp(float(source.pbrMetallicRoughness.roughnessFactor), 0.0f, 1.0f);
  // A roughness of 0.25 gives a gloss of 0.75, hence a specular grey of 0.75 and a power of 4 + 45
  // = 49. At roughness 1 the specular colour is black and the power is 4.
  material.Specular = {gloss, gloss, gloss, 1.0f};
  material.Power = 4.0f + 60.0f * gloss;
  return material;
}

// Adds a material to the geometry the first time it is asked for and answers from the map
// afterwards, so primitives that share a material share a subset. The key -1 gets a slot of its
// own in the same way.
DWORD slotFor(const tinygltf::Model& model, int material, MaterialSlots& slots,
              MeshGeometry& geometry) {
  const auto found = slots.find(material);
  if (found != slots.end()) {
    return found->second;
  }
  const DWORD slot = geometry.addMaterial(materialOf(model, material));
  slots.emplace(material, slot);
  return slot;
}

// The accessor index of a named attribute, or -1 when the primitive lacks it. Callers test for -1
// where the attribute is optional.
int attributeOf(const tinygltf::Primitive& primitive, const char* name) {
  const auto found = primitive.attributes.find(name);
  return found == primitive.attributes.end() ? -1 : found->second;
}

// Each vertex's normal as the sum of the normals of the faces around it.
void smoothNormals(std::vector<MeshVertex>& vertices, const std::vector<std::uint32_t>& corners) {
  for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
    MeshVertex& a = vertices[corners[i]];
    MeshVertex& b = vertices[corners[i + 1]];
    MeshVertex& c = vertices[corners[i + 2]];
    // The cross product is left unnormalized: its length is twice the face's area, so large faces
    // weigh more in the sum. The sums start from the normals already in the vertices, which must
    // therefore be zero, and the corners must already be checked against the vertex count.
    D3DXVECTOR3 normal, ab = b.position - a.position, ac = c.position - a.position;
    D3DXVec3Cross(&normal, &ab, &ac);
    a.normal += normal;
    b.normal += normal;
    c.normal += normal;
  }
  // Only corners with the same index are smoothed together; vertices that merely share a position
  // keep separate normals. A vertex that no face uses keeps a zero normal.
  for (MeshVertex& vertex : vertices) {
    D3DXVec3Normalize(&vertex.normal, &vertex.normal);
  }
}

}  // namespace

bool parseModel(const std::uint8_t* bytes, std::size_t size, tinygltf::Model& model,
                std::string& error) {
  // tinygltf takes the length as an unsigned int, so a larger size must be refused before the
  // casts below would cut it short.
  if (!bytes || size == 0 || size > UINT_MAX) {
    error = "the file is empty or too large";
    return false;
  }
  tinygltf::TinyGLTF loader;
  loader.SetFsCallbacks({refuseFileExists, keepPath, refuseRead, refuseWrite, nullptr});
  loader.SetImageLoader(keepImageBytes, nullptr);
  std::string warnings;
  // The length is tested first, so that a file of fewer than four bytes is not read past its end.
  const bool binary = size >= 4 && std::memcmp(bytes, "glTF", 4) == 0;
  const bool read = binary ? loader.LoadBinaryFromMemory(&model, &error, &warnings, bytes,
                                                         static_cast<unsigned>(size), "")
                           : loader.LoadASCIIFromString(&model, &error, &warnings,
                                                        reinterpret_cast<const char*>(bytes),
                                                        static_cast<unsigned>(size), "");
  if (!read && error.empty()) {
    error = "the file is no glTF model";
  }
  return read;
}

D3DXVECTOR3 mirrorZ(const D3DXVECTOR3& v) {
  return {v.x, v.y, -v.z};
}

// A turn about z looks the same in the mirror and keeps its sign, while turns about x and y run
// the other way.
D3DXQUATERNION mirrorZ(const D3DXQUATERNION& q) {
  return {-q.x, -q.y, q.z, q.w};
}

// Negates row 2 and column 2 except where they cross: m[2][2] would be negated twice and so stays
// as it is. A translation of 5 along z, held in m[3][2], becomes -5.
D3DXMATRIX mirrorZ(const D3DXMATRIX& m) {
  D3DXMATRIX out = m;
  for (int i = 0; i < 4; ++i) {
    if (i != 2) {
      out.m[i][2] = -out.m[i][2];
      out.m[2][i] = -out.m[2][i];
    }
  }
  return out;
}

// Writes all three parts on every path, starting from the identity, so a part the node lacks keeps
// its neutral value. This function and localMatrix call each other, but without looping: only
// nodes with a matrix go from here to localMatrix, and only nodes without one come back.
void localParts(const tinygltf::Node& node, D3DXVECTOR3& scale, D3DXQUATERNION& rotation,
                D3DXVECTOR3& translation) {
  scale = {1.0f, 1.0f, 1.0f};
  rotation = {0.0f, 0.0f, 0.0f, 1.0f};
  translation = {0.0f, 0.0f, 0.0f};
  if (node.matrix.size() == 16) {
    // The matrix is already mirrored, so the parts taken from it must not be mirrored again.
    D3DXMATRIX matrix = localMatrix(node);
    // A failed decomposition may have written some of the parts, so all three are set back.
    if (FAILED(D3DXMatrixDecompose(&scale, &rotation, &translation, &matrix))) {
      scale = {1.0f, 1.0f, 1.0f};
      rotation = {0.0f, 0.0f, 0.0f, 1.0f};
      translation = {0.0f, 0.0f, 0.0f};
    }
    return;
  }
  // Scale is not mirrored: scaling along the axes gives the same result on either side of the z
  // mirror.
  if (node.scale.size() == 3) {
    scale = {float(node.scale[0]), float(node.scale[1]), float(node.scale[2])};
  }
  if (node.rotation.size() == 4) {
    rotation = mirrorZ(D3DXQUATERNION(float(node.rotation[0]), float(node.rotation[1]),
                                      float(node.rotation[2]), float(node.rotation[3])));
    D3DXQuaternionNormalize(&rotation, &rotation);
  }
  if (node.translation.size() == 3) {
    translation = mirrorZ(D3DXVECTOR3(float(node.translation[0]), float(node.translation[1]),
                                      float(node.translation[2])));
  }
}

D3DXMATRIX localMatrix(const tinygltf::Node& node) {
  if (node.matrix.size() == 16) {
    D3DXMATRIX matrix;
    for (int i = 0; i < 16; ++i) {
      // Read in file order, elements 12 to 14, the translation, land in row 3, where Direct3D's
      // row vectors expect it.
      matrix.m[i / 4][i % 4] = float(node.matrix[i]);
    }
    return mirrorZ(matrix);
  }
  D3DXVECTOR3 scale, translation;
  D3DXQUATERNION rotation;
  localParts(node, scale, rotation, translation);
  D3DXMATRIX matrix;
  // Applies scale, then rotation, then translation, the order glTF prescribes for a node's parts.
  return *D3DXMatrixTransformation(&matrix, nullptr, nullptr, &scale, nullptr, &rotation,
                                   &translation);
}

bool sceneNodes(const tinygltf::Model& model, std::vector<SceneNode>& out, std::string& error) {
  const std::size_t nodeCount = model.nodes.size();
  std::vector<int> roots;
  const int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
  if (static_cast<std::size_t>(sceneIndex) < model.scenes.size()) {
    roots = model.scenes[sceneIndex].nodes;
  } else {
    // Without a usable scene, the roots are the nodes that are nobody's child. Child indices out
    // of range are passed over here and fail in the walk below if their parent is reached.
    std::vector<bool> isChild(nodeCount, false);
    for (const tinygltf::Node& node : model.nodes) {
      for (int child : node.children) {
        if (child >= 0 && static_cast<std::size_t>(child) < nodeCount) {
          isChild[child] = true;
        }
      }
    }
    for (std::size_t i = 0; i < nodeCount; ++i) {
      if (!isChild[i]) {
        roots.push_back(static_cast<int>(i));
      }
    }
  }
  std::vector<bool> seen(nodeCount, false);
  struct Pending {
    int node, parent, depth;
  };
  std::vector<Pending> stack;
  // The stack hands back the last entry first, so roots and children are pushed in reverse to come
  // out in file order.
  for (auto root = roots.rbegin(); root != roots.rend(); ++root) {
    stack.push_back({*root, -1, 0});
  }
  while (!stack.empty()) {
    const Pending next = stack.back();
    stack.pop_back();
    if (next.node < 0 || static_cast<std::size_t>(next.node) >= nodeCount) {
      error = "node " + std::to_string(next.node) + " does not exist";
      return false;
    }
    if (seen[next.node] || next.depth > kMaxSceneDepth) {
      error = "node " + std::to_string(next.node) + " is reached twice or lies too deep";
      return false;
    }
    seen[next.node] = true;
    // A parent enters the list before its children are pushed, so its position is always smaller
    // than theirs. Callers can build global transformations in one forward pass.
    const int position = static_cast<int>(out.size());
    out.push_back({next.node, next.parent});
    const std::vector<int>& children = model.nodes[next.node].children;
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
      stack.push_back({*child, position, next.depth + 1});
    }
  }
  return true;
}

// Reads and checks everything before it changes anything: up to the call of slotFor, a failure
// leaves the geometry, the slots, the joints and the weights as they were. When `joints` is given,
// `weights` must be given too.
bool addPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& primitive,
                  const D3DXMATRIX* transform, MaterialSlots& slots, MeshGeometry& geometry,
                  std::vector<std::uint32_t>* joints, std::vector<float>* weights,
                  std::string& error) {
  if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != -1) {
    return true;
  }
  std::vector<float> positions, normals, uvs, skinWeights;
  std::vector<std::uint32_t> corners, skinJoints;
  if (!readFloats(model, attributeOf(primitive, "POSITION"), 3, positions, error)) {
    error = "POSITION: " + error;
    return false;
  }
  const std::size_t count = positions.size() / 3;
  const int normalAccessor = attributeOf(primitive, "NORMAL");
  const int uvAccessor = attributeOf(primitive, "TEXCOORD_0");
  // POSITION sets the vertex count; each other attribute must have exactly as many entries. With
  // 24 vertices, NORMAL needs 72 floats and TEXCOORD_0 needs 48.
  const auto sameCount = [&](const std::vector<float>& values, std::size_t per) {
    return values.size() == count * per;
  };
  if ((normalAccessor >= 0 &&
       (!readFloats(model, normalAccessor, 3, normals, error) || !sameCount(normals, 3))) ||
      (uvAccessor >= 0 && (!readFloats(model, uvAccessor, 2, uvs, error) || !sameCount(uvs, 2)))) {
    error = "NORMAL or TEXCOORD_0: " + (error.empty() ? "not one per vertex" : error);
    return false;
  }
  if (joints && (!readIntegers(model, attributeOf(primitive, "JOINTS_0"), 4, skinJoints, error) ||
                 !readFloats(model, attributeOf(primitive, "WEIGHTS_0"), 4, skinWeights, error) ||
                 skinJoints.size() != count * 4 || skinWeights.size() != count * 4)) {
    error = "JOINTS_0 or WEIGHTS_0: " + (error.empty() ? "not one per vertex" : error);
    return false;
  }
  if (primitive.indices >= 0) {
    if (!readIntegers(model, primitive.indices, 1, corners, error)) {
      error = "indices: " + error;
      return false;
    }
  } else {
    // A primitive without indices uses its vertices in order, three to a triangle.
    corners.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      corners[i] = static_cast<std::uint32_t>(i);
    }
  }
  if (corners.size() % 3 != 0) {
    error = "the index count is no multiple of 3";
    return false;
  }
  // smoothNormals and the triangle loop below use the corners unchecked. With 4 vertices, index 3
  // passes and index 4 fails.
  for (std::uint32_t corner : corners) {
    if (corner >= count) {
      error =
          "index " + std::to_string(corner) + " is past the " + std::to_string(count) + " vertices";
      return false;
    }
  }
  // The limit covers the vertices of all primitives added so far, not just this one.
  if (geometry.vertices().size() + count > kMaxAccessorElements) {
    error = "the model has too many vertices";
    return false;
  }

  std::vector<MeshVertex> vertices(count);
  for (std::size_t i = 0; i < count; ++i) {
    MeshVertex& vertex = vertices[i];
    vertex.position = mirrorZ(D3DXVECTOR3(&positions[i * 3]));
    vertex.normal = normals.empty() ? D3DXVECTOR3(0, 0, 0) : mirrorZ(D3DXVECTOR3(&normals[i * 3]));
    if (!uvs.empty()) {
      vertex.u = uvs[i * 2];
      vertex.v = uvs[i * 2 + 1];
    }
  }
  if (normals.empty()) {
    // Mirrored, the faces turn the other way: reversed corners face out.
    std::vector<std::uint32_t> reversed(corners);
    for (std::size_t i = 0; i + 2 < reversed.size(); i += 3) {
      std::swap(reversed[i + 1], reversed[i + 2]);
    }
    smoothNormals(vertices, reversed);
  }
  bool flip = true;
  if (transform) {
    D3DXMATRIX normalMatrix;
    const FLOAT determinant = D3DXMatrixDeterminant(transform);
    // Normals need the inverse transpose to stay at right angles to their faces under uneven
    // scaling. A transformation without an inverse, such as a scale of 0 on one axis, leaves them
    // as they are.
    if (D3DXMatrixInverse(&normalMatrix, nullptr, transform)) {
      D3DXMatrixTranspose(&normalMatrix, &normalMatrix);
    } else {
      normalMatrix = identityMatrix();
    }
    for (MeshVertex& vertex : vertices) {
      D3DXVec3TransformCoord(&vertex.position, &vertex.position, transform);
      D3DXVec3TransformNormal(&vertex.normal, &vertex.normal, &normalMatrix);
      D3DXVec3Normalize(&vertex.normal, &vertex.normal);
    }
    // A mirroring transformation turns the faces once more.
    flip = determinant >= 0.0f;
  }

  const DWORD slot = slotFor(model, primitive.material, slots, geometry);
  // Must be taken before the vertices are added: it shifts this primitive's own indices to their
  // place in the shared list. With 100 vertices present, corner 2 becomes 102.
  const auto first = static_cast<std::uint32_t>(geometry.vertices().size());
  for (std::size_t i = 0; i < count; ++i) {
    geometry.addVertex(vertices[i]);
  }
  for (std::size_t i = 0; i < corners.size(); i += 3) {
    const std::uint32_t a = first + corners[i];
    const std::uint32_t b = first + corners[i + 1];
    const std::uint32_t c = first + corners[i + 2];
    // Corners 0, 1, 2 are stored as 0, 2, 1 to make up for the z mirror. Under a transformation
    // with a negative determinant the two reversals cancel, and the order of the file is kept.
    if (flip) {
      geometry.addTriangle(a, c, b, slot);
    } else {
      geometry.addTriangle(a, b, c, slot);
    }
  }
  // Four entries per vertex in the order the vertices were added, so vertex v of the geometry
  // finds its own at v * 4, as long as every primitive of that geometry is added with `joints`.
  if (joints) {
    joints->insert(joints->end(), skinJoints.begin(), skinJoints.end());
    weights->insert(weights->end(), skinWeights.begin(), skinWeights.end());
  }
  return true;
}

}  // namespace Zelvo::gltf
