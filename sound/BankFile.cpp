/*
 * Resolves a bank's node to its bytes, a failed load giving an empty BankFile.
 */
#include "sound/BankFile.h"

#include <core/File.h>
#include <core/XMLNode.h>

namespace Zelvo {

BankFile readBankFile(const XMLNode* bankNode) {
  // A null bankNode counts as childless.
  const XMLNode* fileNode = bankNode ? bankNode->getChild(L"FILE") : nullptr;
  if (!fileNode) {
    return BankFile();
  }
  File file(fileNode);
  return file.isLoaded() ? file.getBytes() : BankFile();
}

}  // namespace Zelvo
