// Draw calls are checked and handed to the rasterizer, nothing else.

#include <cstring>
#include <thread>

#include <tests/platform/d3d9/D3D9Fixture.h>

namespace d3d9_test {
namespace {

using platform::d3d9::DrawRecord;
using platform::d3d9::drawStats;
using platform::d3d9::recordDraws;
using platform::d3d9::recordedDraws;

// The batching sprite renderer's layout: XYZRHW, colour, 2 + 1 + 4 floats.
constexpr DWORD kSpriteFvf = 0x2C0344;
// 16 bytes of XYZRHW, 4 of colour and 7 floats of texture coordinates: 16 + 4 + 28 = 48.
constexpr UINT kStride = 48;

// Binds a vertex buffer of 8 vertices and an index buffer of 12 indices, enough for two quads or
// four triangles. The vertices are never filled in, since these tests look at result codes, counts
// and records, not at pixels.
class Draws : public D3D9Test {
 protected:
  void SetUp() override {
    D3D9Test::SetUp();
    makeDevice();
    ASSERT_EQ(device->CreateVertexBuffer(8 * kStride, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0,
                                         D3DPOOL_DEFAULT, &vertices, nullptr),
              D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(12 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                                        &indices, nullptr),
              D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
    // Two quads of two triangles each. The indices reach from 0 to 7 and so use exactly the 8
    // vertices; the range checks below depend on this.
    const std::uint16_t quads[12] = {0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6};
    std::memcpy(data, quads, sizeof quads);
    indices->Unlock();
    device->SetStreamSource(0, vertices, 0, kStride);
    device->SetIndices(indices);
    device->SetFVF(kSpriteFvf);
  }
  void TearDown() override {
    vertices->Release();
    indices->Release();
    D3D9Test::TearDown();
  }

  IDirect3DVertexBuffer9* vertices = nullptr;
  IDirect3DIndexBuffer9* indices = nullptr;
};

TEST_F(Draws, AnIndexedBatchReachesTheRasterizerOnce) {
  ASSERT_EQ(device->BeginScene(), D3D_OK);
  // The vertex count of 65536 is far beyond the 8 in the buffer and is still accepted, because the
  // indices actually read stay within 0 to 7. Four triangles use all 12 indices.
  EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 65536, 0, 4), D3D_OK);
  EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 65536, 6, 0), D3D_OK)
      << "nothing to draw is no error";
  device->EndScene();
  EXPECT_EQ(drawStats(device).draws, 1u);
  EXPECT_EQ(drawStats(device).primitives, 4u);
  DWORD fvf = 0;
  device->GetFVF(&fvf);
  EXPECT_EQ(fvf, kSpriteFvf);
}

TEST_F(Draws, DrawsThatWouldReadOutsideTheirDataAreRefused) {
  // The arguments are valid, three vertices out of 8, so the missing BeginScene is the one reason
  // to refuse.
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL)
      << "outside a scene";
  ASSERT_EQ(device->BeginScene(), D3D_OK);
  struct Case {
    const char* what;
    HRESULT (*draw)(IDirect3DDevice9*);
  };
  // A strip of 2 triangles needs 4 vertices, so starting at 6 it reads 6 to 9, past the last one,
  // 7.
  const Case cases[] = {
      {"vertices past the buffer",
       [](IDirect3DDevice9* d) { return d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 6, 2); }},
      {"indices past the buffer",
       [](IDirect3DDevice9* d) {
         // Three triangles from index 6 need indices 6 to 14, but the buffer ends at 11.
         return d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 8, 6, 3);
       }},
      {"a base vertex that moves indices past the vertices",
       [](IDirect3DDevice9* d) {
         // Indices 6 to 11 hold the values 4 to 7; a base of 4 turns them into 8 to 11, past the
         // vertices. The index range itself is fine.
         return d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 8, 6, 2);
       }},
      {"a negative vertex number",
       [](IDirect3DDevice9* d) {
         // Index 0 with a base of -1 gives vertex -1, which must not wrap round to a large
         // unsigned number and be read.
         return d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, -1, 0, 8, 0, 2);
       }},
      {"no such primitive type",
       [](IDirect3DDevice9* d) {
         return d->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(7), 0, 1);
       }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.draw(device), D3DERR_INVALIDCALL) << c.what;
  }
  // An FVF of 0 leaves the device without a vertex layout, while the buffers stay bound and the
  // range is valid.
  device->SetFVF(0);
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL)
      << "no vertex declaration";
  device->EndScene();
  EXPECT_EQ(drawStats(device).draws, 0u);
}

TEST_F(Draws, DrawingFromProgramMemoryLeavesStreamZeroEmpty) {
  float quad[4][6] = {};  // x, y, z, rhw, u, v
  ASSERT_EQ(device->BeginScene(), D3D_OK);
  device->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
  EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
  device->EndScene();
  IDirect3DVertexBuffer9* stream = nullptr;
  // Offset and stride start at 1 so that the stride of 0 must have been written by the call. SetUp
  // had bound a buffer to stream 0; DrawPrimitiveUP is what emptied it.
  UINT offset = 1;
  UINT stride = 1;
  ASSERT_EQ(device->GetStreamSource(0, &stream, &offset, &stride), D3D_OK);
  EXPECT_EQ(stream, nullptr);
  EXPECT_EQ(stride, 0u);
  EXPECT_EQ(drawStats(device).primitives, 2u);
}

TEST_F(Draws, ALostDeviceAcceptsDrawsButDrawsNothing) {
  // Only the counter tells this case from a working device: the calls still return D3D_OK, so a
  // program can finish its frame and learn of the loss from Present.
  platform::d3d9::loseDevice(device);
  ASSERT_EQ(device->BeginScene(), D3D_OK);
  EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 8, 0, 4), D3D_OK);
  EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
  device->EndScene();
  EXPECT_EQ(drawStats(device).draws, 0u);
}

TEST_F(Draws, TheRecorderListsEachAcceptedDrawWithItsArguments) {
  ASSERT_TRUE(recordDraws(device));
  IDirect3DVertexDeclaration9* declaration = nullptr;
  const D3DVERTEXELEMENT9 elements[] = {
      {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITIONT, 0},
      {1, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
      D3DDECL_END()};
  ASSERT_EQ(device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
  device->SetVertexDeclaration(declaration);
  device->SetVertexDeclaration(declaration);
  device->SetStreamSource(1, vertices, 0, 16);
  // Stream 0 is repeated for 3 instances and stream 1 moves on by one element of 16 bytes per
  // instance. Both are put back to 1 after the draw, so the later ones are not instanced.
  device->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | 3);
  device->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INSTANCEDATA | 1);
  ASSERT_EQ(device->BeginScene(), D3D_OK);
  // The numeric arguments 2, 1, 6 and 3 all differ, so swapped fields would show in the record.
  // Indices 3 to 5 are 1, 3, 2, and with the base of 2 they stay inside the buffer.
  EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 2, 1, 6, 3, 1), D3D_OK);
  device->SetStreamSourceFreq(0, 1);
  device->SetStreamSourceFreq(1, 1);
  device->SetFVF(kSpriteFvf);
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 9), D3DERR_INVALIDCALL)
      << "refused calls are not recorded";
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 2, 2), D3D_OK);
  const float strip[4][kStride / sizeof(float)] = {};
  EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, kStride), D3D_OK);
  ASSERT_TRUE(recordDraws(device, false));
  // DrawPrimitiveUP left stream 0 empty, so it is bound again. This draw succeeds but comes after
  // recording stopped, and must not appear in the list.
  device->SetStreamSource(0, vertices, 0, kStride);
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 2, 2), D3D_OK);
  device->EndScene();

  const platform::d3d9::DrawRecording recording = recordedDraws(device);
  // Calls are counted, not changes: two SetVertexDeclaration calls with the same declaration, plus
  // the SetFVF before the plain draw, make 3.
  EXPECT_EQ(recording.declarationsSet, 3u);
  ASSERT_EQ(recording.draws.size(), 3u);
  const DrawRecord& instanced = recording.draws[0];
  EXPECT_EQ(instanced.call, DrawRecord::Call::IndexedPrimitive);
  EXPECT_EQ(instanced.baseVertexIndex, 2);
  EXPECT_EQ(instanced.minVertexIndex, 1u);
  EXPECT_EQ(instanced.numVertices, 6u);
  EXPECT_EQ(instanced.start, 3u);
  EXPECT_EQ(instanced.primitiveCount, 1u);
  EXPECT_EQ(instanced.instances, 3u);
  EXPECT_EQ(instanced.declaration, declaration);
  // A layout set by SetVertexDeclaration has no FVF code, so the record shows 0 although SetUp had
  // set one.
  EXPECT_EQ(instanced.fvf, 0u);
  const DrawRecord& plain = recording.draws[1];
  EXPECT_EQ(plain.call, DrawRecord::Call::Primitive);
  EXPECT_EQ(plain.type, D3DPT_TRIANGLESTRIP);
  EXPECT_EQ(plain.start, 2u);
  EXPECT_EQ(plain.fvf, kSpriteFvf);
  EXPECT_TRUE(plain.routine.empty());
  EXPECT_EQ(recording.draws[2].call, DrawRecord::Call::PrimitiveUP);
  declaration->Release();
}

TEST(PerfEvents, MarkersAreRecordedInOrderOnlyWhileAsked) {
  using platform::d3d9::PerfEvent;
  // This pair comes before recording and must not be listed. It is balanced, so the next begin is
  // again at level 0.
  D3DPERF_BeginEvent(0xFF00FF00, L"before");
  D3DPERF_EndEvent();
  platform::d3d9::recordPerfEvents();
  EXPECT_EQ(D3DPERF_BeginEvent(0xFF00FF00, L"RenderPass::render"), 0);
  D3DPERF_SetMarker(0xFFFF0000, L"Effect Changed");
  EXPECT_EQ(D3DPERF_EndEvent(), 0);
  // The unmatched end returns -1 but is still recorded, which is why four events are expected:
  // begin, marker, end, end.
  EXPECT_EQ(D3DPERF_EndEvent(), -1) << "an end without a begin";
  platform::d3d9::recordPerfEvents(false);
  D3DPERF_SetMarker(0, L"after");

  const std::vector<PerfEvent> events = platform::d3d9::recordedPerfEvents();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, PerfEvent::Kind::Begin);
  EXPECT_EQ(events[0].name, L"RenderPass::render");
  EXPECT_EQ(events[0].color, 0xFF00FF00u);
  EXPECT_EQ(events[1].kind, PerfEvent::Kind::Marker);
  EXPECT_EQ(events[1].name, L"Effect Changed");
  EXPECT_EQ(events[2].kind, PerfEvent::Kind::End);
  EXPECT_EQ(events[3].kind, PerfEvent::Kind::End);
}

TEST(PerfEvents, EachThreadNestsItsOwnMarkers) {
  EXPECT_EQ(D3DPERF_BeginEvent(0, L"outer"), 0);
  // The thread is joined while the outer marker is still open, so a nesting level shared between
  // threads would make its first end return 0 and not -1.
  std::thread([] {
    EXPECT_EQ(D3DPERF_EndEvent(), -1) << "the other thread's marker is not this one's to end";
    EXPECT_EQ(D3DPERF_BeginEvent(0, L"inner"), 0);
    EXPECT_EQ(D3DPERF_EndEvent(), 0);
  }).join();
  EXPECT_EQ(D3DPERF_EndEvent(), 0);
}

}  // namespace
}  // namespace d3d9_test
