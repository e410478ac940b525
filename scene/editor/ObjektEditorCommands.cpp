// The editor's "OBJ_" console commands: the edited object, the edit mode,
// the axes, the mouse mode; copying transforms onto the edited object;
// cloning it to go on editing the copy; series and arrays of copies.
// Copies of a kind that cannot be copied are not made: the command says so.

#include <string_view>
#include <vector>

#include <core/ConsoleCommandRow.h>
#include <core/TypedConsoleCommand.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <render3d/view/Camera.h>
#include <scene/editor/ObjektEditor.h>
#include <scene/editor/ObjektRegistry.h>
#include <scene/objects/CoordsObjekt.h>
#include <scene/objects/TransformNode.h>

namespace Zelvo {

namespace {

// One row of the mode table. setEditMode writes editMode and editOp together, so the two always
// come from the same row.
struct EditModeSpec {
  const wchar_t* keyword;
  std::int32_t editMode;
  std::int32_t editOp;
  const wchar_t* answer;
};

// The edit modes offered ("velo" is accepted, not offered).
const wchar_t* const kEditModeWords[] = {
    L"none", L"mouse_local_space", L"move", L"move_cam_space", L"scale", L"rotate"};

// Keywords have to be lower case, because setEditMode lowers the typed word before it compares.
// The three move keywords share kEditMove and differ in editMode alone. A new row is accepted at
// once, but is completed only when its word also stands in kEditModeWords.
const EditModeSpec kEditModes[] = {
    {L"none", 0, kEditNone, L"Editormode aus"},
    {L"mouse_local_space", 3, kEditMove, L"Editormode Move in Local Space"},
    {L"move", 1, kEditMove, L"Editormode: Move"},
    {L"move_cam_space", 2, kEditMove, L"Editormode: Move in Cam Space"},
    {L"scale", 4, kEditScale, L"Editormode: Scale"},
    {L"rotate", 5, kEditRotate, L"Editormode: Rotate"},
    {L"velo", 6, kEditVelocity, L"Editormode: Velocity"},
};

constexpr const wchar_t* kEditNoObject = L"kein zu bearbeitendes Objekt!";
constexpr const wchar_t* kEditNotFound = L"Objekt nicht gefunden!";
constexpr const wchar_t* kEditNotCopyable = L"Objekt kann nicht kopiert werden!";

// The most copies one series or array command makes: a fence of ten
// thousand posts is longer than any world's, while a count typed a few
// digits too long would fill the memory with copies before it ended.
constexpr int kMaxSeriesCopies = 10000;

// The copy count of a series or array command (argument 1, N), cut to
// kMaxSeriesCopies with a log line.
int seriesCount(const TypedConsoleCommand& line) {
  return static_cast<int>(
      cutToLimit(line.getArgInt(1), kMaxSeriesCopies, line.getName() + L":", L"N"));
}

// Expects a lower-case letter. Anything else gives 0, which adds nothing when setAxisMode ORs it
// into the mask.
std::uint32_t editCommandAxis(const std::wstring& letter) {
  if (letter == L"x") {
    return kEditAxisX;
  }
  if (letter == L"y") {
    return kEditAxisY;
  }
  return letter == L"z" ? kEditAxisZ : 0;
}

// Reads the arguments first to first + 2 without counting them; the caller checks that they were
// typed.
D3DXVECTOR3 editCommandVector(const TypedConsoleCommand& line, int first) {
  return D3DXVECTOR3(line.getArgFloat(first), line.getArgFloat(first + 1),
                     line.getArgFloat(first + 2));
}

// The array's step along the axis argument: one component or all three.
D3DXVECTOR3 editCommandAxisStep(const D3DXVECTOR3& step, const std::wstring& axis) {
  // For a step of (2, 3, 4), "y" gives (0, 3, 0), while a word other than x, y or z gives the
  // whole step, so that the array runs along the diagonal.
  if (axis == L"x") {
    return D3DXVECTOR3(step.x, 0.0f, 0.0f);
  }
  if (axis == L"y") {
    return D3DXVECTOR3(0.0f, step.y, 0.0f);
  }
  return axis == L"z" ? D3DXVECTOR3(0.0f, 0.0f, step.z) : step;
}

}  // namespace

void ObjektEditor::registerCommands() {
  using Row = ConsoleCommandRow<ObjektEditor>;
  // Static, so that the captureless lambdas in the rows can call the completers without capturing
  // them.
  static constexpr auto offerFirst = [](ObjektEditor& editor, const TypedConsoleCommand& line,
                                        std::vector<std::wstring>& completions) {
    editor.registry_.offerFirstName(line, completions);
  };
  static constexpr auto offerFirstAlone = [](ObjektEditor& editor, const TypedConsoleCommand& line,
                                             std::vector<std::wstring>& completions) {
    editor.registry_.offerFirstNameAlone(line, completions);
  };
  static const Row kRows[] = {
      {L"OBJ_SetEditMode", 1,
       L"OBJ_SetEditMode None/Move/Scale/Rotate/Velo; aktiviert den Editormode",
       [](ObjektEditor& editor, TypedConsoleCommand& line) { editor.setEditMode(line); },
       [](ObjektEditor& /*editor*/, const TypedConsoleCommand& line,
          std::vector<std::wstring>& completions) {
         // Matches by prefix: "m" offers mouse_local_space, move and move_cam_space, and an empty
         // word offers the whole list.
         const std::wstring typed = line.getArgLower(0);
         for (const wchar_t* word : kEditModeWords) {
           if (std::wstring_view(word).starts_with(typed)) {
             completions.emplace_back(word);
           }
         }
       }},
      {L"OBJ_SetEditMouseMode", 1, L"OBJ_SetMouseMode 0/1; aktiviert den MouseModus",
       [](ObjektEditor& editor, TypedConsoleCommand& line) { editor.setEditMouseMode(line); }},
      {L"OBJ_SetAxisMode", 1, L"OBJ_SetAxisMode x/y/z/; setzt welche Achsen verändert werden",
       [](ObjektEditor& editor, TypedConsoleCommand& line) { editor.setAxisMode(line); }},
      {L"OBJ_SetEditObject", 1, L"OBJ_SetEditObject Name; setzt das zu bearbeitenden Objekt",
       [](ObjektEditor& editor, TypedConsoleCommand& line) { editor.setEditObject(line); },
       offerFirst},
      {L"OBJ_EditCloneSaveOld", 1,
       L"OBJ_EditCloneSaveOld KlonObjektname; speichert alte Objektdaten, kopiert das Objekt fügt "
       L"es "
       L"in den Scenegraph und setzt es als zu bearbeitendes Objekt",
       [](ObjektEditor& editor, TypedConsoleCommand& line) { editor.cloneEditObject(line, true); }},
      {L"OBJ_EditCloneOld", 1,
       L"OBJ_EditCloneOld KlonObjektname; kopiert das Objekt fügt es in den Scenegraph und setzt "
       L"es "
       L"als zu bearbeitendes Objekt",
       [](ObjektEditor& editor, TypedConsoleCommand& line) {
         editor.cloneEditObject(line, false);
       }},
      {L"OBJ_EditCloneArray", 4,
       L"OBJ_EditCloneArray O1 N FAK OFFSETFAK [X/Y/Z] world/cam/lokal; kopiert das Objekt und "
       L"fügt "
       L"es Nmal in lokaler X/Y/Z Richtung ein",
       [](ObjektEditor& editor, TypedConsoleCommand& line) { editor.cloneArray(line); },
       offerFirstAlone},
      {L"OBJ_EditCopyTransforms", 1,
       L"OBJ_EditCloneArray KlonObjektname; kopiert die Transformdaten von KlonObjektname auf das "
       L"selektierte Objekt",
       [](ObjektEditor& editor, TypedConsoleCommand& line) {
         editor.copyTransformsToEditObject(line);
       },
       offerFirst},
      // The object to copy, then the one whose distance steps the copies.
      {L"OBJ_EditCloneNTimes", 2,
       L"OBJ_EditCloneNTimes O1 N [dV | O2] | ; kopiert das Objekt O1 N-mal und verschiebt es "
       L"jedesmal um dV oder |O1 O2|",
       [](ObjektEditor& editor, TypedConsoleCommand& line) { editor.cloneNTimes(line); },
       [](ObjektEditor& editor, const TypedConsoleCommand& line,
          std::vector<std::wstring>& completions) {
         offerFirstAlone(editor, line, completions);
         // The third argument may be the name of O2. The first two are handed along as the lead of
         // the completion: for "Zaun 5 Pf" the name part is "Pf" and the lead "Zaun 5 ". From four
         // arguments on a vector is being typed, and no names are offered.
         if (line.getArgCount() == 2 || line.getArgCount() == 3) {
           editor.registry_.offerNames(line.getArg(2),
                                       line.getArg(0) + L" " + line.getArg(1) + L" ", completions);
         }
       }},
  };
  addCommands(kRows);
}

void ObjektEditor::setEditObject(TypedConsoleCommand& line) {
  // A name that is not found gives null here, so a failed command also ends the editing of the
  // previous object.
  state_.editObject.reset(registry_.findObject(line.getArg(0)));
  line.setAnswer(state_.editObject ? L"Objekt wird bearbeitet!" : kEditNotFound);
}

void ObjektEditor::setEditMode(TypedConsoleCommand& line) {
  const std::wstring keyword = line.getArgLower(0);
  // An unknown keyword falls through the loop and leaves the mode, the operation and the answer as
  // they were.
  for (const EditModeSpec& mode : kEditModes) {
    if (keyword == mode.keyword) {
      state_.editMode = mode.editMode;
      state_.editOp = mode.editOp;
      line.setAnswer(mode.answer);
      return;
    }
  }
}

// The gizmo named "COORDS" is shown while the mouse edits.
void ObjektEditor::setEditMouseMode(TypedConsoleCommand& line) {
  state_.mouseMode = line.getArgBool(0);
  // The cast gives null both when nothing is named "COORDS" and when that object is of another
  // type. The mouse mode is switched in either case; only the display depends on the gizmo.
  auto* gizmo = dynamic_cast<CoordsObjekt*>(registry_.findObject(L"COORDS"));
  if (gizmo && sceneGraph_) {
    if (state_.mouseMode) {
      sceneGraph_->addObject(gizmo, true);
    } else {
      sceneGraph_->removeObject(gizmo, true);
    }
  }
  line.setAnswer(L"gesetzt!");
}

void ObjektEditor::setAxisMode(TypedConsoleCommand& line) {
  // The mask is built anew, so axes that are not named are switched off. Each letter has to be an
  // argument of its own: "x z" sets two axes, "xz" none.
  state_.axisMask = 0;
  for (int i = 0; i < line.getArgCount(); ++i) {
    state_.axisMask |= editCommandAxis(line.getArgLower(i));
  }
  line.setAnswer(L"gesetzt!");
}

void ObjektEditor::copyTransformsToEditObject(TypedConsoleCommand& line) {
  if (!state_.editObject) {
    line.setAnswer(kEditNoObject);
    return;
  }
  SceneObjekt* source = registry_.findObject(line.getArg(0));
  if (!source) {
    line.setAnswer(kEditNotFound);
    return;
  }
  SceneObjekt& object = *state_.editObject;
  object.setPosition(source->getPosition(), true);
  object.setScale(source->getScale());
  object.setRotation(source->getRotation(), true);
  line.setAnswer(L"gesetzt!");
}

// With saveOld the edited object's transform goes first into a file named
// exactly like it, whether or not the copy is made.
void ObjektEditor::cloneEditObject(TypedConsoleCommand& line, bool saveOld) {
  if (!state_.editObject) {
    line.setAnswer(kEditNoObject);
    return;
  }
  SceneObjekt& object = *state_.editObject;
  // Carries the result of the saving in front of whichever answer follows. A failed save does not
  // stop the cloning.
  std::wstring lead;
  if (saveOld) {
    XMLNode transform(L"TRANSFORM");
    writeTransformNode(transform, &object);
    lead =
        transform.save(object.getName(), true) ? L"gespeichert, " : L"Speichern fehlgeschlagen, ";
  }
  SceneObjekt* copy = object.clone();
  if (!copy) {
    line.setAnswer(lead + kEditNotCopyable);
    return;
  }
  // The new name has to be set before editCopy registers the copy, as the registry finds objects
  // by name.
  copy->rename(line.getArg(0));
  // After false the copy is already destroyed and must not be touched. After true the copy is the
  // edited object, so `object` is not used beyond this point either.
  if (!editCopy(copy)) {
    line.setAnswer(lead + L"kopieren fehlgeschlagen");
    return;
  }
  state_.editOp = kEditMove;
  line.setAnswer(lead + L"kopiert, hinzugefügt Bearbeitungmodus: Move");
}

bool ObjektEditor::addSeriesCopy(SceneObjekt& copy, const D3DXVECTOR3& position) {
  // A copy of "Zaun" with the ID 57 becomes "Zaun_INSTANZ_57". The copy must have an instance
  // source, which is read here unchecked.
  copy.rename(copy.getInstanceSource()->getName() + L"_INSTANZ_" + std::to_wstring(copy.getID()));
  copy.setPosition(position, true);
  // Name and position are set before the registration; a copy the registry refuses never reaches
  // the scene graph.
  if (!registry_.addObject(&copy, true)) {
    return false;
  }
  // Without a scene graph the copy is still registered and counts as added.
  if (sceneGraph_) {
    sceneGraph_->addObject(&copy, true);
  }
  return true;
}

void ObjektEditor::cloneNTimes(TypedConsoleCommand& line) {
  SceneObjekt* source = registry_.findObject(line.getArg(0));
  if (!source) {
    line.setAnswer(kEditNotFound);
    return;
  }
  const int count = seriesCount(line);
  D3DXVECTOR3 step(0.0f, 0.0f, 0.0f);
  // Counts the steps from the source to the next copy. With a typed vector the first copy stands
  // one step away.
  int k = 1;
  // Five arguments are O1, N and a vector; three or four name O2 instead. With O1 and N alone the
  // step stays zero and the copies land on the source.
  if (line.getArgCount() >= 5) {
    step = editCommandVector(line, 2);
  } else if (line.getArgCount() >= 3) {
    if (SceneObjekt* second = registry_.findObject(line.getArg(2))) {
      step = second->getPosition() - source->getPosition();
      // O2 already stands one step from the source, so the copies begin behind it: with O1 at x =
      // 0, O2 at x = 3 and N = 3 they stand at 6, 9 and 12.
      k = 2;
    }
  }
  for (int i = 0; i < count; ++i, ++k) {
    SceneObjekt* copy = source->clone();
    if (!copy) {
      line.setAnswer(kEditNotCopyable);
      return;
    }
    // The result is not needed: if a copy is refused, its place stays empty and the series goes on
    // with the next one.
    addSeriesCopy(*copy, source->getPosition() + step * static_cast<float>(k));
  }
  line.setAnswer(L"erstellt!");
}

void ObjektEditor::cloneArray(TypedConsoleCommand& line) {
  SceneObjekt* source = registry_.findObject(line.getArg(0));
  if (!source) {
    line.setAnswer(kEditNotFound);
    return;
  }
  // A throwaway copy to measure, so that the source itself is not turned. It is never registered,
  // and the holder lets it go when the command ends. It also shows before the loop whether the
  // kind can be copied.
  const Retained<SceneObjekt> probe = Retained<SceneObjekt>::adopt(source->clone());
  if (!probe) {
    line.setAnswer(kEditNotCopyable);
    return;
  }
  // Unturned, the box gives the object's extents along its own axes. A board of 4 by 1 turned by
  // 90 degrees would otherwise measure 1 by 4, and the step would be turned a second time below.
  probe->setRotationYawPitchRoll(D3DXVECTOR3(0.0f, 0.0f, 0.0f), true);
  const AABB extent = probe->getBoundingBox();
  const D3DXVECTOR3 step = editCommandAxisStep(extent.max - extent.min, line.getArgLower(4));
  D3DXMATRIX turn;
  const std::wstring frame = line.getArgLower(5);
  if (frame == L"world") {
    D3DXMatrixIdentity(&turn);
  } else if (frame == L"cam") {
    // Stays in force when there is no active camera, so "cam" then works like "world".
    D3DXMatrixIdentity(&turn);
    if (Camera* camera = activeCamera()) {
      D3DXMATRIX view;
      camera->getViewRotation(view);
      // The view rotation leads from world to camera space; its inverse turns the step from the
      // camera's axes into the world's.
      D3DXMatrixInverse(&turn, nullptr, &view);
    }
  } else {
    // Any other word, "lokal" among them, steps along the source's own axes.
    D3DXMatrixRotationQuaternion(&turn, &source->getRotation());
  }
  D3DXVECTOR3 turned;
  // This call would also apply a translation, so `turn` has to be a pure rotation for the step to
  // keep its length.
  D3DXVec3TransformCoord(&turned, &step, &turn);
  const int count = seriesCount(line);
  const float factor = line.getArgFloat(2);
  const float offset = line.getArgFloat(3);
  for (int i = 0; i < count; ++i) {
    SceneObjekt* copy = source->clone();
    if (!copy) {
      line.setAnswer(kEditNotCopyable);
      return;
    }
    // Counted in extents of the object: FAK 1 and OFFSETFAK 1 give 1, 2, 3, a row that starts
    // beside the source. With OFFSETFAK 0 the first copy lies on the source, and FAK 1.5 leaves
    // gaps of half an extent.
    const float t = static_cast<float>(i) * factor + offset;
    addSeriesCopy(*copy, source->getPosition() + turned * t);
  }
  line.setAnswer(L"erstellt!");
}

}  // namespace Zelvo
