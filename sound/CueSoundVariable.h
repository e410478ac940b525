#pragma once
// A cue variable declared by the sound file, so that it can be found by its
// registry name; it carries the name the sound engine knows it by.

#include <string>

#include <core/NamedObject.h>

namespace Zelvo {

class CueSoundVariable : public NamedObject {
 public:
  // "NAME" and "VAR_NAME" (empty when absent).
  explicit CueSoundVariable(const XMLNode* node);

  // "VAR_NAME" in the code page the sound engine takes.
  const std::string& getVariableName() const { return variableName_; }

 private:
  std::string variableName_;
};

}  // namespace Zelvo
