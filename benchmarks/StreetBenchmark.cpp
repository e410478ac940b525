// Building the mesh of a 2 km street: a village road of six profile points
// (pavements, kerbs, carriageway) along a winding Catmull-Rom path of
// eleven control points, at a row every metre and every quarter metre.
// Each run reads the path again and builds both levels (points, rows,
// parts, normals, tangent frames) without a device, so no buffer is made.

#include <string>

#include <benchmark/benchmark.h>

#include <core/XMLNode.h>
#include <terrain/streets/StreetObjekt.h>
#include <tests/scene/objects/ObjektContextSupport.h>
#include <tests/terrain/TerrainWorld.h>

namespace {

constexpr int kControlPoints = 11;

// 200 m between control points along x, swinging 40 m to either side.
std::wstring streetNode(const std::wstring& spacing) {
  std::wstring text =
      LR"(<OBJEKT NAME="Landstrasse"><STREET_DATA ANZ_SEGMENTE="64">
    <STREET_PROFIL>
      <SEGMENT X="-5" Y="0.15" U_TILING="2"/> <SEGMENT X="-3.5" Y="0.15"/>
      <SEGMENT X="-3.5" Y="0" SMOOTH_SEG="0"/> <SEGMENT X="3.5" Y="0" SMOOTH_SEG="0"/>
      <SEGMENT X="3.5" Y="0.15"/> <SEGMENT X="5" Y="0.15"/>
    </STREET_PROFIL>
    <STREET_SPLINE DIST_INTERPOL=")" +
      spacing + LR"("><DEFAULT>"|CATMULL|"</DEFAULT>)";
  for (int i = 0; i < kControlPoints; ++i) {
    text += L"<CONTROLLPOINT X=\"" + std::to_wstring(i * 200) + L"\" Z=\"" +
            std::to_wstring(i % 2 == 0 ? -40 : 40) + L"\"/>";
  }
  return text + L"</STREET_SPLINE></STREET_DATA></OBJEKT>";
}

void buildStreet(benchmark::State& state, const std::wstring& spacing) {
  Zelvo::XMLNode node;
  node.load(streetNode(spacing), 1);
  terrain_test::TerrainWorld world;
  Zelvo::StreetObjekt street(node, objekt_test::loneContext(), world.context());
  for (auto _ : state) {
    street.rebuild(0);
    street.rebuild(1);
    benchmark::DoNotOptimize(street.getVertices().data());
  }
  if (street.getVertexCount() == 0) {
    state.SkipWithError("the street built no mesh");
  }
  state.counters["rows"] = static_cast<double>(street.getSpline().points.size());
  state.counters["vertices"] = static_cast<double>(street.getVertexCount());
  state.SetItemsProcessed(state.iterations() * street.getVertexCount());
}

void BM_StreetMesh2kmEveryMetre(benchmark::State& state) {
  buildStreet(state, L"1");
}
BENCHMARK(BM_StreetMesh2kmEveryMetre)->Unit(benchmark::kMillisecond);

void BM_StreetMesh2kmEveryQuarterMetre(benchmark::State& state) {
  buildStreet(state, L"0.25");
}
BENCHMARK(BM_StreetMesh2kmEveryQuarterMetre)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
