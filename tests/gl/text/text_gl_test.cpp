// Text on the OpenGL device: the pixels of a drawn string are where its quads
// and the atlas put them, in its colour, and the caller's states are back
// afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx/device.h"
#include "gfx/win32.h"
#include "pixel_diff.h"
#include "test_window.h"
#include "text/texture_font.h"

namespace {

// Draws strings through TextureFont on a real device and compares the back buffer with a picture
// worked out on the CPU from the font's own glyph table and atlas. The device and its window last
// for the whole suite, while each test builds the atlas anew and releases it. DrawText clears,
// draws and reads back; QuadsOf and Blend then predict the pixels from the alpha that
// ReadAtlasAlpha returns. The device lives in the globals Device and PresentParams, so a test that
// resets it must leave it usable for the next.
constexpr UINT Width = 256, Height = 64;
constexpr D3DCOLOR Background = 0xFF102040;
constexpr D3DCOLOR Orange = 0xFFFF8000;

// The screen's pixels as X8R8G8B8, top row first.
struct Screen {
  std::vector<uint32_t> Pixels;
  // Drops the top byte, which X8R8G8B8 leaves without meaning, so expected values must have it
  // cleared too.
  uint32_t At(int x, int y) const { return Pixels[size_t(y) * Width + size_t(x)] & 0xFFFFFF; }
};

// Blank, and a failure, where the back buffer cannot be read.
Screen ReadScreen() {
  Screen screen{ReadBackBuffer().pixels};
  EXPECT_EQ(screen.Pixels.size(), size_t(Width) * Height) << "the back buffer was not read";
  screen.Pixels.resize(size_t(Width) * Height);
  return screen;
}

// The atlas's 4-bit alpha per texel, top row first.
std::vector<uint8_t> ReadAtlasAlpha(const TextureFont& font) {
  D3DLOCKED_RECT locked{};
  EXPECT_EQ(font.AtlasTexture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), S_OK);
  std::vector<uint8_t> alpha(size_t(font.AtlasWidth) * font.AtlasHeight);
  for (UINT r = 0; r < font.AtlasHeight; ++r) {
    const auto* row = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(locked.pBits) +
                                                        size_t(r) * locked.Pitch);
    for (UINT k = 0; k < font.AtlasWidth; ++k)
      alpha[size_t(r) * font.AtlasWidth + k] = row[k] >> 12;
  }
  font.AtlasTexture->UnlockRect(0);
  return alpha;
}

class TextOnDevice : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Has to come before the window opens, as SDL chooses its video driver when video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    window = OpenTestWindow("text", DefWindowProcA, Width, Height);
    PresentParams = WindowedParams(Width, Height);
    ASSERT_EQ(CreateTestDevice(window, &PresentParams, &Direct3D, &Device), S_OK) << FailureText();
  }

  static void TearDownTestSuite() {
    if (Device) Device->Release();
    Device = nullptr;
    if (Direct3D) Direct3D->Release();
    Direct3D = nullptr;
    CloseTestWindow(window, "text");
  }

  void SetUp() override {
    ASSERT_NE(Device, nullptr);
    ASSERT_EQ(font.BuildAtlas(Device), S_OK) << FailureText();
  }
  // googletest calls this even after a fatal failure in SetUp, so the font may have no atlas here.
  void TearDown() override {
    font.ReleaseDrawResources();
    font.ReleaseAll();
  }

  // Clears to the background and draws the text inside a scene.
  Screen DrawText(float x, float y, D3DCOLOR colour, const char* text, uint32_t flags = 0) {
    Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, Background, 1.0f, 0);
    Device->BeginScene();
    // EXPECT, not ASSERT: a fatal assertion cannot return from a function with a value, and
    // EndScene must still run.
    EXPECT_EQ(font.DrawString(x, y, colour, text, flags), S_OK);
    Device->EndScene();
    return ReadScreen();
  }

  static HWND window;
  TextureFont font{"Verdana", 8, 0};
};

HWND TextOnDevice::window = nullptr;

// A quad's screen rectangle and the atlas texel at its top-left.
struct Quad {
  int Left, Top, Width, Height;
  int AtlasLeft, AtlasTop;
};

// Lays the text out as pen positions. Neighbouring quads overlap by both margins: with a margin of
// 4 and a 15-wide glyph at x 20, the quad covers 16 to 30, the pen moves to 27 and the next quad
// starts at 23.
std::vector<Quad> QuadsOf(const TextureFont& font, int x, int y, const char* text) {
  std::vector<Quad> quads;
  const int s = int(font.CellMargin);
  for (const char* p = text; *p; ++p) {
    const GlyphRect& g = font.GlyphTable[*p - FirstGlyph];
    // Texture coordinates times the atlas size give texel edges. Adding 0.5 rounds, so 36.9999
    // becomes 37 rather than 36.
    const int left = int(g.Left * float(font.AtlasWidth) + 0.5f);
    const int width = int(g.Right * float(font.AtlasWidth) + 0.5f) - left;
    const int top = int(g.Top * float(font.AtlasHeight) + 0.5f);
    const int height = int(g.Bottom * float(font.AtlasHeight) + 0.5f) - top;
    // A space gets no quad but still moves the pen.
    if (*p != ' ') quads.push_back({x - s, y, width, height, left, top});
    x += width - 2 * s;
  }
  return quads;
}

// Each channel of the colour scaled by a coverage of a / 15.
uint32_t Blend(uint32_t colour, uint32_t background, int a) {
  uint32_t result = 0;
  for (int shift : {0, 8, 16}) {
    const int c = int(colour >> shift & 0xFF), b = int(background >> shift & 0xFF);
    result |= uint32_t((c * a + b * (15 - a) + 7) / 15) << shift;
  }
  return result;
}

// Compares channel by channel, since 0x0100 and 0x00FF are one apart as numbers but far apart as
// colours. The slack of 3 allows for the device's own rounding.
bool Near(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16})
    if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 3) return false;
  return true;
}

TEST_F(TextOnDevice, APixelIsItsAtlasTexelsCoverageOfTheColourOverTheBackground) {
  const char* text = "Hi, Wq!";
  const Screen screen = DrawText(20.0f, 12.0f, Orange, text);
  const std::vector<uint8_t> alpha = ReadAtlasAlpha(font);
  const std::vector<Quad> quads = QuadsOf(font, 20, 12, text);
  // What each pixel should be: the background, with each quad's inked texels
  // blended over it in drawing order.
  std::vector<uint32_t> expected(size_t(Width) * Height, Background & 0xFFFFFF);
  size_t inked = 0;
  for (const Quad& q : quads) {
    for (int dy = 0; dy < q.Height; ++dy) {
      for (int dx = 0; dx < q.Width; ++dx) {
        const int a = alpha[size_t(q.AtlasTop + dy) * font.AtlasWidth + size_t(q.AtlasLeft + dx)];
        if (a == 0) continue;
        // Blends over what is already there, because quads overlap. Nothing checks bounds, so the
        // text must be placed with its ink on the screen.
        uint32_t& pixel = expected[size_t(q.Top + dy) * Width + size_t(q.Left + dx)];
        pixel = Blend(Orange, pixel, a);
        inked += a == 15;
      }
    }
  }
  // A blank atlas would predict a blank screen and match it, so some fully covered texels are
  // required first.
  ASSERT_GT(inked, 20u);
  size_t wrong = 0;
  // Every mismatch is counted, but only the first ten are printed.
  for (int y = 0; y < int(Height); ++y)
    for (int x = 0; x < int(Width); ++x)
      if (!Near(screen.At(x, y), expected[size_t(y) * Width + size_t(x)]) && ++wrong <= 10)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << screen.At(x, y)
                      << ", expected " << expected[size_t(y) * Width + size_t(x)];
  EXPECT_EQ(wrong, 0u);
}

TEST_F(TextOnDevice, TheCallersStatesAreBackForWhatItDrawsNext) {
  // The caller draws untextured, unblended and without alpha test; a quad
  // whose alpha is 5 then shows its colour in full. Any of the font's states
  // left behind would blend it, test it away or texture it.
  Device->SetTexture(0, nullptr);
  Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  Device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  Device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  Device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, Background, 1.0f, 0);
  Device->BeginScene();
  ASSERT_EQ(font.DrawString(0.0f, 0.0f, Orange, "The font's own states", TextSmooth), S_OK);

  struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
  };
  const D3DCOLOR faint = 0x05FF00FF;
  const Vertex quad[] = {{99.5f, 49.5f, 0, 1, faint, 0, 1},  {99.5f, 39.5f, 0, 1, faint, 0, 0},
                         {109.5f, 49.5f, 0, 1, faint, 1, 1}, {109.5f, 39.5f, 0, 1, faint, 1, 0},
                         {109.5f, 49.5f, 0, 1, faint, 1, 1}, {99.5f, 39.5f, 0, 1, faint, 0, 0}};
  IDirect3DVertexBuffer9* buffer = nullptr;
  ASSERT_EQ(Device->CreateVertexBuffer(sizeof quad, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &buffer,
                                       nullptr),
            S_OK);
  void* data = nullptr;
  buffer->Lock(0, 0, &data, 0);
  std::memcpy(data, quad, sizeof quad);
  buffer->Unlock();
  Device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
  Device->SetStreamSource(0, buffer, 0, sizeof(Vertex));
  Device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
  Device->EndScene();
  buffer->Release();

  const Screen screen = ReadScreen();
  EXPECT_EQ(screen.At(104, 44), 0xFF00FFu);
  DWORD value = 0;
  Device->GetSamplerState(0, D3DSAMP_MINFILTER, &value);
  EXPECT_EQ(value, DWORD{D3DTEXF_LINEAR});
  Device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
  EXPECT_EQ(value, DWORD{FALSE});
}

TEST_F(TextOnDevice, ARebuildAfterAResetDrawsTheSamePixels) {
  const Screen before = DrawText(5.0f, 30.0f, 0xFFFFFFFF, "Reset 123");
  // Direct3D 9 fails a Reset while default-pool resources are alive, so the order is release,
  // reset, rebuild.
  font.ReleaseDrawResources();
  ASSERT_EQ(Device->Reset(&PresentParams), S_OK);
  ASSERT_EQ(font.BuildAtlas(Device), S_OK);
  const Screen after = DrawText(5.0f, 30.0f, 0xFFFFFFFF, "Reset 123");
  // Exact, without the tolerance of Near: the same device draws both.
  EXPECT_TRUE(before.Pixels == after.Pixels);
  // Two blank screens would also be equal, so some pure white text pixels must exist. The raw
  // values are counted, top byte included.
  EXPECT_NE(std::count(before.Pixels.begin(), before.Pixels.end(), 0xFFFFFFFFu), 0);
}

}  // namespace
