/*
 * Mirrors one engine variable: the constructor looks up its index and reads its current value, and
 * setValue writes through that index.
 */
#include "sound/GlobalSoundVariable.h"

#include <core/XMLNode.h>
#include <platform/xact3/XACT3.h>
#include <sound/SoundInterface.h>
#include <sound/SoundLog.h>

namespace Zelvo {

GlobalSoundVariable::GlobalSoundVariable(const XMLNode* node, SoundInterface& sound)
    : NamedObject(node), m_soundengine(sound.getEngineLink()) {
  IXACT3Engine* engine = m_soundengine->engine.get();
  if (!engine || !node) {
    return;
  }
  if (const XMLAttribute* name = node->getAttribute(L"VAR_NAME")) {
    m_variableIndex = engine->GetGlobalVariableIndex(soundEngineName(name->getValue()).c_str());
    engine->GetGlobalVariable(m_variableIndex, &m_value);
  }
  // This comes after the lookup because setValue writes to m_variableIndex; VAR_VALUE then
  // replaces the value just read.
  if (const XMLAttribute* value = node->getAttribute(L"VAR_VALUE")) {
    setValue(value->getFloat());
  }
}

HRESULT GlobalSoundVariable::setValue(float value) {
  // Stored before the engine is asked, so getValue returns the new value even when the call fails.
  m_value = value;
  IXACT3Engine* engine = m_soundengine->engine.get();
  if (!engine) {
    return E_FAIL;
  }
  const HRESULT result = engine->SetGlobalVariable(m_variableIndex, m_value);
  if (FAILED(result)) {
    logSoundFailure(L"Zelvo::GlobalSoundVariable::setValue",
                    L"m_soundengine->SetGlobalVariable(m_variableIndex,m_value)");
  }
  return result;
}

}  // namespace Zelvo
