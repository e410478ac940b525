#pragma once
// The hook through which the application takes part in the configuration
// and the start-up of the engine. The program hands one object to the
// engine (ZelvoEngine::setUserGlobals), which owns it from then on and
// deletes it in its destructor. Every hook's default does nothing and
// answers true; false means failure.

namespace Zelvo {

class EngineParams;
class XMLNode;

class UserGlobals {
 public:
  virtual ~UserGlobals() = default;

  // Reads the application's settings from the "API_PARAMS" node of the
  // configuration file.
  virtual bool load(XMLNode* /*node*/) { return true; }
  // Writes them into the new, empty "API_PARAMS" node.
  virtual bool save(XMLNode* /*node*/) { return true; }
  // Before the device, input and sound start.
  virtual bool init(EngineParams& /*params*/) { return true; }
  // After they started successfully.
  virtual bool postInit(EngineParams& /*params*/) { return true; }
};

}  // namespace Zelvo
