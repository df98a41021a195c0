// The debug panel, the culled-trees view, the mouse, Shift, Escape and P on
// the recording platform: the whole program run frame by frame with the
// messages a user's input makes, and the drawings checked call by call.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/held_input.h"
#include "app/window.h"
#include "camera/camera.h"
#include "frame/frame.h"
#include "occlusion/blocking_queries.h"
#include "occlusion/occlusion.h"
#include "occlusion/software_culling.h"
#include "occlusion/visibility_strategy.h"
#include "panel/debug_panel.h"
#include "render/frame_timer.h"
#include "scratch_folder.h"
#include "test_device.h"
#include "text/texture_font.h"
#include "view/comparison.h"
#include "view/culled_trees.h"
#include "view/pass_timer.h"
#include "view/view_drawing.h"
#include "view/view_modes.h"

namespace {

using null_platform::FindCall;
using null_platform::LogContaining;

// A message the user's input makes, queued at the end of the given frame.
struct Input {
  int frame;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

struct ScriptRecord {
  std::vector<Input> inputs;
  int frames;  // the window is closed after this many
  int done;
  std::vector<size_t> frameEnds;               // the log's length after each Present
  std::vector<std::function<void()>> atFrame;  // run at the end of frame i + 1, if set
  bool tenFramesASecond;  // the clock advanced by 0.1 s at each Present; else it stands
};
ScriptRecord Script{};

void ScriptStep(FrameStep step) {
  if (step != FrameStep::Present) return;
  Script.done += 1;
  Script.frameEnds.push_back(null_platform::Log().size());
  if (size_t(Script.done) <= Script.atFrame.size() && Script.atFrame[Script.done - 1])
    Script.atFrame[Script.done - 1]();
  for (const Input& input : Script.inputs)
    if (input.frame == Script.done)
      null_platform::PostWindowMessage(input.message, input.wParam, input.lParam);
  if (Script.done == Script.frames) null_platform::PostWindowMessage(WM_CLOSE);
}

void TenFramesASecond(FrameStep step) {
  if (step == FrameStep::Present) null_platform::AdvanceTime(0.1);
  ScriptStep(step);
}

LPARAM At(int x, int y) { return LPARAM((x & 0xFFFF) | ((y & 0xFFFF) << 16)); }

// Down at one frame's end, up at the next's.
std::vector<Input> Press(int frame, WPARAM key) {
  return {{frame, WM_KEYDOWN, key, 0}, {frame + 1, WM_KEYUP, key, 0}};
}

class WholeProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ForgetProgramState();
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    ViewModes = {};
    PassTime = {};
    VisibilityStep = RenderOcclusion;
    ForestSettings = {40, true, 7};
    CameraRotation = {};
    Script = {};
    here_ = std::filesystem::current_path();
    folder_ = EnterScratchFolder("occlusion-whole-program-");
  }
  void TearDown() override {
    LeaveScratchFolder(folder_, here_);
    FrameStepEnded = nullptr;
    ForestSettings = {TreeCount, false, 0};
    ViewModes = {};
    ObjectList.clear();
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
  }
  // Runs the program in the test's scratch folder until the script closes
  // it; the exit status.
  int Run(int frames, std::vector<Input> inputs) {
    Script.frames = frames;
    Script.inputs = std::move(inputs);
    FrameStepEnded = Script.tenFramesASecond ? TenFramesASecond : ScriptStep;
    return WinMain(nullptr, nullptr, nullptr, 0);
  }
  // Where frame `first` (counted from 1) begins in the log.
  static size_t FrameStart(int first) {
    return first <= 1 ? FindCall("ShowWindow(Window#1, 10)") : Script.frameEnds[first - 2];
  }
  // The log entries from frame `first` to the end.
  static std::vector<std::string> LogFromFrame(int first) {
    const auto& log = null_platform::Log();
    return {log.begin() + long(FrameStart(first)), log.end()};
  }
  // The log entries of that one frame, up to its Present.
  static std::vector<std::string> LogOfFrame(int frame) {
    const auto& log = null_platform::Log();
    return {log.begin() + long(FrameStart(frame)), log.begin() + long(Script.frameEnds[frame - 1])};
  }
  static int Count(const std::vector<std::string>& entries, const std::string& text) {
    return int(std::count_if(entries.begin(), entries.end(), [&](const std::string& e) {
      return e.find(text) != std::string::npos;
    }));
  }

  std::filesystem::path here_, folder_;
};

// What the panel and the culled trees call for, none of it while unused.
TEST_F(WholeProgram, UnusedTheNewModesMakeNoneOfTheirCallsAndCreateNothing) {
  ASSERT_EQ(Run(4, {{1, WM_MOUSEMOVE, 0, At(30, 40)}, {2, WM_MOUSEMOVE, 0, At(200, 300)}}), 0);
  const std::vector<std::string> frames = LogFromFrame(1);
  for (const char* call : {"Create", "SetScissorRect", "SetRenderState(8,", "SetRenderState(174,",
                           "BackBuffer.LockRect"}) {
    EXPECT_EQ(Count(frames, call), 0) << call;
  }
  // The visibility step reads the view and the projection once a frame to
  // keep the trees at the eye; the census would read them again.
  EXPECT_EQ(Count(frames, "Device.GetTransform"), 2 * 4);
  EXPECT_EQ(CameraRotation.x, 0.0f);  // a move without the right button turns nothing
  EXPECT_EQ(CameraRotation.y, 0.0f);
  EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
  EXPECT_EQ(NullLiveObjectCount(), 0);
}

// G on, a resize (a reset) while it shows, then the end: the panel's objects
// go before each, so the reset succeeds and nothing outlives the device.
TEST_F(WholeProgram, ThePanelDrawsThroughTheDeviceAndItsObjectsGoAtResetAndAtTheEnd) {
  std::vector<Input> inputs = Press(1, 'G');
  Script.atFrame.resize(4);
  Script.atFrame[3] = [] { null_platform::PostSize(SIZE_RESTORED, 800, 600); };
  ASSERT_EQ(Run(6, inputs), 0);
  const std::vector<std::string> shown = LogFromFrame(2);
  EXPECT_GE(Count(shown, "CreateIndexBuffer("), 2) << "made before and again after the reset";
  EXPECT_GE(Count(shown, ", 101, 0) -> IndexBuffer"), 1);  // 16-bit, default pool
  EXPECT_GE(Count(shown, "A8R8G8B8") + Count(shown, "CreateTexture("), 1);
  EXPECT_GT(Count(shown, "Device.SetScissorRect"), 0);
  EXPECT_GT(Count(shown, "Device.DrawIndexedPrimitive(4,"), 0);
  const std::vector<std::string> resets = LogContaining("Device.Reset({800 600 ");
  ASSERT_EQ(resets.size(), 1u) << "no reset to 800 x 600";
  EXPECT_EQ(resets[0].find("-> D3DERR"), std::string::npos) << resets[0];
  EXPECT_TRUE(LogContaining("-> D3DERR_INVALIDCALL").empty());
  EXPECT_EQ(ImGui::GetCurrentContext(), nullptr) << "ImGui's context outlives the program";
  EXPECT_EQ(NullLiveObjectCount(), 0);
}

// The texture each of the panel's draws samples (the one set last before
// it); the panel's draws follow the frame's first scissor rectangle, which
// only the panel sets.
std::vector<std::string> PanelDrawTextures(const std::vector<std::string>& entries) {
  std::vector<std::string> sampled;
  std::string texture = "none";
  bool panel = false;
  for (const std::string& entry : entries) {
    panel = panel || entry.rfind("Device.SetScissorRect(", 0) == 0;
    if (entry.rfind("Device.SetTexture(0, ", 0) == 0) texture = entry.substr(21, entry.size() - 22);
    if (panel && entry.rfind("Device.DrawIndexedPrimitive(4,", 0) == 0) sampled.push_back(texture);
  }
  return sampled;
}

// The panel's text samples the font texture from its first frame on, and
// from the first frame after a reset, which makes the texture anew: no frame
// draws it with no texture (white boxes where the letters go).
TEST_F(WholeProgram, ThePanelsFirstFramesSampleTheFontTexture) {
  std::vector<Input> inputs = Press(1, 'G');
  Script.atFrame.resize(3);
  Script.atFrame[2] = [] { null_platform::PostSize(SIZE_RESTORED, 800, 600); };
  ASSERT_EQ(Run(5, inputs), 0);
  // The panel's window shows from its second ImGui frame (frame 3); the
  // reset comes at the end of frame 3.
  std::string font = "none";  // the font texture made last
  for (int frame = 2; frame <= 5; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const std::vector<std::string> entries = LogOfFrame(frame);
    for (const std::string& entry : entries)
      if (entry.rfind("Device.CreateTexture(", 0) == 0 &&
          entry.find(", 21, 1) -> ") != std::string::npos)
        font = entry.substr(entry.rfind(' ') + 1);
    const std::vector<std::string> sampled = PanelDrawTextures(entries);
    EXPECT_EQ(sampled.empty(), frame == 2);
    for (const std::string& texture : sampled) EXPECT_EQ(texture, font);
  }
  EXPECT_EQ(LogContaining(", 21, 1) -> Texture").size(), 2u) << "made again after the reset";
}

// Escape ends the program as closing the window does.
TEST_F(WholeProgram, EscapeClosesTheWindowAndTheProgramEndsWith0) {
  ASSERT_EQ(Run(50, {{2, WM_KEYDOWN, VK_ESCAPE, 0}}), 0);
  EXPECT_EQ(Script.done, 2) << "frames after Escape";
  EXPECT_TRUE(null_platform::WindowDestroyed());
  EXPECT_EQ(LogContaining("Direct3D.Release").size(), 1u);
  EXPECT_EQ(NullLiveObjectCount(), 0);
}

// Taps quicker than a frame: press and release both between two frames of
// a 10 FPS clock, in the order the user made them.
std::vector<Input> Tap(int frame, WPARAM key) {
  return {{frame, WM_KEYDOWN, key, 0}, {frame, WM_KEYUP, key, 0}};
}
std::vector<Input> Typed(int frame, char digit) {
  return {{frame, WM_KEYDOWN, WPARAM(digit), 0},
          {frame, WM_CHAR, WPARAM(digit), 0},
          {frame, WM_KEYUP, WPARAM(digit), 0}};
}
void Append(std::vector<Input>& to, const std::vector<Input>& inputs) {
  to.insert(to.end(), inputs.begin(), inputs.end());
}
// The panel shown (G at frame 1), then a quick click into its trees field at
// frame 3's end, where the panel's first frame laid it out; 10 frames a
// second.
std::vector<Input> ClickIntoTheTreesField() {
  Script.tenFramesASecond = true;
  Script.atFrame.resize(3);
  Script.atFrame[2] = [] {
    const LPARAM field = At(int(PresentParams.BackBufferWidth) - 380 - 10 + 150, 143);
    for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP})
      null_platform::PostWindowMessage(message, 0, field);
  };
  return Tap(1, 'G');
}

TEST_F(WholeProgram, EachOnePressKeyTappedWithinAFrameActsOnce) {
  const struct {
    std::vector<WPARAM> taps;  // all between frames 1 and 2
    std::function<bool()> acted;
  } cases[] = {
      {{'C'}, [] { return VisibilityStep == VisibilityStrategies[1].Step; }},
      {{'C', 'C'}, [] { return VisibilityStep == VisibilityStrategies[2].Step; }},
      {{'F'}, [] { return ViewModes.CullingCameraFrozen; }},
      {{'B'}, [] { return ViewModes.BufferInset; }},
      {{'H'}, [] { return ViewModes.Help; }},
      {{'V'}, [] { return ViewModes.CulledTrees; }},
      {{'G'}, [] { return ViewModes.Panel; }},
      {{'P'}, [] { return std::filesystem::exists("screenshot-1.png"); }},
  };
  const std::filesystem::path& folder = folder_;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.taps.begin(), c.taps.end()));
    ForgetProgramState();
    Script = {};
    ViewModes = {};
    VisibilityStep = RenderOcclusion;
    std::filesystem::remove(folder / "screenshot-1.png");
    std::vector<Input> inputs;
    for (WPARAM key : c.taps) Append(inputs, Tap(1, key));
    Script.tenFramesASecond = true;
    ASSERT_EQ(Run(6, inputs), 0);
    EXPECT_TRUE(c.acted());
  }
}

// Backspace twice, "25" and Enter, all between two frames: the forest has 25
// trees.
TEST_F(WholeProgram, QuickTapsInAFieldReachThePanelInOrder) {
  std::vector<Input> inputs = ClickIntoTheTreesField();
  Append(inputs, Tap(5, VK_BACK));
  Append(inputs, Tap(5, VK_BACK));
  Append(inputs, Typed(5, '2'));
  Append(inputs, Typed(5, '5'));
  Append(inputs, Tap(5, VK_RETURN));
  ASSERT_EQ(Run(30, inputs), 0);
  EXPECT_EQ(ForestSettings.Trees, 25);
  EXPECT_EQ(ObjectList.size(), 25u);
}

// In the field, "9" and three quick Escapes, C tapped while the first is
// held: the first Escape leaves the field unchanged, C then cycles the
// strategy, the second Escape quits.
TEST_F(WholeProgram, QuickEscapesLeaveTheFieldThenQuit) {
  std::vector<Input> inputs = ClickIntoTheTreesField();
  Append(inputs, Typed(5, '9'));
  Append(inputs, {{5, WM_KEYDOWN, VK_ESCAPE, 0}});
  Append(inputs, Tap(5, 'C'));
  Append(inputs, {{5, WM_KEYUP, VK_ESCAPE, 0}});
  Append(inputs, Tap(5, VK_ESCAPE));
  Append(inputs, Tap(5, VK_ESCAPE));
  ASSERT_EQ(Run(40, inputs), 0);
  EXPECT_LT(Script.done, 40) << "Escape never quit";
  EXPECT_TRUE(null_platform::WindowDestroyed());
  EXPECT_EQ(ForestSettings.Trees, 40);
  EXPECT_EQ(VisibilityStep, VisibilityStrategies[1].Step);
}

// The panel after a resize, with the inset shown and without: top right,
// at most 380 wide and 0.4 of the window, never over the inset.
TEST_F(WholeProgram, ThePanelFollowsTheWindowAndLeavesTheInsetFree) {
  const struct {
    int width, height;
    float panelWidth;
  } sizes[] = {{640, 360, 256.0f}, {1008, 729, 380.0f}, {1600, 1200, 380.0f}};
  for (const auto& size : sizes) {
    for (const bool inset : {true, false}) {
      SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) +
                   (inset ? " with the inset" : ""));
      ForgetProgramState();
      Script = {};
      ViewModes = {};
      std::vector<Input> inputs = Tap(1, 'G');
      if (inset) Append(inputs, Tap(1, 'B'));
      ImRect panel;
      Script.atFrame.resize(5);
      Script.atFrame[1] = [&] { null_platform::PostSize(SIZE_RESTORED, size.width, size.height); };
      Script.atFrame[4] = [&] { panel = ImGui::FindWindowByName("Debug panel (G)")->Rect(); };
      ASSERT_EQ(Run(5, inputs), 0);
      ASSERT_EQ(PresentParams.BackBufferWidth, UINT(size.width));
      EXPECT_EQ(panel.Min.y, 10.0f);
      EXPECT_EQ(panel.Max.x, float(size.width - 10));
      EXPECT_EQ(panel.GetWidth(), size.panelWidth);
      const InsetRect placed = InsetPlacement(UINT(size.width), UINT(size.height));
      EXPECT_LE(panel.Max.y, inset ? placed.Top - 10.0f : float(size.height - 10));
      EXPECT_GT(panel.GetHeight(), 100.0f);
    }
  }
}

// The occlusion buffer's size changed between frames, as the panel's control
// changes it, with the software strategy and its inset on: the target, its
// depth buffer and the software image made anew at each size, the old ones
// released first; a reset keeps the size; nothing outlives the program.
TEST_F(WholeProgram, TheOcclusionBufferIsMadeAnewAtEachSize) {
  const OcclusionSizeRecord sizes[] = {{160, 120}, {640, 480}, {1280, 960}};
  VisibilityStep = RenderSoftwareOcclusion;
  ViewModes.BufferInset = true;
  std::vector<size_t> changed;  // the log's length at each change
  Script.atFrame.resize(5);
  Script.atFrame[3] = [] { null_platform::PostSize(SIZE_RESTORED, 800, 600); };
  for (int i = 0; i < 3; ++i) {
    Script.atFrame[i] = [&, i] {
      changed.push_back(null_platform::Log().size());
      EXPECT_EQ(ChangeOcclusionSize(sizes[i].Width, sizes[i].Height), S_OK);
    };
  }
  ASSERT_EQ(Run(5, {}), 0);
  EXPECT_EQ(NullLiveObjectCount(), 0);
  const auto& log = null_platform::Log();
  const int reset = FindCall(LogContaining("Device.Reset(")[0]);
  EXPECT_EQ(Count({log.begin() + reset, log.end()}, "Device.CreateTexture(1280, 960, 1, 0x1,"), 1);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const std::string size =
        std::to_string(sizes[i].Width) + ", " + std::to_string(sizes[i].Height);
    const std::vector<std::string> after(
        log.begin() + long(changed[i]),
        i < 2 ? log.begin() + long(changed[i + 1]) : log.begin() + reset);
    EXPECT_EQ(Count(after, "Device.CreateTexture(" + size + ", 1, 0x1,"), 1);  // the target
    EXPECT_EQ(Count(after, "Device.CreateDepthStencilSurface(" + size + ","), 1);
    EXPECT_EQ(Count(after, "Device.CreateTexture(" + size + ", 1, 0x0, 22, 1)"), 1);  // the image
    // The previous size's objects go before the new ones are made.
    const int made = FindCall(LogContaining("Device.CreateTexture(" + size)[0]);
    EXPECT_GT(Count({log.begin() + long(changed[i]), log.begin() + made}, ".Release"), 0);
  }
  EXPECT_EQ(OcclusionSize.Width, 1280u);
  OcclusionSize = {OcclusionWidth, OcclusionHeight};
}

// X with every count 0: the panel shows and the comparison is made at the
// next frame; async and chc, led in at the view, hide what the blocking pass
// hides (from a cold start async would keep every tree).
TEST_F(WholeProgram, XComparesEveryStrategyWithAsyncAndChcLedIn) {
  null_platform::SetOcclusionCount(0);
  Comparison = {};
  ASSERT_EQ(Run(3, Tap(1, 'X')), 0);
  EXPECT_TRUE(ViewModes.Panel);
  ASSERT_EQ(Comparison.Failure, "");
  ASSERT_EQ(int(Comparison.Rows.size()), VisibilityStrategyCount);
  const auto row = [](const char* name) {
    for (const ComparisonRow& r : Comparison.Rows)
      if (std::string(r.Strategy) == name) return r;
    return ComparisonRow{};
  };
  EXPECT_LT(row("queries").Kept, ForestSettings.Trees);
  EXPECT_EQ(row("all").Kept, ForestSettings.Trees);
  EXPECT_EQ(row("all").Needless, ForestSettings.Trees - row("queries").Kept);
  for (const char* carried : {"async", "chc"}) {
    SCOPED_TRACE(carried);
    EXPECT_EQ(row(carried).Kept, row("queries").Kept);
    EXPECT_EQ(row(carried).Missing, 0);
  }
  EXPECT_EQ(VisibilityStep, RenderOcclusion);
}

// P: the next frame's back buffer as a PNG of its size, under the first
// free number; a file that cannot be written is one line on stderr.
TEST_F(WholeProgram, PSavesTheBackBufferToTheFirstFreeScreenshotName) {
  const std::filesystem::path& folder = folder_;
  std::ofstream(folder / "screenshot-1.png") << "an earlier screenshot";
  // The third cannot be written: as on a full disk, no file may grow past a
  // kilobyte (room for the captured line, not the PNG) from the end of frame
  // 3, when P goes down again.
  rlimit previous{};
  getrlimit(RLIMIT_FSIZE, &previous);
  const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
  Script.atFrame.resize(3);
  Script.atFrame[2] = [&] {
    rlimit small = previous;
    small.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &small);
  };
  testing::internal::CaptureStderr();
  std::vector<Input> inputs = Press(1, 'P');
  for (const Input& i : Press(3, 'P')) inputs.push_back(i);
  const int status = Run(5, inputs);
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, previousHandler);
  ASSERT_EQ(status, 0);
  const std::string errors = testing::internal::GetCapturedStderr();

  std::ifstream first(folder / "screenshot-1.png");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}), "an earlier screenshot");
  std::ifstream second(folder / "screenshot-2.png", std::ios::binary);
  std::string png(std::istreambuf_iterator<char>(second), {});
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  const auto be32 = [&](size_t at) {
    return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
           uint32_t(uint8_t(png[at + 2])) << 8 | uint32_t(uint8_t(png[at + 3]));
  };
  EXPECT_EQ(be32(16), PresentParams.BackBufferWidth);  // IHDR's width and height
  EXPECT_EQ(be32(20), PresentParams.BackBufferHeight);
  EXPECT_FALSE(std::filesystem::exists(folder / "screenshot-3.png"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 3)
      << "a file left beside Materials and the two screenshots";
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_NE(errors.find("screenshot not saved: screenshot-3.png"), std::string::npos) << errors;
  // Read outside any scene, before the frame's Present.
  const auto& log = null_platform::Log();
  const int read = FindCall("BackBuffer.LockRect(null, 0x10)");
  ASSERT_GE(read, 0);
  int last = read;
  while (last > 0 && log[size_t(last)] != "Device.EndScene" &&
         log[size_t(last)] != "Device.BeginScene")
    --last;
  EXPECT_EQ(log[size_t(last)], "Device.EndScene");
  EXPECT_GT(FindCall("Device.Present(null, null, null, null)", size_t(read)), read);
}

// The occlusion queries (not the pass timer's query) begun in those entries.
int OcclusionQueriesBegun(const std::vector<std::string>& entries) {
  const std::string made = "Device.CreateQuery(" + std::to_string(D3DQUERYTYPE_OCCLUSION) + ") -> ";
  std::set<std::string> names;
  for (const std::string& entry : LogContaining(made)) names.insert(entry.substr(made.size()));
  return int(std::count_if(entries.begin(), entries.end(), [&](const std::string& e) {
    return e.ends_with(".Issue(0x2)") && names.count(e.substr(0, e.find('.')));  // D3DISSUE_BEGIN
  }));
}

// Each frame counts the occlusion queries its strategy began on the device,
// whichever strategy it is; the blocking pass begins one a tree.
TEST_F(WholeProgram, EachFrameCountsTheOcclusionQueriesItsStrategyBegan) {
  constexpr int Frames = 3;
  for (int s = 0; s < VisibilityStrategyCount; ++s) {
    SCOPED_TRACE(VisibilityStrategies[s].Name);
    ForgetProgramState();
    Script = {};
    VisibilityStep = VisibilityStrategies[s].Step;
    std::vector<int> counted;
    Script.atFrame.assign(Frames, [&] { counted.push_back(int(FrameStats.QueriesIssued)); });
    ASSERT_EQ(Run(Frames, {}), 0);
    std::vector<int> begun;
    for (int frame = 1; frame <= Frames; ++frame)
      begun.push_back(OcclusionQueriesBegun(LogOfFrame(frame)));
    EXPECT_EQ(counted, begun);
    if (VisibilityStep == RenderOcclusion) {
      EXPECT_EQ(counted, std::vector<int>(Frames, ForestSettings.Trees));
    }
  }
}

// A size whose target cannot be made: the target is made again at the size
// before, and the frames go on culling with it.
TEST_F(WholeProgram, ASizeThatCannotBeMadeKeepsTheSizeBefore) {
  HRESULT result = S_OK;
  std::string why;
  Script.atFrame.resize(1);
  Script.atFrame[0] = [&] {
    null_platform::FailCall("CreateTexture", 1, E_OUTOFMEMORY);
    result = ChangeOcclusionSize(640, 480);
    why = FailureText();
  };
  ASSERT_EQ(Run(3, {}), 0);
  EXPECT_EQ(result, E_FAIL);
  EXPECT_NE(why.find("cannot make the occlusion buffer at 640x480"), std::string::npos) << why;
  EXPECT_EQ(OcclusionSize.Width, 320u);
  EXPECT_EQ(Count(LogOfFrame(2), "Device.CreateTexture(320, 240, 1, 0x1,"), 1);
  EXPECT_EQ(OcclusionQueriesBegun(LogOfFrame(3)), ForestSettings.Trees);
}

// A click on the panel's seed + button places another forest of as many
// trees. The frame after it culls the new forest as the first frame of a
// start with that seed does, whichever the strategy: none answers from the
// old forest's queries (the device here counts nothing for any tree, so a
// tree is drawn only where no count for it is known yet or it is at the eye).
TEST_F(WholeProgram, AForestChangedFromThePanelIsCulledAsAStartWithItsSeed) {
  constexpr int Frames = 6;
  const LPARAM seedPlus = At(1024 - 380 - 10 + 244, 166);  // the panel at its first place
  for (int s = 0; s < VisibilityStrategyCount; ++s) {
    SCOPED_TRACE(VisibilityStrategies[s].Name);
    const auto run = [this, s](unsigned seed, std::vector<Input> inputs) {
      ForgetProgramState();
      null_platform::SetOcclusionCount(0);
      Script = {};
      ViewModes = {};
      ForestSettings = {40, true, seed};
      VisibilityStep = VisibilityStrategies[s].Step;
      std::vector<std::pair<unsigned, int>> frames;  // the seed and the trees drawn
      Script.atFrame.assign(
          Frames, [&] { frames.emplace_back(ForestSettings.Seed, FrameStats.ObjectsRendered); });
      EXPECT_EQ(Run(Frames, std::move(inputs)), 0);
      return frames;
    };
    std::vector<Input> inputs = Press(1, 'G');
    inputs.push_back({2, WM_MOUSEMOVE, 0, seedPlus});
    inputs.push_back({3, WM_LBUTTONDOWN, MK_LBUTTON, seedPlus});
    inputs.push_back({4, WM_LBUTTONUP, 0, seedPlus});
    const std::vector<std::pair<unsigned, int>> changed = run(7, inputs);
    const std::vector<std::pair<unsigned, int>> fresh = run(8, {});
    size_t after = 0;
    while (after < changed.size() && changed[after].first == 7) ++after;
    ASSERT_LT(after + 1, changed.size()) << "the click placed no new forest";
    EXPECT_EQ(changed[after].first, 8u);
    EXPECT_EQ(changed[after + 1].second, fresh[0].second) << "the first frame of the new forest";
  }
}

// M held: each frame of it writes the occlusion buffer at the point where
// the strategy drawing into the buffer ends its scene, after the target's
// surfaces are put back and before the frozen culling camera's view is; no
// other frame writes it.
TEST_F(WholeProgram, HoldingMSavesTheOcclusionBufferAsTheStrategyEndsItsScene) {
  const std::filesystem::path& folder = folder_;
  // What the render-to-surface object does after its EndScene: the back
  // buffer and its depth put back.
  const std::string restores[] = {"Device.SetRenderTarget(", "Device.SetDepthStencilSurface(",
                                  "Device.SetViewport(", "BackBuffer.Release",
                                  "DepthBuffer.Release"};
  for (const char* name : {"queries", "async", "chc"}) {
    SCOPED_TRACE(name);
    ForgetProgramState();
    Script = {};
    ViewModes = {};
    VisibilityStep = FindVisibilityStrategy(name)->Step;
    std::filesystem::remove(folder / "buffer.bmp");
    std::vector<Input> inputs = Press(1, 'F');  // frozen from frame 2
    inputs.push_back({2, WM_KEYDOWN, 'M', 0});  // held through frames 3 and 4
    inputs.push_back({4, WM_KEYUP, 'M', 0});
    ASSERT_EQ(Run(5, inputs), 0);
    EXPECT_TRUE(std::filesystem::exists(folder / "buffer.bmp"));
    std::vector<int> saves;
    for (int frame = 1; frame <= 5; ++frame)
      saves.push_back(Count(LogOfFrame(frame), ".LockRect(null, 0x10)"));
    EXPECT_EQ(saves, (std::vector<int>{0, 0, 1, 1, 0}));
    const auto& log = null_platform::Log();
    for (size_t i = 0; i < log.size(); ++i) {
      if (!log[i].starts_with("Surface#") || !log[i].ends_with(".LockRect(null, 0x10)")) continue;
      const std::string surface = log[i].substr(0, log[i].find('.'));
      ASSERT_EQ(log[i - 1], surface + ".GetDesc");
      ASSERT_EQ(log[i + 1], surface + ".UnlockRect");
      EXPECT_TRUE(log[i + 2].starts_with("Device.SetTransform(2,")) << log[i + 2];
      size_t end = i - 2;
      while (end > 0 && std::any_of(std::begin(restores), std::end(restores),
                                    [&](const std::string& r) { return log[end].starts_with(r); }))
        --end;
      EXPECT_EQ(log[end], "Device.EndScene");
    }
  }
}

class Drawings : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenTestDevice();
    here_ = std::filesystem::current_path();
    folder_ = EnterScratchFolder("occlusion-drawings-");
    ForestSettings = {60, true, 7};
    ASSERT_EQ(PrepareScene(), S_OK) << FailureText();
    ViewModes = {};
    VisibilityStep = RenderOcclusion;
    CameraPosition = {0.0f, 10.0f, 0.0f};
    CameraRotation = {};
    UpdateCamera(FrameSeconds(), KeyStateTable);
    UpdateCamera(FrameSeconds(), KeyStateTable);
    PlaceWorldMatrices();
  }
  void TearDown() override {
    LeaveScratchFolder(folder_, here_);
    Cleanup();
    ForestSettings = {TreeCount, false, 0};
    ViewModes = {};
    ObjectList.clear();
    CloseTestDevice();
  }
  std::filesystem::path here_, folder_;
};

// A caller's states away from the defaults, so that a restore cannot pass by
// accident, then each drawing: Capture first, Apply last, the same states
// after.
TEST_F(Drawings, ThePanelAndTheCulledTreesPutBackEveryStateTheyChange) {
  ViewModes.CulledTrees = true;
  ToggleDebugPanel();
  VisibilityStep = [](const CullingView&) {
    for (size_t i = 0; i < ObjectList.size(); ++i) ObjectList[i].Visible = i % 2 == 0;
  };
  RunVisibilityStep(DeviceCullingView(false));
  ASSERT_GT(CullCensus.Occluded + CullCensus.OutsideFrustum, 0);
  Device->BeginScene();
  const RECT scissor{5, 6, 700, 500};
  Device->SetScissorRect(&scissor);
  Device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
  Device->SetRenderState(D3DRS_FILLMODE, D3DFILL_POINT);
  Device->SetRenderState(D3DRS_LIGHTING, FALSE);
  Device->SetRenderState(D3DRS_ZENABLE, TRUE);
  Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  Device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
  TerrainMesh->RenderAt(Device, 0.0f, 0.0f, 0.0f);  // a material, texture, stream and indices bound
  // ImGui lays a new window out in its first frame and draws it from the
  // second.
  ImGui::GetIO().DisplaySize = ImVec2(1024, 768);
  ImGui::NewFrame();
  ImGui::Begin("Debug panel (G)");
  ImGui::End();
  ImGui::EndFrame();
  const struct {
    const char* what;
    void (*draw)();
    const char* drawCall;
  } cases[] = {{"culled trees", DrawCulledTrees, "Device.DrawIndexedPrimitive(4, 0,"},
               {"panel", DrawDebugPanel, "Device.DrawIndexedPrimitive(4,"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int repeat = 0; repeat < 2; ++repeat) {  // made on the first, reused on the second
      const null_platform::DeviceState saved = RecordedState();
      null_platform::ClearLog();
      c.draw();
      const auto& log = null_platform::Log();
      const int capture =
          int(LogContaining(".Capture").empty() ? -1 : FindCall(LogContaining(".Capture")[0]));
      const int draw =
          int(LogContaining(c.drawCall).empty() ? -1 : FindCall(LogContaining(c.drawCall)[0]));
      ASSERT_GE(capture, 0);
      EXPECT_LT(capture, draw);
      EXPECT_NE(log.back().find(".Apply"), std::string::npos)
          << "set after the restore: " << log.back();
      EXPECT_TRUE(SameState(RecordedState(), saved));
    }
  }
  Device->EndScene();
}

// Every hidden tree's bounds drawn once in its reason's colour, no visible
// one; with the culling camera frozen, the reason is judged by its frustum.
TEST_F(Drawings, TheCulledTreesAreTheHiddenOnesColouredByWhyTheyWereHidden) {
  ObjectList.resize(3);
  ObjectList[0].Position = {0.0f, 12.0f, 30.0f};   // ahead
  ObjectList[1].Position = {0.0f, 12.0f, 60.0f};   // ahead, behind the first
  ObjectList[2].Position = {0.0f, 12.0f, -60.0f};  // behind the camera
  UpdateCamera(FrameSeconds(), KeyStateTable);
  PlaceWorldMatrices();
  VisibilityStep = [](const CullingView&) {
    ObjectList[0].Visible = true;
    ObjectList[1].Visible = ObjectList[2].Visible = false;
  };
  ViewModes.CulledTrees = true;
  RunVisibilityStep(DeviceCullingView(false));
  EXPECT_EQ(CullCensus.Occluded, 1);
  EXPECT_EQ(CullCensus.OutsideFrustum, 1);
  EXPECT_EQ(CullCensus.Fates[1], TreeFate::Occluded);
  EXPECT_EQ(CullCensus.Fates[2], TreeFate::OutsideFrustum);

  Device->BeginScene();
  null_platform::ClearLog();
  DrawCulledTrees();
  Device->EndScene();
  const auto materials = LogContaining("Device.SetMaterial(");
  ASSERT_EQ(materials.size(), 4u);  // the block's, the drawing's own, then one a tree
  // Red ambient.
  EXPECT_NE(materials[2].find("{0 0 0 1 1 0 0 1"), std::string::npos) << materials[2];
  EXPECT_NE(materials[3].find("{0 0 0 1 1 0.6 0 1"), std::string::npos) << materials[3];  // orange
  EXPECT_EQ(LogContaining("Device.SetTransform(256, {1 0 0 0 0 1 0 0 0 0 1 0 0 12 30 1})").size(),
            0u);
  EXPECT_EQ(LogContaining("Device.SetRenderState(8, 2)").size(), 2u);  // wireframe: block, draw

  // Turned round, the camera sees the third tree; frozen looking ahead, the
  // census still judges by the frozen frustum. With every tree hidden, the
  // counts tell the two ahead from the one behind.
  ToggleCullingCamera();
  CameraRotation.y = 3.14159265f;
  UpdateCamera(FrameSeconds(), KeyStateTable);
  VisibilityStep = [](const CullingView&) {
    for (SceneObject& tree : ObjectList) tree.Visible = false;
  };
  RunVisibilityStep(DeviceCullingView(false));
  EXPECT_EQ(CullCensus.Fates[2], TreeFate::OutsideFrustum);
  EXPECT_EQ(CullCensus.Occluded, 2);
  EXPECT_EQ(CullCensus.OutsideFrustum, 1);
  ToggleCullingCamera();
  RunVisibilityStep(DeviceCullingView(false));
  EXPECT_EQ(CullCensus.Fates[2], TreeFate::Occluded);
  EXPECT_EQ(CullCensus.Fates[1], TreeFate::OutsideFrustum);
  EXPECT_EQ(CullCensus.Occluded, 1);
  EXPECT_EQ(CullCensus.OutsideFrustum, 2);
}

// The panel's tree count and seed re-place the forest exactly as a start
// with --trees and --seed places it.
TEST_F(Drawings, ReplacingTheForestGivesTheTreesOfAStartWithThoseSettings) {
  ReplaceForest(25, 1234);
  const std::vector<SceneObject> replaced = ObjectList;
  ObjectList.clear();
  SeedRandom(1234);
  PlaceTrees(25);
  ASSERT_EQ(replaced.size(), 25u);
  for (size_t i = 0; i < replaced.size(); ++i) {
    EXPECT_EQ(replaced[i].Position.x, ObjectList[i].Position.x) << i;
    EXPECT_EQ(replaced[i].Position.z, ObjectList[i].Position.z) << i;
  }
  EXPECT_EQ(ForestSettings.Trees, 25);
  EXPECT_EQ(ForestSettings.Seed, 1234u);
  EXPECT_TRUE(ForestSettings.SeedChosen);
}

class Mouse : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    CameraRotation = {};
  }
  void TearDown() override {
    WndProc(nullptr, WM_RBUTTONUP, 0, At(0, 0));
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    CameraRotation = {};
  }
};

// Right held: x turns (yaw, rotation.y) and y tilts (pitch, rotation.x) in
// the J / L and I / K senses; Shift makes it FastFactor times more.
TEST_F(Mouse, RightDragTurnsAndTiltsAndShiftMakesItFaster) {
  const struct {
    bool shift;
    std::vector<Input> moves;  // frame unused
    float yaw, pitch;          // in pixels' worth of MouseTurnPerPixel
  } cases[] = {
      {false, {{0, WM_MOUSEMOVE, 0, At(10, 10)}, {0, WM_MOUSEMOVE, 0, At(50, 50)}}, 0, 0},
      {false,
       {{0, WM_MOUSEMOVE, 0, At(10, 10)},
        {0, WM_RBUTTONDOWN, MK_RBUTTON, At(10, 10)},
        {0, WM_MOUSEMOVE, MK_RBUTTON, At(30, 5)},
        {0, WM_MOUSEMOVE, MK_RBUTTON, At(25, 15)},
        {0, WM_RBUTTONUP, 0, At(25, 15)},
        {0, WM_MOUSEMOVE, 0, At(90, 90)}},
       15,
       5},
      {true,
       {{0, WM_RBUTTONDOWN, MK_RBUTTON, At(100, 100)}, {0, WM_MOUSEMOVE, MK_RBUTTON, At(90, 110)}},
       -40,
       40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.yaw);
    CameraRotation = {};
    KeyStateTable[VK_SHIFT] = c.shift;
    for (const Input& m : c.moves) WndProc(nullptr, m.message, m.wParam, m.lParam);
    EXPECT_NEAR(CameraRotation.y, c.yaw * MouseTurnPerPixel, 1e-6f);
    EXPECT_NEAR(CameraRotation.x, c.pitch * MouseTurnPerPixel, 1e-6f);
    WndProc(nullptr, WM_RBUTTONUP, 0, At(0, 0));
  }
}

// T: every move turns and tilts as a right-button drag does, until T again.
TEST_F(Mouse, TTurnsMouseLookOnAndOff) {
  const auto tap = [] {
    WndProc(nullptr, WM_KEYDOWN, 'T', 0);
    WndProc(nullptr, WM_KEYUP, 'T', 0);
    DeliverHeldInput();
    DeliverHeldInput();
  };
  WndProc(nullptr, WM_MOUSEMOVE, 0, At(10, 10));
  tap();
  WndProc(nullptr, WM_MOUSEMOVE, 0, At(30, 5));
  WndProc(nullptr, WM_MOUSEMOVE, 0, At(25, 15));
  EXPECT_NEAR(CameraRotation.y, 15 * MouseTurnPerPixel, 1e-6f);
  EXPECT_NEAR(CameraRotation.x, 5 * MouseTurnPerPixel, 1e-6f);
  tap();
  WndProc(nullptr, WM_MOUSEMOVE, 0, At(90, 90));
  EXPECT_NEAR(CameraRotation.y, 15 * MouseTurnPerPixel, 1e-6f);
  EXPECT_NEAR(CameraRotation.x, 5 * MouseTurnPerPixel, 1e-6f);
}

// The same frame time, W held: Shift slides FastFactor times as far.
TEST_F(Mouse, ShiftMakesWASDFaster) {
  OpenTestDevice();
  const auto slide = [](bool shift) {
    CameraPosition = {0.0f, 10.0f, 0.0f};
    CameraRotation = {};
    CameraMatrix = {};
    UpdateCamera(FrameSeconds(), KeyStateTable);  // builds the axes
    KeyStateTable['W'] = 1;
    KeyStateTable[VK_SHIFT] = shift;
    UpdateCamera(FrameSeconds(), KeyStateTable);
    KeyStateTable['W'] = KeyStateTable[VK_SHIFT] = 0;
    return CameraPosition.z;
  };
  const float plain = slide(false), fast = slide(true);
  EXPECT_GT(plain, 0.0f);
  EXPECT_NEAR(fast, plain * FastFactor, 1e-5f);
  CloseTestDevice();
}

}  // namespace
