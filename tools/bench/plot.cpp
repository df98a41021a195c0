/*
 * Draws the chart in memory and saves it as a PNG. Canvas holds the RGB pixels, and its lines and
 * text both come down to Box and then Dot, where clipping happens. WritePlot first settles the
 * scale from the frame times, then draws grid, axes and captions, and last the curves, so that
 * these lie on top.
 */
#include "plot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#include <stb_easy_font.h>

namespace {

constexpr int Width = 960, Height = 480;
constexpr int Left = 70, Right = 20, Top = 40, Bottom = 50;
constexpr uint32_t White = 0xFFFFFF, Black = 0x000000, Grid = 0xDDDDDD;
// Indexed by the mode's place modulo the array's size, so a fifth mode shares the first one's
// colour.
constexpr uint32_t LineColours[] = {0x1F77B4, 0xD62728, 0x2CA02C, 0x9467BD};

class Canvas {
 public:
  Canvas() : rgb_(size_t{Width} * Height * 3, 0xFF) {}

  void Dot(int x, int y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= Width || y >= Height) return;
    uint8_t* p = &rgb_[(size_t(y) * Width + x) * 3];
    p[0] = uint8_t(colour >> 16), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour);
  }

  void Box(int x0, int y0, int x1, int y1, uint32_t colour) {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) Dot(x, y, colour);
    }
  }

  // Two pixels wide.
  void Line(double x0, double y0, double x1, double y1, uint32_t colour) {
    // The extra step keeps the division below from being by zero when both ends coincide. Stepping
    // along the longer axis leaves no gaps.
    const int steps = int(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
    for (int i = 0; i <= steps; ++i) {
      const double t = double(i) / steps;
      const int x = int(std::lround(x0 + (x1 - x0) * t)), y = int(std::lround(y0 + (y1 - y0) * t));
      Box(x, y, x + 2, y + 2, colour);
    }
  }

  // stb_easy_font's glyphs are axis-aligned quads, drawn here at twice size.
  void Text(int x, int y, const char* text, uint32_t colour) {
    // A quad is four vertices of 16 bytes, so 16 floats; v[0], v[1] are its first corner and v[8],
    // v[9] the opposite one. The buffer has room for 2048 quads and is shared between calls.
    static float quads[4 * 4 * 4 * 512];
    const int count =
        stb_easy_font_print(0, 0, const_cast<char*>(text), nullptr, quads, sizeof quads);
    for (int q = 0; q < count; ++q) {
      const float* v = &quads[q * 16];
      Box(x + int(2 * v[0]), y + int(2 * v[1]), x + int(2 * v[8]), y + int(2 * v[9]), colour);
    }
  }

  static int TextWidth(const char* text) { return 2 * stb_easy_font_width(const_cast<char*>(text)); }

  bool Save(const std::string& path) const {
    return stbi_write_png(path.c_str(), Width, Height, 3, rgb_.data(), Width * 3) != 0;
  }

 private:
  std::vector<uint8_t> rgb_;
};

// 1, 2 or 5 times a power of ten, giving about five grid lines.
double GridStep(double range) {
  const double raw = range / 5.0;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double factor : {1.0, 2.0, 5.0}) {
    if (factor * power >= raw) return factor * power;
  }
  return 10.0 * power;
}

}  // namespace

bool WritePlot(const std::string& path, const std::vector<Mode>& modes,
               const std::vector<FrameRecord>& records, const std::string& caption) {
  Canvas canvas;
  int poses = 1;
  std::vector<double> times;
  for (const FrameRecord& r : records) {
    poses = std::max(poses, r.pose + 1);
    times.push_back(r.times.frame);
  }
  std::sort(times.begin(), times.end());
  // The top of the scale leaves out the slowest 1 % so that a stray frame
  // does not flatten the rest.
  const double top = times.empty() ? 1.0 : 1.1 * times[size_t(0.99 * double(times.size() - 1))];
  const double step = GridStep(top);
  const int plotW = Width - Left - Right, plotH = Height - Top - Bottom;
  // The last pose lands on the right edge; max keeps a single pose from dividing by zero.
  const auto px = [&](double pose) { return Left + pose * plotW / std::max(poses - 1, 1); };
  // Times above the top are drawn at the top edge, not outside the plot.
  const auto py = [&](double ms) { return Top + plotH - std::min(ms, top) * plotH / top; };
  for (double ms = 0.0; ms <= top; ms += step) {
    char label[32];
    std::snprintf(label, sizeof label, "%g", ms);
    canvas.Box(Left, int(py(ms)), Width - Right, int(py(ms)) + 1, Grid);
    canvas.Text(Left - 8 - Canvas::TextWidth(label), int(py(ms)) - 6, label, Black);
  }
  canvas.Box(Left, Top, Left + 1, Top + plotH, Black);
  canvas.Box(Left, Top + plotH, Width - Right, Top + plotH + 1, Black);
  canvas.Text(Left, 8, caption.c_str(), Black);
  canvas.Text(Left, Height - 24, "frame time (ms) along the camera path (pose)", Black);
  int legendX = Width - Right - 10;
  // The legend is laid out from the right edge leftwards, so going through the modes backwards
  // makes it read in their order.
  for (size_t m = modes.size(); m-- > 0;) {
    const uint32_t colour = LineColours[m % std::size(LineColours)];
    legendX -= Canvas::TextWidth(ModeName(modes[m])) + 40;
    canvas.Box(legendX, Height - 20, legendX + 24, Height - 16, colour);
    canvas.Text(legendX + 30, Height - 26, ModeName(modes[m]), colour);
    // A negative lastX means no point yet; real ones start at Left. The line joins records as they
    // come, so they must be in pose order.
    double lastX = -1.0, lastY = 0.0;
    for (const FrameRecord& r : records) {
      if (r.mode != modes[m]) continue;
      const double x = px(r.pose), y = py(r.times.frame);
      if (lastX >= 0.0) canvas.Line(lastX, lastY, x, y, colour);
      lastX = x, lastY = y;
    }
  }
  return canvas.Save(path);
}
