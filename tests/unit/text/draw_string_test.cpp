// DrawString against the recording device, with a fake rasterizer whose
// characters all advance 7 pixels on a line height of 13 (cell margin 4), so
// that every quad of the atlas scale 1.0 is 15 by 13 pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture_buffer.h"
#include "fake_glyphs.h"
#include "font_fixture.h"

namespace {

using null_platform::LogContaining;

// Drives DrawString with fixed glyph metrics and checks the vertices written, the locks taken and
// the device calls logged. SetUp builds the atlas, attaches a capture buffer to the font and
// empties the log; vertices are then read from the capture and calls from the log. Both
// accumulate, so loops over cases clear whichever of them they check. With the shared metrics, a
// character at pen position x, y has its left edge at x - 4.5 and its top at y - 0.5, and the next
// one starts 7 pixels further on.
constexpr D3DCOLOR Red = 0x80FF0000;

class DrawStringTest : public FontDeviceTest {
 protected:
  // The base class must run first, as Build needs its Device, and the metrics must be set before
  // Build because the atlas cells are laid out from them.
  void SetUp() override {
    FontDeviceTest::SetUp();
    glyphs.Advance = 7;
    glyphs.LineHeight = 13;
    Build(font);
  }
  // The font lets go of its device objects before the base class releases the device. Both
  // releases do nothing the second time, so a test may already have released the font itself.
  void TearDown() override {
    font.ReleaseDrawResources();
    font.ReleaseAll();
    FontDeviceTest::TearDown();
  }

  // Also used for a second font, after which capture refers to that font's vertices instead. The
  // capture goes in after BuildAtlas, which creates the quad buffer, and the log is emptied last
  // so that the build's own calls don't show up in a test. The margin of 4 is three tenths of 13,
  // or 3.9, rounded up.
  void Build(TextureFont& f) {
    ASSERT_EQ(f.BuildAtlas(Device), S_OK);
    ASSERT_EQ(f.CellMargin, 4u);
    capture = CaptureBuffer::Into(f);
    null_platform::ClearLog();
  }

  // Joins the batches in drawing order, so vertex indices run on across batch boundaries. A full
  // batch holds 300 vertices, a multiple of 6, so no quad is split between two batches.
  std::vector<CapturedVertex> Drawn() const {
    std::vector<CapturedVertex> all;
    for (const auto& batch : capture->Batches) all.insert(all.end(), batch.begin(), batch.end());
    return all;
  }
  // The left edge and top of every quad (its second vertex).
  std::vector<float> Lefts() const { return Corner(&CapturedVertex::X); }
  std::vector<float> Tops() const { return Corner(&CapturedVertex::Y); }

  // The table starts at the space, so 'A' (65) is entry 33. Characters below the space have no
  // entry.
  const GlyphRect& Cell(char c) const { return font.GlyphTable[c - FirstGlyph]; }

  FakeGlyphs glyphs;
  TextureFont font{"Verdana", 8, 0};
  CaptureBuffer* capture = nullptr;

 private:
  // Reads one vertex in six, starting at index 1, the top left corner of the first quad; the
  // second quad's is index 7.
  std::vector<float> Corner(float CapturedVertex::*field) const {
    std::vector<float> values;
    const std::vector<CapturedVertex> all = Drawn();
    for (size_t i = 1; i < all.size(); i += 6) values.push_back(all[i].*field);
    return values;
  }
};

// The cell is the advance of 7 plus a margin of 4 on both sides, 15 pixels, so the right edge is
// 95.5 + 15 = 110.5 and the bottom 49.5 + 13 = 62.5. The half pixel back aligns texels with pixel
// centres, which Direct3D 9 puts at whole coordinates.
TEST_F(DrawStringTest, ACharacterIsTwoClockwiseTrianglesOverItsWholeCell) {
  ASSERT_EQ(font.DrawString(100.0f, 50.0f, Red, "A", 0), S_OK);
  const GlyphRect& g = Cell('A');
  // The ink starts at x: the cell, 4 pixels of margin earlier; half a pixel
  // back on both axes.
  const std::vector<CapturedVertex> expected = {
      {95.5f, 62.5f, 0.0f, 1.0f, Red, g.Left, g.Bottom},
      {95.5f, 49.5f, 0.0f, 1.0f, Red, g.Left, g.Top},
      {110.5f, 62.5f, 0.0f, 1.0f, Red, g.Right, g.Bottom},
      {110.5f, 49.5f, 0.0f, 1.0f, Red, g.Right, g.Top},
      {110.5f, 62.5f, 0.0f, 1.0f, Red, g.Right, g.Bottom},
      {95.5f, 49.5f, 0.0f, 1.0f, Red, g.Left, g.Top},
  };
  EXPECT_EQ(Drawn(), expected);
  EXPECT_EQ(LogContaining("DrawPrimitive"),
            std::vector<std::string>{"Device.DrawPrimitive(4, 0, 2)"});
  EXPECT_EQ(capture->LockFlags, std::vector<DWORD>{D3DLOCK_DISCARD});
}

// A newline returns the pen to the starting x and moves it down 13 pixels, so the B of "A\n\nB"
// has its top at 49.5 + 26 = 75.5. Literals are broken after a hex escape because a following B
// would be read as another hex digit.
TEST_F(DrawStringTest, ThePenMovesByTheAdvanceAndLinesStartAgainOneLineLower) {
  const struct {
    const char* text;
    std::vector<float> lefts, tops;
  } cases[] = {
      {"AB", {95.5f, 102.5f}, {49.5f, 49.5f}},
      {"A B", {95.5f, 109.5f}, {49.5f, 49.5f}},  // a space only advances
      {"    ", {}, {}},
      {"AB\nC", {95.5f, 102.5f, 95.5f}, {49.5f, 49.5f, 62.5f}},
      {"A\n\nB", {95.5f, 95.5f}, {49.5f, 75.5f}},
      {"\nA", {95.5f}, {62.5f}},
      {"A\x7f"
       "B",
       {95.5f, 102.5f, 109.5f},
       {49.5f, 49.5f, 49.5f}},  // DEL: a blank cell
      // Other control characters and bytes from 0x80 draw nothing and stay.
      {"A\rB", {95.5f, 102.5f}, {49.5f, 49.5f}},
      {"A\tB", {95.5f, 102.5f}, {49.5f, 49.5f}},
      {"\x01"
       "A\x1f"
       "B",
       {95.5f, 102.5f},
       {49.5f, 49.5f}},
      {"A\x80\xa0\xff"
       "B",
       {95.5f, 102.5f},
       {49.5f, 49.5f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    capture->Batches.clear();
    ASSERT_EQ(font.DrawString(100.0f, 50.0f, Red, c.text, 0), S_OK);
    EXPECT_EQ(Lefts(), c.lefts);
    EXPECT_EQ(Tops(), c.tops);
  }
}

TEST_F(DrawStringTest, DelShowsTheSpacesCell) {
  ASSERT_EQ(font.DrawString(0.0f, 0.0f, Red, "\x7f", 0), S_OK);
  const std::vector<CapturedVertex> quad = Drawn();
  ASSERT_EQ(quad.size(), 6u);
  // Vertex 1 is the quad's top left corner and vertex 2 its bottom right, so these three values
  // pin the left, top and right of the cell.
  EXPECT_EQ(quad[1].U, Cell(' ').Left);
  EXPECT_EQ(quad[1].V, Cell(' ').Top);
  EXPECT_EQ(quad[2].U, Cell(' ').Right);
}

TEST_F(DrawStringTest, BatchesAreDrawnAtOneHundredTriangles) {
  const struct {
    size_t characters;
    std::vector<std::string> draws;
  } cases[] = {
      {0, {}},
      {1, {"Device.DrawPrimitive(4, 0, 2)"}},
      {49, {"Device.DrawPrimitive(4, 0, 98)"}},
      {50, {"Device.DrawPrimitive(4, 0, 100)"}},
      {51, {"Device.DrawPrimitive(4, 0, 100)", "Device.DrawPrimitive(4, 0, 2)"}},
      {100, {"Device.DrawPrimitive(4, 0, 100)", "Device.DrawPrimitive(4, 0, 100)"}},
      {101,
       {"Device.DrawPrimitive(4, 0, 100)", "Device.DrawPrimitive(4, 0, 100)",
        "Device.DrawPrimitive(4, 0, 2)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.characters);
    capture->Batches.clear();
    capture->LockFlags.clear();
    null_platform::ClearLog();
    const std::string text(c.characters, 'A');
    ASSERT_EQ(font.DrawString(0.0f, 0.0f, Red, text.c_str(), 0), S_OK);
    EXPECT_EQ(LogContaining("DrawPrimitive"), c.draws);
    // A lock for each batch drawn inside the loop and one more; each batch
    // holds exactly the vertices drawn from it.
    const size_t full = c.characters / 50;
    // For 100 characters full is 2 and three locks are expected: the buffer is locked again after
    // every full batch, even when no character follows. That last batch stays empty and is not
    // drawn.
    EXPECT_EQ(capture->LockFlags, std::vector<DWORD>(full + 1, D3DLOCK_DISCARD));
    ASSERT_EQ(capture->Batches.size(), full + 1);
    for (size_t b = 0; b < full; ++b) EXPECT_EQ(capture->Batches[b].size(), 300u);
    EXPECT_EQ(capture->Batches.back().size(), 6 * (c.characters % 50));
    // The pen carries on across batches.
    if (c.characters > 0) {
      // The 101st character sits at -4.5 + 700 = 695.5, although it is the first in its batch.
      EXPECT_EQ(Lefts().back(), -4.5f + 7.0f * float(c.characters - 1));
    }
  }
}

TEST_F(DrawStringTest, SpacesAloneDrawNothing) {
  // More spaces than two batches could hold as characters, so counting them towards a batch would
  // cause a draw.
  const std::string spaces(120, ' ');
  ASSERT_EQ(font.DrawString(0.0f, 0.0f, Red, spaces.c_str(), 0), S_OK);
  EXPECT_TRUE(LogContaining("DrawPrimitive").empty());
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(DrawStringTest, AnEmptyStringCapturesAppliesAndRestores) {
  ASSERT_EQ(font.DrawString(10.0f, 10.0f, Red, "", 0), S_OK);
  // The caller's states are captured before the font's are applied, and put back last. The stride
  // of 28 bytes is four position floats, a four-byte colour and two texture coordinates.
  EXPECT_EQ(Log(), (std::vector<std::string>{"StateBlock#1.Capture", "StateBlock#2.Apply",
                                             "Device.SetFVF(0x144)", "Device.SetPixelShader(null)",
                                             "Device.SetStreamSource(0, unknown, 0, 28)",
                                             "StateBlock#1.Apply"}));
  EXPECT_EQ(capture->LockFlags.size(), 1u);
  EXPECT_EQ(capture->Batches.size(), 1u);  // unlocked again
}

TEST_F(DrawStringTest, SmoothingSwitchesBothFiltersToLinear) {
  const struct {
    uint32_t flags;
    bool smooth;
  } cases[] = {{0, false}, {TextSmooth, true}, {4, false}, {TextSmooth | 4, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    null_platform::ClearLog();
    ASSERT_EQ(font.DrawString(10.0f, 10.0f, Red, "A", c.flags), S_OK);
    const std::vector<std::string> log = Log();
    // Keeps the read of log[5] below within the log.
    ASSERT_GE(log.size(), 7u);
    const std::vector<std::string> filters = {"Device.SetSamplerState(0, 6, 2)",
                                              "Device.SetSamplerState(0, 5, 2)"};
    EXPECT_EQ(LogContaining("SetSamplerState"), c.smooth ? filters : std::vector<std::string>{});
    if (c.smooth) {
      // The font's state block sets both filters to point sampling, so the linear ones must come
      // after it is applied or they would be overwritten.
      EXPECT_EQ(log[5], filters[0]);  // right after the stream source
    }
  }
}

// Later lines reuse the left edge worked out for the first, and vertical centring ignores how many
// lines there are. Centring replaces the x or y passed in for its axis, and each centred axis
// reads the viewport once.
TEST_F(DrawStringTest, CentringMeasuresTheFirstLineAndOneLineHeight) {
  const D3DVIEWPORT9 viewport{0, 0, 800, 600, 0.0f, 1.0f};
  Device->SetViewport(&viewport);
  const struct {
    uint32_t flags;
    const char* text;
    std::vector<float> lefts, tops;
    size_t viewportReads;
  } cases[] = {
      // (800 - 14) / 2 = 393, the cell 4 pixels earlier, half a pixel back.
      {TextCentreHorizontal,
       "AB\nCD",
       {388.5f, 395.5f, 388.5f, 395.5f},
       {49.5f, 49.5f, 62.5f, 62.5f},
       1},
      // (600 - 13) / 2 = 293.5
      {TextCentreVertical, "A", {95.5f}, {293.0f}, 1},
      // (800 - 21) / 2 = 389.5
      {TextCentreHorizontal | TextCentreVertical, "A B", {385.0f, 399.0f}, {293.0f, 293.0f}, 2},
      // Controls and DEL: only what DrawString would draw is measured.
      {TextCentreHorizontal, "\tA\x80\x7f", {388.5f, 395.5f}, {49.5f, 49.5f}, 1},
      // Wider than the viewport: (800 - 1400) / 2 = -300.
      {TextCentreHorizontal, nullptr, {-304.5f}, {49.5f}, 1},
  };
  const std::string wide(200, 'W');
  for (const auto& c : cases) {
    // A null text in the table stands for the line of 200 characters, 1400 pixels wide.
    const char* text = c.text ? c.text : wide.c_str();
    SCOPED_TRACE(testing::PrintToString(std::string(text).substr(0, 8)));
    capture->Batches.clear();
    null_platform::ClearLog();
    ASSERT_EQ(font.DrawString(100.0f, 50.0f, Red, text, c.flags), S_OK);
    std::vector<float> lefts = Lefts(), tops = Tops();
    // The wide line lists only its first quad, so the drawn corners are cut to the number listed.
    // Drawing too few still fails the comparison.
    lefts.resize(std::min(lefts.size(), c.lefts.size()));
    tops.resize(std::min(tops.size(), c.tops.size()));
    EXPECT_EQ(lefts, c.lefts);
    EXPECT_EQ(tops, c.tops);
    EXPECT_EQ(LogContaining("GetViewport").size(), c.viewportReads);
  }
}

TEST_F(DrawStringTest, AHalfScaleAtlasDoublesTheCellsButNotTheMarginsOrLines) {
  // 61 points asks for an atlas side of 2048; the limit of 1024 halves it and so gives a scale of
  // 0.5. The limit has to be set before the atlas is built.
  null_platform::SetMaxTextureWidth(1024);
  TextureFont large("Verdana", 61, 0);
  Build(large);
  ASSERT_EQ(large.AtlasScale, 0.5f);
  ASSERT_EQ(large.DrawString(100.0f, 50.0f, Red, "AB\nC", 0), S_OK);
  const std::vector<CapturedVertex> v = Drawn();
  ASSERT_EQ(v.size(), 18u);
  EXPECT_EQ(v[3].X - v[1].X, 30.0f);  // the 15-pixel cell, doubled
  EXPECT_EQ(v[0].Y - v[1].Y, 26.0f);
  EXPECT_EQ(v[7].X - v[1].X, 22.0f);  // 30 less twice the margin of 4
  // Vertex 13 is the top left corner of the third quad, the C on the second line.
  EXPECT_EQ(v[13].X, v[1].X);
  EXPECT_EQ(v[13].Y - v[1].Y, 13.0f);  // the line height in atlas pixels
  // TearDown releases only the fixture's font, so this one must go while the device is still
  // there.
  large.ReleaseDrawResources();
  large.ReleaseAll();
}

// Every value set here differs from the one the font's own state list sets, so a state that
// DrawString fails to restore shows up as a mismatch.
TEST_F(DrawStringTest, TheCallersStatesAreBackAfterwards) {
  const struct {
    D3DRENDERSTATETYPE state;
    DWORD value;
  } renderStates[] = {{D3DRS_ZENABLE, 1},
                      {D3DRS_ALPHABLENDENABLE, 0},
                      {D3DRS_SRCBLEND, D3DBLEND_ONE},
                      {D3DRS_DESTBLEND, D3DBLEND_ZERO},
                      {D3DRS_ALPHATESTENABLE, 0},
                      {D3DRS_ALPHAREF, 0x40},
                      {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
                      {D3DRS_FILLMODE, D3DFILL_WIREFRAME},
                      {D3DRS_CULLMODE, D3DCULL_NONE},
                      {D3DRS_STENCILENABLE, 1},
                      {D3DRS_CLIPPING, 0},
                      {D3DRS_CLIPPLANEENABLE, 3},
                      {D3DRS_VERTEXBLEND, 1},
                      {D3DRS_INDEXEDVERTEXBLENDENABLE, 1},
                      {D3DRS_FOGENABLE, 1},
                      {D3DRS_COLORWRITEENABLE, 0x7}};
  const struct {
    DWORD stage;
    D3DTEXTURESTAGESTATETYPE state;
    DWORD value;
  } stageStates[] = {{0, D3DTSS_COLOROP, D3DTOP_SELECTARG1}, {0, D3DTSS_COLORARG1, D3DTA_DIFFUSE},
                     {0, D3DTSS_COLORARG2, D3DTA_TEXTURE},   {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2},
                     {0, D3DTSS_ALPHAARG1, D3DTA_CURRENT},   {0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE},
                     {0, D3DTSS_TEXCOORDINDEX, 1},           {0, D3DTSS_TEXTURETRANSFORMFLAGS, 2},
                     {1, D3DTSS_COLOROP, D3DTOP_MODULATE},   {1, D3DTSS_ALPHAOP, D3DTOP_MODULATE}};
  const struct {
    D3DSAMPLERSTATETYPE state;
    DWORD value;
  } samplerStates[] = {
      {D3DSAMP_MINFILTER, 3}, {D3DSAMP_MAGFILTER, 3}, {D3DSAMP_MIPFILTER, D3DTEXF_LINEAR}};
  for (const auto& s : renderStates) Device->SetRenderState(s.state, s.value);
  for (const auto& s : stageStates) Device->SetTextureStageState(s.stage, s.state, s.value);
  for (const auto& s : samplerStates) Device->SetSamplerState(0, s.state, s.value);

  // 60 characters make one full batch and a remainder of 10, and the flags add the filter changes
  // and viewport reads, so the restore is checked after all of these paths.
  ASSERT_EQ(font.DrawString(0.0f, 0.0f, Red, std::string(60, 'A').c_str(),
                            TextSmooth | TextCentreHorizontal | TextCentreVertical),
            S_OK);
  for (const auto& s : renderStates) {
    DWORD value = 0;
    Device->GetRenderState(s.state, &value);
    EXPECT_EQ(value, s.value) << "render state " << s.state;
  }
  for (const auto& s : stageStates) {
    DWORD value = 0;
    Device->GetTextureStageState(s.stage, s.state, &value);
    EXPECT_EQ(value, s.value) << "stage " << s.stage << " state " << s.state;
  }
  for (const auto& s : samplerStates) {
    DWORD value = 0;
    Device->GetSamplerState(0, s.state, &value);
    EXPECT_EQ(value, s.value) << "sampler state " << s.state;
  }
}

// Covers a font never built, one whose draw resources are gone but whose atlas remains, and one
// fully released. All must fail before the first device call, leaving the log empty.
TEST_F(DrawStringTest, WithoutADeviceOrDrawResourcesNothingIsTouched) {
  TextureFont unbuilt("Verdana", 8, 0);
  EXPECT_EQ(unbuilt.DrawString(0.0f, 0.0f, Red, "A", 0), E_FAIL);
  EXPECT_TRUE(Log().empty());

  font.ReleaseDrawResources();
  null_platform::ClearLog();
  EXPECT_EQ(font.DrawString(0.0f, 0.0f, Red, "A", 0), E_FAIL);
  EXPECT_TRUE(Log().empty());

  font.ReleaseAll();
  null_platform::ClearLog();
  EXPECT_EQ(font.DrawString(0.0f, 0.0f, Red, "A", 0), E_FAIL);
  EXPECT_TRUE(Log().empty());
}

// A refused lock is not reported to the caller: the result stays S_OK and the text is simply
// missing. The caller's states were already replaced by then, so they must still be put back.
TEST_F(DrawStringTest, ABufferThatWillNotLockDrawsNothingAndRestores) {
  capture->RefuseLock = true;
  EXPECT_EQ(font.DrawString(0.0f, 0.0f, Red, "AB", 0), S_OK);
  EXPECT_TRUE(LogContaining("DrawPrimitive").empty());
  EXPECT_TRUE(capture->Batches.empty());
  EXPECT_EQ(Log().back(), "StateBlock#1.Apply");
}

}  // namespace
