// A glyph rasterizer whose metrics the test chooses, put in place of the
// real one for the lifetime of the object. Each character is drawn as one
// pixel at its cell's top-left, of a value the test may choose, and every
// request and drawing is noted.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gfx/glyphs.h"
#include "gfx/result.h"

struct FakeDraw {
  char Character;
  int32_t X, Y;
};

struct FakeFontRequest {
  std::string FaceName;
  int32_t Height, Weight;
  bool Italic;
};

class FakeGlyphs final : public GlyphRasterizer {
 public:
  FakeGlyphs() : previous_(Glyphs) { Glyphs = this; }
  ~FakeGlyphs() override { Glyphs = previous_; }

  int32_t Dpi = 96;
  int32_t Advance = 5;  // of every character not in Advances
  std::map<char, int32_t> Advances;
  int32_t LineHeight = 10;
  uint32_t Ink = 0x00FFFFFF;  // the pixel of every character not in Inks
  std::map<char, uint32_t> Inks;
  bool Refuse = false;  // CreateFont answers no face

  std::vector<FakeFontRequest> Requests;
  std::vector<FakeDraw> Draws;

  int32_t ScreenPixelsPerInch() override { return Dpi; }

  std::unique_ptr<GlyphFont> CreateFont(const char* faceName, int32_t height, int32_t weight,
                                        bool italic) override {
    Requests.push_back({faceName, height, weight, italic});
    if (Refuse) {
      SetFailureText(std::string("no face answers ") + faceName);
      return nullptr;
    }
    return std::make_unique<Font>(*this);
  }

 private:
  class Font final : public GlyphFont {
   public:
    explicit Font(FakeGlyphs& owner) : owner_(owner) {}
    GlyphExtent Measure(char c) override {
      const auto advance = owner_.Advances.find(c);
      return {advance == owner_.Advances.end() ? owner_.Advance : advance->second,
              owner_.LineHeight};
    }
    void Draw(char c, const GlyphImage& image, int32_t x, int32_t y) override {
      owner_.Draws.push_back({c, x, y});
      if (x < 0 || y < 0 || uint32_t(x) >= image.Width || uint32_t(y) >= image.Height) return;
      const auto ink = owner_.Inks.find(c);
      image.Pixels[size_t(y) * image.Width + size_t(x)] =
          ink == owner_.Inks.end() ? owner_.Ink : ink->second;
    }

   private:
    FakeGlyphs& owner_;
  };

  GlyphRasterizer* previous_;
};
