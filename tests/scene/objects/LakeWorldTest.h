#pragma once
// The archive's lake world for the scene-object tests: its objects file
// (data/Objekte/seewelt.obj), the effect file with the effects its objects
// draw with, its texture file with the textures the content makes
// (ZELVO_LAKE_TEXTURES) and the render passes, copied into the scratch
// working folder where the program finds them; the effects and the
// textures loaded into the device's managers, the objects' nodes read by
// name.

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <graphics/EffectManager.h>
#include <graphics/TextureManager.h>
#include <graphics/TextureSizeLimits.h>
#include <tests/scene/objects/ObjektTestSupport.h>

namespace objekt_test {

class LakeWorldTest : public ObjektTest {
 protected:
  void TearDown() override {
    // The program's texture and effect managers live as long as the
    // process: the archive's textures and bundles go with the test.
    d3d().getTextureManager()->releaseAll();
    d3d().getEffectManager()->clear();
    ObjektTest::TearDown();
  }

  // The files into the working folder; the effects and textures loaded.
  void loadLakeWorld() {
    const std::string archive = std::string(ZELVO_SOURCE_DIR) + "/data/archive/";
    for (const char* file :
         {"data/Objekte/seewelt.obj", "data/textures/seewelt.tex", "data/renderpass.rp",
          "data/FX/effecte.fxf", "data/FX/objekte.fx", "data/FX/wasser.fx", "data/FX/himmel.fx"}) {
      writeFile(file, fileBytes(archive + file));
    }
    for (const char* texture : {"hintergrund.dds", "wolken.dds", "eisdecke.dds"}) {
      writeFile(std::string("data/textures/seewelt/") + texture,
                fileBytes(std::string(ZELVO_LAKE_TEXTURES) + "/" + texture));
    }
    // The manager outlives the fixture and keeps the first bundle of a name:
    // what earlier tests loaded goes, and the archive's effects are built
    // for the device started now.
    d3d().getEffectManager()->clear();
    Zelvo::XMLNode effects;
    ASSERT_TRUE(effects.load(L"data\\FX\\effecte.fxf", 0));
    d3d().getEffectManager()->load(&effects);
    Zelvo::XMLNode textures;
    ASSERT_TRUE(textures.load(L"data\\textures\\seewelt.tex", 0));
    d3d().getTextureManager()->load(textures, Zelvo::kNoTextureSizeLimits);
    ASSERT_TRUE(world.load(L"data\\Objekte\\seewelt.obj", 0));
  }

  // The node of the object of that name in the objects file.
  Zelvo::XMLNode objectNode(const std::wstring& name) const {
    for (const Zelvo::XMLNode& child : Zelvo::childrenNamed(world, L"OBJEKT")) {
      std::wstring own;
      if (Zelvo::readAttribute(child, L"NAME", own) && own == name) {
        return child;
      }
    }
    ADD_FAILURE() << "the lake world has no object " << std::string(name.begin(), name.end());
    return Zelvo::XMLNode(L"OBJEKT");
  }

  // The world's sun light: its sky cubes and cloud entry.
  const Zelvo::XMLNode& sunNode() const {
    const Zelvo::XMLNode* sun = world.getChild(L"SUN");
    EXPECT_NE(sun, nullptr) << "the lake world has no sun light";
    return sun ? *sun : world;
  }

  Zelvo::XMLNode world;

 private:
  static std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

}  // namespace objekt_test
