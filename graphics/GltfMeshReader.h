#pragma once
// Turns a glTF 2.0 file into a record of the mesh registry: a static Mesh
// when the file has neither skins nor animations, otherwise an AniMesh.
//
// Static: every triangle primitive of the scene's nodes, placed by the
// node's global transformation, in one mesh; one subset per material.
// Animated: one frame per node (named after it, made unique; "node<i>" for
// a node without a name) under a root frame "root"; a node's mesh becomes a
// container of its frame, in the node's own space; a skinned node's
// container has a skin whose bones are the skin's joints (offsets: the
// inverse bind matrices), weighted by JOINTS_0 and WEIGHTS_0, and keeps the
// unskinned vertices as its source mesh. Each animation becomes a keyframed
// set (seconds as ticks) of the nodes it moves; a channel a node lacks holds
// the node's own value; STEP keys are held until the next key, CUBICSPLINE
// keys pass through their values. Track 0 plays the first set.
//
// Materials: the base colour factor is the diffuse and ambient colour, the
// emissive factor the emissive one; roughness sets the specular colour and
// power. The base colour, normal and metallic-roughness textures are the
// diffuse, bump and reflection textures (GltfTextures.h), made with
// `textureContext` (null: no textures).
//
// Bad input (broken JSON or GLB, missing buffers, accessors reaching past
// their buffers, indices past the vertices, joints past the skin, absurd
// counts, cycles in the node tree) fails with a message and no record.

#include <cstdint>
#include <string>

#include <platform/d3d9/D3D9.h>

namespace Zelvo {

class AniMesh;
class Mesh;
struct GltfTextureContext;

struct GltfRecord {
  Mesh* mesh = nullptr;        // one reference for the caller
  AniMesh* aniMesh = nullptr;  // one reference for the caller
};

bool readGltfMesh(const std::wstring& name, const std::uint8_t* bytes, std::size_t size,
                  IDirect3DDevice9* device, const GltfTextureContext* textureContext,
                  GltfRecord& out, std::string& error);

}  // namespace Zelvo
