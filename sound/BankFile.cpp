#include "sound/BankFile.h"

#include <core/File.h>
#include <core/XMLNode.h>

namespace Zelvo {

BankFile readBankFile(const XMLNode* bankNode) {
  BankFile bank;
  const XMLNode* fileNode = bankNode ? bankNode->getChild(L"FILE") : nullptr;
  if (!fileNode) {
    return bank;
  }
  File file(fileNode);
  std::uint8_t* data = nullptr;
  int size = 0;
  if (file.isLoaded() && file.getFILE_DATA(data, size)) {
    bank.data.reset(data);
    bank.size = static_cast<std::uint32_t>(size);
  }
  return bank;
}

}  // namespace Zelvo
