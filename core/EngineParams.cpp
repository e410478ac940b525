#include "core/EngineParams.h"

#include <array>
#include <string>
#include <utility>

#include <core/KeptConfigSection.h>
#include <core/XMLNode.h>

namespace Zelvo {

bool instancing = false;

namespace {

// A services set that makes no record for a section still must not lose it.
std::unique_ptr<ConfigSection> orKept(std::unique_ptr<ConfigSection> record) {
  return record ? std::move(record) : std::make_unique<KeptConfigSection>();
}

}  // namespace

EngineParams::EngineParams(EngineServices& services, Window& window)
    : device_(orKept(services.makeDeviceParams(window))),
      sound_(orKept(services.makeSoundParams())),
      input_(orKept(services.makeInputParams(window))) {}

// The sections in the order the file holds them.
std::array<std::pair<const wchar_t*, ConfigSection*>, 3> EngineParams::sections() const {
  return {{{L"D3DINITPARAMS", device_.get()},
           {L"SOUNDINITPARAMS", sound_.get()},
           {L"DINPUTINITPARAMS", input_.get()}}};
}

bool EngineParams::load(XMLNode* node) {
  if (!node) {
    return true;
  }
  for (const auto& [name, record] : sections()) {
    if (XMLNode* section = node->getChild(name)) {
      record->load(section);
    }
  }
  return true;
}

bool EngineParams::save(XMLNode* node) {
  if (!node) {
    return false;
  }
  for (const auto& [name, record] : sections()) {
    auto* section = new XMLNode(name);
    record->save(section);
    node->addChild(section);
  }
  return true;
}

}  // namespace Zelvo
