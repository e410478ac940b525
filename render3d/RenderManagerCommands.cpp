// The render manager's "RP_" console commands: registration, execution and
// argument completion.

#include <sstream>

#include <core/ConsoleCommand.h>
#include <core/TypedConsoleCommand.h>
#include <render3d/DeferredLight.h>
#include <render3d/RenderManager.h>
#include <render3d/RenderPass.h>

namespace Zelvo {

namespace {

// One row of the command table: the name that onCommand tests for, and the argument count and
// German usage text its ConsoleCommand is built with.
struct ManagerCommandSpec {
  const wchar_t* name;
  // The name argument counts too: RP_POST_setParamVector has 5, one name and the four components
  // x, y, z and w.
  int arguments;
  const wchar_t* usage;
};

// registerCommands walks these rows in order. For the light commands the usage text lists the
// arguments in the order in which onCommand reads them by index, so text, count and indices must
// change together.
const ManagerCommandSpec kManagerCommands[] = {
    {L"RP_POST_addActiveEffect", 1, L"RP_POST_addActiveEffect Name; fügt Posteffekt hinzu"},
    {L"RP_POST_removeActiveEffect", 1, L"RP_POST_removeActiveEffect Name; entfernt Posteffekt"},
    {L"RP_POST_setParamFloat", 2,
     L"RP_POST_setParamFloat Name Wert; setzt einen Posteffect Parameter Float"},
    {L"RP_POST_setParamVector", 5,
     L"RP_POST_setParamVector Name Wert; setzt einen Posteffect Parameter Vector"},
    {L"RP_POST_getParamFloat", 1,
     L"RP_POST_getParamFloat Name; gibt einen Posteffect Parameter Float"},
    {L"RP_POST_getParamVector", 1,
     L"RP_POST_getParamVector Name; gibt einen Posteffect Parameter Vector"},
    {L"RP_POST_getAllParamListe", 0,
     L"RP_POST_getAllParamListe; gibt Liste mit allen Posteffect Parametern"},
    {L"RP_setShadowQuality", 1,
     L"RP_setShadowQuality OFF/LOW/MED/HIGH; setzt die Schattenqualität"},
    {L"RP_setWaterQuality", 1, L"RP_setWaterQuality OFF/LOW/MED/HIGH; setzt die Wasserqualität"},
    {L"RP_skipPosteffects", 1,
     L"RP_skipPosteffects 0 - 10; setzt die Posteffektqualität (kleiner ist besser)"},
    {L"RP_printActiveRefCnts", 0,
     L"RP_printActiveRefCnts; zeigt wie oft auf einen Renderpass verwiesen wird"},
    {L"RP_HDR", 1, L"RP_HDR 0-7; HDR aktivieren"},
    {L"RP_HDR_MiddleGray", 1, L"RP_HDR_MiddleGray 0 - 1; Referenzwert für Tonemapping"},
    {L"RP_HDR_Tonemapping", 1, L"RP_HDR_Tonemapping 0 - 2; Tonemappingoperator 0 = aus"},
    {L"RP_HDR_Blueshift", 1, L"RP_HDR_Blueshift 0 / 1; Blueshift an / aus"},
    {L"RP_HDR_BloomStarScale", 2, L"RP_HDR_BloomStarScale bloom star; Bloom- und StarScale setzen"},
    {L"RP_HDR_GlareType", 1, L"RP_HDR_GlareType type; Glaretype setzen"},
    {L"RP_HDR_MinMaxLuminace", 2,
     L"RP_HDR_MinMaxLuminace min max; setze die maximal adaptierte Lichtstärke"},
    {L"RP_HDR_BrightPassParams", 2,
     L"RP_HDR_BrightPassParams threshold offset; setze die Parameter für den Brightpass"},
    {L"RP_HDR_SaveAll", 0, L"RP_HDR_SaveAll; speichert alle HDR TexturBuffer"},
    {L"RP_DEF", 1, L"RP_DEF 0/1; aktiviert Deferred Rendering"},
    {L"RP_DEF_SaveAll", 0, L"RP_DEF_SaveAll; speichert alle Deferred TexturBuffer"},
    {L"RP_DEF_addPointLight", 7,
     L"RP_DEF_addPointLight Name color_hex x y z radius i; fügt ein Punktlicht hinzu"},
    {L"RP_DEF_addDirectionalLight", 6,
     L"RP_DEF_addDirectionalLight Name color_hex dx dy dz i; fügt ein Richtungslicht hinzu"},
    {L"RP_DEF_addSpotLight", 11,
     L"RP_DEF_addSpotLight Name color_hex x y z dx dy dz radius theta i; fügt ein Spotlicht "
     L"hinzu"},
    {L"RP_DEF_removeLight", 1, L"RP_DEF_removeLight Name; löscht ein vorhandenes Licht"},
    {L"RP_DEF_BlurLights", 1, L"RP_DEF_BlurLights 0/1; zeichnet die Lightmap weich an/aus"},
};

// Shared answer of the setting commands. Apart from the two setParam commands, it is given without
// asking the called setter for a result.
constexpr const wchar_t* kSet = L"gesetzt";
constexpr const wchar_t* kParamMissing = L"Param wurde nicht gefunden";

// "off", "low", "med", "high"; anything else is OFF.
MyQuality commandQuality(const std::wstring& word) {
  // The match is exact, so callers pass the word in lower case. These words are not those of
  // qualityFromWord: "medium" is no match here and gives OFF, while an unknown word there gives
  // LOW.
  if (word == L"low") {
    return MyQuality::LOW;
  }
  if (word == L"med") {
    return MyQuality::MED;
  }
  if (word == L"high") {
    return MyQuality::HIGH;
  }
  return MyQuality::OFF;
}

// Eight hex digits, alpha first, as red, green, blue, alpha of 0..1.
D3DXCOLOR commandColor(const TypedConsoleCommand& line, int index) {
  // The cast selects the constructor that unpacks one 32-bit value and divides each byte by 255:
  // "80ff0000" becomes red 1, green 0, blue 0 and alpha 128/255, about 0.5.
  return D3DXCOLOR(static_cast<D3DCOLOR>(line.getArgHex(index)));
}

// Takes three arguments in a row as x, y and z: with first = 2 these are arguments 2, 3 and 4.
D3DXVECTOR3 commandVector(const TypedConsoleCommand& line, int first) {
  return D3DXVECTOR3(line.getArgFloat(first), line.getArgFloat(first + 1),
                     line.getArgFloat(first + 2));
}

// Offers each name that begins with `typed`, once per entry.
void offerPrefixed(const std::wstring& typed, const std::vector<std::wstring>& names,
                   std::vector<std::wstring>& completions) {
  for (const std::wstring& name : names) {
    // Only the first typed.size() characters are compared, with case. An empty typed matches every
    // name, and a name shorter than typed matches none.
    if (name.compare(0, typed.size(), typed) == 0) {
      completions.push_back(name);
    }
  }
}

}  // namespace

// Every row becomes one command. A new row also needs a branch in onCommand, which otherwise
// returns without an answer.
void RenderManager::registerCommands() {
  for (const ManagerCommandSpec& spec : kManagerCommands) {
    addCommand(new ConsoleCommand(spec.name, spec.arguments, spec.usage));
  }
}

// Adds a newly created light unless an active one already has the name in argument 0, and returns
// the answer text. The creation reference is given up on return: an added light lives on by the
// renderer's own reference, a refused one has only this reference to lose.
std::wstring RenderManager::addLight(const TypedConsoleCommand& line, DeferredLight* light) {
  // The new light's reference: the renderer takes its own.
  const auto created = Retained<DeferredLight>::adopt(light);
  std::wstring answer = L"es gibt bereits ein Licht mit diesen Namen!";
  // RP_DEF_removeLight finds a light by its name alone, so a second light of the same name is
  // refused.
  if (!deferredRenderer.findActiveLight(line.getArg(0))) {
    deferredRenderer.addActiveLight(light);
    answer = L"erstellt";
  }
  return answer;
}

// Builds one line per parameter, name and type word; without parameters the text is empty.
std::wstring RenderManager::describeParamList() {
  std::wstring text;
  for (const PostEffectParam& record : getPostEffectParamList()) {
    // The break goes in front of each record but the first, so the text does not end in an empty
    // line.
    if (!text.empty()) {
      text += L"\n";
    }
    text += record.name + L" Typ: ";
    // The order of the tests matters: 12 also satisfies the last one and would be shown as FLOAT
    // if that came first. Kind 3 gives FLOAT; kind 30 gets no type word at all.
    if (record.kind == 1) {
      text += L"VECTOR";
    } else if (record.kind == 12) {
      text += L"MATRIX";
    } else if (record.kind <= 29) {
      text += L"FLOAT";
    }
  }
  return text;
}

// Runs the one branch whose name matches: it reads its arguments by index, calls the manager or
// one of its renderers, and writes the reply to answer, which is handed to the line at the end.
void RenderManager::onCommand(ConsoleCommand& command, TypedConsoleCommand& line) {
  std::wostringstream answer;
  // A new stream takes the global locale, which may use a decimal comma and group digits. The
  // classic locale keeps 1234.5 as "1234.5" on every system.
  answer.imbue(std::locale::classic());
  if (command.is(L"RP_POST_addActiveEffect")) {
    addActivePostEffect(findPostEffect(line.getArg(0)));
    answer << kSet;
  } else if (command.is(L"RP_POST_removeActiveEffect")) {
    removeActivePostEffectByName(line.getArg(0));
    answer << L"entfernt";
  } else if (command.is(L"RP_POST_setParamFloat")) {
    const float value = line.getArgFloat(1);
    // The setter takes a pointer to the local value, and its result picks the answer: false means
    // that the parameter was not found.
    answer << (setPostEffectFloat(line.getArg(0), &value) ? kSet : kParamMissing);
  } else if (command.is(L"RP_POST_setParamVector")) {
    const D3DXVECTOR4 value(line.getArgFloat(1), line.getArgFloat(2), line.getArgFloat(3),
                            line.getArgFloat(4));
    answer << (setPostEffectVector(line.getArg(0), &value) ? kSet : kParamMissing);
  } else if (command.is(L"RP_POST_getParamFloat")) {
    // Filled by the getter through a reference, and printed only when the getter reports success,
    // so the 0 set here is never shown as a result.
    float value = 0.0f;
    if (getPostEffectFloat(line.getArg(0), value)) {
      answer << L"Wert: " << value;
    } else {
      answer << kParamMissing;
    }
  } else if (command.is(L"RP_POST_getParamVector")) {
    D3DXVECTOR4 value(0.0f, 0.0f, 0.0f, 0.0f);
    if (getPostEffectVector(line.getArg(0), value)) {
      answer << L"Wert: " << value.x << L' ' << value.y << L' ' << value.z << L' ' << value.w
             << L' ';
    } else {
      answer << kParamMissing;
    }
  } else if (command.is(L"RP_POST_getAllParamListe")) {
    answer << describeParamList();
  } else if (command.is(L"RP_setShadowQuality")) {
    // The word is lowered first, so "HIGH" and "High" both select HIGH.
    setShadowQuality(commandQuality(line.getArgLower(0)));
    answer << kSet;
  } else if (command.is(L"RP_setWaterQuality")) {
    setWaterQuality(commandQuality(line.getArgLower(0)));
    answer << kSet;
  } else if (command.is(L"RP_skipPosteffects")) {
    // The number is passed on as unsigned; this branch applies no range of its own.
    setSkipPostEffects(static_cast<std::uint32_t>(line.getArgInt(0)));
    answer << kSet;
  } else if (command.is(L"RP_printActiveRefCnts")) {
    // Each pass ends its own line, so this answer closes with a line break, unlike that of
    // describeParamList.
    for (const RenderPass* pass : renderPasses) {
      answer << pass->getName() << L' ' << pass->getUseCount() << L'\n';
    }
  } else if (command.is(L"RP_HDR")) {
    setHDRMode(static_cast<std::uint32_t>(line.getArgInt(0)));
    answer << kSet;
  } else if (command.is(L"RP_HDR_MiddleGray")) {
    hdrRenderer.setMiddleGray(line.getArgFloat(0));
    answer << kSet;
  } else if (command.is(L"RP_HDR_Tonemapping")) {
    hdrRenderer.setToneMapping(line.getArgInt(0));
    answer << kSet;
  } else if (command.is(L"RP_HDR_Blueshift")) {
    hdrRenderer.setBlueShift(line.getArgBool(0));
    answer << kSet;
  } else if (command.is(L"RP_HDR_BloomStarScale")) {
    hdrRenderer.setBloomStarScale(line.getArgFloat(0), line.getArgFloat(1));
    answer << kSet;
  } else if (command.is(L"RP_HDR_GlareType")) {
    hdrRenderer.setGlareType(line.getArgInt(0));
    answer << kSet;
  } else if (command.is(L"RP_HDR_MinMaxLuminace")) {
    hdrRenderer.setMinMaxLuminance(line.getArgFloat(0), line.getArgFloat(1));
    answer << kSet;
  } else if (command.is(L"RP_HDR_BrightPassParams")) {
    hdrRenderer.setBrightPassParams(line.getArgFloat(0), line.getArgFloat(1));
    answer << kSet;
  } else if (command.is(L"RP_HDR_SaveAll")) {
    hdrRenderer.saveAll(line.getArg(0));
    answer << L"gespeichert!";
  } else if (command.is(L"RP_DEF_SaveAll")) {
    // The argument is optional: it is read only when one was typed, and otherwise a
    // default-constructed string is passed.
    deferredRenderer.saveAll(line.getArgCount() > 0 ? line.getArg(0) : std::wstring());
    answer << L"gespeichert!";
  } else if (command.is(L"RP_DEF")) {
    // The wish is kept in a static member, shared by the whole class, and also applied to this
    // manager's renderer.
    DeferredRenderer::deferredRequested = line.getArgBool(0);
    deferredRenderer.setEnabled(line.getArgBool(0));
    answer << kSet;
  } else if (command.is(L"RP_DEF_addPointLight")) {
    // The light is created before addLight looks for its name. Arguments: 0 name, 1 colour, 2 to 4
    // position, 5 radius, 6 the value i.
    answer << addLight(
        line, createPointLight(line.getArg(0), commandColor(line, 1), commandVector(line, 2),
                               line.getArgFloat(5), line.getArgFloat(6)));
  } else if (command.is(L"RP_DEF_addDirectionalLight")) {
    // Arguments: 0 name, 1 colour, 2 to 4 direction, 5 the value i.
    answer << addLight(line, createDirectionalLight(line.getArg(0), commandColor(line, 1),
                                                    commandVector(line, 2), line.getArgFloat(5)));
  } else if (command.is(L"RP_DEF_addSpotLight")) {
    // Arguments: 0 name, 1 colour, 2 to 4 position, 5 to 7 direction, 8 radius, 9 theta, 10 the
    // value i.
    answer << addLight(
        line, createSpotLight(line.getArg(0), commandColor(line, 1), commandVector(line, 2),
                              commandVector(line, 5), line.getArgFloat(8), line.getArgFloat(9),
                              line.getArgFloat(10)));
  } else if (command.is(L"RP_DEF_removeLight")) {
    // Removal takes the light itself, so the name is looked up first; an unknown name gets its own
    // answer and nothing is removed.
    DeferredLight* light = deferredRenderer.findActiveLight(line.getArg(0));
    if (light) {
      deferredRenderer.removeActiveLight(light);
      answer << L"gelöscht!";
    } else {
      answer << L"es gibt kein Licht mit diesen Namen!";
    }
  } else if (command.is(L"RP_DEF_BlurLights")) {
    deferredRenderer.setLightPostEffectsEnabled(line.getArgBool(0));
    answer << kSet;
  } else {
    // No branch knows the command: the line's answer is left as it was.
    return;
  }
  line.setAnswer(answer.str());
}

// Collects the candidate names for the command in names, then adds those that begin with the first
// argument to completions. Entries already in completions stay.
void RenderManager::completeArguments(const TypedConsoleCommand& line,
                                      std::vector<std::wstring>& completions) {
  const std::wstring typed = line.getArg(0);
  std::vector<std::wstring> names;
  if (line.is(L"RP_POST_setParamFloat") || line.is(L"RP_POST_setParamVector")) {
    const bool vectors = line.is(L"RP_POST_setParamVector");
    for (const PostEffectParam& record : getPostEffectParamList()) {
      const bool isVector = record.kind == 1;
      // Offers only parameters of the type the command sets. Of kinds 1, 5 and 12, setParamVector
      // gets kind 1 and setParamFloat gets kind 5; kind 12 is offered to neither.
      if (vectors ? isVector : !isVector && record.kind != 12) {
        names.push_back(record.name);
      }
    }
  } else if (line.is(L"RP_POST_addActiveEffect") || line.is(L"RP_POST_removeActiveEffect")) {
    // Adding chooses from all known effects, removing only from those that are active now.
    for (const PostEffect* effect :
         line.is(L"RP_POST_addActiveEffect") ? postEffects : activePostEffects) {
      names.push_back(effect->getName());
    }
  } else if (line.is(L"RP_setShadowQuality") || line.is(L"RP_setWaterQuality")) {
    // Compares in lower case, as onCommand reads the word, so "H" offers "high". It returns here
    // because the common path below compares the argument as typed.
    offerPrefixed(line.getArgLower(0), {L"off", L"low", L"med", L"high"}, completions);
    return;
  } else if (line.is(L"RP_DEF_removeLight")) {
    // Offers the lights' names; completing never removes one.
    for (const DeferredLight* light : deferredRenderer.getActiveLights()) {
      names.push_back(light->getName());
    }
  }
  // For a command without a branch above, names is empty and nothing is offered.
  offerPrefixed(typed, names, completions);
}

}  // namespace Zelvo
