#pragma once
// Light shafts from the sun: before each draw the shader gets the sun's
// place on the screen (x, y of vector 1, in texture coordinates), the
// angle between the view and the sun in degrees (float 5), the four
// strengths "STRENGTH", "LIN_STRENGTH", "EXP_STRENGTH", "LENGTH" (floats
// 1-4) and the shafts' colour (vector 5), normalised unless the post
// effects draw in float images.
//
// The strengths are the factors a "FLOAT" mapping with "PARAM_NR" 0-3
// sets (0 until then). With "USE_INTERPOLATION" they start at 1 and
// scale values that follow the time of day: one key per day phase (night,
// morning, noon, evening) for each strength ("GODRAY_PARAMS" lists of up
// to four numbers, a missing later one repeating the last) and for the
// colour (matrix 5's rows), blended by the sun light's colour weight of
// the time of day at every addTime.
// Vectors 1-4 given by index or name set the strengths' keys, vector 5 the
// colour used without interpolation.

#include <array>

#include <render3d/renderers/PostEffect.h>

namespace Zelvo {

class PE_Godrays : public PostEffect {
 public:
  static constexpr int kRecords = 4;  // STRENGTH, LIN_STRENGTH, EXP_STRENGTH, LENGTH

  struct Record {
    std::array<float, 4> keys{};  // night, morning, noon, evening
    float current = 0.0f;
    float factor = 0.0f;
  };

  PE_Godrays(const XMLNode* node, PostEffectRenderer* renderer, DeferredRenderer* deferred);

  PostEffect* clone() const override;
  void addTime(double step) override;
  bool setFloatByName(const std::wstring& name, float value) override;
  bool setVectorByName(const std::wstring& name, const D3DXVECTOR4& value) override;
  bool setMatrixByName(const std::wstring& name, const D3DXMATRIX& value) override;
  void setVec4Param(const D3DXVECTOR4& value, int index) override;
  void setMatrixParam(const D3DXMATRIX& value, int index) override;
  float getFloatByName(const std::wstring& name) override;
  D3DXVECTOR4 getVec4Param(int index) override;
  void preRender(Camera* camera) override;

  const Record& getRecord(int index) const { return records[static_cast<std::size_t>(index)]; }
  bool usesInterpolation() const { return useInterpolation; }
  const D3DXVECTOR4& getPlainColor() const { return plainColor; }

 private:
  PE_Godrays(const PE_Godrays& other) = default;

  // The record a "FLOAT" mapping with PARAM_NR 0-3 names; null otherwise.
  Record* factorRecord(const std::wstring& name);

  bool useInterpolation = false;
  std::array<Record, kRecords> records{};
  std::array<D3DXVECTOR4, 4> colorKeys{};
  D3DXVECTOR4 currentColor{0.0f, 0.0f, 0.0f, 0.0f};
  D3DXVECTOR4 plainColor{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Zelvo
