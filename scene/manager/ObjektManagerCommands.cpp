// The "OBJ_" console commands that move, turn, copy, remove, load and light
// objects, the registration of all of them, and argument completion.

#include <locale>
#include <sstream>

#include <core/ConsoleCommand.h>
#include <core/TypedConsoleCommand.h>
#include <core/XMLNode.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <scene/manager/ObjektManager.h>

namespace Zelvo {

namespace {

struct ObjektCommandSpec {
  const wchar_t* name;
  int arguments;
  const wchar_t* usage;
};

// In registration order.
const ObjektCommandSpec kObjektCommands[] = {
    {L"OBJ_SetPosition", 1,
     L"OBJ_setPosition Objektname x y z; setzt das Objekt auf die angegebene Position"},
    {L"OBJ_SetScale", 1,
     L"OBJ_setScale Objektname x y z; skaliert das Objekt auf die angegebene Größe"},
    {L"OBJ_SetRotationYawPitchRoll", 1,
     L"OBJ_setRotationYawPitchRoll Objektname yaw pitch roll; rotiert das Objekt"},
    {L"OBJ_SetRotationEuler", 1,
     L"OBJ_setRotationEuler Objektname heading attitude bank; rotiert das Objekt"},
    {L"obj_SetRotationQuaternion", 1,
     L"obj_setRotationQuaternion Objektname x y z w; rotiert das Objekt auf den angegebenen "
     L"Quaternion"},
    {L"OBJ_Clone", 2, L"OBJ_clone Objektname KlonObjektname; erstellt eine Kopie des Objekts"},
    {L"OBJ_Remove", 1, L"OBJ_Remove Objektname; löscht das Objekts"},
    {L"OBJ_LoadFile", 1, L"OBJ_LoadFile Filename toSG phy del; lädt das angegebene File"},
    {L"OBJ_Remove_Last_Loaded", 0,
     L"OBJ_Remove_Last_Loaded; löscht die zuletzt geladenen Objekte!"},
    {L"OBJ_SetEditMode", 1,
     L"OBJ_SetEditMode None/Move/Scale/Rotate/Velo; aktiviert den Editormode"},
    {L"OBJ_SetEditMouseMode", 1, L"OBJ_SetMouseMode 0/1; aktiviert den MouseModus"},
    {L"OBJ_SetAxisMode", 1, L"OBJ_SetAxisMode x/y/z/; setzt welche Achsen verändert werden"},
    {L"OBJ_SetEditObject", 1, L"OBJ_SetEditObject Name; setzt das zu bearbeitenden Objekt"},
    {L"OBJ_EditCloneSaveOld", 1,
     L"OBJ_EditCloneSaveOld KlonObjektname; speichert alte Objektdaten, kopiert das Objekt fügt es "
     L"in den Scenegraph und setzt es als zu bearbeitendes Objekt"},
    {L"OBJ_EditCloneOld", 1,
     L"OBJ_EditCloneOld KlonObjektname; kopiert das Objekt fügt es in den Scenegraph und setzt es "
     L"als zu bearbeitendes Objekt"},
    {L"OBJ_EditCloneArray", 4,
     L"OBJ_EditCloneArray O1 N FAK OFFSETFAK [X/Y/Z] world/cam/lokal; kopiert das Objekt und fügt "
     L"es Nmal in lokaler X/Y/Z Richtung ein"},
    {L"OBJ_EditCopyTransforms", 1,
     L"OBJ_EditCloneArray KlonObjektname; kopiert die Transformdaten von KlonObjektname auf das "
     L"selektierte Objekt"},
    {L"OBJ_EditCloneNTimes", 2,
     L"OBJ_EditCloneNTimes O1 N [dV | O2] | ; kopiert das Objekt O1 N-mal und verschiebt es "
     L"jedesmal um dV oder |O1 O2|"},
    {L"OBJ_SaveObjectTransform_Instances", 2,
     L"OBJ_SaveObjectTransform_Instances filename Objektnamen ; speichert alte "
     L"Instancentransformationen"},
    {L"OBJ_SaveObjectTransform", 2,
     L"OBJ_SaveObjectTransform filename Objektnamen ; speichert die Transformdaten des Objekts"},
    {L"OBJ_SaveObject", 2, L"OBJ_SaveObjectTransform filename Objektnamen ; speichert das Objekt"},
    {L"OBJ_SaveObject_Instances", 2,
     L"OBJ_SaveObject_Instances filename Objektnamen as_instances(0/1) ; speichert alte "
     L"Instancen des Objekts "},
    {L"OBJ_SaveAllVisibleObjects", 1,
     L"OBJ_SaveAllVisibleObjects filename [mode]; speichert alle im Levelsichtbaren Objekte"},
    {L"OBJ_ToggleLicht", 2, L"OBJ_ToggleLicht O1 [0|1]; schaltet das Licht des Objektes an/aus"},
};

// Commands whose first argument is an object name, completed always.
const wchar_t* const kObjektCommandsNamingObjects[] = {L"OBJ_Clone",
                                                       L"OBJ_Remove",
                                                       L"OBJ_SetScale",
                                                       L"OBJ_SetRotationYawPitchRoll",
                                                       L"OBJ_SetRotationEuler",
                                                       L"obj_SetRotationQuaternion",
                                                       L"OBJ_SetPosition",
                                                       L"OBJ_SetEditObject",
                                                       L"OBJ_EditCopyTransforms"};

// Commands whose first argument is an object name, completed while it is
// the only one typed.
const wchar_t* const kObjektCommandsNamingFirst[] = {L"OBJ_EditCloneNTimes", L"OBJ_EditCloneArray",
                                                     L"OBJ_ToggleLicht"};

// The edit modes offered ("velo" is accepted, not offered).
const wchar_t* const kObjektEditModeWords[] = {
    L"none", L"mouse_local_space", L"move", L"move_cam_space", L"scale", L"rotate"};

// Save commands: a file name, then object names.
const wchar_t* const kObjektCommandsSaving[] = {L"OBJ_SaveObject", L"OBJ_SaveObjectTransform",
                                                L"OBJ_SaveObjectTransform_Instances",
                                                L"OBJ_SaveObject_Instances"};

// As a wide text stream writes it by default: six significant digits.
std::wstring objektCommandNumber(float value) {
  std::wostringstream out;
  out.imbue(std::locale::classic());
  out << value;
  return out.str();
}

std::wstring objektCommandVector(const D3DXVECTOR3& v) {
  return objektCommandNumber(v.x) + L" " + objektCommandNumber(v.y) + L" " +
         objektCommandNumber(v.z);
}

D3DXVECTOR3 objektCommandArguments(const TypedConsoleCommand& line) {
  return D3DXVECTOR3(static_cast<float>(line.getArgDouble(1)),
                     static_cast<float>(line.getArgDouble(2)),
                     static_cast<float>(line.getArgDouble(3)));
}

bool objektCommandIsOneOf(const TypedConsoleCommand& line, const auto& names) {
  for (const wchar_t* name : names) {
    if (line.is(name)) {
      return true;
    }
  }
  return false;
}

std::wstring objektCommandPosition(SceneObjekt& object, const TypedConsoleCommand& line) {
  if (line.getArgCount() >= 3) {
    object.setPosition(objektCommandArguments(line), true);
  }
  return L"Objekt auf Position " + objektCommandVector(object.getPosition());
}

std::wstring objektCommandScale(SceneObjekt& object, const TypedConsoleCommand& line) {
  if (line.getArgCount() >= 3) {
    object.setScale(objektCommandArguments(line));
  }
  return L"Objekt skaliert auf " + objektCommandVector(object.getScale());
}

std::wstring objektCommandYawPitchRoll(SceneObjekt& object, const TypedConsoleCommand& line) {
  if (line.getArgCount() >= 3) {
    object.setRotationYawPitchRoll(objektCommandArguments(line), true);
  }
  D3DXVECTOR3 angles;
  object.getRotationYawPitchRoll(angles);
  return L"Objekt rotiert auf Yaw: " + objektCommandNumber(angles.x) + L" Pitch: " +
         objektCommandNumber(angles.y) + L" Roll: " + objektCommandNumber(angles.z);
}

std::wstring objektCommandEuler(SceneObjekt& object, const TypedConsoleCommand& line) {
  if (line.getArgCount() >= 3) {
    object.setRotationEuler(objektCommandArguments(line), true);
  }
  D3DXVECTOR3 angles;
  object.getRotationEuler(angles);
  return L"Objekt rotiert auf Heading: " + objektCommandNumber(angles.x) + L" Attitude: " +
         objektCommandNumber(angles.y) + L" Bank: " + objektCommandNumber(angles.z);
}

// A quaternion of length 0 turns nothing: normalising it would put NaN into
// the object and into any file saved afterwards.
std::wstring objektCommandQuaternion(SceneObjekt& object, const TypedConsoleCommand& line) {
  if (line.getArgCount() >= 4) {
    const D3DXVECTOR3 xyz = objektCommandArguments(line);
    const D3DXQUATERNION typed(xyz.x, xyz.y, xyz.z, static_cast<float>(line.getArgDouble(4)));
    if (D3DXQuaternionLength(&typed) > 0.0f) {
      D3DXQUATERNION unit;
      D3DXQuaternionNormalize(&unit, &typed);
      object.setRotation(unit, true);
    }
  }
  const D3DXQUATERNION& q = object.getRotation();
  return L"Objekt rotiert auf x: " + objektCommandNumber(q.x) + L" y: " + objektCommandNumber(q.y) +
         L" z: " + objektCommandNumber(q.z) + L" w: " + objektCommandNumber(q.w);
}

}  // namespace

void ObjektManager::registerCommands() {
  for (const ObjektCommandSpec& spec : kObjektCommands) {
    addCommand(new ConsoleCommand(spec.name, spec.arguments, spec.usage));
  }
}

void ObjektManager::onCommand(ConsoleCommand& command, TypedConsoleCommand& line) {
  if (answerTransformCommand(command, line) || editor_.answerCommand(command, line) ||
      saver_.answerCommand(command, line)) {
    return;
  }
  if (command.is(L"obj_remove")) {
    removeObjects(line);
  } else if (command.is(L"obj_remove_last_loaded")) {
    removeLastLoaded(line);
  } else if (command.is(L"obj_loadfile")) {
    loadFile(line);
  } else if (command.is(L"OBJ_ToggleLicht")) {
    toggleLights(line);
  }
}

bool ObjektManager::answerTransformCommand(ConsoleCommand& command, TypedConsoleCommand& line) {
  using Answer = std::wstring (*)(SceneObjekt&, const TypedConsoleCommand&);
  Answer answer = nullptr;
  if (command.is(L"obj_setposition")) {
    answer = objektCommandPosition;
  } else if (command.is(L"obj_setRotationyawpitchroll")) {
    answer = objektCommandYawPitchRoll;
  } else if (command.is(L"OBJ_setRotationEuler")) {
    answer = objektCommandEuler;
  } else if (command.is(L"obj_setRotationQuaternion")) {
    answer = objektCommandQuaternion;
  } else if (command.is(L"obj_setscale")) {
    answer = objektCommandScale;
  } else if (!command.is(L"obj_clone")) {
    return false;
  }
  SceneObjekt* object = findObject(line.getArg(0));
  if (!object) {
    line.setAnswer(L"Objekt nicht gefunden!");
  } else if (answer) {
    line.setAnswer(answer(*object, line));
  } else {
    cloneObject(*object, line);
  }
  return true;
}

void ObjektManager::cloneObject(SceneObjekt& object, TypedConsoleCommand& line) {
  SceneObjekt* copy = object.clone();
  if (!copy) {
    line.setAnswer(L"Objekt kann nicht kopiert werden!");
    return;
  }
  copy->rename(line.getArg(1));
  line.setAnswer(addObject(copy, true) ? L"Objekt kopiert!" : L"Objekt existiert bereits!");
}

void ObjektManager::removeObjects(TypedConsoleCommand& line) {
  std::wstring answer;
  for (int i = 0; i < line.getArgCount(); ++i) {
    const std::wstring name = line.getArg(i);
    SceneObjekt* object = findObject(name);
    if (i > 0) {
      answer += L"\n";
    }
    if (object) {
      removeObject(object);
      answer += name + L" Objekt entfernt!";
    } else {
      answer += name + L" nicht gefunden!";
    }
  }
  line.setAnswer(answer);
}

void ObjektManager::removeLastLoaded(TypedConsoleCommand& line) {
  // A snapshot: each removal may destroy an object and so shorten the list.
  const std::vector<SceneObjekt*> loaded = lastLoaded_.get();
  line.setAnswer(std::to_wstring(loaded.size()) + L" Objekte entfernt");
  for (SceneObjekt* object : loaded) {
    removeObject(object);
  }
  lastLoaded_.clear();
}

void ObjektManager::loadFile(TypedConsoleCommand& line) {
  XMLNode root;
  if (!root.load(line.getArg(0), 0)) {
    return;
  }
  lastLoaded_.assign(loadObjects(root));
  line.setAnswer(std::to_wstring(lastLoaded_.get().size()) + L" Objekte geladen");
  if (line.getArgCount() >= 4 && line.getArgBool(3)) {
    const std::vector<SceneObjekt*> loaded = lastLoaded_.get();
    for (SceneObjekt* object : loaded) {
      removeObject(object);
    }
    lastLoaded_.clear();
  }
  if (line.getArgCount() >= 2 && line.getArgBool(1) && sceneGraph_) {
    for (SceneObjekt* object : lastLoaded_.get()) {
      sceneGraph_->addObject(object, true);
    }
  }
}

void ObjektManager::toggleLights(TypedConsoleCommand& line) {
  SceneObjekt* object = findObject(line.getArg(0));
  if (!object) {
    return;
  }
  if (line.getArgBool(1)) {
    object->switchLightsOn();
  } else {
    object->switchLightsOff();
  }
}

void ObjektManager::offerObjectNames(const std::wstring& prefix, const std::wstring& lead,
                                     std::vector<std::wstring>& completions) {
  for (const auto& [name, object] : getEntries()) {
    if (name.compare(0, prefix.size(), prefix) == 0) {
      completions.push_back(lead + name);
    }
  }
}

void ObjektManager::completeArguments(const TypedConsoleCommand& line,
                                      std::vector<std::wstring>& completions) {
  if (objektCommandIsOneOf(line, kObjektCommandsNamingObjects) ||
      (objektCommandIsOneOf(line, kObjektCommandsNamingFirst) && line.getArgCount() <= 1)) {
    offerObjectNames(line.getArg(0), L"", completions);
  }
  if (objektCommandIsOneOf(line, kObjektCommandsSaving) && line.getArgCount() >= 2) {
    offerObjectNames(line.getArg(1), line.getArg(0) + L" ", completions);
  }
  if (line.is(L"OBJ_EditCloneNTimes") && (line.getArgCount() == 2 || line.getArgCount() == 3)) {
    offerObjectNames(line.getArg(2), line.getArg(0) + L" " + line.getArg(1) + L" ", completions);
  }
  if (line.is(L"OBJ_SetEditMode")) {
    const std::wstring typed = line.getArgLower(0);
    for (const wchar_t* word : kObjektEditModeWords) {
      if (std::wstring_view(word).starts_with(typed)) {
        completions.emplace_back(word);
      }
    }
  }
}

}  // namespace Zelvo
