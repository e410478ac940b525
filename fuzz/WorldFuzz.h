#pragma once
// What the fuzz targets of the 3D world's files share: a world of the
// program's own kinds (the scene's and the terrain's, entered into the
// object registry's factory as the program enters them), its spline
// registry and scene graph; the input's costs kept within the fuzzer's
// time; and what every object of the world is asked.
//
// The fuzz targets build the world as the engine's own (FuzzWorld.h), so
// that the terrain kinds find its registry and splines as in the program;
// the unit tests build one of their own without a device.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <core/XMLAttribute.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <fuzz/NodeFileFuzz.h>
#include <render3d/view/Camera.h>
#include <scene/manager/ObjektManager.h>
#include <scene/objects/SceneObjekt.h>
#include <terrain/heightmap/HeightMap.h>
#include <terrain/splines/Spline.h>
#include <terrain/splines/SplineManager.h>
#include <terrain/trees/BaumObjekt.h>

namespace fuzz {

struct World {
  Zelvo::ObjektManager& objects;
  Zelvo::SplineManager& splines;
  Zelvo::Camera* camera;  // null: nothing is drawn
};

// Sizes and counts above these are cut before the input is read: larger
// ones are legal but take longer than the fuzzer waits (the readers' own
// limits lie far above). Every attribute of that name anywhere counts.
inline void capCosts(Zelvo::XMLNode& node) {
  static const std::array<std::pair<const wchar_t*, int>, 11> kCaps = {{
      {L"SIZE", 33},
      {L"SIZE_TEX", 128},
      {L"SIZE_CENTER", 31},
      {L"BLENDSIZE", 32},
      {L"BLEND_SIZE", 32},
      {L"MAXANZAHL", 500},
      {L"ANZAHL", 40},
      {L"NUMPTS", 200},
      {L"ANZ_SEGMENTE", 32},
      {L"ANZ_LAYERS", 6},
      {L"RADIUS", 8},
  }};
  for (const auto& [key, cap] : kCaps) {
    int value = 0;
    if (Zelvo::readAttribute(node, key, value) && value > cap) {
      node.getAttribute(key)->setValue(std::to_wstring(cap));
    }
  }
  for (Zelvo::XMLNode& child : Zelvo::childrenNamed(node, L"")) {
    capCosts(child);
  }
}

// A clipmap without sizes of its own (none given, or none above 0) takes
// textures of 1024 x 1024 in five levels, which take longer to fill than
// the fuzzer waits: every "CLIPMAP" object's missing sizes are set small
// (capCosts keeps given ones small).
inline void sizeClipmaps(Zelvo::XMLNode& root) {
  for (Zelvo::XMLNode& object : Zelvo::childrenNamed(root, L"OBJEKT")) {
    std::wstring type;
    if (!Zelvo::readAttribute(object, L"TYPE", type) || type != L"CLIPMAP") {
      continue;
    }
    Zelvo::XMLNode* data = object.getChild(L"CLIPMAP_DATA");
    if (!data) {
      data = new Zelvo::XMLNode(L"CLIPMAP_DATA");
      object.addChild(data);
    }
    for (const auto& [key, value] : {std::pair{L"SIZE_TEX", L"64"}, std::pair{L"ANZ_LAYERS", L"2"},
                                     std::pair{L"SIZE_CENTER", L"15"}}) {
      int given = 0;
      if (!Zelvo::readAttribute(*data, key, given)) {
        data->addAttribute(new Zelvo::XMLAttribute(key, value));
      } else if (given < 1) {
        data->getAttribute(key)->setValue(value);
      }
    }
  }
}

// Every "OBJEKT" of the root made of a kind the target fuzzes: `type` keeps
// a TYPE it accepts and answers the one to take otherwise.
template <class KindOf>
void setObjectTypes(Zelvo::XMLNode& root, KindOf type) {
  for (Zelvo::XMLNode& object : Zelvo::childrenNamed(root, L"OBJEKT")) {
    std::wstring current;
    Zelvo::readAttribute(object, L"TYPE", current);
    const std::wstring wanted = type(current);
    if (Zelvo::XMLAttribute* attribute = object.getAttribute(L"TYPE")) {
      attribute->setValue(wanted);
    } else {
      object.addAttribute(new Zelvo::XMLAttribute(L"TYPE", wanted));
    }
  }
}

// A terrain is asked for heights, positions and normals across and beyond
// its map square, edited, and its edits made visible.
inline void exerciseTerrain(Zelvo::HeightMap& terrain) {
  const float places[] = {-0.5f, 0.0f, 0.3f, 0.999f, 1.0f, 7.0f};
  D3DXVECTOR3 position;
  D3DXVECTOR3 normal;
  D3DXVECTOR2 map;
  for (float u : places) {
    for (float v : places) {
      terrain.getHeightAtMap(D3DXVECTOR2(u, v));
      terrain.getPositionAtMap(&position, D3DXVECTOR2(u, v));
      terrain.getNormalAtMap(&normal, D3DXVECTOR2(u, v), u > 0.5f);
      terrain.worldToMap(&map, D3DXVECTOR3(u * 50.0f, 0.0f, v * 50.0f));
      terrain.getHeightAtWorld(D3DXVECTOR3(u * 50.0f, 0.0f, v * 50.0f));
    }
  }
  terrain.beginModification();
  terrain.setHeightAtMap(D3DXVECTOR2(0.5f, 0.5f), 3.0);
  terrain.addHeightAtMap(D3DXVECTOR2(0.25f, 0.75f), -2.0);
  terrain.setHeightAtWorld(D3DXVECTOR3(1.0f, 4.0f, 2.0f));
  terrain.flattenAround(D3DXVECTOR3(5.0f, 1.0f, 5.0f), 3.0, 0.5f);
  terrain.addRadialModifier(D3DXVECTOR2(0.5f, 0.5f), D3DXVECTOR2(1.0f, 0.5f), 0.2);
  terrain.endModification();
}

// Every object: its kind's own questions, the boxes, a ray, the camera's
// distance and a draw, an update; saved and made again from what was saved;
// copied (where its kind copies) and the copy moved and rebuilt.
inline void exerciseWorldObject(World& world, Zelvo::SceneObjekt& object) {
  if (auto* terrain = dynamic_cast<Zelvo::HeightMap*>(&object)) {
    exerciseTerrain(*terrain);
  }
  if (const auto* trees = dynamic_cast<const Zelvo::BaumObjekt*>(&object)) {
    trees->getAllTrees();
  }
  object.getBoundingBox(world.camera);
  object.getBoundingSphere();
  const D3DXVECTOR3 origin(0.0f, 100.0f, 0.0f);
  const D3DXVECTOR3 down(0.1f, -1.0f, 0.2f);
  float distance = 0.0f;
  object.getIntersectionDist(&origin, &down, 1e30f, &distance);
  const D3DXVECTOR3 eye(20.0f, 30.0f, -20.0f);
  object.updateCameraDistance(world.camera, &eye);
  object.update(world.camera);
  if (world.camera) {
    object.render(world.camera);
  }
  Zelvo::XMLNode saved(L"OBJEKT");
  object.save(&saved);
  written(saved);
  if (Zelvo::SceneObjekt* again = world.objects.createObject(saved)) {
    again->release();
  }
  if (Zelvo::SceneObjekt* copy = object.clone()) {
    copy->setPosition(D3DXVECTOR3(3.0f, 1.0f, -2.0f), true);
    copy->setScale(D3DXVECTOR3(2.0f, 0.5f, 2.0f));
    copy->rebuild(0);
    copy->rebuild(1);
    copy->getBoundingBox(world.camera);
    copy->release();
  }
}

// Reads the root as an objects file into the world (its costs capped) and
// asks each object it made; answers them.
inline std::vector<Zelvo::SceneObjekt*> loadWorldFile(World& world, Zelvo::XMLNode& root) {
  sizeClipmaps(root);
  capCosts(root);
  const std::vector<Zelvo::SceneObjekt*> loaded = world.objects.loadObjects(root);
  for (Zelvo::SceneObjekt* object : loaded) {
    exerciseWorldObject(world, *object);
  }
  return loaded;
}

// The ground the targets' inputs may stand on and name: the grid terrain
// "Boden" (17 x 17 vertices over 64 x 64 units, hills of up to 8), the
// objects "Stein" and "Haus" to copy and the tree object "Wald" on the
// ground; answers what it made.
inline std::vector<Zelvo::SceneObjekt*> loadGround(World& world) {
  Zelvo::XMLNode ground;
  ground.load(
      LR"(<OBJEKTE>
      <OBJEKT NAME="Boden" TYPE="HEIGHTMAP"><BASE_DATA EFFECT="Gelaende"><POSITION X="32" Z="32"/>
        <SCALE X="64" Y="8" Z="64"/></BASE_DATA>
        <HEIGHTMAP_DATA SIZE="17"><PERLIN_NOISE ENABLE="1" SCALE="4" SEED="3"/>
        </HEIGHTMAP_DATA></OBJEKT>
      <OBJEKT NAME="Stein"><BASE_DATA EFFECT="Objekte"><POSITION X="1" Y="2" Z="3"/></BASE_DATA></OBJEKT>
      <OBJEKT NAME="Haus" TYPE="COORDS"><BASE_DATA/></OBJEKT>
      <OBJEKT NAME="Wald" TYPE="TREE"><BASE_DATA EFFECT="Baeume"/>
        <TREE_DATA TERRAINNAME="Boden" MAXANZAHL="40" SLICES="2" RANDOM="1">
          <BAUM_TYP TEXTUR="Gitter" PROP="1"><MIN_SIZE X="1" Y="2" Z="1"/>
            <MAX_SIZE X="2" Y="4" Z="2"/></BAUM_TYP></TREE_DATA></OBJEKT>
    </OBJEKTE>)",
      1);
  return world.objects.loadObjects(ground);
}

// The ground's spline "weg", across it from (2, 2) to (60, 50).
inline void addGroundSpline(Zelvo::SplineManager& splines) {
  Zelvo::XMLNode way;
  way.load(
      LR"(<SPLINE NAME="weg">
      <DEFAULT><INTERPOL_TYPE TYPE="CATMULL"> "|POS|" </INTERPOL_TYPE></DEFAULT>
      <CONTROLPOINT><POSITION X="2" Z="2"/></CONTROLPOINT>
      <CONTROLPOINT><POSITION X="30" Z="10"/></CONTROLPOINT>
      <CONTROLPOINT><POSITION X="60" Z="50"/></CONTROLPOINT></SPLINE>)",
      1);
  splines.addSpline(Zelvo::Retained<Zelvo::Spline>::adopt(new Zelvo::Spline(way)));
}

// An objects file read into the world after its ground (or without one),
// its objects made of the target's kinds; the world cleared after.
template <class KindOf>
void worldObjectsFile(World& world, const std::uint8_t* data, std::size_t size, bool onGround,
                      KindOf type) {
  Zelvo::XMLNode root;
  readNodeFile(data, size, root);
  setObjectTypes(root, type);
  if (onGround) {
    loadGround(world);
  }
  loadWorldFile(world, root);
  world.objects.clear();
}

}  // namespace fuzz
