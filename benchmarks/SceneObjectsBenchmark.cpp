// Loading an objects file of the 3D scene: 10,000 mesh objects with their
// common keys (transform, fading, render passes, a light, a sound) read,
// registered and rebuilt, without a device (so no mesh is looked up). The
// file is parsed once; each run loads it into an empty registry. The
// second benchmark includes reading the node file's text.

#include <string>

#include <benchmark/benchmark.h>

#include <core/XMLNode.h>
#include <scene/manager/ObjektManager.h>
#include <scene/manager/SceneKinds.h>

namespace {

constexpr int kSceneObjects = 10000;

std::wstring sceneObjectsFile() {
  std::wstring text = L"<OBJEKTE>\n";
  for (int i = 0; i < kSceneObjects; ++i) {
    const std::wstring n = std::to_wstring(i);
    text += L"<OBJEKT NAME=\"Haus_" + n +
            LR"(" TYPE="MESH">
  <BASE_DATA FAR_DIST="1 0 0 100 200" PRIORITY="1">
    <RENDERPASSES DEFAULT="0"><Diffuse ENABLED="1"/><Shadow><Cast ENABLED="1"/></Shadow></RENDERPASSES>
    <POSITION X=")" +
            n +
            LR"(" Y="0" Z="-10"/><SCALE X="1" Y="1" Z="1"/>
    <ROTATION YAW="90" PITCH="0" ROLL="0"/>
    <LIGHT_PARAMS LIGHTS_ON="1"><LIGHT_ATTACH NAME="Licht" LIGHT_NAME="Laterne" LIGHT_ON="20 1" LIGHT_OFF="6 1"/></LIGHT_PARAMS>
  </BASE_DATA>
  <SOUNDS><SOUND NAME="Tuer" SOUNDBANK="UI" CUE_NAME="Klick"/></SOUNDS>
</OBJEKT>
)";
  }
  return text + L"</OBJEKTE>";
}

const std::wstring& sceneObjectsText() {
  static const std::wstring text = sceneObjectsFile();
  return text;
}

void loadInto(const Zelvo::XMLNode& root, benchmark::State& state) {
  Zelvo::ObjektManager manager;
  Zelvo::registerSceneKinds(manager.getFactory());
  const auto loaded = manager.loadObjects(root);
  if (loaded.size() != kSceneObjects) {
    state.SkipWithError("not every object loaded");
  }
  state.PauseTiming();
  manager.clear();
  state.ResumeTiming();
}

void BM_LoadSceneObjects(benchmark::State& state) {
  Zelvo::XMLNode root;
  root.load(sceneObjectsText(), 1);
  for (auto _ : state) {
    loadInto(root, state);
  }
  state.SetItemsProcessed(state.iterations() * kSceneObjects);
}
BENCHMARK(BM_LoadSceneObjects)->Unit(benchmark::kMillisecond);

void BM_ReadAndLoadSceneObjectsFile(benchmark::State& state) {
  for (auto _ : state) {
    Zelvo::XMLNode root;
    root.load(sceneObjectsText(), 1);
    loadInto(root, state);
  }
  state.SetItemsProcessed(state.iterations() * kSceneObjects);
}
BENCHMARK(BM_ReadAndLoadSceneObjectsFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
