#pragma once
// The include object the effect compiler gets: every include, nested ones
// too, is read from the folder of the effect's own source file, through the
// search order "DEFAULT" (so from the disk or from an archive).

#include <string>

#include <platform/d3dx9/D3DXShader.h>

namespace Zelvo {

class GOBManager;

class EffectInclude final : public ID3DXInclude {
 public:
  // Reads through `files`, the effect's file layer.
  EffectInclude(GOBManager& files, const std::wstring& directory)
      : directory(directory), files_(files) {}

  // The file's bytes in a buffer that Close frees; E_FAIL when it is not
  // found or cannot be read. The include type and parent are not used.
  HRESULT Open(D3DXINCLUDE_TYPE IncludeType, LPCSTR pFileName, LPCVOID pParentData, LPCVOID* ppData,
               UINT* pBytes) override;
  HRESULT Close(LPCVOID pData) override;

  std::wstring directory;

 private:
  GOBManager& files_;
};

}  // namespace Zelvo
