/*
 * Converts the node's VAR_NAME once, at construction; a null node or a missing attribute leaves
 * variableName_ empty.
 */
#include "sound/CueSoundVariable.h"

#include <core/XMLNode.h>
#include <sound/SoundLog.h>

namespace Zelvo {

CueSoundVariable::CueSoundVariable(const XMLNode* node) : NamedObject(node) {
  if (const XMLAttribute* name = node ? node->getAttribute(L"VAR_NAME") : nullptr) {
    variableName_ = soundEngineName(name->getValue());
  }
}

}  // namespace Zelvo
