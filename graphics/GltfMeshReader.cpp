/*
 * Turns the bytes of a glTF model into either one static mesh or an animated mesh with a frame
 * hierarchy. readGltfMesh parses the model, lists its scene nodes and chooses the path: readStatic
 * bakes the node transforms into a single geometry, while AnimatedBuilder keeps the nodes as
 * frames and adds containers, skins and animations to them. Frames, bones and animation keys are
 * tied together by frame name. Two numberings run side by side: positions in the scene node list,
 * which parents use, and the model's node numbers, which skins and animations use.
 */
#include "graphics/GltfMeshReader.h"

#include <map>
#include <set>
#include <vector>

#include <graphics/AniMesh.h>
#include <graphics/GltfAccessors.h>
#include <graphics/GltfModel.h>
#include <graphics/GltfTextures.h>
#include <graphics/Mesh.h>

namespace Zelvo {
namespace gltf_mesh_reader {
namespace {

using gltf::SceneNode;

// Bones of one skin; more is taken for a broken file.
constexpr std::size_t kGltfMaxJoints = 1024;
// The tracks every animated mesh offers its objects.
constexpr UINT kGltfTracks = 10;

D3DXMATRIX identity() {
  D3DXMATRIX m;
  return *D3DXMatrixIdentity(&m);
}

// The library marks an absent reference with -1, which counts as invalid here.
bool validIndex(int index, std::size_t size) {
  return index >= 0 && static_cast<std::size_t>(index) < size;
}

bool readStatic(const std::wstring& name, const tinygltf::Model& model,
                const std::vector<SceneNode>& nodes, IDirect3DDevice9* device,
                GltfTextures& textures, GltfRecord& out, std::string& error) {
  MeshGeometry geometry;
  gltf::MaterialSlots slots;
  // Parallel to `nodes`. A parent's entry is read when its child is reached, so the list must hold
  // parents before their children.
  std::vector<D3DXMATRIX> global(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const tinygltf::Node& node = model.nodes[nodes[i].node];
    const D3DXMATRIX local = gltf::localMatrix(node);
    if (nodes[i].parent >= 0) {
      // D3DX multiplies row vectors from the left, so the local matrix comes first and the
      // parent's second.
      D3DXMatrixMultiply(&global[i], &local, &global[nodes[i].parent]);
    } else {
      global[i] = local;
    }
    if (node.mesh < 0) {
      continue;
    }
    if (!validIndex(node.mesh, model.meshes.size())) {
      error = "node " + std::to_string(nodes[i].node) + " names a missing mesh";
      return false;
    }
    // The primitives of all nodes go into the same geometry and share one set of material slots. A
    // mesh used by two nodes is added twice, each time with that node's matrix.
    for (const tinygltf::Primitive& primitive : model.meshes[node.mesh].primitives) {
      if (!gltf::addPrimitive(model, primitive, &global[i], slots, geometry, nullptr, nullptr,
                              error)) {
        return false;
      }
    }
  }
  if (geometry.empty()) {
    error = "the model has no triangles";
    return false;
  }
  out.mesh = Mesh::create(name, geometry, device);
  if (!out.mesh) {
    error = "the device refused the mesh";
    return false;
  }
  // Has to wait until the mesh exists, because the textures are put into its own material list.
  textures.apply(slots, out.mesh->m_materials);
  return true;
}

// Builds an animated mesh; on failure the caller releases what was made.
class AnimatedBuilder {
 public:
  AnimatedBuilder(const tinygltf::Model& model, const std::vector<SceneNode>& nodes,
                  IDirect3DDevice9* device, GltfTextures& textures, AniMesh& target,
                  std::string& error)
      : model_(model),
        nodes_(nodes),
        device_(device),
        textures_(textures),
        ani_(target),
        error_(error) {}

  bool build();

 private:
  void addFrames();
  bool addContainer(const tinygltf::Node& node, MeshFrame* frame);
  bool addSkin(const tinygltf::Skin& skin, const MeshGeometry::Sorted& sorted,
               const std::vector<std::uint32_t>& joints, const std::vector<float>& weights,
               MeshContainer& container);
  bool addAnimations();
  bool addAnimation(const tinygltf::Animation& animation, int index,
                    ID3DXAnimationController& controller);
  // Takes the message by value, so it may be built from error_ itself. Returning false lets
  // callers write `return fail(...)` or `condition || fail(...)`.
  bool fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  const tinygltf::Model& model_;
  const std::vector<SceneNode>& nodes_;
  IDirect3DDevice9* device_;
  GltfTextures& textures_;
  AniMesh& ani_;
  std::string& error_;
  // Indexed by the model's node number, not by the position in nodes_; null for a node outside the
  // scene.
  std::vector<MeshFrame*> frameOfNode_;
  // The vertex positions of all containers, from which the bounds of the whole mesh are made.
  std::vector<D3DXVECTOR3> points_;
};

bool AnimatedBuilder::build() {
  // The order matters: containers hang on frames, skins look up their joints among the frames of
  // the whole scene, and the controller is made for the finished hierarchy.
  addFrames();
  // addContainer reads the frames' combined matrices to place its points, so they must be current
  // before the first container.
  ani_.updateFrameMatrices(nullptr, nullptr);
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const tinygltf::Node& node = model_.nodes[nodes_[i].node];
    if (node.mesh >= 0 && !addContainer(node, frameOfNode_[nodes_[i].node])) {
      return false;
    }
  }
  if (points_.empty()) {
    return fail("the model has no triangles");
  }
  ani_.m_bounds = MeshBounds::of(points_);
  return addAnimations();
}

void AnimatedBuilder::addFrames() {
  frameOfNode_.assign(model_.nodes.size(), nullptr);
  std::set<std::string> taken{"root"};
  // One common root stands above the scene's top nodes, of which a model may have several.
  MeshFrame* root = ani_.addFrame("root", identity(), nullptr);
  std::vector<MeshFrame*> frames(nodes_.size());
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const int index = nodes_[i].node;
    const tinygltf::Node& node = model_.nodes[index];
    std::string name = node.name.empty() ? "node" + std::to_string(index) : node.name;
    // Bones and animation keys find their frame by name, so a repeated name gets the node number:
    // if nodes 3 and 7 are both "arm", the second becomes "arm#7". A node named "root" is treated
    // the same way, as that name is taken from the start.
    if (!taken.insert(name).second) {
      name += "#" + std::to_string(index);
      taken.insert(name);
    }
    MeshFrame* parent = nodes_[i].parent >= 0 ? frames[nodes_[i].parent] : root;
    frames[i] = ani_.addFrame(name, gltf::localMatrix(node), parent);
    frameOfNode_[index] = frames[i];
  }
}

bool AnimatedBuilder::addContainer(const tinygltf::Node& node, MeshFrame* frame) {
  if (!validIndex(node.mesh, model_.meshes.size()) ||
      (node.skin >= 0 && !validIndex(node.skin, model_.skins.size()))) {
    return fail(std::string("frame \"") + frame->Name + "\" names a missing mesh or skin");
  }
  const bool skinned = node.skin >= 0;
  MeshGeometry geometry;
  gltf::MaterialSlots slots;
  std::vector<std::uint32_t> joints;
  std::vector<float> weights;
  for (const tinygltf::Primitive& primitive : model_.meshes[node.mesh].primitives) {
    // No matrix is passed, unlike in readStatic: the vertices stay in the node's own space, and
    // the frame moves them later.
    if (!gltf::addPrimitive(model_, primitive, nullptr, slots, geometry,
                            skinned ? &joints : nullptr, skinned ? &weights : nullptr, error_)) {
      return false;
    }
  }
  // A node without triangles gets no container but is no error; build fails only if no node at all
  // has any.
  if (geometry.empty()) {
    return true;
  }
  // Sorting reorders the vertices, while joints and weights stay in the order in which the
  // primitives were added. addSkin bridges the two through sourceVertices.
  const MeshGeometry::Sorted sorted = geometry.sorted();
  const std::wstring wideName(frame->Name, frame->Name + std::strlen(frame->Name));
  ID3DXMesh* drawn = createMeshFromGeometry(sorted, device_, wideName);
  if (!drawn) {
    return fail("the device refused a container's mesh");
  }
  MeshContainer* container = ani_.addContainer(frame, frame->Name, geometry.materials());
  textures_.apply(slots, container->materialTextures);
  // From here the container holds the mesh, so the error path after a failed addSkin needs no
  // release of its own.
  container->MeshData.pMesh = drawn;
  container->attributeTable = sorted.ranges;
  container->numAttributeGroups = static_cast<DWORD>(sorted.ranges.size());
  if (skinned && !addSkin(model_.skins[node.skin], sorted, joints, weights, *container)) {
    return false;
  }
  for (const MeshVertex& vertex : sorted.vertices) {
    D3DXVECTOR3 placed = vertex.position;
    // A skinned mesh is placed by its joints and not by its node, as glTF lays down, so its points
    // enter the bounds untransformed.
    if (!skinned) {
      D3DXVec3TransformCoord(&placed, &placed, &frame->combinedTransformationMatrix);
    }
    points_.push_back(placed);
  }
  return true;
}

bool AnimatedBuilder::addSkin(const tinygltf::Skin& skin, const MeshGeometry::Sorted& sorted,
                              const std::vector<std::uint32_t>& joints,
                              const std::vector<float>& weights, MeshContainer& container) {
  const std::size_t boneCount = skin.joints.size();
  if (boneCount == 0 || boneCount > kGltfMaxJoints) {
    return fail("a skin has " + std::to_string(boneCount) + " joints");
  }
  std::vector<float> inverseBinds;
  // The matrices are optional; without them each offset stays the identity. If present, there must
  // be exactly 16 floats per joint: 20 joints need 320.
  if (skin.inverseBindMatrices >= 0 &&
      (!gltf::readFloats(model_, skin.inverseBindMatrices, 16, inverseBinds, error_) ||
       inverseBinds.size() != boneCount * 16)) {
    return fail("inverse bind matrices: " + (error_.empty() ? "not one per joint" : error_));
  }
  ID3DXSkinInfo* info = nullptr;
  if (FAILED(D3DXCreateSkinInfoFVF(static_cast<DWORD>(sorted.vertices.size()), kMeshVertexFvf,
                                   static_cast<DWORD>(boneCount), &info))) {
    return fail("the skin could not be made");
  }
  // Handed to the container at once, so that the failures below do not have to release it.
  container.pSkinInfo = info;
  for (std::size_t bone = 0; bone < boneCount; ++bone) {
    const int jointNode = skin.joints[bone];
    // A joint may exist in the model and still lie outside the scene; it then has no frame that
    // could move it.
    if (!validIndex(jointNode, frameOfNode_.size()) || !frameOfNode_[jointNode]) {
      return fail("joint " + std::to_string(bone) + " is no node of the scene");
    }
    MeshFrame* jointFrame = frameOfNode_[jointNode];
    D3DXMATRIX offset = identity();
    if (!inverseBinds.empty()) {
      // The floats are taken in file order without transposing: glTF's column-major storage for
      // column vectors has the same layout as D3DX's row-major storage for row vectors.
      offset = gltf::mirrorZ(D3DXMATRIX(&inverseBinds[bone * 16]));
    }
    info->SetBoneName(static_cast<DWORD>(bone), jointFrame->Name);
    info->SetBoneOffsetMatrix(static_cast<DWORD>(bone), &offset);
    // A pointer and not a copy, so the bone follows its frame when the matrices are updated; the
    // frame must live as long as the container. Both arrays are indexed by bone number.
    container.boneMatrixPointers.push_back(&jointFrame->combinedTransformationMatrix);
    container.boneOffsetMatrices.push_back(offset);
  }
  // The file lists up to four joints per vertex, but the skin info wants the vertices of each
  // bone, so the table is turned around first.
  std::vector<std::vector<DWORD>> boneVertices(boneCount);
  std::vector<std::vector<float>> boneWeights(boneCount);
  for (std::size_t vertex = 0; vertex < sorted.vertices.size(); ++vertex) {
    // If sorted vertex 5 came from vertex 2, its influences are at positions 8 to 11 of joints and
    // weights.
    const std::size_t source = sorted.sourceVertices[vertex];
    for (int k = 0; k < 4; ++k) {
      const float weight = weights[source * 4 + k];
      const std::uint32_t joint = joints[source * 4 + k];
      // Skipped before the joint is checked, because the joint number of an unused slot has no
      // meaning and must not cause a failure.
      if (weight == 0.0f) {
        continue;
      }
      if (joint >= boneCount) {
        return fail("joint index " + std::to_string(joint) + " is past the skin's " +
                    std::to_string(boneCount) + " joints");
      }
      boneVertices[joint].push_back(static_cast<DWORD>(vertex));
      boneWeights[joint].push_back(weight);
    }
  }
  for (std::size_t bone = 0; bone < boneCount; ++bone) {
    if (FAILED(info->SetBoneInfluence(static_cast<DWORD>(bone),
                                      static_cast<DWORD>(boneVertices[bone].size()),
                                      boneVertices[bone].data(), boneWeights[bone].data()))) {
      return fail("a joint weight is not a number");
    }
  }
  // One array serves all skins of the mesh and only grows here: skins with 20 and 35 joints leave
  // it at 35.
  if (ani_.m_boneMatrices.size() < boneCount) {
    ani_.m_boneMatrices.resize(boneCount);
  }
  // Built from the same sorted vertices as the drawn mesh, so the vertex numbers given to the skin
  // info fit both.
  container.sourceMesh =
      Retained<ID3DXMesh>::adopt(createMeshFromGeometry(sorted, device_, L"skin source"));
  return container.sourceMesh != nullptr || fail("the device refused a skin's source mesh");
}

bool AnimatedBuilder::addAnimations() {
  // A mesh with a skin but no animations is valid and simply gets no controller.
  if (model_.animations.empty()) {
    return true;
  }
  // The controller's capacities are fixed at creation: one output per named frame, one set per
  // animation, and no events.
  if (FAILED(D3DXCreateAnimationController(D3DXFrameNumNamedMatrices(ani_.m_rootFrame),
                                           static_cast<UINT>(model_.animations.size()), kGltfTracks,
                                           0, ani_.m_animcontroller.out()))) {
    return fail("the animation controller could not be made");
  }
  ID3DXAnimationController* controller = ani_.m_animcontroller.get();
  // Connects the controller's outputs to the frames' matrices by name; the keys registered later
  // use the same names.
  if (FAILED(D3DXFrameRegisterNamedMatrices(ani_.m_rootFrame, controller))) {
    return fail("the frames could not be animated");
  }
  for (std::size_t i = 0; i < model_.animations.size(); ++i) {
    if (!addAnimation(model_.animations[i], static_cast<int>(i), *controller)) {
      return false;
    }
  }
  // The first animation starts out on track 0. GetAnimationSet hands out a reference, which
  // `first` gives back at the end.
  Retained<ID3DXAnimationSet> first;
  controller->GetAnimationSet(0, first.out());
  controller->SetTrackAnimationSet(0, first.get());
  return true;
}

// The keys of one node in one animation.
struct NodeKeys {
  std::vector<D3DXKEY_VECTOR3> scales;
  std::vector<D3DXKEY_QUATERNION> rotations;
  std::vector<D3DXKEY_VECTOR3> translations;
};

// Keys from times and values (`components` floats each) by the sampler's
// interpolation, each value made a key value by `make`.
template <class Key, class Make>
bool makeKeys(const std::vector<float>& times, const std::vector<float>& values, int components,
              const std::string& interpolation, Make make, std::vector<Key>& keys) {
  // A cubic key stores an incoming tangent, the value and an outgoing tangent. Only the value is
  // used, so the curve becomes straight steps between the keys. For rotations, key 2 starts at
  // float (2 * 3 + 1) * 4 = 28.
  const bool cubic = interpolation == "CUBICSPLINE";
  const std::size_t perKey = cubic ? 3 : 1;
  if (values.size() != times.size() * perKey * components) {
    return false;
  }
  for (std::size_t i = 0; i < times.size(); ++i) {
    const float* value = &values[(i * perKey + (cubic ? 1 : 0)) * components];
    // Key sets interpolate between neighbours, so a jump needs two keys at the same time: values
    // A, B, C at 0, 1, 2 become A at 0, A and B at 1, B and C at 2.
    if (interpolation == "STEP" && i > 0) {
      keys.push_back({times[i], keys.back().Value});
    }
    keys.push_back({times[i], make(value)});
  }
  return true;
}

bool AnimatedBuilder::addAnimation(const tinygltf::Animation& animation, int index,
                                   ID3DXAnimationController& controller) {
  // Gathers the channels by node, because scale, rotation and translation of a frame are
  // registered together while the file has a channel for each.
  std::map<int, NodeKeys> moved;
  for (const tinygltf::AnimationChannel& channel : animation.channels) {
    const bool known = channel.target_path == "translation" || channel.target_path == "rotation" ||
                       channel.target_path == "scale";
    // Channels of other kinds and those for nodes outside the scene are passed over, so the rest
    // of the animation still loads.
    if (!known || !validIndex(channel.target_node, frameOfNode_.size()) ||
        !frameOfNode_[channel.target_node]) {
      continue;
    }
    if (!validIndex(channel.sampler, animation.samplers.size())) {
      return fail("an animation channel has no sampler");
    }
    const tinygltf::AnimationSampler& sampler = animation.samplers[channel.sampler];
    const int components = channel.target_path == "rotation" ? 4 : 3;
    std::vector<float> times, values;
    if (!gltf::readFloats(model_, sampler.input, 1, times, error_) ||
        !gltf::readFloats(model_, sampler.output, components, values, error_)) {
      return fail("animation keys: " + error_);
    }
    NodeKeys& keys = moved[channel.target_node];
    const auto vector = [](const float* v) { return gltf::mirrorZ(D3DXVECTOR3(v)); };
    // Scales are not mirrored: the two sign changes along z cancel, and the factor stays the same.
    const auto vectorOnly = [](const float* v) { return D3DXVECTOR3(v); };
    const auto quaternion = [](const float* q) {
      D3DXQUATERNION turned = gltf::mirrorZ(D3DXQUATERNION(q[0], q[1], q[2], q[3]));
      // Normalised so that small deviations from unit length in the file do not reach the keys.
      return *D3DXQuaternionNormalize(&turned, &turned);
    };
    const bool made =
        channel.target_path == "rotation"
            ? makeKeys(times, values, 4, sampler.interpolation, quaternion, keys.rotations)
        : channel.target_path == "scale"
            ? makeKeys(times, values, 3, sampler.interpolation, vectorOnly, keys.scales)
            : makeKeys(times, values, 3, sampler.interpolation, vector, keys.translations);
    if (!made) {
      return fail("an animation sampler has not one value per key time");
    }
  }
  const std::string name =
      animation.name.empty() ? "animation" + std::to_string(index) : animation.name;
  Retained<ID3DXKeyframedAnimationSet> set;
  // One tick per second, so the file's key times, which are in seconds, are used unchanged.
  if (FAILED(D3DXCreateKeyframedAnimationSet(name.c_str(), 1.0, D3DXPLAY_LOOP,
                                             static_cast<UINT>(moved.size()), 0, nullptr,
                                             set.out()))) {
    return fail("animation \"" + name + "\" could not be made");
  }
  bool registered = true;
  for (auto& [node, keys] : moved) {
    D3DXKEY_VECTOR3 restScale{0.0f, {}}, restMove{0.0f, {}};
    D3DXKEY_QUATERNION restTurn{0.0f, {}};
    // An animated frame has its whole matrix replaced, so a part without keys would lose the
    // node's own value. A single key at time 0 holds it throughout: a node that only turns keeps
    // its place and size.
    gltf::localParts(model_.nodes[node], restScale.Value, restTurn.Value, restMove.Value);
    if (keys.scales.empty()) {
      keys.scales.push_back(restScale);
    }
    if (keys.rotations.empty()) {
      keys.rotations.push_back(restTurn);
    }
    if (keys.translations.empty()) {
      keys.translations.push_back(restMove);
    }
    // After one failure the remaining nodes are skipped, and the error is reported once below.
    registered = registered && SUCCEEDED(set->RegisterAnimationSRTKeys(
                                   frameOfNode_[node]->Name, static_cast<UINT>(keys.scales.size()),
                                   static_cast<UINT>(keys.rotations.size()),
                                   static_cast<UINT>(keys.translations.size()), keys.scales.data(),
                                   keys.rotations.data(), keys.translations.data(), nullptr));
  }
  registered = registered && SUCCEEDED(controller.RegisterAnimationSet(set.get()));
  return registered || fail("animation \"" + name + "\" has keys out of order or not numbers");
}

}  // namespace
}  // namespace gltf_mesh_reader

bool readGltfMesh(const std::wstring& name, const std::uint8_t* bytes, std::size_t size,
                  IDirect3DDevice9* device, const GltfTextureContext* textureContext,
                  GltfRecord& out, std::string& error) {
  // Cleared first, so that a failure does not leave a result from an earlier call.
  out = GltfRecord{};
  tinygltf::Model model;
  std::vector<gltf::SceneNode> nodes;
  if (!device) {
    error = "there is no device";
    return false;
  }
  if (!gltf::parseModel(bytes, size, model, error) || !gltf::sceneNodes(model, nodes, error)) {
    return false;
  }
  GltfTextures textures(model, textureContext, name);
  // A skin or an animation alone is enough for the animated path, since both need the frames that
  // a static mesh does not keep.
  if (model.skins.empty() && model.animations.empty()) {
    return gltf_mesh_reader::readStatic(name, model, nodes, device, textures, out, error);
  }
  // Held here until the build succeeds; an early return releases the mesh with everything added to
  // it so far.
  auto animated = Retained<AniMesh>::adopt(new AniMesh(name));
  gltf_mesh_reader::AnimatedBuilder builder(model, nodes, device, textures, *animated, error);
  if (!builder.build()) {
    return false;
  }
  // Passes the reference on to the record, which the caller now has to release.
  out.aniMesh = animated.detach();
  return true;
}

}  // namespace Zelvo
