// Loading an objects file of the 3D scene: 10,000 mesh objects with their
// common keys (transform, fading, render passes, a light, a sound) read,
// registered and rebuilt, without a device (so no mesh is looked up). The
// file is parsed once; each run loads it into an empty registry. The
// second benchmark includes reading the node file's text. The log keeps the
// game's thresholds.
//
// And what the object editor costs a frame while it has nothing to do:
// its mouse mode off, nothing edited, a registry holding objects.

#include <string>

#include <benchmark/benchmark.h>

#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <input/KeyState.h>
#include <input/MouseState.h>
#include <scene/manager/ObjektManager.h>
#include <scene/manager/SceneKinds.h>
#include <tests/scene/objects/ObjektContextSupport.h>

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

// The log's thresholds as the game sets them: the objects' information
// lines stay out of the log, as they do when the game loads a scene.
void useGameLogThresholds() {
  Zelvo::globalLog().setThreshold(Zelvo::LogLevel::Normal, Zelvo::LogMask::All);
}

void loadInto(const Zelvo::XMLNode& root, const Zelvo::ObjektServices& services,
              benchmark::State& state) {
  Zelvo::ObjektManager manager(services);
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
  useGameLogThresholds();
  Zelvo::XMLNode root;
  root.load(sceneObjectsText(), 1);
  const Zelvo::ObjektServices services = objekt_test::programServices();
  for (auto _ : state) {
    loadInto(root, services, state);
  }
  state.SetItemsProcessed(state.iterations() * kSceneObjects);
}
BENCHMARK(BM_LoadSceneObjects)->Unit(benchmark::kMillisecond);

void BM_ReadAndLoadSceneObjectsFile(benchmark::State& state) {
  useGameLogThresholds();
  const Zelvo::ObjektServices services = objekt_test::programServices();
  for (auto _ : state) {
    Zelvo::XMLNode root;
    root.load(sceneObjectsText(), 1);
    loadInto(root, services, state);
  }
  state.SetItemsProcessed(state.iterations() * kSceneObjects);
}
BENCHMARK(BM_ReadAndLoadSceneObjectsFile)->Unit(benchmark::kMillisecond);

// One busy frame of input as the input poll sends it: a key pressed, a
// button pressed and released, and both mouse axes moved (each axis fires
// its direction and its signed signal), with the editor's slots connected
// and idle. The argument is the number of registered objects.
void BM_IdleEditorFrame(benchmark::State& state) {
  Zelvo::XMLNode root;
  root.load(sceneObjectsText(), 1);
  Zelvo::ObjektManager manager(objekt_test::programServices());
  Zelvo::registerSceneKinds(manager.getFactory());
  if (state.range(0) > 0) {
    manager.loadObjects(root);
  }
  Zelvo::KeyState keys;
  Zelvo::MouseState mouse;
  manager.connectEditor(&keys, &mouse, nullptr, nullptr);
  mouse.sumDeltaX = 3.0f;
  mouse.sumDeltaY = -2.0f;
  const unsigned char key = 0x2D;  // X, an axis key of the editor
  const Zelvo::ZelvoMouseButton button = Zelvo::MB_0;
  const Zelvo::ZelvoAchse axes[] = {Zelvo::ACHSE_X_POS, Zelvo::ACHSE_X, Zelvo::ACHSE_Y_NEG,
                                    Zelvo::ACHSE_Y};
  for (auto _ : state) {
    keys.keyPressed.emit(keys, key);
    mouse.buttonPressed.emit(mouse, button);
    for (const Zelvo::ZelvoAchse axis : axes) {
      mouse.axisMoved.emit(mouse, axis);
    }
    mouse.buttonReleased.emit(mouse, button);
  }
  if (manager.getEditorState().axisMask != Zelvo::kEditAxesAll) {
    state.SkipWithError("the idle editor changed its axes");
  }
  state.counters["objects"] = static_cast<double>(manager.getEntries().size());
}
BENCHMARK(BM_IdleEditorFrame)->Arg(0)->Arg(kSceneObjects)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
