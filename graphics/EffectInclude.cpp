/*
 * Serves the effect compiler's include requests. Open resolves a name against one folder and hands
 * out a heap buffer that outlives the File it was read with; each successful Open needs a Close to
 * free it.
 */
#include "graphics/EffectInclude.h"

#include <core/AnsiConversion.h>
#include <core/File.h>
#include <core/FileManager.h>
#include <core/GOBManager.h>

namespace Zelvo {

HRESULT EffectInclude::Open(D3DXINCLUDE_TYPE /*IncludeType*/, LPCSTR pFileName,
                            LPCVOID /*pParentData*/, LPCVOID* ppData, UINT* pBytes) {
  if (!pFileName || !ppData || !pBytes) {
    return E_FAIL;
  }
  const std::wstring path =
      FileManager::collapseBackslashes(FileManager::joinPath(directory, ansiToWide(pFileName)));
  File file(L"EffectInclude");
  std::uint8_t* bytes = nullptr;
  int size = 0;
  if (!file.loadFile(path, files_.getOrder(L"DEFAULT")) || !file.getFILE_DATA(bytes, size)) {
    return E_FAIL;
  }
  *ppData = bytes;
  *pBytes = static_cast<UINT>(size);
  return S_OK;
}

HRESULT EffectInclude::Close(LPCVOID pData) {
  // Must match the new[] allocation of the bytes Open handed out.
  delete[] static_cast<const std::uint8_t*>(pData);
  return S_OK;
}

}  // namespace Zelvo
