#include "core/EngineServices.h"

#include <core/KeptConfigSection.h>
#include <core/LogModule.h>

namespace Zelvo {

namespace {

// Built before main (constant initialisation), so it is destroyed after the
// engine and every service singleton, which all come later.
std::unique_ptr<EngineServices> installedServices;
bool servicesHandedOut = false;

}  // namespace

EngineServices& EngineServices::current() {
  servicesHandedOut = true;
  if (installedServices) {
    return *installedServices;
  }
  static EngineServices defaults;
  return defaults;
}

void EngineServices::install(std::unique_ptr<EngineServices> services) {
  if (servicesHandedOut) {
    globalLog().write(LogLevel::Essential, LogType::Error,
                      L"Zelvo::EngineServices::install: services already in use, not replaced\n");
    return;
  }
  installedServices = std::move(services);
}

std::unique_ptr<ConfigSection> EngineServices::makeDeviceParams(Window& /*window*/) {
  return std::make_unique<KeptConfigSection>();
}

std::unique_ptr<ConfigSection> EngineServices::makeSoundParams() {
  return std::make_unique<KeptConfigSection>();
}

std::unique_ptr<ConfigSection> EngineServices::makeInputParams(Window& /*window*/) {
  return std::make_unique<KeptConfigSection>();
}

}  // namespace Zelvo
