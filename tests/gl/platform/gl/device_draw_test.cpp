// What the device draws: clears, the viewport, texturing, texel-to-pixel
// mapping, culling, alpha test and blending, depth and occlusion counts.
#include <cstring>

#include "device_fixture.h"

namespace {

using DrawTest = GlDeviceTest;

constexpr D3DCOLOR Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, White = 0xFFFFFFFF;

int Channel(uint32_t argb, int shift) { return int((argb >> shift) & 0xFF); }

// The viewport's rectangle, counted from the top-left, is what a clear and a
// full-clip-space quad cover; write masks do not hold a clear back.
TEST_F(DrawTest, ClearAndDrawsCoverTheViewportOnly) {
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, Red, 1.0f, 0), S_OK);
  const D3DVIEWPORT9 viewport{4, 2, 8, 6, 0.0f, 1.0f};
  ASSERT_EQ(device_->SetViewport(&viewport), S_OK);
  device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
  device_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, Blue, 1.0f, 0), S_OK);
  device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
  const D3DRECT corner{0, 0, 6, 4};  // clipped to the viewport: pixels (4..5, 2..3)
  ASSERT_EQ(device_->Clear(1, &corner, D3DCLEAR_TARGET, White, 1.0f, 0), S_OK);
  std::vector<uint32_t> pixels = ReadBackBuffer();
  for (UINT y = 0; y < Height; ++y) {
    for (UINT x = 0; x < Width; ++x) {
      const bool inside = x >= 4 && x < 12 && y >= 2 && y < 8;
      const bool corner = x >= 4 && x < 6 && y >= 2 && y < 4;
      EXPECT_EQ(pixels[y * Width + x], corner ? White : inside ? Blue : Red) << x << ", " << y;
    }
  }
  ASSERT_EQ(Draw(ClipFvf, ClipQuad(-1, -1, 1, 1, 0.5f, Green)), S_OK);
  pixels = ReadBackBuffer();
  for (UINT y = 0; y < Height; ++y) {
    for (UINT x = 0; x < Width; ++x) {
      const bool inside = x >= 4 && x < 12 && y >= 2 && y < 8;
      EXPECT_EQ(pixels[y * Width + x] == Green, inside) << x << ", " << y;
    }
  }
}

struct TieCase {
  const char* name;
  float corners[3][2];          // pixel coordinates, every edge through pixel centres
  bool (*drawn)(int x, int y);  // the pixels Direct3D's top-left rule draws
};

class TieTest : public GlDeviceTest, public ::testing::WithParamInterface<TieCase> {};

// A pixel whose centre lies on an edge is drawn only for a top or a left
// edge, whatever rule the driver follows; the first two and the next two
// triangles share a diagonal, and each pair draws each pixel of the square
// 2..9 once.
TEST_P(TieTest, PixelCentresOnEdgesAreDrawnForTopAndLeftEdgesOnly) {
  const TieCase& c = GetParam();
  device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, Red, 1.0f, 0), S_OK);
  std::vector<ScreenVertex> triangle;
  for (const auto& corner : c.corners)
    triangle.push_back({corner[0], corner[1], 0.5f, 1.0f, Green, 0, 0});
  ASSERT_EQ(Draw(ScreenFvf, triangle), S_OK);
  const std::vector<uint32_t> pixels = ReadBackBuffer();
  for (UINT y = 0; y < Height; ++y) {
    for (UINT x = 0; x < Width; ++x)
      EXPECT_EQ(pixels[y * Width + x] == Green, c.drawn(int(x), int(y))) << x << ", " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TieTest,
    ::testing::Values(
        // Top and left edges, the slanted one on the right.
        TieCase{"TopLeftCorner",
                {{2, 2}, {10, 2}, {2, 10}},
                [](int x, int y) { return x >= 2 && y >= 2 && x + y < 12; }},
        // Bottom and right edges, the slanted one on the left.
        TieCase{"BottomRightCorner",
                {{10, 2}, {10, 10}, {2, 10}},
                [](int x, int y) { return x < 10 && y < 10 && x + y >= 12; }},
        // Left and bottom edges, the slanted one on the right.
        TieCase{"BottomLeftCorner",
                {{2, 2}, {10, 10}, {2, 10}},
                [](int x, int y) { return x >= 2 && y < 10 && x < y; }},
        // Top and right edges, the slanted one on the left.
        TieCase{"TopRightCorner",
                {{2, 2}, {10, 2}, {10, 10}},
                [](int x, int y) { return y >= 2 && x < 10 && x >= y; }},
        // A right edge rising 1 in 2: its centres (4, 3), (6, 4), (8, 5) stay out.
        TieCase{"RightEdgeOneInTwo",
                {{2, 2}, {10, 6}, {2, 6}},
                [](int x, int y) { return x >= 2 && y < 6 && 2 * y > x + 2; }}),
    CaseName());

// A 4x4 texture drawn at -0.5 offsets lands texel for pixel, even with
// linear filtering, which would blend neighbours at any misalignment.
TEST_F(DrawTest, PretransformedQuadMapsTexelsToPixels) {
  std::vector<uint32_t> texels;
  for (uint32_t i = 0; i < 16; ++i)
    texels.push_back(0xFF000000 | (i * 16) << 16 | ((i % 2) ? 0xFF : 0));
  IDirect3DTexture9* texture = MakeTexture(4, 4, D3DFMT_A8R8G8B8, texels);
  for (DWORD filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, Red, 1.0f, 0);
    device_->SetTexture(0, texture);
    device_->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    device_->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    ASSERT_EQ(Draw(ScreenFvf, ScreenQuad(5 - 0.5f, 6 - 0.5f, 9 - 0.5f, 10 - 0.5f, White)), S_OK);
    const std::vector<uint32_t> pixels = ReadBackBuffer();
    for (UINT y = 0; y < Height; ++y) {
      for (UINT x = 0; x < Width; ++x) {
        const bool inside = x >= 5 && x < 9 && y >= 6 && y < 10;
        const uint32_t expected = inside ? texels[(y - 6) * 4 + (x - 5)] : Red;
        EXPECT_EQ(pixels[y * Width + x], expected)
            << "filter " << filter << " at " << x << ", " << y;
      }
    }
  }
  texture->Release();
}

// Colours are Direct3D's at the pixel centres, whatever the device does to
// break ties: red climbs 51 a pixel, green 255 over the one row drawn.
TEST_F(DrawTest, VertexColoursAreTakenAtPixelCentres) {
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, Blue, 1.0f, 0), S_OK);
  const auto corner = [](float x, float y, D3DCOLOR color) {
    return ScreenVertex{x, y, 0.5f, 1.0f, color, 0, 0};
  };
  const ScreenVertex topLeft = corner(4, 4, 0xFF000000), topRight = corner(9, 4, 0xFFFF0000),
                     bottomRight = corner(9, 5, 0xFFFFFF00), bottomLeft = corner(4, 5, 0xFF00FF00);
  ASSERT_EQ(Draw(ScreenFvf, std::vector<ScreenVertex>{topLeft, topRight, bottomRight, topLeft,
                                                      bottomRight, bottomLeft}),
            S_OK);
  const std::vector<uint32_t> pixels = ReadBackBuffer();
  for (UINT x = 3; x < 10; ++x) {
    const uint32_t expected = x >= 4 && x < 9 ? 0xFF000000 | (51 * (x - 4)) << 16 : Blue;
    EXPECT_EQ(pixels[4 * Width + x], expected) << x;
  }
  EXPECT_EQ(pixels[5 * Width + 4], Blue);
}

struct SamplingCase {
  const char* name;
  DWORD filter;
  DWORD address;
  float uEnd;      // u runs 0..uEnd across the target
  UINT x;          // pixel of the first row to look at
  int red, slack;  // expected red channel
};

class SamplingTest : public GlDeviceTest, public ::testing::WithParamInterface<SamplingCase> {};

// A 2x1 texture, black then white, across the 16-pixel target.
TEST_P(SamplingTest, FilterAndAddressingDecideTheTexel) {
  const SamplingCase& c = GetParam();
  IDirect3DTexture9* texture = MakeTexture(2, 1, D3DFMT_X8R8G8B8, {0xFF000000, 0xFFFFFFFF});
  device_->SetTexture(0, texture);
  device_->SetSamplerState(0, D3DSAMP_MINFILTER, c.filter);
  device_->SetSamplerState(0, D3DSAMP_MAGFILTER, c.filter);
  device_->SetSamplerState(0, D3DSAMP_ADDRESSU, c.address);
  ASSERT_EQ(Draw(ScreenFvf,
                 ScreenQuad(-0.5f, -0.5f, Width - 0.5f, Height - 0.5f, White, 0, 0, c.uEnd, 1)),
            S_OK);
  EXPECT_NEAR(Channel(ReadBackBuffer()[c.x], 16), c.red, c.slack);
  texture->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SamplingTest,
    ::testing::Values(
        SamplingCase{"PointWrapBlack", D3DTEXF_POINT, D3DTADDRESS_WRAP, 2, 3, 0, 0},
        SamplingCase{"PointWrapWhite", D3DTEXF_POINT, D3DTADDRESS_WRAP, 2, 4, 255, 0},
        SamplingCase{"PointWrapRepeats", D3DTEXF_POINT, D3DTADDRESS_WRAP, 2, 8, 0, 0},
        SamplingCase{"PointClampHoldsTheEdge", D3DTEXF_POINT, D3DTADDRESS_CLAMP, 2, 8, 255, 0},
        SamplingCase{"PointMirrorReflects", D3DTEXF_POINT, D3DTADDRESS_MIRROR, 2, 8, 255, 0},
        // u = 1/32: texel position -0.4375, between the wrapped white and black
        SamplingCase{"LinearWrapBlendsAcrossTheSeam", D3DTEXF_LINEAR, D3DTADDRESS_WRAP, 1, 0, 112,
                     2},
        SamplingCase{"LinearClampHoldsBlack", D3DTEXF_LINEAR, D3DTADDRESS_CLAMP, 1, 0, 0, 0},
        // u = 15/32: texel position 0.4375
        SamplingCase{"LinearClampBlendsInside", D3DTEXF_LINEAR, D3DTADDRESS_CLAMP, 1, 7, 112, 2},
        SamplingCase{"PointClampInside", D3DTEXF_POINT, D3DTADDRESS_CLAMP, 1, 7, 0, 0}),
    CaseName());

struct FormatCase {
  const char* name;
  D3DFORMAT format;
  uint32_t texel;     // ARGB, stored in the format
  uint32_t expected;  // what the A8R8G8B8 back buffer receives
};

class FormatTest : public GlDeviceTest, public ::testing::WithParamInterface<FormatCase> {};

// Texture stage 0 at its defaults: colour texture times white, alpha the texture's.
TEST_P(FormatTest, TexelsReadAsTheirDirect3DLayout) {
  const FormatCase& c = GetParam();
  IDirect3DTexture9* texture = MakeTexture(1, 1, c.format, {c.texel});
  device_->SetTexture(0, texture);
  ASSERT_EQ(Draw(ScreenFvf, ScreenQuad(-0.5f, -0.5f, 1.5f, 1.5f, White)), S_OK);
  EXPECT_EQ(ReadBackBuffer()[0], c.expected);
  texture->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatTest,
    ::testing::Values(FormatCase{"A8R8G8B8", D3DFMT_A8R8G8B8, 0x80FF4020, 0x80FF4020},
                      FormatCase{"X8R8G8B8", D3DFMT_X8R8G8B8, 0x00FF4020, 0xFFFF4020},
                      FormatCase{"A4R4G4B4", D3DFMT_A4R4G4B4, 0x80FF4020, 0x88FF4422},
                      FormatCase{"R5G6B5", D3DFMT_R5G6B5, 0xFFFF0000, 0xFFFF0000}),
    CaseName());

struct CullCase {
  const char* name;
  bool pretransformed;
  bool clockwise;
  DWORD cull;
  bool drawn;
};

class CullTest : public GlDeviceTest, public ::testing::WithParamInterface<CullCase> {};

TEST_P(CullTest, CullModeRemovesFacesOfItsWinding) {
  const CullCase& c = GetParam();
  device_->SetRenderState(D3DRS_CULLMODE, c.cull);
  HRESULT result = S_OK;
  if (c.pretransformed) {  // y grows downwards: top-left, top-right, bottom-left is clockwise
    std::vector<ScreenVertex> triangle = {{-0.5f, -0.5f, 0, 1, Green, 0, 0},
                                          {Width + 8.0f, -0.5f, 0, 1, Green, 0, 0},
                                          {-0.5f, Height + 8.0f, 0, 1, Green, 0, 0}};
    if (!c.clockwise) std::swap(triangle[1], triangle[2]);
    result = Draw(ScreenFvf, triangle);
  } else {  // y grows upwards: bottom-left, top-left, bottom-right is clockwise
    std::vector<ClipVertex> triangle = {
        {-1, -1, 0.5f, Green}, {-1, 3, 0.5f, Green}, {3, -1, 0.5f, Green}};
    if (!c.clockwise) std::swap(triangle[1], triangle[2]);
    result = Draw(ClipFvf, triangle);
  }
  ASSERT_EQ(result, S_OK);
  EXPECT_EQ(ReadBackBuffer()[0] == Green, c.drawn);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CullTest,
    ::testing::Values(CullCase{"CcwKeepsClockwise", false, true, D3DCULL_CCW, true},
                      CullCase{"CcwCullsCounterClockwise", false, false, D3DCULL_CCW, false},
                      CullCase{"CwCullsClockwise", false, true, D3DCULL_CW, false},
                      CullCase{"CwKeepsCounterClockwise", false, false, D3DCULL_CW, true},
                      CullCase{"NoneKeepsBoth", false, false, D3DCULL_NONE, true},
                      CullCase{"ScreenCcwKeepsClockwise", true, true, D3DCULL_CCW, true},
                      CullCase{"ScreenCcwCullsCounterClockwise", true, false, D3DCULL_CCW, false},
                      CullCase{"ScreenCwCullsClockwise", true, true, D3DCULL_CW, false}),
    CaseName());

struct AlphaCase {
  const char* name;
  uint32_t texelAlpha;
  bool blend;
  uint32_t expected;
};

class AlphaTest : public GlDeviceTest, public ::testing::WithParamInterface<AlphaCase> {};

// The font's states: texture alpha times diffuse alpha, tested against 8,
// then blended by source alpha over the target.
TEST_P(AlphaTest, AlphaTestDiscardsAndBlendingMixes) {
  const AlphaCase& c = GetParam();
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, Blue, 1.0f, 0);
  IDirect3DTexture9* texture = MakeTexture(1, 1, D3DFMT_A8R8G8B8, {c.texelAlpha << 24 | 0xFFFFFF});
  device_->SetTexture(0, texture);
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  device_->SetRenderState(D3DRS_ALPHAREF, 8);
  device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, c.blend);
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  ASSERT_EQ(Draw(ScreenFvf, ScreenQuad(-0.5f, -0.5f, 1.5f, 1.5f, 0xFFFFFF00)), S_OK);
  const uint32_t pixel = ReadBackBuffer()[0] & 0x00FFFFFF;
  EXPECT_EQ(pixel, c.expected) << std::hex << pixel;
  texture->Release();
}

INSTANTIATE_TEST_SUITE_P(Cases, AlphaTest,
                         ::testing::Values(
                             // Below the reference: discarded.
                             AlphaCase{"BelowTheReferenceDiscarded", 7, false, 0x0000FF},
                             // Passes, written as it is.
                             AlphaCase{"AtTheReferenceWritten", 8, false, 0xFFFF00},
                             // Yellow half over blue.
                             AlphaCase{"HalfBlended", 128, true, 0x80807F},
                             AlphaCase{"OpaqueBlended", 255, true, 0xFFFF00}),
                         CaseName());

// One pass of the occlusion buffer: a render-target texture with a depth
// buffer of its own; equal depths both count under D3DCMP_LESSEQUAL.
TEST_F(DrawTest, OcclusionQueriesCountPixelsPassingTheDepthTest) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(8, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT,
                                   &texture, nullptr),
            S_OK);
  IDirect3DSurface9 *surface = nullptr, *depth = nullptr, *oldTarget = nullptr, *oldDepth = nullptr;
  texture->GetSurfaceLevel(0, &surface);
  ASSERT_EQ(device_->CreateDepthStencilSurface(8, 4, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, TRUE,
                                               &depth, nullptr),
            S_OK);
  IDirect3DQuery9* query = nullptr;
  ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query), S_OK);
  device_->GetRenderTarget(0, &oldTarget);
  device_->GetDepthStencilSurface(&oldDepth);
  ASSERT_EQ(device_->SetRenderTarget(0, surface), S_OK);
  ASSERT_EQ(device_->SetDepthStencilSurface(depth), S_OK);
  D3DVIEWPORT9 viewport{};
  device_->GetViewport(&viewport);
  EXPECT_EQ(viewport.Width, 8u);
  EXPECT_EQ(viewport.Height, 4u);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFC8C8C8, 1.0f, 0);
  const auto front = ClipQuad(-1, -1, 1, 1, 0.5f, Green);  // the depth pass
  ASSERT_EQ(Draw(ClipFvf, front), S_OK);
  struct Case {
    std::vector<ClipVertex> quad;
    DWORD samples;
  };
  const Case cases[] = {{front, 32},
                        {ClipQuad(-1, -1, 0, 1, 0.5f, Blue), 16},  // equal depth, left half
                        {ClipQuad(-1, -1, 1, 1, 0.7f, Red), 0},    // wholly behind
                        {ClipQuad(-1, -1, 1, 1, 0.3f, Red), 32}};  // in front
  for (const Case& c : cases) {
    ASSERT_EQ(query->Issue(D3DISSUE_BEGIN), S_OK);
    ASSERT_EQ(Draw(ClipFvf, c.quad), S_OK);
    ASSERT_EQ(query->Issue(D3DISSUE_END), S_OK);
    DWORD samples = 12345;
    HRESULT result = S_FALSE;
    while (result == S_FALSE) result = query->GetData(&samples, sizeof samples, D3DGETDATA_FLUSH);
    EXPECT_EQ(result, S_OK);
    EXPECT_EQ(samples, c.samples);
  }
  const std::vector<uint32_t> pixels = ReadPixels(surface);
  EXPECT_EQ(pixels[0], Red);  // the last, nearest quad
  EXPECT_EQ(pixels.size(), 32u);
  device_->SetRenderTarget(0, oldTarget);
  device_->SetDepthStencilSurface(oldDepth);
  for (IUnknown* object : {static_cast<IUnknown*>(oldTarget), static_cast<IUnknown*>(oldDepth),
                           static_cast<IUnknown*>(query), static_cast<IUnknown*>(depth),
                           static_cast<IUnknown*>(surface), static_cast<IUnknown*>(texture)}) {
    object->Release();
  }
}

// Depth 0.5 cleared: LESSEQUAL passes what is not behind it.
TEST_F(DrawTest, ClearedDepthHoldsBackDrawsBehindIt) {
  const struct {
    float z;
    bool drawn;
  } cases[] = {{0.4f, true}, {0.5f, true}, {0.6f, false}};
  for (const auto& c : cases) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, Red, 0.5f, 0);
    ASSERT_EQ(Draw(ClipFvf, ClipQuad(-1, -1, 1, 1, c.z, Green)), S_OK);
    EXPECT_EQ(ReadBackBuffer()[0] == Green, c.drawn) << "z " << c.z;
  }
}

// The font's pattern: draw, lock with D3DLOCK_DISCARD, refill, draw again in
// the same frame; the first draw keeps the contents it was given.
TEST_F(DrawTest, DiscardedDynamicBufferRefillsWithoutDisturbingEarlierDraws) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, Red, 1.0f, 0);
  IDirect3DVertexBuffer9* buffer = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(9600, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0,
                                        D3DPOOL_DEFAULT, &buffer, nullptr),
            S_OK);
  device_->SetFVF(ScreenFvf);
  device_->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
  const std::vector<ScreenVertex> halves[] = {ScreenQuad(-0.5f, -0.5f, 7.5f, 15.5f, Green),
                                              ScreenQuad(7.5f, -0.5f, 15.5f, 15.5f, Blue)};
  for (const auto& quad : halves) {
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_DISCARD), S_OK);
    std::memcpy(data, quad.data(), quad.size() * sizeof(ScreenVertex));
    ASSERT_EQ(buffer->Unlock(), S_OK);
    ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), S_OK);
  }
  const std::vector<uint32_t> pixels = ReadBackBuffer();
  EXPECT_EQ(pixels[3 * Width + 2], Green);
  EXPECT_EQ(pixels[3 * Width + 12], Blue);
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 300, 200),
            D3DERR_INVALIDCALL);  // past the end
  buffer->Release();
}

// Indexed draws with 16- and 32-bit indices and a base vertex.
TEST_F(DrawTest, IndexedDrawsReadBothIndexSizes) {
  std::vector<ClipVertex> vertices = ClipQuad(-1, -1, 1, 1, 0.5f, Green);
  vertices.insert(vertices.begin(), 2, ClipVertex{9, 9, 9, Red});  // skipped by the base vertex
  IDirect3DVertexBuffer9* buffer = nullptr;
  device_->CreateVertexBuffer(UINT(vertices.size() * sizeof(ClipVertex)), 0, 0, D3DPOOL_MANAGED,
                              &buffer, nullptr);
  void* data = nullptr;
  buffer->Lock(0, 0, &data, 0);
  std::memcpy(data, vertices.data(), vertices.size() * sizeof(ClipVertex));
  buffer->Unlock();
  for (D3DFORMAT format : {D3DFMT_INDEX16, D3DFMT_INDEX32}) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, Red, 1.0f, 0);
    const UINT size = format == D3DFMT_INDEX16 ? 2 : 4;
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(device_->CreateIndexBuffer(6 * size, 0, format, D3DPOOL_MANAGED, &indices, nullptr),
              S_OK);
    indices->Lock(0, 0, &data, 0);
    for (uint32_t i = 0; i < 6; ++i) {
      if (size == 2) static_cast<uint16_t*>(data)[i] = uint16_t(i);
      if (size == 4) static_cast<uint32_t*>(data)[i] = i;
    }
    indices->Unlock();
    device_->SetFVF(ClipFvf);
    device_->SetStreamSource(0, buffer, 0, sizeof(ClipVertex));
    device_->SetIndices(indices);
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 2, 0, 6, 0, 2), S_OK);
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 2, 0, 6, 3, 2), D3DERR_INVALIDCALL);
    const std::vector<uint32_t> pixels = ReadBackBuffer();
    EXPECT_EQ(pixels[0], Green);
    EXPECT_EQ(pixels[Width * Height - 1], Green);
    indices->Release();
  }
  buffer->Release();
}

// With the scissor test on, draws reach only the rectangle within the
// viewport; off, the rectangle is kept but ignored; clears never heed it.
// A state block brings the rectangle back.
TEST_F(DrawTest, ScissorRectangleHoldsDrawsInsideItWhileTheTestIsOn) {
  const D3DVIEWPORT9 viewport{2, 0, 12, 16, 0.0f, 1.0f};  // pixels 2..13 across
  ASSERT_EQ(device_->SetViewport(&viewport), S_OK);
  const RECT scissor{0, 3, 6, 9};  // cut by the viewport to 2..5 across, 3..8 down
  ASSERT_EQ(device_->SetScissorRect(&scissor), S_OK);
  const struct {
    BOOL test;
    bool (*inside)(UINT x, UINT y);
  } cases[] = {
      {FALSE, [](UINT x, UINT) { return x >= 2 && x < 14; }},
      // After the full draw: a clear that heeded the rectangle would leave
      // green outside it.
      {TRUE, [](UINT x, UINT y) { return x >= 2 && x < 6 && y >= 3 && y < 9; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.test);
    device_->SetRenderState(D3DRS_SCISSORTESTENABLE, c.test);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, Red, 1.0f, 0), S_OK);
    ASSERT_EQ(Draw(ScreenFvf, ScreenQuad(-0.5f, -0.5f, 15.5f, 15.5f, Green)), S_OK);
    const std::vector<uint32_t> pixels = ReadBackBuffer();
    for (UINT y = 0; y < Height; ++y) {
      for (UINT x = 0; x < Width; ++x) {
        if (x < 2 || x >= 14) continue;  // outside the viewport: never cleared
        EXPECT_EQ(pixels[y * Width + x], c.inside(x, y) ? Green : Red) << x << ", " << y;
      }
    }
  }
  IDirect3DStateBlock9* block = nullptr;
  device_->BeginStateBlock();
  device_->SetScissorRect(&scissor);
  ASSERT_EQ(device_->EndStateBlock(&block), S_OK);
  block->Capture();
  const RECT other{8, 8, 9, 9};
  device_->SetScissorRect(&other);
  block->Apply();
  RECT now{};
  ASSERT_EQ(device_->GetScissorRect(&now), S_OK);
  EXPECT_EQ(std::vector<int32_t>({now.left, now.top, now.right, now.bottom}),
            std::vector<int32_t>({0, 3, 6, 9}));
  block->Release();
  device_->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
}

}  // namespace
