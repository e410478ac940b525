#pragma once
// The sun light of the 3D scene through the day: its direction (pointing
// from the scene toward the sun), diffuse and ambient colour, intensity and
// four free user values, the sky, background and environment cube textures,
// and the cloud values of the sky objects.
//
// The day has four phases, night, morning, noon and evening, each starting
// at a fraction of the day with its own light. The time of day does not run
// by itself: setTime, the "SUN_" console commands and a loaded node set it,
// and every change computes the light anew:
//
//   SunLightSystem sun;             // midnight of a 60-second day
//   sun.setTime(9, 0, 0);           // half-way through the morning
//   sun.getLightDirection();        // between the morning's and noon's
//
// Within a phase the direction moves linearly towards the next phase's; the
// colours, intensity, user and cloud values follow a shaped weight: slow at
// first in the night and noon phases, fast at first in the morning and
// evening phases (the phase's exponent sets how much). The scene graph owns
// one system and hands its light and textures to the objects.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include <core/ConsoleCommandReceiver.h>
#include <core/Retained.h>
#include <core/sigslot.h>
#include <platform/d3dx9/D3DXMath.h>

namespace Zelvo {

class D3DInterface;
class BaseObjekt;
class CloudLayer;
class TextureCube;
class XMLNode;

class SunLightSystem : public ConsoleCommandReceiver {
 public:
  static constexpr int kPhaseCount = 4;
  // Phase indices; the phase after the evening is the night.
  enum Phase { kNight = 0, kMorning = 1, kNoon = 2, kEvening = 3 };

  template <class Value>
  using PhaseValues = std::array<Value, kPhaseCount>;

  // The values a sky object's clouds take in each phase, and the blend of
  // the current time. The entry holds one reference on its target while
  // set; `layer` is the target's cloud side.
  struct CloudParam {
    Retained<BaseObjekt> target;
    CloudLayer* layer = nullptr;
    PhaseValues<D3DXCOLOR> colors;
    PhaseValues<D3DXVECTOR2> densityOffsets;
    PhaseValues<float> speeds;
    D3DXCOLOR color;
    D3DXVECTOR2 densityOffset;
    float speed = 0.0f;
  };

  // Registers "SUN_SetTime" and "SUN_SetDayDuration"; the light of
  // midnight of a 60-second day with the default phases. The textures are
  // looked up in the device's texture manager (the scene graph hands it the
  // device).
  explicit SunLightSystem(D3DInterface& device);
  // Releases the textures and the cloud targets.
  ~SunLightSystem() override;
  SunLightSystem(const SunLightSystem&) = delete;
  SunLightSystem& operator=(const SunLightSystem&) = delete;

  // Reads the textures, the day's length, the time ("UHRZEIT"), the four
  // phases ("NACHT", "MORGEN", "MITTAG", "ABEND") and the clouds
  // ("CLOUD_PARAM", which replace the held ones). Missing keys keep their
  // values; values that are no finite number are logged and skipped. The
  // time is computed with the phases held when "UHRZEIT" is read, and the
  // light is not computed anew at the end.
  void load(const XMLNode& node);

  // The time of day; each value is taken modulo its range (-1 hour is 23).
  void setTime(const int& hour, const int& minute, const int& second);
  // The day's length in seconds; the fraction of the day stays. A length
  // that is no finite number is logged and refused (false).
  bool setDayDuration(double seconds);
  double getDayDuration() const { return dayDuration; }
  double getTime() const { return time; }
  double getDayFraction() const { return dayFraction; }
  int getPhase() const { return phase; }
  // Progress through the current phase, 0 to 1, and the colour weight.
  double getPhaseProgress() const { return phaseProgress; }
  double getColorBlend() const { return colorBlend; }

  // Computes the light of the current time; emits changed.
  void update();

  // One light for the whole day: every phase gets it. The direction is
  // normalised; emits changed.
  void setLight(const D3DXVECTOR3& direction, const D3DXCOLOR& diffuse, const D3DXCOLOR& ambient);

  const D3DXVECTOR3& getLightDirection() const { return lightDirection; }
  const D3DXCOLOR& getDiffuseColor() const { return diffuseColor; }
  const D3DXCOLOR& getAmbientColor() const { return ambientColor; }
  float getIntensity() const { return intensity; }
  const D3DXVECTOR4& getUserParam() const { return userParam; }

  // Null when none is held.
  TextureCube* getSkyMap() const { return skyMap.get(); }
  TextureCube* getBackgroundMap() const { return backgroundMap.get(); }
  TextureCube* getEnvironmentMap() const { return environmentMap.get(); }

  // The value of the current time from one value per phase: towards the
  // next phase's by the phase progress (linear) or by the colour weight.
  float blendPhaseValue(const PhaseValues<float>& values, const bool& linear) const;
  D3DXCOLOR& blendPhaseColor(D3DXCOLOR& out, const PhaseValues<D3DXCOLOR>& colors,
                             const bool& linear) const;

  // Loaded cloud entries name no sky object: the scene layer sets it. The
  // entry takes a reference on the target and drops the old one; null
  // clears it. An index beyond the entries, or a target that is no cloud
  // layer, is logged and ignored (false).
  bool setCloudTarget(std::size_t index, BaseObjekt* target);
  const std::vector<CloudParam>& getCloudParams() const { return cloudParams; }

  sigslot::signal0<> changed;

 private:
  void loadPhase(const XMLNode& node, int index);
  void loadClouds(const XMLNode& node);
  void loadTexture(const XMLNode& node, const std::wstring& key, Retained<TextureCube>& field);
  // The phase holding the current fraction, its progress and colour weight.
  void findPhase();
  void updateClouds();

  D3DInterface& device;
  PhaseValues<D3DXVECTOR3> lightDirections;
  D3DXVECTOR3 lightDirection{0.0f, -1.0f, 0.0f};
  PhaseValues<D3DXCOLOR> diffuseColors;
  D3DXCOLOR diffuseColor;
  PhaseValues<D3DXCOLOR> ambientColors;
  D3DXCOLOR ambientColor;
  PhaseValues<float> intensities{1.0f, 1.0f, 1.0f, 1.0f};
  float intensity = 1.0f;
  PhaseValues<D3DXVECTOR4> userParams;
  D3DXVECTOR4 userParam{0.0f, 0.0f, 0.0f, 0.0f};
  PhaseValues<double> phaseStarts{0.0, 0.25, 0.5, 0.75};
  PhaseValues<double> colorExponents{4.0, 4.0, 4.0, 4.0};
  double time = 0.0;
  double dayDuration = 60.0;
  Retained<TextureCube> skyMap;
  Retained<TextureCube> backgroundMap;
  Retained<TextureCube> environmentMap;
  std::vector<CloudParam> cloudParams;
  double dayFraction = 0.0;
  int phase = kNight;
  int nextPhase = kMorning;
  double phaseProgress = 0.0;
  double colorBlend = 0.0;
};

}  // namespace Zelvo
