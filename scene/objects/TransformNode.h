#pragma once
// An object's transform as a node of the save files and the placements'
// copies: "NAME", then "POSITION", "ROTATION_QUAT" and "SCALE".

namespace Zelvo {

class SceneObjekt;
class XMLNode;

// Adds the name and the three children to `node`; nothing for null.
void writeTransformNode(XMLNode& node, const SceneObjekt* object);

}  // namespace Zelvo
