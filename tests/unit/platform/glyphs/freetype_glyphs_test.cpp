// The FreeType rasterizer with the faces installed here: fontconfig answers
// "Verdana" with DejaVu Sans (usWinAscent 1901, usWinDescent 483, 2048 units
// per em), so at 11 pixels the ascent is 10 and the line height 13.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gfx/glyphs.h"
#include "gfx/result.h"

namespace {

constexpr int32_t Height = 11;
constexpr int32_t Ascent = 10;
constexpr int32_t LineHeight = 13;

std::unique_ptr<GlyphFont> Verdana(int32_t weight = 400, bool italic = false) {
  std::unique_ptr<GlyphFont> font = Glyphs->CreateFont("Verdana", Height, weight, italic);
  EXPECT_TRUE(font) << FailureText();
  return font;
}

// An image with the pixels of one drawn character.
struct Canvas {
  Canvas(uint32_t width, uint32_t height, uint32_t fill = 0)
      : Pixels(size_t(width) * height, fill), Image{Pixels.data(), width, height} {}
  uint32_t At(uint32_t x, uint32_t y) const { return Pixels[size_t(y) * Image.Width + x]; }
  std::vector<uint32_t> Pixels;
  GlyphImage Image;
};

// The box of the inked pixels, rows and columns inclusive.
struct InkBox {
  int32_t Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
  uint64_t Coverage = 0;
};

InkBox InkOf(const Canvas& canvas) {
  InkBox box;
  for (uint32_t y = 0; y < canvas.Image.Height; ++y) {
    for (uint32_t x = 0; x < canvas.Image.Width; ++x) {
      const uint32_t p = canvas.At(x, y);
      if (p == 0) continue;
      box.Left = std::min<int32_t>(box.Left, x);
      box.Right = std::max<int32_t>(box.Right, x);
      box.Top = std::min<int32_t>(box.Top, y);
      box.Bottom = std::max<int32_t>(box.Bottom, y);
      box.Coverage += p & 0xFF;
    }
  }
  return box;
}

TEST(FreeTypeGlyphs, ScreenHasGdisDefaultPixelsPerInch) {
  EXPECT_EQ(Glyphs->ScreenPixelsPerInch(), 96);
}

TEST(FreeTypeGlyphs, EveryCharacterHasTheFontsLineHeightAndAWholePixelAdvance) {
  auto font = Verdana();
  ASSERT_TRUE(font);
  for (int c = 32; c <= 126; ++c) {
    const GlyphExtent extent = font->Measure(char(c));
    EXPECT_EQ(extent.Height, LineHeight) << char(c);
    EXPECT_GT(extent.Width, 0) << char(c);
    EXPECT_LT(extent.Width, Height * 2) << char(c);
  }
  // A proportional face: "i" is narrower than "m".
  EXPECT_LT(font->Measure('i').Width, font->Measure('m').Width);
}

TEST(FreeTypeGlyphs, DrawsWhiteOnBlackWithTheBaselineOneAscentBelowTheCellTop) {
  auto font = Verdana();
  ASSERT_TRUE(font);
  Canvas canvas(40, 30);
  const int32_t x = 12, y = 7;
  font->Draw('H', canvas.Image, x, y);
  const InkBox ink = InkOf(canvas);
  ASSERT_GE(ink.Right, 0) << "nothing drawn";
  EXPECT_EQ(ink.Bottom, y + Ascent - 1);  // 'H' sits on the baseline
  EXPECT_GE(ink.Top, y);
  EXPECT_GE(ink.Left, x);
  EXPECT_LT(ink.Right, x + font->Measure('H').Width);
  for (uint32_t p : canvas.Pixels) {
    const uint32_t grey = p & 0xFF;
    EXPECT_EQ(p, grey * 0x010101u) << std::hex << p;  // grey, top byte 0
  }
  // Anti-aliased: partly covered pixels between black and white.
  EXPECT_TRUE(std::any_of(canvas.Pixels.begin(), canvas.Pixels.end(),
                          [](uint32_t p) { return (p & 0xFF) > 0 && (p & 0xFF) < 0xFF; }));

  Canvas descender(40, 30);
  font->Draw('g', descender.Image, x, y);
  EXPECT_GE(InkOf(descender).Bottom, y + Ascent);
  EXPECT_LT(InkOf(descender).Bottom, y + LineHeight);
}

TEST(FreeTypeGlyphs, KeepsInkAlreadyThere) {
  auto font = Verdana();
  ASSERT_TRUE(font);
  Canvas canvas(20, 20, 0x00808080);
  font->Draw('H', canvas.Image, 2, 2);
  for (uint32_t p : canvas.Pixels) EXPECT_GE(p & 0xFF, 0x80u);
  EXPECT_TRUE(std::count(canvas.Pixels.begin(), canvas.Pixels.end(), 0x00FFFFFFu) > 0);
}

TEST(FreeTypeGlyphs, ClipsAtTheImageEdges) {
  auto font = Verdana();
  ASSERT_TRUE(font);
  // The image sits inside guard pixels that must stay untouched.
  constexpr uint32_t Guard = 0xDEADBEEF;
  constexpr uint32_t Side = 8;
  std::vector<uint32_t> memory(Side * Side + 2 * 64, Guard);
  GlyphImage image{memory.data() + 64, Side, Side};
  for (uint32_t i = 0; i < Side * Side; ++i) image.Pixels[i] = 0;
  const int32_t corners[][2] = {{-5, -6}, {5, -6}, {-5, 3}, {5, 3}, {-100, 0}, {100, 100}};
  for (const auto& corner : corners) font->Draw('W', image, corner[0], corner[1]);
  for (size_t i = 0; i < 64; ++i) {
    EXPECT_EQ(memory[i], Guard) << "before the image, at " << i;
    EXPECT_EQ(memory[64 + Side * Side + i], Guard) << "after the image, at " << i;
  }
}

TEST(FreeTypeGlyphs, BoldInksMoreAndItalicLeansRight) {
  auto regular = Verdana(400, false);
  auto bold = Verdana(700, false);
  auto italic = Verdana(400, true);
  ASSERT_TRUE(regular && bold && italic);
  Canvas plain(30, 20), heavy(30, 20), leaning(30, 20);
  regular->Draw('l', plain.Image, 10, 2);
  bold->Draw('l', heavy.Image, 10, 2);
  italic->Draw('l', leaning.Image, 10, 2);
  EXPECT_GT(InkOf(heavy).Coverage, InkOf(plain).Coverage);
  // The upright stem covers the same columns top and bottom; the slanted one
  // is further right at the top.
  const InkBox stem = InkOf(leaning);
  auto leftmostInk = [&](uint32_t row) {
    for (uint32_t x = 0; x < leaning.Image.Width; ++x)
      if ((leaning.At(x, row) & 0xFF) > 0x40) return int32_t(x);
    return -1;
  };
  EXPECT_GT(leftmostInk(stem.Top), leftmostInk(stem.Bottom));
}

TEST(FreeTypeGlyphs, RefusesAHeightBelowOnePixelNamingTheFace) {
  EXPECT_EQ(Glyphs->CreateFont("Verdana", 0, 400, false), nullptr);
  EXPECT_NE(FailureText().find("\"Verdana\""), std::string::npos) << FailureText();
}

}  // namespace
