// The glyph rasterizer on FreeType, with fontconfig choosing the face: the
// installed face closest to the asked name, weight and slant (DejaVu Sans
// answers "Verdana" where Verdana is absent), with fontconfig's synthetic
// bold and oblique where the family has no such face. Metrics follow GDI: the
// line height is the face's Windows ascent plus descent at the pixel size,
// the advance the hinted one, both in whole pixels; the baseline lies one
// ascent below the cell's top.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <string>

#include "gfx/glyphs.h"
#include "gfx/result.h"

namespace {

constexpr int32_t ScreenDpi = 96;  // GDI's logical pixels per inch

// The process's FreeType instance, made on first use.
FT_Library Library() {
  struct Instance {
    FT_Library library = nullptr;
    Instance() { FT_Init_FreeType(&library); }
    ~Instance() { FT_Done_FreeType(library); }
  };
  static Instance instance;
  return instance.library;
}

std::string Quoted(const char* faceName) { return std::string("font \"") + faceName + "\""; }

// What fontconfig answers for a request: the face file and how to draw it.
struct FaceChoice {
  std::string File;
  int Index = 0;
  bool Embolden = false;
  bool Sheared = false;
  FcMatrix Shear{};
};

bool ChooseFace(const char* faceName, int32_t weight, bool italic, FaceChoice& choice) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(faceName));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* file = nullptr;
  bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
  if (found) {
    choice.File = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &choice.Index);
    FcBool embolden = FcFalse;
    FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
    choice.Embolden = embolden;
    FcMatrix* shear = nullptr;
    choice.Sheared = FcPatternGetMatrix(match, FC_MATRIX, 0, &shear) == FcResultMatch;
    if (choice.Sheared) choice.Shear = *shear;
  }
  FcPatternDestroy(match);
  return found;
}

FT_Fixed Fixed(double value) { return static_cast<FT_Fixed>(value * 65536.0); }

// Font units scaled to the face's pixel size, rounded to whole pixels.
int32_t ScaledPixels(FT_Face face, FT_Long units) {
  return static_cast<int32_t>((FT_MulFix(units, face->size->metrics.y_scale) + 32) >> 6);
}

class FreeTypeFont final : public GlyphFont {
 public:
  FreeTypeFont(FT_Face face, bool embolden) : face_(face), embolden_(embolden) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF) {
      ascent_ = ScaledPixels(face, os2->usWinAscent);
      descent_ = ScaledPixels(face, os2->usWinDescent);
    } else {
      ascent_ = static_cast<int32_t>((face->size->metrics.ascender + 32) >> 6);
      descent_ = static_cast<int32_t>((-face->size->metrics.descender + 32) >> 6);
    }
  }
  ~FreeTypeFont() override { FT_Done_Face(face_); }

  GlyphExtent Measure(char character) override {
    int32_t advance = 0;
    if (Load(character)) advance = static_cast<int32_t>((face_->glyph->advance.x + 32) >> 6);
    return {advance, ascent_ + descent_};
  }

  void Draw(char character, const GlyphImage& image, int32_t x, int32_t y) override {
    if (!Load(character) || FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_GlyphSlot slot = face_->glyph;
    Blit(slot->bitmap, image, x + slot->bitmap_left, y + ascent_ - slot->bitmap_top);
  }

 private:
  bool Load(char character) {
    const FT_ULong code = static_cast<unsigned char>(character);
    if (FT_Load_Char(face_, code, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
    if (embolden_) FT_GlyphSlot_Embolden(face_->glyph);
    return true;
  }

  // Grey coverage into the image, keeping the brighter of the two where the
  // character meets ink already drawn; clipped to the image.
  static void Blit(const FT_Bitmap& bitmap, const GlyphImage& image, int32_t left, int32_t top) {
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      const int64_t imageRow = int64_t{top} + row;
      if (imageRow < 0 || imageRow >= image.Height) continue;
      const unsigned char* coverage = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
      uint32_t* pixels = image.Pixels + imageRow * image.Width;
      for (unsigned column = 0; column < bitmap.width; ++column) {
        const int64_t imageColumn = int64_t{left} + column;
        if (imageColumn < 0 || imageColumn >= image.Width) continue;
        const uint32_t grey = coverage[column] * 0x010101u;
        pixels[imageColumn] = std::max(pixels[imageColumn], grey);
      }
    }
  }

  FT_Face face_;
  bool embolden_;
  int32_t ascent_ = 0;
  int32_t descent_ = 0;
};

class FreeTypeRasterizer final : public GlyphRasterizer {
 public:
  int32_t ScreenPixelsPerInch() override { return ScreenDpi; }

  std::unique_ptr<GlyphFont> CreateFont(const char* faceName, int32_t height, int32_t weight,
                                        bool italic) override {
    if (height < 1) {
      SetFailureText(Quoted(faceName) + ": a character height of " + std::to_string(height) +
                     " pixels cannot be drawn");
      return nullptr;
    }
    FaceChoice choice;
    if (!ChooseFace(faceName, weight, italic, choice)) {
      SetFailureText(Quoted(faceName) + ": fontconfig finds no installed face for it");
      return nullptr;
    }
    FT_Library library = Library();
    FT_Face face = nullptr;
    FT_Error error = library ? FT_New_Face(library, choice.File.c_str(), choice.Index, &face) : -1;
    if (error == 0) error = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(height));
    if (error != 0) {
      if (face) FT_Done_Face(face);
      SetFailureText(Quoted(faceName) + ": FreeType cannot open " + choice.File + " at " +
                     std::to_string(height) + " pixels (error " + std::to_string(error) + ")");
      return nullptr;
    }
    if (choice.Sheared) {
      FT_Matrix shear{Fixed(choice.Shear.xx), Fixed(choice.Shear.xy), Fixed(choice.Shear.yx),
                      Fixed(choice.Shear.yy)};
      FT_Set_Transform(face, &shear, nullptr);
    }
    return std::make_unique<FreeTypeFont>(face, choice.Embolden);
  }
};

FreeTypeRasterizer FreeTypeGlyphs;

}  // namespace

GlyphRasterizer* Glyphs = &FreeTypeGlyphs;
