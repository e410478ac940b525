#pragma once
// A configuration section that nobody interprets yet: it keeps what the file
// held and writes exactly that back, so a setting made by a user (or by a
// later version of the subsystem) survives a load and save unchanged.
// Subsystems whose record is not built yet use it in its place.

#include <core/EngineServices.h>
#include <core/XMLNode.h>

namespace Zelvo {

class KeptConfigSection : public ConfigSection {
 public:
  // Keeps a copy of the node's attributes, free texts and children.
  bool load(XMLNode* node) override;
  // Writes the kept contents into the node; its name stays. Nothing kept
  // leaves the node empty.
  bool save(XMLNode* node) override;

 private:
  XMLNode kept_;
};

}  // namespace Zelvo
