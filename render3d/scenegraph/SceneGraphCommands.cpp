// The scene graph's "SG_" console commands, one row each.

#include <algorithm>
#include <locale>
#include <sstream>

#include <core/TypedConsoleCommand.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <render3d/scenegraph/SceneObjectDirectory.h>
#include <render3d/view/BaseObjekt.h>
#include <render3d/view/CameraManager.h>

namespace Zelvo {

namespace scene_graph_commands {
namespace {

constexpr wchar_t kObjectMissing[] = L"Objekt nicht gefunden!";

// The directory's object of the name; null without a directory.
BaseObjekt* findListed(SceneObjectDirectory* directory, const std::wstring& name) {
  return directory ? directory->findObject(name) : nullptr;
}

// The names among the objects that begin with `prefix` (letter case counts).
void offerNames(const std::vector<BaseObjekt*>& objects, const std::wstring& prefix,
                std::vector<std::wstring>& completions) {
  for (const BaseObjekt* object : objects) {
    // The comparison takes at most the name's own length, so a name shorter than the prefix simply
    // does not match and nothing is thrown. An empty prefix matches every name.
    if (object->getName().compare(0, prefix.size(), prefix) == 0) {
      completions.push_back(object->getName());
    }
  }
}

}  // namespace
}  // namespace scene_graph_commands

// A row holds the command's name, the number of its arguments, its help text, the handler and,
// where names can be completed, a function that offers them. As initialisers of a static member,
// the lambdas may use the graph's private members.
const ConsoleCommandRow<SceneGraph> SceneGraph::kCommands[] = {
    {L"SG_getVisibleObjectNames", 1,
     L"SG_getVisibleObjectNames Cameraname/NULL; gibt eine Liste der sichtbaren Objekten aus",
     [](SceneGraph& graph, TypedConsoleCommand& line) {
       line.setAnswer(graph.describeVisibleObjects(line.getArg(0)));
     }},
    {L"SG_addObject", 1, L"SG_addObject Objektname; fügt das Objekt dem Rendering hinzu",
     [](SceneGraph& graph, TypedConsoleCommand& line) {
       // The name is looked up in the directory, not in the graph, because an object to be added
       // need not be in the graph yet.
       BaseObjekt* object = scene_graph_commands::findListed(graph.objectDirectory, line.getArg(0));
       if (object) {
         graph.addObject(object, true);
       }
       line.setAnswer(object ? L"Objekt hinzugefügt!" : scene_graph_commands::kObjectMissing);
     },
     [](SceneGraph& graph, const TypedConsoleCommand& line,
        std::vector<std::wstring>& completions) {
       if (graph.objectDirectory) {
         std::vector<BaseObjekt*> all;
         // The empty text fetches every object. Passing the typed text instead would match it
         // anywhere in a name, while a completion has to begin with it.
         graph.objectDirectory->findObjects(L"", all);
         scene_graph_commands::offerNames(all, line.getArg(0), completions);
       }
     }},
    {L"SG_removeObject", 1, L"SG_removeObject Objektname; entfernt das Objekt vom Rendering",
     [](SceneGraph& graph, TypedConsoleCommand& line) {
       BaseObjekt* object = scene_graph_commands::findListed(graph.objectDirectory, line.getArg(0));
       if (object) {
         graph.removeObject(object, true);
       }
       line.setAnswer(object ? L"Objekt entfernt!" : scene_graph_commands::kObjectMissing);
     },
     [](SceneGraph& graph, const TypedConsoleCommand& line,
        std::vector<std::wstring>& completions) {
       // Only objects held by the graph are offered here, and this needs no directory. The command
       // itself still resolves its name through the directory.
       scene_graph_commands::offerNames(graph.getObjects(), line.getArg(0), completions);
     }},
    {L"SG_getAllObjectNames", 0, L"SG_getAllObjectNames; gibt alle sichtbaren Objektenamen aus",
     [](SceneGraph& graph, TypedConsoleCommand& line) {
       // No camera takes part: the list covers the whole graph, and no distances are computed
       // before it is sorted.
       line.setAnswer(describeObjects(graph.getObjects()));
     }},
};

void SceneGraph::registerCommands() {
  addCommands(kCommands);
}

std::wstring SceneGraph::describeVisibleObjects(const std::wstring& cameraName) {
  // Stays null without a camera manager, which gives the same answer as an unknown name.
  Camera* camera = nullptr;
  if (cameraManager) {
    // The literal text "NULL" is taken before any lookup by name, so a camera of that name cannot
    // be asked for.
    camera = cameraName == L"NULL" ? cameraManager->getActiveCamera()
                                   : cameraManager->findCamera(cameraName);
  }
  if (!camera) {
    return L"Camera nicht gefunden";
  }
  std::vector<BaseObjekt*> visible;
  getVisibleObjects(camera, visible);
  // Must come before describeObjects, which sorts by the distances stored here. The null view
  // point means they are measured from the camera's eye.
  calcCameraParams(camera, visible, nullptr);
  return describeObjects(visible);
}

std::wstring SceneGraph::describeObjects(std::vector<BaseObjekt*> objects) {
  // The list is a copy, so the caller's order is untouched. Objects at equal distance keep the
  // order they came in.
  std::stable_sort(objects.begin(), objects.end(),
                   [](BaseObjekt* a, BaseObjekt* b) { return sortDistance(a) > sortDistance(b); });
  std::wostringstream lines;
  // Keeps the decimal point and leaves out digit grouping, whatever the program's global locale
  // is.
  lines.imbue(std::locale::classic());
  for (BaseObjekt* object : objects) {
    const D3DXVECTOR3 position = object->getPosition();
    lines << object->getName() << L" Pos: " << position.x << L' ' << position.y << L' '
          << position.z << L'\n';
  }
  return lines.str();
}

}  // namespace Zelvo
