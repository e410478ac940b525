#pragma once
// The bytes of a bank file, named by the "FILE" child of a bank's node and
// read through the file layer (a loose file or an archive entry).

#include <cstdint>
#include <memory>

namespace Zelvo {

class XMLNode;

struct BankFile {
  std::unique_ptr<std::uint8_t[]> data;
  std::uint32_t size = 0;
};

// Empty when the node has no "FILE" child or the file cannot be read whole.
BankFile readBankFile(const XMLNode* bankNode);

}  // namespace Zelvo
