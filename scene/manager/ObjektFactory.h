#pragma once
// Makes scene objects from object nodes by their "TYPE". The kinds register
// their makers at start-up (scene/ its own, terrain/ its terrain, tree and
// street kinds), so the factory names no kind itself. "IMESH" is made as
// "MESH", and a TYPE outside the known ones (missing, empty, another
// letter case) is "MESH" too. A known TYPE without a maker is logged and
// makes nothing.

#include <functional>
#include <map>
#include <string>

#include <scene/objects/ObjektContext.h>

namespace Zelvo {

class SceneObjekt;
class XMLNode;

class ObjektFactory {
 public:
  // A new object with one reference, its creator's.
  using Maker = std::function<SceneObjekt*(const XMLNode& node, const ObjektContext& context)>;

  // Replaces an earlier maker of the kind.
  void registerKind(const std::wstring& type, Maker maker);
  // Null, with a log line, when the node's kind has no maker.
  SceneObjekt* createObject(const XMLNode& node, const ObjektContext& context) const;

 private:
  std::map<std::wstring, Maker> makers_;
};

}  // namespace Zelvo
