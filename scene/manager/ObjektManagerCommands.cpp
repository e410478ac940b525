// The "OBJ_" console commands that move, turn, copy, remove, load and light
// objects, one row each with the completion of its object names.

#include <cmath>
#include <locale>
#include <optional>
#include <sstream>
#include <vector>

#include <core/ConsoleCommandRow.h>
#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/TypedConsoleCommand.h>
#include <core/XMLNode.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <scene/manager/ObjektManager.h>

namespace Zelvo {

namespace {

// As a wide text stream writes it by default: six significant digits.
std::wstring objektCommandNumber(float value) {
  // A new stream takes over the global locale, so the classic one is set before writing: the
  // decimal sign is then a point and no thousands separators appear. 0.1 gives "0.1", and 1234567
  // gives "1.23457e+06".
  std::wostringstream out;
  out.imbue(std::locale::classic());
  out << value;
  return out.str();
}

// The three numbers come out in the order in which the commands take them, separated by single
// blanks.
std::wstring objektCommandVector(const D3DXVECTOR3& v) {
  return objektCommandNumber(v.x) + L" " + objektCommandNumber(v.y) + L" " +
         objektCommandNumber(v.z);
}

// The numbers after the name, as floats; none when one lies beyond float's
// range: an infinity would turn the object's matrix into NaN and go into
// every file it is saved to. The object then keeps what it holds.
std::optional<std::vector<float>> objektCommandNumbers(const TypedConsoleCommand& line, int count) {
  std::vector<float> numbers;
  // Argument 0 is the object's name, so the numbers start at 1. The caller has to compare the
  // argument count before it asks for them.
  for (int i = 1; i <= count; ++i) {
    numbers.push_back(static_cast<float>(line.getArgDouble(i)));
    // Tested after the narrowing, because a value such as 1e39 is an ordinary double and becomes
    // unusable only as a float. Leaving at the first bad number means that no partly filled vector
    // reaches a setter.
    if (!std::isfinite(numbers.back())) {
      logLine(globalLog(), LogLevel::Important, LogType::Warning,
              {line.getName(), L": ", line.getArg(i),
               L" lies beyond the range of a float; the object is left as it is"});
      return std::nullopt;
    }
  }
  return numbers;
}

// An empty result tells the transform commands to set nothing and only report. Typing just the
// object's name is therefore a way to read its present position, scale or angles.
std::optional<D3DXVECTOR3> objektCommandArguments(const TypedConsoleCommand& line) {
  if (line.getArgCount() < 3) {
    return std::nullopt;
  }
  const std::optional<std::vector<float>> v = objektCommandNumbers(line, 3);
  if (!v) {
    return std::nullopt;
  }
  return D3DXVECTOR3((*v)[0], (*v)[1], (*v)[2]);
}

// The answer is read back from the object after the setter has run, not echoed from the typed
// text. It therefore also holds when nothing was set.
std::wstring objektCommandPosition(SceneObjekt& object, const TypedConsoleCommand& line) {
  if (const auto position = objektCommandArguments(line)) {
    object.setPosition(*position, true);
  }
  return L"Objekt auf Position " + objektCommandVector(object.getPosition());
}

std::wstring objektCommandScale(SceneObjekt& object, const TypedConsoleCommand& line) {
  // The three factors replace the object's scale and are not multiplied onto it: typing 2 2 2
  // twice leaves 2 2 2.
  if (const auto scale = objektCommandArguments(line)) {
    object.setScale(*scale);
  }
  return L"Objekt skaliert auf " + objektCommandVector(object.getScale());
}

std::wstring objektCommandYawPitchRoll(SceneObjekt& object, const TypedConsoleCommand& line) {
  if (const auto angles = objektCommandArguments(line)) {
    object.setRotationYawPitchRoll(*angles, true);
  }
  // Asked from the object in either case, since the typed angles exist only inside the block above
  // and may be missing altogether.
  D3DXVECTOR3 angles;
  object.getRotationYawPitchRoll(angles);
  return L"Objekt rotiert auf Yaw: " + objektCommandNumber(angles.x) + L" Pitch: " +
         objektCommandNumber(angles.y) + L" Roll: " + objektCommandNumber(angles.z);
}

// The typed angles go to the object in the order heading, attitude, bank, which is also how x, y
// and z are labelled in the answer.
std::wstring objektCommandEuler(SceneObjekt& object, const TypedConsoleCommand& line) {
  if (const auto angles = objektCommandArguments(line)) {
    object.setRotationEuler(*angles, true);
  }
  D3DXVECTOR3 angles;
  object.getRotationEuler(angles);
  return L"Objekt rotiert auf Heading: " + objektCommandNumber(angles.x) + L" Attitude: " +
         objektCommandNumber(angles.y) + L" Bank: " + objektCommandNumber(angles.z);
}

// A quaternion of length 0 (or one too long for a float) turns nothing:
// normalising it would put NaN into the object and into any file saved
// afterwards.
std::wstring objektCommandQuaternion(SceneObjekt& object, const TypedConsoleCommand& line) {
  const std::optional<std::vector<float>> numbers =
      line.getArgCount() >= 4 ? objektCommandNumbers(line, 4) : std::nullopt;
  if (numbers) {
    const std::vector<float>& n = *numbers;
    const D3DXQUATERNION typed(n[0], n[1], n[2], n[3]);
    const float length = D3DXQuaternionLength(&typed);
    // Both ends are checked before the division by the length. Typing 0 0 0 2 has length 2 and is
    // set as 0 0 0 1; typing 0 0 0 0 has length 0 and leaves the rotation alone.
    if (length > 0.0f && std::isfinite(length)) {
      D3DXQUATERNION unit;
      D3DXQuaternionNormalize(&unit, &typed);
      object.setRotation(unit, true);
    }
  }
  // Read after the attempt, so input that was refused is answered with the rotation the object
  // still has.
  const D3DXQUATERNION& q = object.getRotation();
  return L"Objekt rotiert auf x: " + objektCommandNumber(q.x) + L" y: " + objektCommandNumber(q.y) +
         L" z: " + objektCommandNumber(q.z) + L" w: " + objektCommandNumber(q.w);
}

// A transform command: the answer of `answer` on the object named first.
template <std::wstring (*answer)(SceneObjekt&, const TypedConsoleCommand&)>
void objektCommandOnObject(ObjektManager& manager, TypedConsoleCommand& line) {
  // The lookup is done once here for all transform commands. `answer` runs only on a found object,
  // which is why those functions can take a reference and need no null check of their own.
  SceneObjekt* object = manager.findObject(line.getArg(0));
  line.setAnswer(object ? answer(*object, line) : L"Objekt nicht gefunden!");
}

}  // namespace

void ObjektManager::registerCommands() {
  using Row = ConsoleCommandRow<ObjektManager>;
  // The completion functions and the row actions capture nothing and get the manager as an
  // argument. The table below is static and shared by all managers, so a row must not hold on to
  // one of them.
  static constexpr auto offerFirst = [](ObjektManager& manager, const TypedConsoleCommand& line,
                                        std::vector<std::wstring>& completions) {
    manager.offerFirstName(line, completions);
  };
  static constexpr auto offerFirstAlone = [](ObjektManager& manager,
                                             const TypedConsoleCommand& line,
                                             std::vector<std::wstring>& completions) {
    manager.offerFirstNameAlone(line, completions);
  };
  // Rows without a last entry offer no object names: OBJ_LoadFile starts with a file name and
  // OBJ_Remove_Last_Loaded works without arguments.
  static const Row kRows[] = {
      {L"OBJ_SetPosition", 1,
       L"OBJ_setPosition Objektname x y z; setzt das Objekt auf die angegebene Position",
       objektCommandOnObject<objektCommandPosition>, offerFirst},
      {L"OBJ_SetScale", 1,
       L"OBJ_setScale Objektname x y z; skaliert das Objekt auf die angegebene Größe",
       objektCommandOnObject<objektCommandScale>, offerFirst},
      {L"OBJ_SetRotationYawPitchRoll", 1,
       L"OBJ_setRotationYawPitchRoll Objektname yaw pitch roll; rotiert das Objekt",
       objektCommandOnObject<objektCommandYawPitchRoll>, offerFirst},
      {L"OBJ_SetRotationEuler", 1,
       L"OBJ_setRotationEuler Objektname heading attitude bank; rotiert das Objekt",
       objektCommandOnObject<objektCommandEuler>, offerFirst},
      {L"obj_SetRotationQuaternion", 1,
       L"obj_setRotationQuaternion Objektname x y z w; rotiert das Objekt auf den angegebenen "
       L"Quaternion",
       objektCommandOnObject<objektCommandQuaternion>, offerFirst},
      {L"OBJ_Clone", 2, L"OBJ_clone Objektname KlonObjektname; erstellt eine Kopie des Objekts",
       [](ObjektManager& manager, TypedConsoleCommand& line) { manager.cloneObject(line); },
       offerFirst},
      {L"OBJ_Remove", 1, L"OBJ_Remove Objektname; löscht das Objekts",
       [](ObjektManager& manager, TypedConsoleCommand& line) { manager.removeObjects(line); },
       offerFirst},
      {L"OBJ_LoadFile", 1, L"OBJ_LoadFile Filename toSG phy del; lädt das angegebene File",
       [](ObjektManager& manager, TypedConsoleCommand& line) { manager.loadFile(line); }},
      {L"OBJ_Remove_Last_Loaded", 0,
       L"OBJ_Remove_Last_Loaded; löscht die zuletzt geladenen Objekte!",
       [](ObjektManager& manager, TypedConsoleCommand& line) { manager.removeLastLoaded(line); }},
      {L"OBJ_ToggleLicht", 2, L"OBJ_ToggleLicht O1 [0|1]; schaltet das Licht des Objektes an/aus",
       [](ObjektManager& manager, TypedConsoleCommand& line) { manager.toggleLights(line); },
       offerFirstAlone},
  };
  addCommands(kRows);
}

void ObjektManager::onCommand(ConsoleCommand& command, TypedConsoleCommand& line) {
  // The base class, the editor and the saver are each handed the command in turn. No result is
  // looked at, so one of them acting on the line does not keep it from the others.
  MySingleObjektManager::onCommand(command, line);
  editor_.onCommand(command, line);
  saver_.onCommand(command, line);
}

void ObjektManager::completeArguments(const TypedConsoleCommand& line,
                                      std::vector<std::wstring>& completions) {
  // The three share one vector, in the same order as in onCommand.
  MySingleObjektManager::completeArguments(line, completions);
  editor_.completeArguments(line, completions);
  saver_.completeArguments(line, completions);
}

void ObjektManager::cloneObject(TypedConsoleCommand& line) {
  SceneObjekt* object = findObject(line.getArg(0));
  if (!object) {
    line.setAnswer(L"Objekt nicht gefunden!");
    return;
  }
  SceneObjekt* copy = object->clone();
  // Kinds that cannot be copied return null from clone(), so this has to be tested before the
  // rename.
  if (!copy) {
    line.setAnswer(L"Objekt kann nicht kopiert werden!");
    return;
  }
  // The new name has to be in place before addObject, whose refusal is answered as "exists
  // already". A copy added first would be entered under whatever name clone() gave it.
  copy->rename(line.getArg(1));
  line.setAnswer(addObject(copy, true) ? L"Objekt kopiert!" : L"Objekt existiert bereits!");
}

void ObjektManager::removeObjects(TypedConsoleCommand& line) {
  std::wstring answer;
  // Every argument is a name of its own, and the answer gets one line for each, found or not.
  for (int i = 0; i < line.getArgCount(); ++i) {
    const std::wstring name = line.getArg(i);
    // Looked up inside the loop, after the earlier names have been removed. A name typed twice is
    // thus not resolved to a pointer that the first removal has made stale.
    SceneObjekt* object = findObject(name);
    if (i > 0) {
      answer += L"\n";
    }
    if (object) {
      // This is the manager's own removeObject, which also ends the editing if the object is the
      // one being edited.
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
  // The number is that of the snapshot, taken before anything is removed.
  line.setAnswer(std::to_wstring(loaded.size()) + L" Objekte entfernt");
  for (SceneObjekt* object : loaded) {
    removeObject(object);
  }
  lastLoaded_.clear();
}

// A file that does not load answers why, as the log says it.
void ObjektManager::loadFile(TypedConsoleCommand& line) {
  XMLNode root;
  std::wstring why;
  if (!root.loadFile(line.getArg(0), why)) {
    line.setAnswer(L"Datei nicht geladen: " + why);
    return;
  }
  // The new list replaces the one of the previous file, so OBJ_Remove_Last_Loaded reaches only the
  // latest load. A file that fails to load returns above and leaves the earlier list as it was.
  lastLoaded_.assign(loadObjects(root));
  // Answered before the optional removal below, so the count tells how many objects the file gave
  // even if none of them stays.
  line.setAnswer(std::to_wstring(lastLoaded_.get().size()) + L" Objekte geladen");
  // The argument count is tested first, as trailing arguments may be left out; a missing one
  // counts as off. Removal comes before the scene graph step, so with both switched on the emptied
  // list adds nothing to the graph.
  if (line.getArgCount() >= 4 && line.getArgBool(3)) {
    // Copied for the same reason as in removeLastLoaded: the list can change while its objects are
    // being removed.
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
  // The argument states the wanted condition; the present one is not inverted. Repeating the
  // command with the same value asks for the same state again.
  if (line.getArgBool(1)) {
    object->switchLightsOn();
  } else {
    object->switchLightsOff();
  }
}

void ObjektManager::offerNames(const std::wstring& prefix, const std::wstring& lead,
                               std::vector<std::wstring>& completions) {
  for (const auto& [name, object] : getEntries()) {
    // A name shorter than the prefix does not match, because compare() then sees unequal lengths.
    // An empty prefix matches every name, and case matters: "ba" does not find "Baum".
    if (name.compare(0, prefix.size(), prefix) == 0) {
      // `lead` is put before the name unchanged: with the prefix "Ba" and the lead "OBJ_Clone ",
      // the entry "Baum" is offered as "OBJ_Clone Baum".
      completions.push_back(lead + name);
    }
  }
}

}  // namespace Zelvo
