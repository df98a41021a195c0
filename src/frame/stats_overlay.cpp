#include "frame/stats_overlay.h"

#include <cassert>
#include <charconv>
#include <cstdio>

#include "camera/camera.h"
#include "camera/camera_recording.h"
#include "gfx/device.h"
#include "render/detail_choice.h"
#include "render/frame_stats.h"
#include "render/frame_timer.h"
#include "render/key_help.h"
#include "scene/scene.h"
#include "text/texture_font.h"
#include "view/pass_timer.h"
#include "view/view_modes.h"

TextureFont* OverlayFont = nullptr;
std::ostringstream StatsStream;

namespace {

constexpr float TextLeft = 10.0f;
constexpr float StatsTop = 10.0f;
constexpr UINT ControlsAboveBottom = 65;
constexpr D3DCOLOR StatsColour = 0xF5FFFFFF;     // white, alpha 245
constexpr D3DCOLOR ControlsColour = 0xFFE6F014;  // yellow
constexpr float HelpTop = 110.0f;                // below the statistics and their extra line
constexpr D3DCOLOR HelpColour = 0xFFA0E6FF;      // light blue
constexpr int SignificantDigits = 6;
constexpr size_t ExponentDigits = 3;

const char ControlsText[] =
    "Controls: \n WASD: Slide Camera\n IJKL: Rotate Camera\n M: Save Occlusion Buffer";

void WriteStats() {
  StatsStream << "FPS:  " << GeneralNumber(CurrentFps) << "\n"
              << "Camera:  ( " << GeneralNumber(CameraPosition.x) << ", "
              << GeneralNumber(CameraPosition.y) << ", " << GeneralNumber(CameraPosition.z)
              << " )\n"
              << "Verts Rendered:  " << FrameStats.VertsRendered << "\n"
              << "Objects Rendered:  " << FrameStats.ObjectsRendered << "\n";
}

// The line under the statistics while a view mode is on: the strategy, the
// visibility step's time and by what it was measured, and a frozen camera.
void WriteViewModeLine() {
  const char* strategy = VisibilityStrategyName();
  char time[32];
  std::snprintf(time, sizeof time, "%.2f", static_cast<double>(PassTime.Milliseconds));
  StatsStream << "Culling: " << (strategy ? strategy : "(another step)") << ", pass " << time
              << " ms " << (PassTime.OnDevice ? "(GPU)" : "(CPU)");
  if (ViewModes.CullingCameraFrozen) StatsStream << ", culling camera frozen";
  if (DetailSettings.On)
    StatsStream << ", levels of detail (" << GeneralNumber(DetailSettings.MaxPixels) << " px)";
  StatsStream << "\n";
}

void DrawComposed(float x, float y, D3DCOLOR colour) {
  assert(OverlayFont && "frames are drawn only after PrepareScene made the font");
  const std::string text = StatsStream.str();
  OverlayFont->DrawString(x, y, colour, text.c_str(), 0);
}

}  // namespace

std::string GeneralNumber(double value) {
  char digits[32];
  const auto written = std::to_chars(digits, digits + sizeof digits, value,
                                     std::chars_format::general, SignificantDigits);
  std::string text(digits, written.ptr);
  // to_chars writes at least two exponent digits; pad to three.
  const size_t e = text.find('e');
  if (e != std::string::npos) {
    const size_t exponentStart = e + 2;  // past the sign
    const size_t exponentLength = text.size() - exponentStart;
    if (exponentLength < ExponentDigits)
      text.insert(exponentStart, ExponentDigits - exponentLength, '0');
  }
  return text;
}

void DrawStats() {
  StatsStream.str("");
  WriteStats();
  if (AnyViewModeOn()) WriteViewModeLine();
  if (CameraRecording.File)
    StatsStream << "Recording the camera path to " << CameraRecording.Name << "\n";
  DrawComposed(TextLeft, StatsTop, StatsColour);

  StatsStream.str("");
  StatsStream << ControlsText;
  // Unsigned: a back buffer under 65 pixels wraps the position far below
  // the screen rather than onto its top.
  const UINT controlsTop = PresentParams.BackBufferHeight - ControlsAboveBottom;
  DrawComposed(TextLeft, static_cast<float>(controlsTop), ControlsColour);

  if (ViewModes.Help) {
    StatsStream.str("");
    StatsStream << "Keys:\n" << KeyHelpText;
    DrawComposed(TextLeft, HelpTop, HelpColour);
  }
}
