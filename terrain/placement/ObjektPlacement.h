#pragma once
// The placement nodes of objects files (OBJEKT_ANORDNUNG): copies of a few
// registered source objects, picked by weight (PlacementSources), at listed
// places ("INSTANZEN"), at random places in a box ("RANDOM") and along a
// spline ("SPLINE"), at places a weight tree accepts ("PARAMETER") and at
// the trees of a tree object ("TREE"), each optionally on a terrain. Every copy is an instance
// of its source, named "<source>_INSTANZ_<id>", registered, and put into
// the scene graph when its source is there. The generators answer the
// copies they registered, in creation order; a source that cannot be
// copied ends the generator at once, and so does the load's budget of
// copies once it is spent (LoadBudget.h).
//
// Node:
//   <OBJEKT_ANORDNUNG>
//     <SRC_OBJECT NAME="Baum" PROP="3"/>          (any number)
//     <INSTANZEN HEIGHTMAP="Tal" ROTATE_XZ="1" MIN_Y="0">
//       <INSTANZ OBJEKT_OVERRIDE="0" MULTIPLY_SCALES="0">
//         <POSITION X="1" Z="2"/> <POSITION_PARAM X="0.5" Y="0.5"/>
//         <SCALE X="2"/> <ROTATION YAW="90"/> <ROTATION_QUAT X="0" Y="0" Z="0" W="1"/>
//       </INSTANZ>
//     </INSTANZEN>
//     <RANDOM ANZAHL="10" SCALE_SYMETRIC="1">
//       <MINPOS/> <MAXPOS/> <MINSCALE/> <MAXSCALE/> <MINROT/> <MAXROT/>
//     </RANDOM>
//     <SPLINE SPLINE_NAME="strasse" ANZAHL="20" ...> (SplinePlacement.cpp)
//     <PARAMETER ANZAHL="40" ...> (ParameterPlacement.cpp)
//     <TREE BAUMOBJEKT="Wald" ...> (TreePlacement.cpp)
//   </OBJEKT_ANORDNUNG>

#include <vector>

namespace Zelvo {

class LoadBudget;
class ObjektRegistry;
class PlacementSources;
class SceneObjekt;
class XMLNode;
struct TerrainContext;

// Runs every generator of the node: all "INSTANZEN", then "RANDOM", then
// "SPLINE", "PARAMETER" and "TREE" children, each in node order. Terrains
// and splines are found through `terrain`; every copy is taken from
// `budget`.
std::vector<SceneObjekt*> readPlacement(ObjektRegistry& registry, const TerrainContext& terrain,
                                        const XMLNode& node, LoadBudget& budget);

std::vector<SceneObjekt*> placeInstances(const PlacementSources& sources, const XMLNode& node);
// "ANZAHL" copies; a negative count is logged and places none.
std::vector<SceneObjekt*> placeRandom(const PlacementSources& sources, const XMLNode& node);
std::vector<SceneObjekt*> placeAlongSpline(const PlacementSources& sources, const XMLNode& node);
// "ANZAHL" copies where the weight tree (the first "PARAMETER" child) is at
// least 0.5; none without a tree. A negative count places none, and after
// 100000 rejected places in a row the generator stops; both are logged.
std::vector<SceneObjekt*> placeByParameter(const PlacementSources& sources, const XMLNode& node);
// Copies at the trees of the tree object "BAUMOBJEKT"; none (and a log
// line) when the name is missing, not registered or no tree object, or when
// "ANZAHL" is below -1.
std::vector<SceneObjekt*> placeFromTrees(const PlacementSources& sources, const XMLNode& node);

// The heading of (x, z) in the x/z plane in degrees, from −90 to 270:
// (1, 0) is 0, (0, 1) 90, (−1, 0) 180, (0, −1) 270.
float directionAngle2D(float x, float z);

}  // namespace Zelvo
