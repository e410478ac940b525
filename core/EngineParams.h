#pragma once
// The engine's start parameters: the records of the device, sound and input
// start settings, which their subsystems read from and write to the
// "ENGINE_PARAMS" section of "config.cfg", and the two signals around the
// start of the services.
//
// The records are made by the installed services (EngineServices); each
// subsystem knows its own record's real type.

#include <array>
#include <memory>
#include <utility>

#include <core/EngineServices.h>
#include <core/sigslot.h>

namespace Zelvo {

class Window;
class XMLNode;

// Instanced drawing of meshes, switched by the command line ("INSTANCING").
extern bool instancing;

class EngineParams {
 public:
  // The device and input records are given the main window, which need not
  // be constructed yet: they only keep its address.
  EngineParams(EngineServices& services, Window& window);
  EngineParams(const EngineParams&) = delete;
  EngineParams& operator=(const EngineParams&) = delete;

  // Each record whose section ("D3DINITPARAMS", "SOUNDINITPARAMS",
  // "DINPUTINITPARAMS") the node holds reads it; a missing one stays as it
  // is. The records' own results do not count: true.
  bool load(XMLNode* node);
  // Appends the three sections, in that order, each written by its record.
  bool save(XMLNode* node);

  // The records, never null; their subsystems know their real types.
  ConfigSection* getDeviceParams() const { return device_.get(); }
  ConfigSection* getSoundParams() const { return sound_.get(); }
  ConfigSection* getInputParams() const { return input_.get(); }

  // Emitted before the services start; any receiver may set the flag to
  // false to make the start fail.
  sigslot::signal1<bool&> preInit;
  // Emitted after the start with its result, which a receiver may turn false.
  sigslot::signal1<bool&> postInit;

  // "SHOW_VIDEO" of the command line; not stored in the configuration.
  bool showVideo = true;

 private:
  std::array<std::pair<const wchar_t*, ConfigSection*>, 3> sections() const;

  std::unique_ptr<ConfigSection> device_;
  std::unique_ptr<ConfigSection> sound_;
  std::unique_ptr<ConfigSection> input_;
};

}  // namespace Zelvo
