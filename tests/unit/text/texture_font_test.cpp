// The atlas build, the draw resources and their release, against the
// recording device, with a fake rasterizer where exact metrics matter and
// with FreeType where the real faces do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include "fake_glyphs.h"
#include "font_fixture.h"
#include "text/atlas_rules.h"

namespace {

using null_platform::FindCall;
using null_platform::LogContaining;

// Builds font atlases on the recording device and checks the glyph table, the texels, the device
// calls and what stays alive after a failure or a release. Tests with the fake rasterizer set its
// metrics before building, since the layout follows from them, then compare the table with the
// draws it recorded; the last tests use installed faces. Table entry i belongs to character
// FirstGlyph + i, and draws are recorded in that same order, so one index serves both.
char Glyph(int index) { return char(FirstGlyph + index); }

TEST(TextureFontConstruction, KeepsAtMost79CharactersOfTheFaceName) {
  const std::string longName(100, 'x');
  const struct {
    std::string name;
    size_t kept;
  } cases[] = {{"Verdana", 7},
               {"", 0},
               {longName.substr(0, 79), 79},
               {longName.substr(0, 80), 79},
               {longName, 79}};
  for (const auto& c : cases) {
    TextureFont font(c.name.c_str(), 8, 0);
    EXPECT_EQ(std::string(font.FaceName), c.name.substr(0, c.kept));
    // Everything after the kept characters must be zero, which includes the terminator: a name of
    // 80 characters loses its last one.
    for (size_t i = c.kept; i < sizeof font.FaceName; ++i) ASSERT_EQ(font.FaceName[i], 0) << i;
  }
}

// The constructor touches no device. The null pointers mark an unbuilt font, on which DrawString
// fails, and the margin is unknown until the atlas is built.
TEST(TextureFontConstruction, StoresSizeAndStyleAndHoldsNothing) {
  TextureFont font("Verdana", 8, StyleBold | StyleDepthTest);
  EXPECT_EQ(font.PointSize, 8u);
  EXPECT_EQ(font.StyleFlags, StyleBold | StyleDepthTest);
  EXPECT_EQ(font.BoundDevice, nullptr);
  EXPECT_EQ(font.AtlasTexture, nullptr);
  EXPECT_EQ(font.QuadBuffer, nullptr);
  EXPECT_EQ(font.CallerStates, nullptr);
  EXPECT_EQ(font.FontStates, nullptr);
  EXPECT_EQ(font.CellMargin, 0u);
}

class BuildAtlasTest : public FontDeviceTest {
 protected:
  FakeGlyphs glyphs;
};

TEST_F(BuildAtlasTest, AtlasSideScaleAndFontHeightFollowPointSizeAndTheDeviceLimit) {
  glyphs.LineHeight = 4;  // small cells, so that every case fits its atlas
  const struct {
    uint32_t points;
    DWORD maxWidth;
    uint32_t side;
    float scale;
    int32_t height;
  } cases[] = {
      {8, 4096, 256, 1.0f, 11},   {15, 4096, 256, 1.0f, 20},
      {16, 4096, 512, 1.0f, 21},  {30, 4096, 512, 1.0f, 40},
      {31, 4096, 1024, 1.0f, 41}, {60, 4096, 1024, 1.0f, 80},
      {61, 4096, 2048, 1.0f, 81}, {61, 2048, 2048, 1.0f, 81},
      {61, 1024, 1024, 0.5f, 41},  // MulDiv(61, 48, 72)
      {8, 192, 192, 0.75f, 8},     // MulDiv(8, 72, 72)
  };
  // The scale is the side allowed divided by the side wanted: 192 / 256 = 0.75 for 8 points under
  // a limit of 192. The font height is the points times 96 times that scale over 72, rounded, so 8
  // points give 10.67, or 11, at full scale and 8 at 0.75.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.points << " points, width limit " << c.maxWidth);
    null_platform::SetMaxTextureWidth(c.maxWidth);
    null_platform::ClearLog();
    TextureFont font("Verdana", c.points, 0);
    ASSERT_EQ(font.BuildAtlas(Device), S_OK) << FailureText();
    EXPECT_EQ(font.AtlasWidth, c.side);
    EXPECT_EQ(font.AtlasHeight, c.side);
    EXPECT_EQ(font.AtlasScale, c.scale);
    EXPECT_EQ(glyphs.Requests.back().Height, c.height);
    const std::string side = std::to_string(c.side);
    // Texture serials keep counting when the log is cleared, so the case's position in the table
    // gives the number. The final argument puts the atlas in the managed pool, whose contents
    // survive a device reset.
    EXPECT_EQ(
        LogContaining("CreateTexture"),
        std::vector<std::string>{"Device.CreateTexture(" + side + ", " + side +
                                 ", 1, 0x0, 26, 1) -> Texture#" + std::to_string(&c - cases + 1)});
    font.ReleaseDrawResources();
    font.ReleaseAll();
  }
}

TEST_F(BuildAtlasTest, AsksForTheFaceWithTheStylesWeightAndSlant) {
  const struct {
    uint32_t flags;
    int32_t weight;
    bool italic;
  } cases[] = {{0, 400, false},
               {StyleBold, 700, false},
               {StyleItalic, 400, true},
               {StyleBold | StyleItalic, 700, true},
               {StyleDepthTest, 400, false},
               {0xFFFFFFF8u, 400, false}};
  // Only the bold and italic bits reach the font request; the depth test bit and the unknown high
  // bits of the last case change neither weight nor slant.
  for (const auto& c : cases) {
    TextureFont font("Verdana", 8, c.flags);
    ASSERT_EQ(font.BuildAtlas(Device), S_OK);
    const FakeFontRequest& request = glyphs.Requests.back();
    EXPECT_EQ(request.FaceName, "Verdana");
    EXPECT_EQ(request.Weight, c.weight) << c.flags;
    EXPECT_EQ(request.Italic, c.italic) << c.flags;
    font.ReleaseAll();
  }
}

TEST_F(BuildAtlasTest, CellMarginIsThreeTenthsOfTheLineHeightRoundedUp) {
  const struct {
    int32_t lineHeight;
    uint32_t points, margin;
  } cases[] = {{10, 8, 3}, {13, 8, 4}, {20, 61, 6}, {50, 61, 16}};
  // Single-precision 0.3 is slightly above three tenths: times 50 it rounds to just over 15 and so
  // gives 16, while times 10 it rounds to exactly 3. The taller lines use 61 points to get a 2048
  // atlas with room for their rows.
  for (const auto& c : cases) {
    glyphs.LineHeight = c.lineHeight;
    TextureFont font("Verdana", c.points, 0);
    ASSERT_EQ(font.BuildAtlas(Device), S_OK) << FailureText();
    EXPECT_EQ(font.CellMargin, c.margin) << c.lineHeight;
    const GlyphRect& space = font.GlyphTable[0];
    // Exact comparison works because the side is a power of two, so dividing by it and multiplying
    // back loses nothing.
    EXPECT_EQ((space.Bottom - space.Top) * float(font.AtlasHeight), float(c.lineHeight));
    font.ReleaseAll();
  }
}

// Every character of 32 to 126 is drawn once, in order, with its margin
// inside its cell; the cells of a row abut; rows are a line height and one
// pixel apart.
void ExpectRowLayout(const TextureFont& font, const FakeGlyphs& glyphs) {
  // The table also has an entry for DEL, which is never drawn, hence 95 draws. Draws must hold
  // those of a single build, so callers that build repeatedly clear it first.
  ASSERT_EQ(glyphs.Draws.size(), 95u);
  const float w = float(font.AtlasWidth), h = float(font.AtlasHeight);
  const float s = float(font.CellMargin);
  EXPECT_EQ(font.GlyphTable[0].Left, 0.0f);
  EXPECT_EQ(font.GlyphTable[0].Top, 0.0f);
  for (int i = 0; i < 95; ++i) {
    SCOPED_TRACE(Glyph(i));
    const FakeDraw& draw = glyphs.Draws[i];
    const GlyphRect& g = font.GlyphTable[i];
    EXPECT_EQ(draw.Character, Glyph(i));
    // The rasterizer is given the start of the ink, one margin to the right of the cell's left
    // edge.
    EXPECT_EQ(float(draw.X), g.Left * w + s);
    EXPECT_EQ(float(draw.Y), g.Top * h);
    EXPECT_EQ((g.Bottom - g.Top) * h, float(glyphs.LineHeight));
    EXPECT_LE(g.Right, 1.0f);
    EXPECT_LE(g.Bottom, 1.0f);
    if (i == 0) continue;
    const GlyphRect& before = font.GlyphTable[i - 1];
    // An equal top means the same row. Otherwise a new row has begun, which must start at the left
    // edge.
    if (g.Top == before.Top) {
      EXPECT_EQ(g.Left, before.Right);
    } else {
      EXPECT_EQ(g.Left, 0.0f);
      EXPECT_EQ((g.Top - before.Top) * h, float(glyphs.LineHeight + 1));
    }
  }
}

TEST_F(BuildAtlasTest, RowsWrapOnlyWhenACellWouldReachPastTheAtlasWidth) {
  // Line height 10 gives margin 3: cells of advance 10 are 16 pixels wide,
  // so the sixteenth ('/') ends exactly at 256 and stays on the first row;
  // one pixel wider, it starts the second row, 11 pixels down.
  const struct {
    int32_t slashAdvance;
    int32_t slashX, slashY;
  } cases[] = {{10, 243, 0}, {11, 3, 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slashAdvance);
    glyphs.Draws.clear();
    glyphs.LineHeight = 10;
    glyphs.Advance = 10;
    glyphs.Advances = {{'/', c.slashAdvance}};
    TextureFont font("Verdana", 8, 0);
    ASSERT_EQ(font.BuildAtlas(Device), S_OK);
    ASSERT_EQ(font.CellMargin, 3u);
    EXPECT_EQ(glyphs.Draws[0].X, 3);
    EXPECT_EQ(glyphs.Draws[0].Y, 0);
    // '/' is entry 15, so fifteen cells of 16 pixels put its cell at 240 and its ink at 243. With
    // an advance of 11 the cell would end at 257, so it moves to the next row.
    const FakeDraw& slash = glyphs.Draws['/' - FirstGlyph];
    EXPECT_EQ(slash.X, c.slashX);
    EXPECT_EQ(slash.Y, c.slashY);
    ExpectRowLayout(font, glyphs);
    font.ReleaseAll();
  }
}

TEST_F(BuildAtlasTest, CodeDelShowsTheSpacesBlankCell) {
  // A width of its own makes the space's cell differ from the others, so DEL can't match it by
  // accident of size.
  glyphs.Advances = {{' ', 4}};
  TextureFont font("Verdana", 8, 0);
  ASSERT_EQ(font.BuildAtlas(Device), S_OK);
  EXPECT_EQ(std::memcmp(&font.GlyphTable[127 - FirstGlyph], &font.GlyphTable[0], sizeof(GlyphRect)),
            0);
  for (const FakeDraw& draw : glyphs.Draws) EXPECT_NE(draw.Character, '\x7f');
  font.ReleaseAll();
}

// The atlas texels, row by row.
std::vector<uint16_t> ReadAtlas(const TextureFont& font) {
  D3DLOCKED_RECT locked{};
  // A function that returns a value can't use ASSERT_EQ, which returns without one.
  EXPECT_EQ(font.AtlasTexture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), S_OK);
  std::vector<uint16_t> texels(size_t(font.AtlasWidth) * font.AtlasHeight);
  // Copied by rows because the locked pitch may be wider than the texels of a row.
  for (uint32_t r = 0; r < font.AtlasHeight; ++r)
    std::memcpy(&texels[size_t(r) * font.AtlasWidth],
                static_cast<const uint8_t*>(locked.pBits) + size_t(r) * locked.Pitch,
                font.AtlasWidth * sizeof(uint16_t));
  font.AtlasTexture->UnlockRect(0);
  return texels;
}

TEST_F(BuildAtlasTest, CoverageBecomesWhiteWithTheBlueBytesUpperNibbleAsAlpha) {
  const struct {
    char character;
    uint32_t pixel;
    uint16_t texel;
  } cases[] = {{'!', 0x0000000F, 0x0000},  {'"', 0x00000010, 0x1FFF}, {'#', 0x0000001F, 0x1FFF},
               {'$', 0x000000F0, 0xFFFF},  {'%', 0x000000FF, 0xFFFF}, {'&', 0x00FFFF0F, 0x0000},
               {'\'', 0xFF000070, 0x7FFF}, {'(', 0x00FFFFFF, 0xFFFF}};
  // Other characters leave no ink, so only the listed ones may change the atlas.
  glyphs.Ink = 0;
  for (const auto& c : cases) glyphs.Inks[c.character] = c.pixel;
  TextureFont font("Verdana", 8, 0);
  ASSERT_EQ(font.BuildAtlas(Device), S_OK);
  std::vector<uint16_t> texels = ReadAtlas(font);
  for (const auto& c : cases) {
    const FakeDraw& draw = glyphs.Draws[c.character - FirstGlyph];
    uint16_t& texel = texels[size_t(draw.Y) * font.AtlasWidth + draw.X];
    EXPECT_EQ(texel, c.texel) << c.character;
    // Each checked texel is cleared, so the sweep below needs only to find zeros: anything else
    // was written outside the expected places.
    texel = 0;
  }
  for (size_t i = 0; i < texels.size(); ++i) ASSERT_EQ(texels[i], 0) << "texel " << i;
  font.ReleaseAll();
}

// The 30 calls of the font's state list for the atlas texture.
std::vector<std::string> FontStateCalls(const std::string& atlas, DWORD zEnable) {
  // One texture, 16 render states, 10 texture stage states and 3 sampler states, in the order they
  // must be made. Only the depth test value varies. The sampler calls choose point filtering
  // without mipmaps, which DrawString replaces with linear when smoothing.
  return {"Device.SetTexture(0, " + atlas + ")",
          "Device.SetRenderState(7, " + std::to_string(zEnable) + ")",
          "Device.SetRenderState(27, 1)",
          "Device.SetRenderState(19, 5)",
          "Device.SetRenderState(20, 6)",
          "Device.SetRenderState(15, 1)",
          "Device.SetRenderState(24, 8)",
          "Device.SetRenderState(25, 7)",
          "Device.SetRenderState(8, 3)",
          "Device.SetRenderState(22, 3)",
          "Device.SetRenderState(52, 0)",
          "Device.SetRenderState(136, 1)",
          "Device.SetRenderState(152, 0)",
          "Device.SetRenderState(151, 0)",
          "Device.SetRenderState(167, 0)",
          "Device.SetRenderState(28, 0)",
          "Device.SetRenderState(168, 15)",
          "Device.SetTextureStageState(0, 1, 4)",
          "Device.SetTextureStageState(0, 2, 2)",
          "Device.SetTextureStageState(0, 3, 0)",
          "Device.SetTextureStageState(0, 4, 4)",
          "Device.SetTextureStageState(0, 5, 2)",
          "Device.SetTextureStageState(0, 6, 0)",
          "Device.SetTextureStageState(0, 11, 0)",
          "Device.SetTextureStageState(0, 24, 0)",
          "Device.SetTextureStageState(1, 1, 1)",
          "Device.SetTextureStageState(1, 4, 1)",
          "Device.SetSamplerState(0, 6, 1)",
          "Device.SetSamplerState(0, 5, 1)",
          "Device.SetSamplerState(0, 7, 0)"};
}

TEST_F(BuildAtlasTest, DrawResourcesAreTheQuadBufferAndTwoRecordingsOfTheStateList) {
  const struct {
    uint32_t flags;
    DWORD zEnable;
  } cases[] = {{0, 0}, {StyleDepthTest, 1}, {StyleBold | StyleItalic, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    // Each case makes one texture, one buffer and two blocks.
    const auto serial = [&](int n) { return "#" + std::to_string(n); };
    const int i = int(&c - cases);
    null_platform::ClearLog();
    TextureFont font("Verdana", 8, c.flags);
    ASSERT_EQ(font.BuildAtlas(Device), S_OK);
    const int start =
        FindCall("Device.CreateVertexBuffer(9600, 0x208, 0x0, 0) -> VertexBuffer" + serial(i + 1));
    ASSERT_GE(start, 0);
    std::vector<std::string> expected;
    // Serials run on across cases, so the third case expects blocks 5 and 6. Both blocks record
    // the same list: one applies the font's states, and the other, captured before drawing, covers
    // exactly the states the font will change.
    for (int block : {2 * i + 1, 2 * i + 2}) {
      expected.push_back("Device.BeginStateBlock");
      for (const std::string& call : FontStateCalls("Texture" + serial(i + 1), c.zEnable))
        expected.push_back(call);
      expected.push_back("Device.EndStateBlock -> StateBlock" + serial(block));
    }
    const std::vector<std::string>& log = Log();
    // Compares everything logged after the buffer's creation, so an extra or reordered call fails
    // too.
    EXPECT_EQ(std::vector<std::string>(log.begin() + start + 1, log.end()), expected);
    EXPECT_EQ(FontObjects(), 4);  // atlas, quad buffer, two state blocks
    font.ReleaseAll();
  }
}

TEST_F(BuildAtlasTest, ReleasesAreOrderedAndHappenOnce) {
  TextureFont font("Verdana", 8, 0);
  ASSERT_EQ(font.BuildAtlas(Device), S_OK);
  null_platform::ClearLog();
  // Drops only what a device reset requires to be gone and clears those pointers, which is why the
  // second call below logs nothing. The atlas and the bound device stay until ReleaseAll.
  font.ReleaseDrawResources();
  EXPECT_EQ(Log(), (std::vector<std::string>{"VertexBuffer#1.Release", "StateBlock#1.Release",
                                             "StateBlock#2.Release"}));
  EXPECT_EQ(font.QuadBuffer, nullptr);
  EXPECT_EQ(font.CallerStates, nullptr);
  EXPECT_EQ(font.FontStates, nullptr);
  EXPECT_NE(font.AtlasTexture, nullptr);
  EXPECT_EQ(FontObjects(), 1);

  null_platform::ClearLog();
  font.ReleaseDrawResources();
  EXPECT_TRUE(Log().empty());

  font.ReleaseAll();
  EXPECT_EQ(Log(), std::vector<std::string>{"Texture#1.Release"});
  EXPECT_EQ(font.AtlasTexture, nullptr);
  EXPECT_EQ(font.BoundDevice, nullptr);
  EXPECT_EQ(FontObjects(), 0);

  null_platform::ClearLog();
  font.ReleaseAll();
  EXPECT_TRUE(Log().empty());
}

TEST_F(BuildAtlasTest, ReleaseAllAloneReleasesEverything) {
  TextureFont font("Verdana", 8, 0);
  ASSERT_EQ(font.BuildAtlas(Device), S_OK);
  font.ReleaseAll();
  EXPECT_EQ(FontObjects(), 0);
  // A reset is refused while default-pool resources are alive, so success confirms that none are
  // left.
  EXPECT_EQ(Device->Reset(&PresentParams), S_OK);
}

TEST_F(BuildAtlasTest, DeviceFailuresReturnTheirResultAndBuildNoFurther) {
  const struct {
    const char* method;
    HRESULT result;
    bool fontAsked, atlasKept;
  } cases[] = {
      {"GetDeviceCaps", D3DERR_INVALIDCALL, false, false},
      {"CreateTexture", D3DERR_OUTOFVIDEOMEMORY, false, false},
      {"LockRect", D3DERR_INVALIDCALL, true, true},
      {"CreateVertexBuffer", E_OUTOFMEMORY, true, true},
  };
  // The cases follow the build order: capabilities, texture, face request, lock, quad buffer.
  // Whether the face was asked for and whether an atlas exists show how far the build got.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    glyphs.Requests.clear();
    null_platform::FailCall(c.method, 1, c.result);
    TextureFont font("Verdana", 8, 0);
    EXPECT_EQ(font.BuildAtlas(Device), c.result);
    EXPECT_EQ(!glyphs.Requests.empty(), c.fontAsked);
    EXPECT_EQ(font.AtlasTexture != nullptr, c.atlasKept);
    // The device is bound before the first call that can fail, and stays bound until ReleaseAll.
    EXPECT_EQ(font.BoundDevice, Device);
    EXPECT_EQ(font.QuadBuffer, nullptr);
    EXPECT_EQ(font.CallerStates, nullptr);
    EXPECT_EQ(font.FontStates, nullptr);
    EXPECT_TRUE(LogContaining("BeginStateBlock").empty());
    // An atlas without its draw resources is not enough to draw with.
    EXPECT_EQ(font.DrawString(0, 0, 0xFFFFFFFF, "A", 0), E_FAIL);
    font.ReleaseAll();
    EXPECT_EQ(FontObjects(), 0);
  }
}

TEST_F(BuildAtlasTest, AFaceNobodyAnswersFailsKeepingTheAtlasForReleaseAll) {
  glyphs.Refuse = true;
  TextureFont font("Nonesuch", 8, 0);
  EXPECT_EQ(font.BuildAtlas(Device), E_FAIL);
  EXPECT_EQ(FailureText(), "no face answers Nonesuch");
  EXPECT_NE(font.AtlasTexture, nullptr);
  EXPECT_EQ(font.QuadBuffer, nullptr);
  font.ReleaseAll();
  EXPECT_EQ(FontObjects(), 0);
}

TEST_F(BuildAtlasTest, GlyphsThatOverflowTheAtlasFailWithoutDrawingOutsideIt) {
  const struct {
    const char* what;
    int32_t advance, lineHeight;
  } cases[] = {
      {"too many rows", 20, 30},  // 6 cells a row, 16 rows of 31 pixels
      {"a cell too wide", 300, 10},
  };
  // A line height of 30 gives a margin of 9 and cells of 20 + 18 = 38 pixels, six to a row; 16
  // rows of 31 need 496 pixels where 256 are available. An advance of 300 doesn't fit even at the
  // start of a row.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    glyphs.Draws.clear();
    glyphs.Advance = c.advance;
    glyphs.LineHeight = c.lineHeight;
    TextureFont font("Verdana", 8, 0);
    EXPECT_EQ(font.BuildAtlas(Device), E_FAIL);
    EXPECT_EQ(FailureText(),
              "font \"Verdana\" at 8 points: its glyphs do not fit a 256 by 256 atlas");
    // Glyphs that came before the one that didn't fit may already be drawn, so each recorded draw
    // must have its whole cell, right margin included, inside the atlas.
    for (const FakeDraw& draw : glyphs.Draws) {
      EXPECT_LE(uint32_t(draw.X + c.advance) + font.CellMargin, 256u);
      EXPECT_LE(uint32_t(draw.Y + c.lineHeight), 256u);
    }
    EXPECT_EQ(font.QuadBuffer, nullptr);
    font.ReleaseAll();
  }
}

// With the faces installed here.
class RealFontTest : public FontDeviceTest {};

TEST_F(RealFontTest, VerdanaAtEightPointsFillsAQuarterMegapixelAtlas) {
  TextureFont font("Verdana", 8, 0);
  ASSERT_EQ(font.BuildAtlas(Device), S_OK) << FailureText();
  EXPECT_EQ(font.AtlasWidth, 256u);
  EXPECT_EQ(font.AtlasScale, 1.0f);
  EXPECT_EQ(font.CellMargin, 4u);  // line height 13
  EXPECT_EQ((font.GlyphTable[0].Bottom - font.GlyphTable[0].Top) * 256.0f, 13.0f);
  for (int i = 0; i < GlyphCount; ++i) {
    const GlyphRect& g = font.GlyphTable[i];
    EXPECT_LT(g.Left, g.Right) << Glyph(i);
    EXPECT_LE(g.Right, 1.0f) << Glyph(i);
    EXPECT_LE(g.Bottom, 1.0f) << Glyph(i);
  }
  size_t inked = 0;
  for (uint16_t texel : ReadAtlas(font)) {
    // A texel without coverage is entirely zero, not white with zero alpha; any other has all its
    // colour bits set.
    ASSERT_TRUE(texel == 0 || (texel & 0x0FFF) == 0x0FFF) << std::hex << texel;
    inked += texel != 0;
  }
  // Guards against an atlas that is laid out correctly but blank.
  EXPECT_GT(inked, 500u);
  font.ReleaseAll();
}

TEST_F(RealFontTest, ARebuildAfterResetLeavesOneAtlasAndTheSameGlyphTable) {
  TextureFont font("Verdana", 8, 0);
  ASSERT_EQ(font.BuildAtlas(Device), S_OK);
  GlyphRect table[GlyphCount];
  std::memcpy(table, font.GlyphTable, sizeof table);
  const std::vector<uint16_t> atlas = ReadAtlas(font);

  font.ReleaseDrawResources();
  ASSERT_EQ(Device->Reset(&PresentParams), S_OK);  // refused while the quad buffer lives
  null_platform::ClearLog();
  // Building again without ReleaseAll must free the old atlas first, so the object count is 4
  // afterwards and not 5.
  ASSERT_EQ(font.BuildAtlas(Device), S_OK);
  EXPECT_LT(FindCall("Texture#1.Release"),
            FindCall("Device.CreateTexture(256, 256, 1, 0x0, 26, 1) -> Texture#2"));
  EXPECT_EQ(FontObjects(), 4);
  EXPECT_EQ(std::memcmp(table, font.GlyphTable, sizeof table), 0);
  EXPECT_EQ(ReadAtlas(font), atlas);
  EXPECT_EQ(font.CellMargin, 4u);
  font.ReleaseDrawResources();
  font.ReleaseAll();
  EXPECT_EQ(FontObjects(), 0);
}

// In a fresh process whose fontconfig knows no fonts at all.
void BuildWithoutAnyFonts() {
  const std::string config = testing::TempDir() + "no-fonts.conf";
  std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
  // Must be set before the build, as fontconfig reads its configuration when first used in a
  // process.
  setenv("FONTCONFIG_FILE", config.c_str(), 1);
  TextureFont font("Verdana", 8, 0);
  const HRESULT result = font.BuildAtlas(Device);
  font.ReleaseAll();
  // EXPECT_EXIT matches its pattern against standard error, so the failure text is printed there.
  // The exit code separately says whether the build returned E_FAIL.
  std::fprintf(stderr, "%s\n", FailureText().c_str());
  std::exit(result == E_FAIL ? 0 : 1);
}

TEST_F(RealFontTest, AFaceFontconfigCannotAnswerFailsTheBuildNamingIt) {
  // This style runs the test binary again for the child instead of only forking, so fontconfig has
  // not yet loaded the installed fonts there. The child goes through SetUp itself and so has its
  // own Device.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(BuildWithoutAnyFonts(), testing::ExitedWithCode(0),
              "font \"Verdana\": fontconfig finds no installed face");
}

}  // namespace
