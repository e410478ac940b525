// The scene graph's "SG_" console commands: registration, execution and
// argument completion.

#include <algorithm>
#include <locale>
#include <sstream>

#include <core/ConsoleCommand.h>
#include <core/TypedConsoleCommand.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <render3d/scenegraph/SceneObjectDirectory.h>
#include <render3d/view/BaseObjekt.h>
#include <render3d/view/CameraManager.h>

namespace Zelvo {

namespace scene_graph_commands {
namespace {

struct SceneGraphCommandSpec {
  const wchar_t* name;
  int arguments;
  const wchar_t* usage;
};

const SceneGraphCommandSpec kSceneGraphCommands[] = {
    {L"SG_getVisibleObjectNames", 1,
     L"SG_getVisibleObjectNames Cameraname/NULL; gibt eine Liste der sichtbaren Objekten aus"},
    {L"SG_addObject", 1, L"SG_addObject Objektname; fügt das Objekt dem Rendering hinzu"},
    {L"SG_removeObject", 1, L"SG_removeObject Objektname; entfernt das Objekt vom Rendering"},
    {L"SG_getAllObjectNames", 0, L"SG_getAllObjectNames; gibt alle sichtbaren Objektenamen aus"},
};

// The names among the objects that begin with `prefix` (letter case counts).
void offerNames(const std::vector<BaseObjekt*>& objects, const std::wstring& prefix,
                std::vector<std::wstring>& completions) {
  for (const BaseObjekt* object : objects) {
    if (object->getName().compare(0, prefix.size(), prefix) == 0) {
      completions.push_back(object->getName());
    }
  }
}

}  // namespace
}  // namespace scene_graph_commands

void SceneGraph::registerCommands() {
  for (const auto& spec : scene_graph_commands::kSceneGraphCommands) {
    addCommand(new ConsoleCommand(spec.name, spec.arguments, spec.usage));
  }
}

void SceneGraph::onCommand(ConsoleCommand& command, TypedConsoleCommand& line) {
  if (command.is(L"SG_getVisibleObjectNames")) {
    line.setAnswer(describeVisibleObjects(line.getArg(0)));
  } else if (command.is(L"SG_getAllObjectNames")) {
    line.setAnswer(describeObjects(getObjects()));
  } else if (command.is(L"SG_addObject")) {
    BaseObjekt* object = objectDirectory ? objectDirectory->findObject(line.getArg(0)) : nullptr;
    if (object) {
      addObject(object, true);
    }
    line.setAnswer(object ? L"Objekt hinzugefügt!" : L"Objekt nicht gefunden!");
  } else if (command.is(L"SG_removeObject")) {
    BaseObjekt* object = objectDirectory ? objectDirectory->findObject(line.getArg(0)) : nullptr;
    if (object) {
      removeObject(object, true);
    }
    line.setAnswer(object ? L"Objekt entfernt!" : L"Objekt nicht gefunden!");
  }
}

void SceneGraph::completeArguments(const TypedConsoleCommand& line,
                                   std::vector<std::wstring>& completions) {
  if (line.is(L"SG_removeObject")) {
    scene_graph_commands::offerNames(getObjects(), line.getArg(0), completions);
  } else if (line.is(L"SG_addObject") && objectDirectory) {
    std::vector<BaseObjekt*> all;
    objectDirectory->findObjects(L"", all);
    scene_graph_commands::offerNames(all, line.getArg(0), completions);
  }
}

std::wstring SceneGraph::describeVisibleObjects(const std::wstring& cameraName) {
  Camera* camera = nullptr;
  if (cameraManager) {
    camera = cameraName == L"NULL" ? cameraManager->getActiveCamera()
                                   : cameraManager->findCamera(cameraName);
  }
  if (!camera) {
    return L"Camera nicht gefunden";
  }
  std::vector<BaseObjekt*> visible;
  getVisibleObjects(camera, visible);
  calcCameraParams(camera, visible, nullptr);
  return describeObjects(visible);
}

std::wstring SceneGraph::describeObjects(std::vector<BaseObjekt*> objects) {
  std::stable_sort(objects.begin(), objects.end(),
                   [](BaseObjekt* a, BaseObjekt* b) { return sortDistance(a) > sortDistance(b); });
  std::wostringstream lines;
  lines.imbue(std::locale::classic());
  for (BaseObjekt* object : objects) {
    const D3DXVECTOR3 position = object->getPosition();
    lines << object->getName() << L" Pos: " << position.x << L' ' << position.y << L' '
          << position.z << L'\n';
  }
  return lines.str();
}

}  // namespace Zelvo
