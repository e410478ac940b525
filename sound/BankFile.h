#pragma once
// The bytes of a bank file, named by the "FILE" child of a bank's node and
// found through the file layer: a loose file is mapped, so that a large wave
// bank costs no copy at the start and its waves are read from the disk cache
// as they are played; an archive entry is read whole.

#include <core/FileBytes.h>

namespace Zelvo {

class XMLNode;

using BankFile = FileBytes;

// Empty when the node has no "FILE" child or the file cannot be read whole.
BankFile readBankFile(const XMLNode* bankNode);

}  // namespace Zelvo
