#pragma once
// The "OBJ_Save..." console commands of the object manager: objects of its
// registry and their transforms written into node files. A file that
// cannot be written is answered with "Speichern fehlgeschlagen!" in place
// of the closing line.

#include <string>

#include <scene/manager/MySingleObjektManager.h>
#include <scene/objects/SceneObjekt.h>

namespace Zelvo {

class ConsoleCommand;
class TypedConsoleCommand;

class ObjektSaver {
 public:
  explicit ObjektSaver(MySingleObjektManager<SceneObjekt*>& registry) : registry_(registry) {}
  ObjektSaver(const ObjektSaver&) = delete;
  ObjektSaver& operator=(const ObjektSaver&) = delete;

  // Answers the save commands; false for any other command.
  bool answerCommand(ConsoleCommand& command, TypedConsoleCommand& line);

 private:
  void saveObjectTransforms(TypedConsoleCommand& line);
  void saveInstanceTransforms(TypedConsoleCommand& line);
  void saveObjects(TypedConsoleCommand& line);
  void saveObjectInstances(TypedConsoleCommand& line);
  void saveAllVisibleObjects(TypedConsoleCommand& line);

  MySingleObjektManager<SceneObjekt*>& registry_;
};

}  // namespace Zelvo
