// The render manager's "RP_" console commands: one row each (name, number
// of arguments, usage, the handler that carries it out), registration,
// execution and argument completion.

#include <locale>
#include <sstream>

#include <core/ConsoleCommand.h>
#include <core/Retained.h>
#include <core/TypedConsoleCommand.h>
#include <render3d/lights/DeferredLight.h>
#include <render3d/manager/RenderManager.h>
#include <render3d/passes/RenderPass.h>

namespace Zelvo {

namespace render_manager_commands {
namespace {

constexpr const wchar_t* kSet = L"gesetzt";
constexpr const wchar_t* kParamMissing = L"Param wurde nicht gefunden";

// "off", "low", "med", "high"; anything else is OFF.
MyQuality commandQuality(const std::wstring& word) {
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
  return D3DXCOLOR(static_cast<D3DCOLOR>(line.getArgHex(index)));
}

D3DXVECTOR3 commandVector(const TypedConsoleCommand& line, int first) {
  return D3DXVECTOR3(line.getArgFloat(first), line.getArgFloat(first + 1),
                     line.getArgFloat(first + 2));
}

// Offers each name that begins with `typed`, once per entry.
void offerPrefixed(const std::wstring& typed, const std::vector<std::wstring>& names,
                   std::vector<std::wstring>& completions) {
  for (const std::wstring& name : names) {
    if (name.compare(0, typed.size(), typed) == 0) {
      completions.push_back(name);
    }
  }
}

// One command's work: it carries the line out on the manager and writes the
// answer (numbers in the classic locale).
using ManagerCommandRun = void (*)(RenderManager& manager, const TypedConsoleCommand& line,
                                   std::wostringstream& answer);

std::wstring describeParamList(RenderManager& manager) {
  std::wstring text;
  for (const PostEffectParam& record : manager.getPostEffectParamList()) {
    if (!text.empty()) {
      text += L"\n";
    }
    text += record.name + L" Typ: ";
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
  if (!deferred.findActiveLight(line.getArg(0))) {
    deferred.addActiveLight(light);
    answer = L"erstellt";
  }
  return answer;
}

void addActiveEffect(RenderManager& manager, const TypedConsoleCommand& line,
                     std::wostringstream& answer) {
  manager.addActivePostEffect(manager.findPostEffect(line.getArg(0)));
  answer << kSet;
}

void removeActiveEffect(RenderManager& manager, const TypedConsoleCommand& line,
                        std::wostringstream& answer) {
  manager.removeActivePostEffectByName(line.getArg(0));
  answer << L"entfernt";
}

void setParamFloat(RenderManager& manager, const TypedConsoleCommand& line,
                   std::wostringstream& answer) {
  const float value = line.getArgFloat(1);
  answer << (manager.setPostEffectFloat(line.getArg(0), &value) ? kSet : kParamMissing);
}

void setParamVector(RenderManager& manager, const TypedConsoleCommand& line,
                    std::wostringstream& answer) {
  const D3DXVECTOR4 value(line.getArgFloat(1), line.getArgFloat(2), line.getArgFloat(3),
                          line.getArgFloat(4));
  answer << (manager.setPostEffectVector(line.getArg(0), &value) ? kSet : kParamMissing);
}

void getParamFloat(RenderManager& manager, const TypedConsoleCommand& line,
                   std::wostringstream& answer) {
  float value = 0.0f;
  if (manager.getPostEffectFloat(line.getArg(0), value)) {
    answer << L"Wert: " << value;
  } else {
    answer << kParamMissing;
  }
}

void getParamVector(RenderManager& manager, const TypedConsoleCommand& line,
                    std::wostringstream& answer) {
  D3DXVECTOR4 value(0.0f, 0.0f, 0.0f, 0.0f);
  if (manager.getPostEffectVector(line.getArg(0), value)) {
    answer << L"Wert: " << value.x << L' ' << value.y << L' ' << value.z << L' ' << value.w << L' ';
  } else {
    answer << kParamMissing;
  }
}

void getAllParamList(RenderManager& manager, const TypedConsoleCommand& /*line*/,
                     std::wostringstream& answer) {
  answer << describeParamList(manager);
}

void setShadowQuality(RenderManager& manager, const TypedConsoleCommand& line,
                      std::wostringstream& answer) {
  manager.setShadowQuality(commandQuality(line.getArgLower(0)));
  answer << kSet;
}

void setWaterQuality(RenderManager& manager, const TypedConsoleCommand& line,
                     std::wostringstream& answer) {
  manager.setWaterQuality(commandQuality(line.getArgLower(0)));
  answer << kSet;
}

void skipPostEffects(RenderManager& manager, const TypedConsoleCommand& line,
                     std::wostringstream& answer) {
  manager.setSkipPostEffects(static_cast<std::uint32_t>(line.getArgInt(0)));
  answer << kSet;
}

void printActiveRefCounts(RenderManager& manager, const TypedConsoleCommand& /*line*/,
                          std::wostringstream& answer) {
  for (const RenderPass* pass : manager.getRenderPasses()) {
    answer << pass->getName() << L' ' << pass->getUseCount() << L'\n';
  }
}

void setHDR(RenderManager& manager, const TypedConsoleCommand& line, std::wostringstream& answer) {
  manager.setHDRMode(static_cast<std::uint32_t>(line.getArgInt(0)));
  answer << kSet;
}

void setMiddleGray(RenderManager& manager, const TypedConsoleCommand& line,
                   std::wostringstream& answer) {
  manager.getHDRRenderer().setMiddleGray(line.getArgFloat(0));
  answer << kSet;
}

void setToneMapping(RenderManager& manager, const TypedConsoleCommand& line,
                    std::wostringstream& answer) {
  manager.getHDRRenderer().setToneMapping(line.getArgInt(0));
  answer << kSet;
}

void setBlueShift(RenderManager& manager, const TypedConsoleCommand& line,
                  std::wostringstream& answer) {
  manager.getHDRRenderer().setBlueShift(line.getArgBool(0));
  answer << kSet;
}

void setBloomStarScale(RenderManager& manager, const TypedConsoleCommand& line,
                       std::wostringstream& answer) {
  manager.getHDRRenderer().setBloomStarScale(line.getArgFloat(0), line.getArgFloat(1));
  answer << kSet;
}

void setGlareType(RenderManager& manager, const TypedConsoleCommand& line,
                  std::wostringstream& answer) {
  manager.getHDRRenderer().setGlareType(line.getArgInt(0));
  answer << kSet;
}

void setMinMaxLuminance(RenderManager& manager, const TypedConsoleCommand& line,
                        std::wostringstream& answer) {
  manager.getHDRRenderer().setMinMaxLuminance(line.getArgFloat(0), line.getArgFloat(1));
  answer << kSet;
}

void setBrightPassParams(RenderManager& manager, const TypedConsoleCommand& line,
                         std::wostringstream& answer) {
  manager.getHDRRenderer().setBrightPassParams(line.getArgFloat(0), line.getArgFloat(1));
  answer << kSet;
}

void saveHDR(RenderManager& manager, const TypedConsoleCommand& line, std::wostringstream& answer) {
  manager.getHDRRenderer().saveAll(line.getArg(0));
  answer << L"gespeichert!";
}

void setDeferred(RenderManager& manager, const TypedConsoleCommand& line,
                 std::wostringstream& answer) {
  DeferredRenderer::deferredRequested = line.getArgBool(0);
  manager.getDeferredRenderer()->setEnabled(line.getArgBool(0));
  answer << kSet;
}

void saveDeferred(RenderManager& manager, const TypedConsoleCommand& line,
                  std::wostringstream& answer) {
  manager.getDeferredRenderer()->saveAll(line.getArgCount() > 0 ? line.getArg(0) : std::wstring());
  answer << L"gespeichert!";
}

void addPointLight(RenderManager& manager, const TypedConsoleCommand& line,
                   std::wostringstream& answer) {
  answer << addLight(manager, line,
                     createPointLight(line.getArg(0), commandColor(line, 1), commandVector(line, 2),
                                      line.getArgFloat(5), line.getArgFloat(6),
                                      manager.getRenderContext().device));
}

void addDirectionalLight(RenderManager& manager, const TypedConsoleCommand& line,
                         std::wostringstream& answer) {
  answer << addLight(
      manager, line,
      createDirectionalLight(line.getArg(0), commandColor(line, 1), commandVector(line, 2),
                             line.getArgFloat(5), manager.getRenderContext().device));
}

void addSpotLight(RenderManager& manager, const TypedConsoleCommand& line,
                  std::wostringstream& answer) {
  answer << addLight(
      manager, line,
      createSpotLight(line.getArg(0), commandColor(line, 1), commandVector(line, 2),
                      commandVector(line, 5), line.getArgFloat(8), line.getArgFloat(9),
                      line.getArgFloat(10), manager.getRenderContext().device));
}

void removeLight(RenderManager& manager, const TypedConsoleCommand& line,
                 std::wostringstream& answer) {
  DeferredRenderer& deferred = *manager.getDeferredRenderer();
  DeferredLight* light = deferred.findActiveLight(line.getArg(0));
  if (light) {
    deferred.removeActiveLight(light);
    answer << L"gelöscht!";
  } else {
    answer << L"es gibt kein Licht mit diesen Namen!";
  }
}

void blurLights(RenderManager& manager, const TypedConsoleCommand& line,
                std::wostringstream& answer) {
  manager.getDeferredRenderer()->setLightPostEffectsEnabled(line.getArgBool(0));
  answer << kSet;
}

struct ManagerCommand {
  const wchar_t* name;
  int arguments;
  const wchar_t* usage;
  ManagerCommandRun run;
};

const ManagerCommand kManagerCommands[] = {
    {L"RP_POST_addActiveEffect", 1, L"RP_POST_addActiveEffect Name; fügt Posteffekt hinzu",
     &addActiveEffect},
    {L"RP_POST_removeActiveEffect", 1, L"RP_POST_removeActiveEffect Name; entfernt Posteffekt",
     &removeActiveEffect},
    {L"RP_POST_setParamFloat", 2,
     L"RP_POST_setParamFloat Name Wert; setzt einen Posteffect Parameter Float", &setParamFloat},
    {L"RP_POST_setParamVector", 5,
     L"RP_POST_setParamVector Name Wert; setzt einen Posteffect Parameter Vector", &setParamVector},
    {L"RP_POST_getParamFloat", 1,
     L"RP_POST_getParamFloat Name; gibt einen Posteffect Parameter Float", &getParamFloat},
    {L"RP_POST_getParamVector", 1,
     L"RP_POST_getParamVector Name; gibt einen Posteffect Parameter Vector", &getParamVector},
    {L"RP_POST_getAllParamListe", 0,
     L"RP_POST_getAllParamListe; gibt Liste mit allen Posteffect Parametern", &getAllParamList},
    {L"RP_setShadowQuality", 1, L"RP_setShadowQuality OFF/LOW/MED/HIGH; setzt die Schattenqualität",
     &setShadowQuality},
    {L"RP_setWaterQuality", 1, L"RP_setWaterQuality OFF/LOW/MED/HIGH; setzt die Wasserqualität",
     &setWaterQuality},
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
     &removeLight},
    {L"RP_DEF_BlurLights", 1, L"RP_DEF_BlurLights 0/1; zeichnet die Lightmap weich an/aus",
     &blurLights},
};

}  // namespace
}  // namespace render_manager_commands

void RenderManager::registerCommands() {
  for (const auto& command : render_manager_commands::kManagerCommands) {
    addCommand(new ConsoleCommand(command.name, command.arguments, command.usage));
  }
}

void RenderManager::onCommand(ConsoleCommand& command, TypedConsoleCommand& line) {
  for (const auto& row : render_manager_commands::kManagerCommands) {
    if (command.is(row.name)) {
      std::wostringstream answer;
      answer.imbue(std::locale::classic());
      row.run(*this, line, answer);
      line.setAnswer(answer.str());
      return;
    }
  }
}

void RenderManager::completeArguments(const TypedConsoleCommand& line,
                                      std::vector<std::wstring>& completions) {
  const std::wstring typed = line.getArg(0);
  std::vector<std::wstring> names;
  if (line.is(L"RP_POST_setParamFloat") || line.is(L"RP_POST_setParamVector")) {
    const bool vectors = line.is(L"RP_POST_setParamVector");
    for (const PostEffectParam& record : getPostEffectParamList()) {
      const bool isVector = record.kind == 1;
      if (vectors ? isVector : !isVector && record.kind != 12) {
        names.push_back(record.name);
      }
    }
  } else if (line.is(L"RP_POST_addActiveEffect") || line.is(L"RP_POST_removeActiveEffect")) {
    for (const PostEffect* effect :
         line.is(L"RP_POST_addActiveEffect") ? postEffects : activePostEffects) {
      names.push_back(effect->getName());
    }
  } else if (line.is(L"RP_setShadowQuality") || line.is(L"RP_setWaterQuality")) {
    render_manager_commands::offerPrefixed(line.getArgLower(0), {L"off", L"low", L"med", L"high"},
                                           completions);
    return;
  } else if (line.is(L"RP_DEF_removeLight")) {
    // Offers the lights' names; completing never removes one.
    for (const DeferredLight* light : deferredRenderer.getActiveLights()) {
      names.push_back(light->getName());
    }
  }
  render_manager_commands::offerPrefixed(typed, names, completions);
}

}  // namespace Zelvo
