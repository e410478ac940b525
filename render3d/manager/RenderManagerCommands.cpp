// The render manager's "RP_" console commands, one row each.

#include <locale>
#include <sstream>

#include <core/Retained.h>
#include <core/TypedConsoleCommand.h>
#include <render3d/lights/DeferredLight.h>
#include <render3d/manager/RenderManager.h>
#include <render3d/passes/RenderPass.h>

namespace Zelvo {

namespace render_manager_commands {
namespace {

constexpr const wchar_t* kSet = L"gesetzt";
// Also the answer when the name exists but a target refuses the value, since the manager's setters
// report both cases as false.
constexpr const wchar_t* kParamMissing = L"Param wurde nicht gefunden";

// "off", "low", "med", "high"; anything else is OFF.
MyQuality commandQuality(const std::wstring& word) {
  // The comparison is case-sensitive, so callers pass the argument through getArgLower: "HIGH"
  // arrives here as "high".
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
  // The cast selects the D3DXCOLOR constructor that unpacks a packed colour and divides each byte
  // by 255: FF804000 gives red 0.502, green 0.251, blue 0 and alpha 1.
  return D3DXCOLOR(static_cast<D3DCOLOR>(line.getArgHex(index)));
}

// Reads three arguments in a row, so a first of 2 takes arguments 2, 3 and 4 as x, y and z.
D3DXVECTOR3 commandVector(const TypedConsoleCommand& line, int first) {
  return D3DXVECTOR3(line.getArgFloat(first), line.getArgFloat(first + 1),
                     line.getArgFloat(first + 2));
}

// Answers in the classic locale.
std::wostringstream classicAnswer() {
  std::wostringstream answer;
  // The classic locale writes a decimal point and no digit grouping whatever the program's locale:
  // 1234.5 stays "1234.5".
  answer.imbue(std::locale::classic());
  return answer;
}

// Offers each name that begins with `typed`, once per entry.
void offerPrefixed(const std::wstring& typed, const std::vector<std::wstring>& names,
                   std::vector<std::wstring>& completions) {
  for (const std::wstring& name : names) {
    // The compare looks at no more than the first typed.size() characters. A name shorter than the
    // typed text does not match, and with nothing typed yet every name is offered.
    if (name.compare(0, typed.size(), typed) == 0) {
      completions.push_back(name);
    }
  }
}

// Builds one line per record, with line breaks only between them, so an empty list gives an empty
// text.
std::wstring describeParamList(RenderManager& manager) {
  std::wstring text;
  for (const PostEffectParam& record : manager.getPostEffectParamList()) {
    if (!text.empty()) {
      text += L"\n";
    }
    text += record.name + L" Typ: ";
    // The order of the tests matters: 1 and 12 also lie below the limit of 29 and would be called
    // FLOAT if that test came first. A kind above 29 gets its name and no type word.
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

// Adds the new light (whose creation reference goes) unless one of its name
// is active.
std::wstring addLight(RenderManager& manager, const TypedConsoleCommand& line,
                      DeferredLight* light) {
  // The new light's reference: the renderer takes its own.
  const auto created = Retained<DeferredLight>::adopt(light);
  DeferredRenderer& deferred = *manager.getDeferredRenderer();
  std::wstring answer = L"es gibt bereits ein Licht mit diesen Namen!";
  // The light already exists when the name is checked, because the caller creates it as an
  // argument. If the name is taken, the light is not added and the reference held by created is
  // dropped on return.
  if (!deferred.findActiveLight(line.getArg(0))) {
    deferred.addActiveLight(light);
    answer = L"erstellt";
  }
  return answer;
}

// The name is resolved by findPostEffect, so it may be any that a loaded effect answers to. An
// unknown one becomes null, which addActivePostEffect ignores.
void addActiveEffect(RenderManager& manager, TypedConsoleCommand& line) {
  manager.addActivePostEffect(manager.findPostEffect(line.getArg(0)));
  line.setAnswer(kSet);
}

// Goes through the manager's lookup by name, which ignores a name that no effect answers to.
void removeActiveEffect(RenderManager& manager, TypedConsoleCommand& line) {
  manager.removeActivePostEffectByName(line.getArg(0));
  line.setAnswer(L"entfernt");
}

// Argument 0 is the global name and argument 1 the value. The manager reads the value through the
// pointer during the call, so a local is enough.
void setParamFloat(RenderManager& manager, TypedConsoleCommand& line) {
  const float value = line.getArgFloat(1);
  line.setAnswer(manager.setPostEffectFloat(line.getArg(0), &value) ? kSet : kParamMissing);
}

// The four components come from arguments 1 to 4, in the order x, y, z, w, which with the name
// makes the five arguments in the command's row.
void setParamVector(RenderManager& manager, TypedConsoleCommand& line) {
  const D3DXVECTOR4 value(line.getArgFloat(1), line.getArgFloat(2), line.getArgFloat(3),
                          line.getArgFloat(4));
  line.setAnswer(manager.setPostEffectVector(line.getArg(0), &value) ? kSet : kParamMissing);
}

// Where a name has several targets, the value shown is that of the last one registered, as
// getPostEffectFloat leaves it.
void getParamFloat(RenderManager& manager, TypedConsoleCommand& line) {
  float value = 0.0f;
  if (!manager.getPostEffectFloat(line.getArg(0), value)) {
    line.setAnswer(kParamMissing);
    return;
  }
  std::wostringstream answer = classicAnswer();
  answer << L"Wert: " << value;
  line.setAnswer(answer.str());
}

void getParamVector(RenderManager& manager, TypedConsoleCommand& line) {
  // Given explicit zeros because the default constructor of D3DXVECTOR4 leaves the components
  // unset.
  D3DXVECTOR4 value(0.0f, 0.0f, 0.0f, 0.0f);
  if (!manager.getPostEffectVector(line.getArg(0), value)) {
    line.setAnswer(kParamMissing);
    return;
  }
  std::wostringstream answer = classicAnswer();
  answer << L"Wert: " << value.x << L' ' << value.y << L' ' << value.z << L' ' << value.w << L' ';
  line.setAnswer(answer.str());
}

// Matrix parameters appear in this listing too, although the completions leave them out.
void getAllParamList(RenderManager& manager, TypedConsoleCommand& line) {
  line.setAnswer(describeParamList(manager));
}

// The word is lowered first, so "Med" and "MED" both select MED, and a word that is not known
// selects OFF.
void setShadowQuality(RenderManager& manager, TypedConsoleCommand& line) {
  manager.setShadowQuality(commandQuality(line.getArgLower(0)));
  line.setAnswer(kSet);
}

// Reads its word as setShadowQuality does; the manager then hands the result to the water and
// reflection passes.
void setWaterQuality(RenderManager& manager, TypedConsoleCommand& line) {
  manager.setWaterQuality(commandQuality(line.getArgLower(0)));
  line.setAnswer(kSet);
}

// The active effects get the level at once; effects activated later receive it from
// addActivePostEffect.
void skipPostEffects(RenderManager& manager, TypedConsoleCommand& line) {
  manager.setSkipPostEffects(static_cast<std::uint32_t>(line.getArgInt(0)));
  line.setAnswer(kSet);
}

// Lists all loaded passes, one per line with the use count, whether or not a pass is in a list of
// the forward renderer.
void printActiveRefCounts(RenderManager& manager, TypedConsoleCommand& line) {
  std::wostringstream answer = classicAnswer();
  for (const RenderPass* pass : manager.getRenderPasses()) {
    answer << pass->getName() << L' ' << pass->getUseCount() << L'\n';
  }
  line.setAnswer(answer.str());
}

// Goes through the manager rather than straight to the HDR renderer, so that the requested mode is
// recorded as well.
void setHDR(RenderManager& manager, TypedConsoleCommand& line) {
  manager.setHDRMode(static_cast<std::uint32_t>(line.getArgInt(0)));
  line.setAnswer(kSet);
}

// This and the following tone and bloom commands change the HDR renderer directly; the manager
// keeps no copy of their values.
void setMiddleGray(RenderManager& manager, TypedConsoleCommand& line) {
  manager.getHDRRenderer().setMiddleGray(line.getArgFloat(0));
  line.setAnswer(kSet);
}

void setToneMapping(RenderManager& manager, TypedConsoleCommand& line) {
  manager.getHDRRenderer().setToneMapping(line.getArgInt(0));
  line.setAnswer(kSet);
}

void setBlueShift(RenderManager& manager, TypedConsoleCommand& line) {
  manager.getHDRRenderer().setBlueShift(line.getArgBool(0));
  line.setAnswer(kSet);
}

// The bloom scale is argument 0 and the star scale argument 1; both are set together, so changing
// one means repeating the other.
void setBloomStarScale(RenderManager& manager, TypedConsoleCommand& line) {
  manager.getHDRRenderer().setBloomStarScale(line.getArgFloat(0), line.getArgFloat(1));
  line.setAnswer(kSet);
}

void setGlareType(RenderManager& manager, TypedConsoleCommand& line) {
  manager.getHDRRenderer().setGlareType(line.getArgInt(0));
  line.setAnswer(kSet);
}

// Takes the minimum first, then the maximum.
void setMinMaxLuminance(RenderManager& manager, TypedConsoleCommand& line) {
  manager.getHDRRenderer().setMinMaxLuminance(line.getArgFloat(0), line.getArgFloat(1));
  line.setAnswer(kSet);
}

// Takes the threshold first, then the offset.
void setBrightPassParams(RenderManager& manager, TypedConsoleCommand& line) {
  manager.getHDRRenderer().setBrightPassParams(line.getArgFloat(0), line.getArgFloat(1));
  line.setAnswer(kSet);
}

void saveHDR(RenderManager& manager, TypedConsoleCommand& line) {
  manager.getHDRRenderer().saveAll(line.getArg(0));
  line.setAnswer(L"gespeichert!");
}

// Records the wish in the static field and also switches the renderer. The effects and the other
// renderers learn of the switch through RenderManager::onDeferredChanged.
void setDeferred(RenderManager& manager, TypedConsoleCommand& line) {
  DeferredRenderer::deferredRequested = line.getArgBool(0);
  manager.getDeferredRenderer()->setEnabled(line.getArgBool(0));
  line.setAnswer(kSet);
}

void saveDeferred(RenderManager& manager, TypedConsoleCommand& line) {
  // The name is optional: the command's row asks for no argument, so the count is checked before
  // argument 0 is read, and an empty name is passed without one.
  manager.getDeferredRenderer()->saveAll(line.getArgCount() > 0 ? line.getArg(0) : std::wstring());
  line.setAnswer(L"gespeichert!");
}

// Arguments 2 to 4 are the position, 5 the radius and 6 the value the usage text calls i. The
// device comes from the render context, so the light is made on the one the renderers use.
void addPointLight(RenderManager& manager, TypedConsoleCommand& line) {
  line.setAnswer(
      addLight(manager, line,
               createPointLight(line.getArg(0), commandColor(line, 1), commandVector(line, 2),
                                line.getArgFloat(5), line.getArgFloat(6),
                                manager.getRenderContext().device)));
}

// Arguments 2 to 4 are a direction here, not a position. There is no radius, so i moves up to
// argument 5.
void addDirectionalLight(RenderManager& manager, TypedConsoleCommand& line) {
  line.setAnswer(
      addLight(manager, line,
               createDirectionalLight(line.getArg(0), commandColor(line, 1), commandVector(line, 2),
                                      line.getArgFloat(5), manager.getRenderContext().device)));
}

// Two vectors follow the colour: the position in arguments 2 to 4 and the direction in 5 to 7.
// Radius, theta and i are then 8, 9 and 10.
void addSpotLight(RenderManager& manager, TypedConsoleCommand& line) {
  line.setAnswer(
      addLight(manager, line,
               createSpotLight(line.getArg(0), commandColor(line, 1), commandVector(line, 2),
                               commandVector(line, 5), line.getArgFloat(8), line.getArgFloat(9),
                               line.getArgFloat(10), manager.getRenderContext().device)));
}

void removeLight(RenderManager& manager, TypedConsoleCommand& line) {
  DeferredRenderer& deferred = *manager.getDeferredRenderer();
  DeferredLight* light = deferred.findActiveLight(line.getArg(0));
  if (light) {
    // The pointer must not be used after this call, since the removal may drop the last reference
    // to the light.
    deferred.removeActiveLight(light);
    line.setAnswer(L"gelöscht!");
  } else {
    line.setAnswer(L"es gibt kein Licht mit diesen Namen!");
  }
}

// Switches the renderer's post effects for lights on or off as a whole; no single light is
// addressed.
void blurLights(RenderManager& manager, TypedConsoleCommand& line) {
  manager.getDeferredRenderer()->setLightPostEffectsEnabled(line.getArgBool(0));
  line.setAnswer(kSet);
}

using Completions = std::vector<std::wstring>;

// The post-effect parameters of one kind: vectors, or floats (matrices are
// offered by neither).
void offerParams(RenderManager& manager, const TypedConsoleCommand& line, bool vectors,
                 Completions& completions) {
  std::vector<std::wstring> names;
  for (const PostEffectParam& record : manager.getPostEffectParamList()) {
    const bool isVector = record.kind == 1;
    // The conditional binds last, so the float branch reads "not a vector and not kind 12". Kind
    // 12, a matrix, fails both branches: it is not 1, and the second test shuts it out.
    if (vectors ? isVector : !isVector && record.kind != 12) {
      names.push_back(record.name);
    }
  }
  // The names are the global ones, because getPostEffectParamList has already replaced the
  // effects' own. A name with two targets is offered twice.
  offerPrefixed(line.getArg(0), names, completions);
}

void offerFloatParams(RenderManager& manager, const TypedConsoleCommand& line,
                      Completions& completions) {
  offerParams(manager, line, false, completions);
}

void offerVectorParams(RenderManager& manager, const TypedConsoleCommand& line,
                       Completions& completions) {
  offerParams(manager, line, true, completions);
}

// Shared by adding and removing, which differ only in the list they offer from. The typed text is
// compared case-sensitively with the start of each name.
void offerEffects(const std::vector<PostEffect*>& effects, const TypedConsoleCommand& line,
                  Completions& completions) {
  std::vector<std::wstring> names;
  for (const PostEffect* effect : effects) {
    names.push_back(effect->getName());
  }
  offerPrefixed(line.getArg(0), names, completions);
}

// Offers from the loaded effects, including those already active.
void offerPostEffects(RenderManager& manager, const TypedConsoleCommand& line,
                      Completions& completions) {
  offerEffects(manager.getPostEffects(), line, completions);
}

// Offers active effects only, as the others have nothing to remove.
void offerActivePostEffects(RenderManager& manager, const TypedConsoleCommand& line,
                            Completions& completions) {
  offerEffects(manager.getActivePostEffects(), line, completions);
}

void offerQualities(RenderManager& /*manager*/, const TypedConsoleCommand& line,
                    Completions& completions) {
  // The typed text is lowered to match these words: "ME" offers "med". The words are those
  // commandQuality understands, so the two must be changed together.
  offerPrefixed(line.getArgLower(0), {L"off", L"low", L"med", L"high"}, completions);
}

// Offers the lights' names; completing never removes one.
void offerLights(RenderManager& manager, const TypedConsoleCommand& line,
                 Completions& completions) {
  // Names are collected afresh on each call, so lights added or removed since the last completion
  // are taken into account.
  std::vector<std::wstring> names;
  for (const DeferredLight* light : manager.getDeferredRenderer()->getActiveLights()) {
    names.push_back(light->getName());
  }
  offerPrefixed(line.getArg(0), names, completions);
}

// Each row gives the command's name, its argument count, the usage text, the handler and, where
// completion exists, the function that offers words for argument 0. The count has to fit the
// indices the handler reads: the spot light row says 11 because its handler goes up to argument
// 10.
const ConsoleCommandRow<RenderManager> kCommands[] = {
    {L"RP_POST_addActiveEffect", 1, L"RP_POST_addActiveEffect Name; fügt Posteffekt hinzu",
     &addActiveEffect, &offerPostEffects},
    {L"RP_POST_removeActiveEffect", 1, L"RP_POST_removeActiveEffect Name; entfernt Posteffekt",
     &removeActiveEffect, &offerActivePostEffects},
    {L"RP_POST_setParamFloat", 2,
     L"RP_POST_setParamFloat Name Wert; setzt einen Posteffect Parameter Float", &setParamFloat,
     &offerFloatParams},
    {L"RP_POST_setParamVector", 5,
     L"RP_POST_setParamVector Name Wert; setzt einen Posteffect Parameter Vector", &setParamVector,
     &offerVectorParams},
    {L"RP_POST_getParamFloat", 1,
     L"RP_POST_getParamFloat Name; gibt einen Posteffect Parameter Float", &getParamFloat},
    {L"RP_POST_getParamVector", 1,
     L"RP_POST_getParamVector Name; gibt einen Posteffect Parameter Vector", &getParamVector},
    {L"RP_POST_getAllParamListe", 0,
     L"RP_POST_getAllParamListe; gibt Liste mit allen Posteffect Parametern", &getAllParamList},
    {L"RP_setShadowQuality", 1, L"RP_setShadowQuality OFF/LOW/MED/HIGH; setzt die Schattenqualität",
     &setShadowQuality, &offerQualities},
    {L"RP_setWaterQuality", 1, L"RP_setWaterQuality OFF/LOW/MED/HIGH; setzt die Wasserqualität",
     &setWaterQuality, &offerQualities},
    {L"RP_skipPosteffects", 1,
     L"RP_skipPosteffects 0 - 10; setzt die Posteffektqualität (kleiner ist besser)",
     &skipPostEffects},
    {L"RP_printActiveRefCnts", 0,
     L"RP_printActiveRefCnts; zeigt wie oft auf einen Renderpass verwiesen wird",
     &printActiveRefCounts},
    {L"RP_HDR", 1, L"RP_HDR 0-7; HDR aktivieren", &setHDR},
    {L"RP_HDR_MiddleGray", 1, L"RP_HDR_MiddleGray 0 - 1; Referenzwert für Tonemapping",
     &setMiddleGray},
    {L"RP_HDR_Tonemapping", 1, L"RP_HDR_Tonemapping 0 - 2; Tonemappingoperator 0 = aus",
     &setToneMapping},
    {L"RP_HDR_Blueshift", 1, L"RP_HDR_Blueshift 0 / 1; Blueshift an / aus", &setBlueShift},
    {L"RP_HDR_BloomStarScale", 2, L"RP_HDR_BloomStarScale bloom star; Bloom- und StarScale setzen",
     &setBloomStarScale},
    {L"RP_HDR_GlareType", 1, L"RP_HDR_GlareType type; Glaretype setzen", &setGlareType},
    {L"RP_HDR_MinMaxLuminace", 2,
     L"RP_HDR_MinMaxLuminace min max; setze die maximal adaptierte Lichtstärke",
     &setMinMaxLuminance},
    {L"RP_HDR_BrightPassParams", 2,
     L"RP_HDR_BrightPassParams threshold offset; setze die Parameter für den Brightpass",
     &setBrightPassParams},
    {L"RP_HDR_SaveAll", 0, L"RP_HDR_SaveAll; speichert alle HDR TexturBuffer", &saveHDR},
    {L"RP_DEF", 1, L"RP_DEF 0/1; aktiviert Deferred Rendering", &setDeferred},
    {L"RP_DEF_SaveAll", 0, L"RP_DEF_SaveAll; speichert alle Deferred TexturBuffer", &saveDeferred},
    {L"RP_DEF_addPointLight", 7,
     L"RP_DEF_addPointLight Name color_hex x y z radius i; fügt ein Punktlicht hinzu",
     &addPointLight},
    {L"RP_DEF_addDirectionalLight", 6,
     L"RP_DEF_addDirectionalLight Name color_hex dx dy dz i; fügt ein Richtungslicht hinzu",
     &addDirectionalLight},
    {L"RP_DEF_addSpotLight", 11,
     L"RP_DEF_addSpotLight Name color_hex x y z dx dy dz radius theta i; fügt ein Spotlicht "
     L"hinzu",
     &addSpotLight},
    {L"RP_DEF_removeLight", 1, L"RP_DEF_removeLight Name; löscht ein vorhandenes Licht",
     &removeLight, &offerLights},
    {L"RP_DEF_BlurLights", 1, L"RP_DEF_BlurLights 0/1; zeichnet die Lightmap weich an/aus",
     &blurLights},
};

}  // namespace
}  // namespace render_manager_commands

// Called from the RenderManager constructor. The definition stands here because the table and its
// handlers are local to this source file.
void RenderManager::registerCommands() {
  addCommands(render_manager_commands::kCommands);
}

}  // namespace Zelvo
