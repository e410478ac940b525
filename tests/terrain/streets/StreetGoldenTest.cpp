/*
 * Draws a road and a lawn into a 640 x 480 back buffer and compares the picture with a stored one.
 * The fixture swaps the base's device for one of that size; the test then loads the archive's
 * effects, builds the road and draws lawn and road with one camera and one set of light values. A
 * visible change to the profile, path, camera, light or colours needs a new stored picture.
 */
#include <string>

#include <gtest/gtest.h>

#include <tests/support/GoldenImage.h>
#include <tests/terrain/streets/StreetTestSupport.h>

namespace street_test {
namespace {

// A village road in the palette's colours (no textures): pavements, kerbs
// and the carriageway, bending across a flat lawn, drawn with the
// archive's street effect under a low sun.
constexpr wchar_t kVillageRoad[] =
    LR"(<OBJEKT NAME="Dorfstrasse">
  <BASE_DATA EFFECT="Strassen"/>
  <STREET_DATA DRAW_LAST_SEGMENT="0">
    <STREET_PROFIL>
      <SEGMENT X="-5" Y="0" COLOR="FFA0A4AC" SMOOTH_SEG="0"/>
      <SEGMENT X="-5" Y="0.25" COLOR="FFF6EBD2" SMOOTH_SEG="0" SPECULAR_AMOUNT="0.1"/>
      <SEGMENT X="-3.6" Y="0.25" COLOR="FFC4C6CC" SMOOTH_SEG="0"/>
      <SEGMENT X="-3.5" Y="0.25" COLOR="FFA0A4AC" SMOOTH_SEG="0"/>
      <SEGMENT X="-3.5" Y="0" COLOR="FF3E4A58" SMOOTH_SEG="0" SPECULAR_AMOUNT="0.3"/>
      <SEGMENT X="3.5" Y="0" COLOR="FFA0A4AC" SMOOTH_SEG="0"/>
      <SEGMENT X="3.5" Y="0.25" COLOR="FFC4C6CC" SMOOTH_SEG="0"/>
      <SEGMENT X="3.6" Y="0.25" COLOR="FFF6EBD2" SMOOTH_SEG="0" SPECULAR_AMOUNT="0.1"/>
      <SEGMENT X="5" Y="0.25" COLOR="FFA0A4AC" SMOOTH_SEG="0"/>
      <SEGMENT X="5" Y="0" SMOOTH_SEG="0"/>
    </STREET_PROFIL>
    <STREET_SPLINE DIST_INTERPOL="0.5">
      <DEFAULT>"|CATMULL|"</DEFAULT>
      <CONTROLLPOINT X="-40" Z="-6"/> <CONTROLLPOINT X="-10" Z="-4"/>
      <CONTROLLPOINT X="10" Z="6"/> <CONTROLLPOINT X="40" Z="10"/>
    </STREET_SPLINE>
  </STREET_DATA>
</OBJEKT>)";

class StreetGoldenTest : public StreetTest {
 protected:
  void SetUp() override {
    StreetTest::SetUp();
    // The open scene is ended before the device is replaced. Effects belong to the device they
    // were made on, so the test loads them only after this SetUp.
    device()->EndScene();
    startDevice(640, 480);
  }

  // The lawn: a quad at y = -0.01 through the scene routine "Mesh".
  void drawLawn(const Zelvo::Camera& eye, const D3DXVECTOR3& toLight, const D3DXCOLOR& diffuse,
                const D3DXCOLOR& ambient) {
    ID3DXEffect* lawn = makeRoutineEffect("Mesh")->getD3DXEffect();
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    D3DXMATRIX viewProjection;
    // The world matrix is the identity, so view times projection is already the full transform,
    // and the identity is its own inverse transpose.
    D3DXMatrixMultiply(&viewProjection, &eye.getViewMatrix(), &eye.getProjectionMatrix());
    lawn->SetMatrix("g_WorldViewProjection", &viewProjection);
    lawn->SetMatrix("g_World", &identity);
    lawn->SetMatrix("g_WorldTransposeInv", &identity);
    const D3DXVECTOR4 green(0.37f, 0.61f, 0.29f, 1.0f);
    lawn->SetVector("g_materialcolor", &green);
    lawn->SetValue("g_LightDir", &toLight, sizeof(toLight));
    lawn->SetValue("g_LightDiffuse", &diffuse, sizeof(diffuse));
    lawn->SetValue("g_LightAmbient", &ambient, sizeof(ambient));
    lawn->SetFloat("g_Ks", 0.0f);
    struct LawnVertex {
      float x, y, z, nx, ny, nz, u, v;
    };
    // At y -0.01 the lawn lies just below the carriageway at y 0, so the two do not compete for
    // the same depth. The corners run clockwise seen from above, the side that Direct3D's default
    // culling keeps.
    const LawnVertex corners[] = {{-60, -0.01f, 60, 0, 1, 0, 0, 0},
                                  {60, -0.01f, 60, 0, 1, 0, 1, 0},
                                  {-60, -0.01f, -60, 0, 1, 0, 0, 1},
                                  {60, -0.01f, -60, 0, 1, 0, 1, 1}};
    UINT passes = 0;
    lawn->Begin(&passes, 0);
    lawn->BeginPass(0);
    // The flags have to match LawnVertex in order and size: position, normal and one pair of
    // texture coordinates, 8 floats or 32 bytes.
    device()->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    device()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, corners, sizeof(LawnVertex));
    lawn->EndPass();
    lawn->End();
  }
};

TEST_F(StreetGoldenTest, AVillageRoadWithPavementsOnAFlatLawn) {
  loadArchiveEffects();
  auto road = Zelvo::Retained<Zelvo::StreetObjekt>::adopt(
      new Zelvo::StreetObjekt(parse(kVillageRoad), manager->getContext(), world.context()));
  // Ten profile points with DRAW_LAST_SEGMENT 0 leave nine strips to draw. The tenth would run
  // from X 5 back to X -5, so the last point needs no colour.
  road->rebuild(0);
  road->rebuild(1);
  ASSERT_TRUE(road->hasBuffers());

  auto eye = camera(D3DXVECTOR3(-9, 4, -12), D3DXVECTOR3(0, 0, -2));
  D3DXVECTOR3 toLight(0.5f, 1.0f, -0.4f);
  D3DXVec3Normalize(&toLight, &toLight);
  const D3DXCOLOR diffuse(0.85f, 0.82f, 0.75f, 1.0f);
  const D3DXCOLOR ambient(0.3f, 0.32f, 0.38f, 1.0f);
  // Depth goes back to 1, the far end of the range, so lawn and road are tested only against each
  // other.
  device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF9CC3E0, 1.0f, 0);
  drawLawn(*eye, toLight, diffuse, ambient);

  road->setRenderPassTechnique(Zelvo::RenderPassTechnique::T_DIFFUSE, Zelvo::MyQuality::OFF);
  road->setLightParams(toLight, diffuse, ambient);
  road->updateCameraDistance(eye.get(), nullptr);
  ID3DXEffect* effect = road->getEffect()->getD3DXEffect();
  UINT passes = 0;
  effect->Begin(&passes, 0);
  effect->BeginPass(0);
  road->render(eye.get());
  effect->EndPass();
  effect->End();

  EXPECT_TRUE(testing_support::matchesGolden(
      backBuffer(), std::string(ZELVO_TEST_DATA) + "/village_road.png", 2, false));
}

}  // namespace
}  // namespace street_test
