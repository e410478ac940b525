#pragma once
// The "OBJ_Save..." console commands of the object manager: objects of the
// registry and their transforms written into node files. A file that
// cannot be written is answered with "Speichern fehlgeschlagen!" in place
// of the closing line.

#include <core/ConsoleCommandReceiver.h>

namespace Zelvo {

class ObjektRegistry;
class TypedConsoleCommand;

class ObjektSaver : public ConsoleCommandReceiver {
 public:
  // Registers the save commands.
  explicit ObjektSaver(ObjektRegistry& registry);

 private:
  void registerCommands();
  void saveObjectTransforms(TypedConsoleCommand& line);
  void saveInstanceTransforms(TypedConsoleCommand& line);
  void saveObjects(TypedConsoleCommand& line);
  void saveObjectInstances(TypedConsoleCommand& line);
  void saveAllVisibleObjects(TypedConsoleCommand& line);

  ObjektRegistry& registry_;
};

}  // namespace Zelvo
