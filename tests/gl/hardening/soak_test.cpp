// Many frames in a row, saving the occlusion buffer (as M held does) every
// frame through half of each stretch: after the first thousand
// frames, no memory leaks, and no file descriptor or device object is left
// behind. OCC_SOAK_FRAMES sets the count (default 1500).
//
// Memory is judged over two equal windows after the first thousand frames: a
// leak grows both alike, where a driver's cache or pool grows in steps that
// stop, at times the load decides. Each level is the least of the samples
// after the last few frames of a window, so that what the frames in flight
// hold at one instant does not count. The allocator's bytes in use (every
// arena, mapped blocks too) show a leak of a few bytes a frame; the resident
// set, which the allocator's trimming and the driver's own mappings move by
// pages, only a large one.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/window.h"
#include "frame/frame.h"
#include "platform/gl/gl_diagnostics.h"
#include "program_scene.h"

namespace {

constexpr int SettleFrames = 1000;
constexpr int LevelFrames = 10;
// A leak of 1 KiB every 10 frames grows the bytes in use by 25 KiB in each
// window of the default run; llvmpipe's pools step by 8 KiB now and then.
constexpr long MostInUseGrowth = 12 << 10;
// The resident set moves by up to 2 MiB a window under load.
constexpr long MostResidentGrowth = 4 << 20;

int FrameCount() {
  const char* text = std::getenv("OCC_SOAK_FRAMES");
  const int count = text ? std::atoi(text) : 1500;
  return std::max(count, SettleFrames + 4 * LevelFrames);
}

long ResidentBytes() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

long InUseBytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long>(info.uordblks + info.hblkhd);
}

int OpenFileCount() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

struct Sample {
  long resident, inUse;  // the least over the window's last frames
  int files, objects;    // after its last frame
};

// Runs the frames, saving the occlusion buffer through the first half.
Sample RunWindow(int frames) {
  Sample level{~0UL >> 1, ~0UL >> 1, 0, 0};
  for (int frame = 0; frame < frames; ++frame) {
    KeyStateTable['M'] = frame < frames / 2;
    RenderFrame(KeyStateTable);
    if (frame < frames - LevelFrames) continue;
    level.resident = std::min(level.resident, ResidentBytes());
    level.inUse = std::min(level.inUse, InUseBytes());
  }
  level.files = OpenFileCount();
  level.objects = GlLiveObjectCount();
  return level;
}

using Soak = ProgramScene;

TEST_F(Soak, MemoryFilesAndDeviceObjectsStayPut) {
  const int window = (FrameCount() - SettleFrames) / 2;
  const Sample settled = RunWindow(SettleFrames);
  const Sample first = RunWindow(window);
  const Sample second = RunWindow(window);
  const long inUse[] = {first.inUse - settled.inUse, second.inUse - first.inUse};
  const long resident[] = {first.resident - settled.resident, second.resident - first.resident};
  std::printf(
      "soak: %d frames, then two windows of %d; bytes in use %ld KiB, %+ld and %+ld B; "
      "resident %ld KiB, %+ld and %+ld KiB; open files %d, %d, %d; live device objects "
      "%d, %d, %d\n",
      SettleFrames, window, settled.inUse / 1024, inUse[0], inUse[1], settled.resident / 1024,
      resident[0] / 1024, resident[1] / 1024, settled.files, first.files, second.files,
      settled.objects, first.objects, second.objects);
  EXPECT_TRUE(std::filesystem::exists("buffer.bmp")) << "asking for the buffer saved nothing";
  EXPECT_LT(std::min(inUse[0], inUse[1]), MostInUseGrowth)
      << "the bytes in use grow in both windows";
  EXPECT_LT(std::min(resident[0], resident[1]), MostResidentGrowth)
      << "the resident set grows in both windows";
  EXPECT_EQ(second.files, settled.files);
  EXPECT_EQ(second.objects, settled.objects);
}

}  // namespace
