#pragma once
// Fills the device's mesh registry when the device has been created: first
// the shapes made in code, then every glTF file (".gltf" or ".glb") of the
// folder "data\meshes", from the archives and loose files of the default
// search order, each under its file name without the extension, in lower
// case (archives keep names in lower case), in the order of the names. A
// broken file is logged by the registry and left out; the others load.
//
// The device interface calls nothing of this: the service set makes the
// loader before it starts the device, and the loader listens to the
// interface's deviceCreated signal.

#include <string>
#include <vector>

#include <core/sigslot.h>

namespace Zelvo {

class D3DInterface;
class GOBOrder;

class MeshFolderLoader : public sigslot::has_slots<> {
 public:
  static constexpr const wchar_t* kMeshFolder = L"data\\meshes";

  explicit MeshFolderLoader(D3DInterface& device);
  MeshFolderLoader(const MeshFolderLoader&) = delete;
  MeshFolderLoader& operator=(const MeshFolderLoader&) = delete;

  void onDeviceCreated();

  // The glTF file names (without the folder, in lower case, each once, in
  // order) that the slots of `order` hold in `folder`.
  static std::vector<std::wstring> listMeshFiles(const GOBOrder* order, const std::wstring& folder);

 private:
  D3DInterface& device_;
};

}  // namespace Zelvo
