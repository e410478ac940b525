#pragma once
// What the fuzz target of "config.cfg" does with one input; the unit tests
// run the kept inputs through the same function.
//
// The input is read as the configuration file. Each of the engine's three
// records (device, sound, input) reads its section, writes it, and a fresh
// record reads what was written: writing that one again must give the
// same section, or a setting would drift from start to start.

#include <cstdlib>
#include <functional>
#include <memory>

#include <core/Window.h>
#include <fuzz/NodeFileFuzz.h>
#include <graphics/D3DInitParams.h>
#include <input/DInputInitParams.h>
#include <sound/SoundInitParams.h>

namespace fuzz {

inline std::string sectionWritten(Zelvo::ConfigSection& record, const wchar_t* key) {
  Zelvo::XMLNode section(key);
  record.save(&section);
  return written(section);
}

inline void configFile(const std::uint8_t* data, std::size_t size) {
  Zelvo::XMLNode root;
  readNodeFile(data, size, root);
  Zelvo::XMLNode* engine = root.getChild(L"ENGINE_PARAMS");
  Zelvo::Window window;
  const struct {
    const wchar_t* key;
    std::function<std::unique_ptr<Zelvo::ConfigSection>()> make;
  } records[] = {
      {L"D3DINITPARAMS", [&] { return std::make_unique<Zelvo::D3DInitParams>(&window); }},
      {L"SOUNDINITPARAMS", [] { return std::make_unique<Zelvo::SoundInitParams>(); }},
      {L"DINPUTINITPARAMS", [&] { return std::make_unique<Zelvo::DInputInitParams>(&window); }},
  };
  for (const auto& r : records) {
    const std::unique_ptr<Zelvo::ConfigSection> first = r.make();
    if (Zelvo::XMLNode* section = engine ? engine->getChild(r.key) : nullptr) {
      first->load(section);
    }
    Zelvo::XMLNode saved(r.key);
    first->save(&saved);
    const std::unique_ptr<Zelvo::ConfigSection> second = r.make();
    second->load(&saved);
    if (written(saved) != sectionWritten(*second, r.key)) {
      std::abort();
    }
  }
}

}  // namespace fuzz
