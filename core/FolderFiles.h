#pragma once
// The files of one folder of the archives and loose files of a search order,
// for registries that take every file of a kind from a folder (meshes,
// splines).

#include <string>
#include <vector>

namespace Zelvo {

class GOBOrder;

// The names (without the folder, in lower case, each once, in order) of the
// files directly inside `folder` that end in one of `suffixes` (lower case,
// e.g. L".gltf") and are longer than it, from every slot of `order`.
std::vector<std::wstring> listFolderFiles(const GOBOrder* order, const std::wstring& folder,
                                          const std::vector<std::wstring>& suffixes);

}  // namespace Zelvo
