/*
 * Makes the textures that a glTF model's materials name and puts them into the mesh's materials.
 * apply goes from material slot to texture index; textureOf makes each texture once and remembers
 * it; make finds the image, has imageBytes fetch its encoded bytes and createTexture decode them
 * into a managed texture. A failure on the way travels back as a message, is logged in make, and
 * leaves the material without that texture, so the mesh still loads.
 */
#include "graphics/GltfTextures.h"

#include <cstring>

#include <core/File.h>
#include <core/GOBManager.h>
#include <core/LogLine.h>
#include <graphics/D3DInterface.h>
#include <graphics/Texture2D.h>
#include <platform/d3dx9/D3DXTextureFile.h>

namespace Zelvo {
namespace gltf_textures {
namespace {

// Used for every index taken from the model before it is followed; glTF's "none", -1, fails like
// any other bad index.
bool validIndex(int index, std::size_t size) {
  return index >= 0 && static_cast<std::size_t>(index) < size;
}

std::wstring widen(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

// A file name beside the model: no folders above it, no drive, no root.
bool staysInFolder(const std::string& uri) {
  // "skins/wood.png" passes, while "../wood.png", "C:wood.png" and "/wood.png" do not. Two dots in
  // a row are refused anywhere, even within a name. The test for an empty name must come first, as
  // front() needs a character.
  return !uri.empty() && uri.find("..") == std::string::npos &&
         uri.find(':') == std::string::npos && uri.front() != '/' && uri.front() != '\\';
}

// The decoded image's rows of `level` copied into the same level of
// `texture`.
bool copyLevel(IDirect3DTexture9* decoded, UINT level, Texture2D& texture) {
  D3DSURFACE_DESC desc{};
  D3DLOCKED_RECT source{};
  if (FAILED(decoded->GetLevelDesc(level, &desc)) ||
      FAILED(decoded->LockRect(level, &source, nullptr, D3DLOCK_READONLY))) {
    return false;
  }
  D3DLOCKED_RECT target{};
  const RECT area{0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
  // The area is the whole level as the decoded texture describes it, so both textures must have
  // the same size and number of levels.
  const bool locked = texture.lockRect(level, target, area, 0);
  if (locked) {
    for (UINT row = 0; row < desc.Height; ++row) {
      // Copied row by row because the two pitches can differ. Both textures are A8R8G8B8, so a row
      // 5 pixels wide is 20 bytes, whatever padding follows it.
      std::memcpy(static_cast<std::uint8_t*>(target.pBits) + std::size_t{row} * target.Pitch,
                  static_cast<const std::uint8_t*>(source.pBits) + std::size_t{row} * source.Pitch,
                  std::size_t{desc.Width} * 4);
    }
    texture.unlockRect(level);
  }
  // Reached whether or not the target could be locked, so the decoded level is never left locked.
  decoded->UnlockRect(level);
  return locked;
}

bool copyLevels(IDirect3DTexture9* decoded, Texture2D& texture) {
  for (UINT level = 0; level < decoded->GetLevelCount(); ++level) {
    if (!copyLevel(decoded, level, texture)) {
      return false;
    }
  }
  return true;
}

}  // namespace
}  // namespace gltf_textures

GltfTextures::GltfTextures(const tinygltf::Model& model, const GltfTextureContext* context,
                           const std::wstring& meshName)
    : model_(model), context_(context), meshName_(meshName) {}

GltfTextures::~GltfTextures() = default;

void GltfTextures::apply(const gltf::MaterialSlots& slots, std::vector<MeshMaterial>& materials) {
  for (const auto& [material, slot] : slots) {
    // Primitives without a material have a slot under the key -1; it is skipped here and gets no
    // textures.
    if (!gltf_textures::validIndex(material, model_.materials.size()) || slot >= materials.size()) {
      continue;
    }
    const tinygltf::Material& source = model_.materials[material];
    MeshMaterial& target = materials[slot];
    give(target.diffuse, source.pbrMetallicRoughness.baseColorTexture.index);
    give(target.bump, source.normalTexture.index);
    give(target.reflection, source.pbrMetallicRoughness.metallicRoughnessTexture.index);
  }
}

void GltfTextures::give(Retained<Texture2D>& field, int texture) {
  // A texture already in the field is kept, and a negative index means the material names none,
  // which is no error and is not logged.
  if (field || texture < 0) {
    return;
  }
  field.reset(textureOf(texture));
}

Texture2D* GltfTextures::textureOf(int texture) {
  const auto found = made_.find(texture);
  if (found != made_.end()) {
    return found->second.get();
  }
  Texture2D* made = make(texture);
  // A failed texture is remembered as null, so it is neither tried nor logged again when another
  // material names it. The map takes over the reference that make returns. The key is the texture
  // index, so two textures of one image are made separately.
  made_.emplace(texture, Retained<Texture2D>::adopt(made));
  return made;
}

// Returns a new texture with one reference for the caller, or null after logging the reason. The
// context is tested first because readFile and createTexture use it without a test of their own.
Texture2D* GltfTextures::make(int texture) {
  std::string error;
  Texture2D* made = nullptr;
  if (!context_) {
    error = "no texture context to make it with";
  } else if (!gltf_textures::validIndex(texture, model_.textures.size())) {
    error = "the model has no such texture";
  } else if (const int source = model_.textures[texture].source;
             !gltf_textures::validIndex(source, model_.images.size())) {
    error = "image " + std::to_string(source) + " does not exist";
  } else {
    std::vector<unsigned char> bytes;
    const tinygltf::Image& image = model_.images[source];
    if (imageBytes(image, bytes, error)) {
      made = createTexture(bytes, error);
    }
  }
  if (!made) {
    logLine(moduleLog(LogModule::MeshManager), LogLevel::Essential, LogType::Error,
            {L"Zelvo::MeshManager::loadGltf ", meshName_, L": texture ", std::to_wstring(texture),
             L": ", gltf_textures::widen(error), L" - no texture"});
  }
  return made;
}

// The image file's bytes: from its buffer view, its data: address (kept by
// the parser), or the file beside the model.
bool GltfTextures::imageBytes(const tinygltf::Image& image, std::vector<unsigned char>& bytes,
                              std::string& error) const {
  if (image.bufferView >= 0) {
    if (!gltf_textures::validIndex(image.bufferView, model_.bufferViews.size()) ||
        !gltf_textures::validIndex(model_.bufferViews[image.bufferView].buffer,
                                   model_.buffers.size())) {
      error = "the image's buffer view does not exist";
      return false;
    }
    const tinygltf::BufferView& view = model_.bufferViews[image.bufferView];
    const std::vector<unsigned char>& buffer = model_.buffers[view.buffer].data;
    // Written as a subtraction so that a huge offset and length cannot wrap around in a sum. In a
    // buffer of 100 bytes, a view at offset 90 may be at most 10 long.
    if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset) {
      error = "the image's buffer view reaches past its buffer";
      return false;
    }
    const auto first = buffer.begin() + static_cast<std::ptrdiff_t>(view.byteOffset);
    bytes.assign(first, first + static_cast<std::ptrdiff_t>(view.byteLength));
    return true;
  }
  if (!image.image.empty()) {
    bytes = image.image;
    return true;
  }
  return readFile(image.uri, bytes, error);
}

bool GltfTextures::readFile(const std::string& uri, std::vector<unsigned char>& bytes,
                            std::string& error) const {
  if (!gltf_textures::staysInFolder(uri)) {
    error = "the image file \"" + uri + "\" lies outside the mesh folder";
    return false;
  }
  // With the folder "Mesh", the name "skins/wood.png" becomes "Mesh\skins\wood.png".
  std::wstring path = context_->folder + L"\\" + gltf_textures::widen(uri);
  for (wchar_t& c : path) {
    c = c == L'/' ? L'\\' : c;
  }
  File file(path);
  std::uint8_t* data = nullptr;
  int size = 0;
  if (!file.loadFile(path, context_->textures.files.getOrder(L"DEFAULT")) ||
      !file.getFILE_DATA(data, size)) {
    error = "the image file \"" + uri + "\" is missing";
    return false;
  }
  bytes.assign(data, data + size);
  // The loaded array belongs to this function, which frees it once the bytes are copied.
  delete[] data;
  return true;
}

Texture2D* GltfTextures::createTexture(const std::vector<unsigned char>& bytes,
                                       std::string& error) const {
  D3DXIMAGE_INFO info{};
  Retained<IDirect3DTexture9> decoded;
  const auto size = static_cast<UINT>(bytes.size());
  // The image's own size is read first and passed on, so that D3DX does not pick a size itself. A
  // level count of 0 asks for the full mipmap chain: 256 by 64 pixels give 9 levels. The system
  // memory pool lets copyLevel lock the result for reading.
  if (bytes.empty() || FAILED(D3DXGetImageInfoFromFileInMemory(bytes.data(), size, &info)) ||
      FAILED(D3DXCreateTextureFromFileInMemoryEx(
          context_->textures.device.getDevice(), bytes.data(), size, info.Width, info.Height, 0, 0,
          D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, D3DX_FILTER_NONE, D3DX_FILTER_BOX, 0, nullptr,
          nullptr, decoded.out()))) {
    error = "the image does not decode";
    return nullptr;
  }
  // The decoded texture is only a stop on the way: its levels are copied into a Texture2D in the
  // managed pool, whose contents Direct3D restores after a device reset.
  auto texture = Retained<Texture2D>::adopt(new Texture2D(context_->textures));
  const bool made = texture->create(info.Width, info.Height, decoded->GetLevelCount(), 0,
                                    D3DFMT_A8R8G8B8, D3DPOOL_MANAGED) &&
                    gltf_textures::copyLevels(decoded.get(), *texture);
  decoded.reset();
  if (!made) {
    error = "the device refused the texture";
    return nullptr;
  }
  // Gives the reference to the caller; on the failure above, the holder releases the unfinished
  // texture instead.
  return texture.detach();
}

}  // namespace Zelvo
