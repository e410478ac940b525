#pragma once
// An in-memory wave bank: its waves decoded once, found by bank and wave
// name when a cue starts. Voices share the samples, so they play on after
// the bank is destroyed.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <platform/xact3/WaveFile.h>
#include <platform/xact3/XACT3Interfaces.h>

namespace platform::xact3 {

class Engine;

class WaveBank final : public IXACT3WaveBank {
 public:
  using NamedWave = std::pair<std::string, std::shared_ptr<const Wave>>;

  WaveBank(Engine& engine, std::string name, std::vector<NamedWave> waves)
      : engine_(engine), name_(std::move(name)), waves_(std::move(waves)) {}

  HRESULT Destroy() override;

  const std::string& name() const { return name_; }
  std::shared_ptr<const Wave> find(const std::string& wave) const;

 private:
  Engine& engine_;
  std::string name_;
  std::vector<NamedWave> waves_;
};

}  // namespace platform::xact3
