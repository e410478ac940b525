/*
 * Turns console commands into XML files of scene objects. The constructor enters a table of
 * commands, and each handler takes argument 0 as the file path, looks objects up in the shared
 * registry, builds a node tree under a local root and ends by writing it and setting the answer.
 * Objects go out in full as OBJEKT nodes, or as bare transforms in INSTANZ nodes grouped under
 * their source's name. Apart from the plain object and transform commands, the handlers first go
 * from an object to its instance source, so that naming one copy reaches the whole group.
 */
#include "scene/manager/ObjektSaver.h"

#include <algorithm>
#include <string>
#include <vector>

#include <core/ConsoleCommandRow.h>
#include <core/TypedConsoleCommand.h>
#include <core/XMLAttribute.h>
#include <core/XMLNode.h>
#include <scene/editor/ObjektRegistry.h>
#include <scene/objects/SceneObjekt.h>
#include <scene/objects/TransformNode.h>

namespace Zelvo {

namespace {

// Creates the node and hands it to the parent at once; callers use the returned pointer only to
// fill it while the parent's tree is alive.
XMLNode* objektSavingChild(XMLNode& parent, const std::wstring& name) {
  auto* child = new XMLNode(name);
  parent.addChild(child);
  return child;
}

void objektSavingObject(XMLNode& parent, SceneObjekt& object) {
  object.save(objektSavingChild(parent, L"OBJEKT"));
}

// Writes the transform of each entry in the source's instance table; the IDs that key the table
// are not saved.
void objektSavingInstances(XMLNode& parent, const SceneObjekt& source) {
  for (const auto& [id, instance] : source.getInstances()) {
    writeTransformNode(*objektSavingChild(parent, L"INSTANZ"), instance);
  }
}

// OBJEKT_ANORDNUNG with the source as its only SRC_OBJECT; its INSTANZEN.
XMLNode* objektSavingPlacement(XMLNode& parent, const SceneObjekt& source) {
  XMLNode* placement = objektSavingChild(parent, L"OBJEKT_ANORDNUNG");
  XMLNode* origin = objektSavingChild(*placement, L"SRC_OBJECT");
  origin->addAttribute(new XMLAttribute(L"NAME", source.getName()));
  origin->addAttribute(new XMLAttribute(L"PROP", 1.0f));
  return objektSavingChild(*placement, L"INSTANZEN");
}

// Writes the file and ends the answer with `closing`, or with the failure.
void objektSavingWrite(XMLNode& root, const std::wstring& path, std::wstring& answer,
                       const std::wstring& closing) {
  // The failure text replaces only the closing line; the lines gathered for the single names stay
  // in front of it.
  if (root.save(path, true)) {
    answer += closing;
  } else {
    answer += L"\nSpeichern fehlgeschlagen!";
  }
}

std::wstring objektSavingNotFound(const std::wstring& name) {
  return name + L" nicht gefunden!";
}

// The line of a name argument; those after the first begin on a new line,
// whether the arguments before them answered or not.
void objektSavingLine(std::wstring& answer, int argument, const std::wstring& text) {
  if (argument > 1) {
    answer += L"\n";
  }
  answer += text;
}

}  // namespace

// Only a reference to the registry is kept, so the registry must outlive this object and its
// commands.
ObjektSaver::ObjektSaver(ObjektRegistry& registry) : registry_(registry) {
  registerCommands();
}

void ObjektSaver::registerCommands() {
  using Row = ConsoleCommandRow<ObjektSaver>;
  // A file name, then object names.
  static constexpr auto offerNamesAfterFile = [](ObjektSaver& saver,
                                                 const TypedConsoleCommand& line,
                                                 std::vector<std::wstring>& completions) {
    // Offers names once a second argument has been started. The file name and a blank go along
    // with the partial name, so that "level.xml Ba" can be completed without losing its first
    // argument.
    if (line.getArgCount() >= 2) {
      saver.registry_.offerNames(line.getArg(1), line.getArg(0) + L" ", completions);
    }
  };
  // The handlers capture nothing and get the saver as a parameter, so this one static table serves
  // every instance.
  static const Row kRows[] = {
      {L"OBJ_SaveObjectTransform_Instances", 2,
       L"OBJ_SaveObjectTransform_Instances filename Objektnamen ; speichert alte "
       L"Instancentransformationen",
       [](ObjektSaver& saver, TypedConsoleCommand& line) { saver.saveInstanceTransforms(line); },
       offerNamesAfterFile},
      {L"OBJ_SaveObjectTransform", 2,
       L"OBJ_SaveObjectTransform filename Objektnamen ; speichert die Transformdaten des Objekts",
       [](ObjektSaver& saver, TypedConsoleCommand& line) { saver.saveObjectTransforms(line); },
       offerNamesAfterFile},
      {L"OBJ_SaveObject", 2, L"OBJ_SaveObjectTransform filename Objektnamen ; speichert das Objekt",
       [](ObjektSaver& saver, TypedConsoleCommand& line) { saver.saveObjects(line); },
       offerNamesAfterFile},
      {L"OBJ_SaveObject_Instances", 2,
       L"OBJ_SaveObject_Instances filename Objektnamen as_instances(0/1) ; speichert alte "
       L"Instancen des Objekts ",
       [](ObjektSaver& saver, TypedConsoleCommand& line) { saver.saveObjectInstances(line); },
       offerNamesAfterFile},
      {L"OBJ_SaveAllVisibleObjects", 1,
       L"OBJ_SaveAllVisibleObjects filename [mode]; speichert alle im Levelsichtbaren Objekte",
       [](ObjektSaver& saver, TypedConsoleCommand& line) { saver.saveAllVisibleObjects(line); }},
  };
  addCommands(kRows);
}

// Object names begin at argument 1. An unknown name gets its line in the answer and does not stop
// the others.
void ObjektSaver::saveObjectTransforms(TypedConsoleCommand& line) {
  XMLNode root(L"TRANSFORMS");
  std::wstring answer;
  for (int i = 1; i < line.getArgCount(); ++i) {
    const std::wstring name = line.getArg(i);
    if (SceneObjekt* object = registry_.findObject(name)) {
      writeTransformNode(*objektSavingChild(root, L"INSTANZ"), object);
      objektSavingLine(answer, i, name + L"  wird gespeichert!");
    } else {
      objektSavingLine(answer, i, objektSavingNotFound(name));
    }
  }
  // Written even when no name was found; the file then holds an empty TRANSFORMS root.
  objektSavingWrite(root, line.getArg(0), answer, L"\nDaten gespeichert!");
  line.setAnswer(answer);
}

// Writes one INSTANZEN group for each name found. Two names that lead to the same source give two
// equal groups, since nothing here merges them.
void ObjektSaver::saveInstanceTransforms(TypedConsoleCommand& line) {
  XMLNode root(L"TRANSFORMS");
  std::wstring answer;
  for (int i = 1; i < line.getArgCount(); ++i) {
    const std::wstring name = line.getArg(i);
    SceneObjekt* object = registry_.findObject(name);
    if (!object) {
      objektSavingLine(answer, i, objektSavingNotFound(name));
      continue;
    }
    // The name may be that of a copy; group, BASENAME and count all come from its source.
    const SceneObjekt* source = object->getInstanceSource();
    XMLNode* instances = objektSavingChild(root, L"INSTANZEN");
    instances->addAttribute(new XMLAttribute(L"BASENAME", source->getName()));
    objektSavingInstances(*instances, *source);
    objektSavingLine(answer, i,
                     source->getName() + L" " + std::to_wstring(source->getInstances().size()) +
                         L" werden gespeichert!");
  }
  objektSavingWrite(root, line.getArg(0), answer, L"\nDaten gespeichert!");
  line.setAnswer(answer);
}

// Only names that are not found get a line of their own; success is reported once, in the closing
// line.
void ObjektSaver::saveObjects(TypedConsoleCommand& line) {
  XMLNode root(L"OBJEKTE");
  std::wstring answer;
  bool saved = false;
  for (int i = 1; i < line.getArgCount(); ++i) {
    const std::wstring name = line.getArg(i);
    if (SceneObjekt* object = registry_.findObject(name)) {
      objektSavingObject(root, *object);
      saved = true;
    } else {
      objektSavingLine(answer, i, objektSavingNotFound(name));
    }
  }
  // With nothing found the closing text is empty, so the answer shows just the missing names,
  // while the file is still written with an empty root.
  objektSavingWrite(root, line.getArg(0), answer, saved ? L"\nObjekt gespeichert!" : L"");
  line.setAnswer(answer);
}

// Takes one object name, in argument 1, and a mode in argument 2: 1 lists transforms in a plain
// INSTANZEN node, 2 wraps them in an OBJEKT_ANORDNUNG, and other values write each instance as a
// full OBJEKT.
void ObjektSaver::saveObjectInstances(TypedConsoleCommand& line) {
  XMLNode root(L"OBJEKTE");
  std::wstring answer;
  SceneObjekt* object = registry_.findObject(line.getArg(1));
  if (!object) {
    answer = objektSavingNotFound(line.getArg(1));
    objektSavingWrite(root, line.getArg(0), answer, L"");
    line.setAnswer(answer);
    return;
  }
  SceneObjekt* source = object->getInstanceSource();
  // The source goes first in every mode, so the file defines it before the transforms that refer
  // to it by name.
  objektSavingObject(root, *source);
  const int mode = line.getArgInt(2);
  if (mode == 1) {
    XMLNode* instances = objektSavingChild(root, L"INSTANZEN");
    instances->addAttribute(new XMLAttribute(L"BASENAME", source->getName()));
    objektSavingInstances(*instances, *source);
  } else if (mode == 2) {
    // This has the shape ObjektManager::readPlacement reads. As the only source with PROP 1, its
    // running share is 1, so each INSTANZ is copied from it.
    XMLNode* instances = objektSavingPlacement(root, *source);
    instances->addAttribute(new XMLAttribute(L"BASENAME", source->getName()));
    objektSavingInstances(*instances, *source);
  } else {
    for (const auto& [id, instance] : source->getInstances()) {
      objektSavingObject(root, *instance);
    }
  }
  // The one added is the source itself: four instances are reported as five objects.
  answer = source->getName() + L" " + std::to_wstring(source->getInstances().size() + 1) +
           L" werden gespeichert!";
  objektSavingWrite(root, line.getArg(0), answer, L"\nObjekte gespeichert!");
  line.setAnswer(answer);
}

// The mode is a pair of bits: 1 also writes each source in full, 2 writes instances as full
// objects instead of as a placement. Mode 0 thus gives placements only, and mode 3 gives full
// objects throughout. Arguments from 2 on are names of instances to leave out.
void ObjektSaver::saveAllVisibleObjects(TypedConsoleCommand& line) {
  XMLNode root(L"OBJEKTE");
  const int mode = line.getArgCount() > 1 ? line.getArgInt(1) : 0;
  std::vector<std::wstring> excluded;
  for (int i = 2; i < line.getArgCount(); ++i) {
    excluded.push_back(line.getArg(i));
  }
  std::vector<SceneObjekt*> work;
  registry_.findObjects(L"", work);
  std::erase(work, nullptr);  // empty entries hold no object
  // By name, so that the same objects always give the same file.
  std::sort(work.begin(), work.end(),
            [](const SceneObjekt* a, const SceneObjekt* b) { return a->getName() < b->getName(); });
  // Each round takes the first object left, goes to its source and handles that source's whole
  // group. The front entry is removed every time, so the loop ends even when a source is missing.
  while (!work.empty()) {
    SceneObjekt* source = work.front()->getInstanceSource();
    work.erase(work.begin());
    if (!source) {
      continue;
    }
    if ((mode & 1) != 0) {
      objektSavingObject(root, *source);
    }
    // The placement is built in a scratch tree, so that a group with no instance to write leaves
    // no empty OBJEKT_ANORDNUNG in the file.
    XMLNode placement(L"OBJEKTE");
    XMLNode* instances = (mode & 2) == 0 ? objektSavingPlacement(placement, *source) : nullptr;
    bool written = false;
    for (const auto& [id, instance] : source->getInstances()) {
      // Struck from the list before the tests below, so that a skipped instance cannot start a
      // second round for the same group.
      std::erase(work, instance);
      std::erase(work, source);
      // Being visible means here having both a scene graph and a node in it; a merely registered
      // object is passed over.
      if (std::find(excluded.begin(), excluded.end(), instance->getName()) != excluded.end() ||
          !instance->getSceneGraph() || !instance->getSceneGraphNode()) {
        continue;
      }
      written = true;
      if (instances) {
        writeTransformNode(*objektSavingChild(*instances, L"INSTANZ"), instance);
      } else {
        objektSavingObject(root, *instance);
      }
    }
    if (instances && written) {
      // The scratch tree ends with this round, so the root is given its own copy of the node.
      root.addChild(new XMLNode(*placement.getChild(L"OBJEKT_ANORDNUNG")));
    }
  }
  std::wstring answer;
  objektSavingWrite(root, line.getArg(0), answer, L"\nObjekte gespeichert!");
  line.setAnswer(answer);
}

}  // namespace Zelvo
