// Many frames in a row, with M held for a part of them so that the occlusion
// buffer is saved every frame: once the first thousand frames have run,
// resident memory grows by less than 1 MiB, and no file descriptor or device
// object is left behind. OCC_SOAK_FRAMES sets the count (default 1500).
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "program_fixture.h"

namespace {

constexpr int kSettleFrames = 1000;
constexpr long kMostGrowth = 1 << 20;

int FrameCount() {
  const char* text = std::getenv("OCC_SOAK_FRAMES");
  const int count = text ? std::atoi(text) : 1500;
  return count > kSettleFrames ? count : kSettleFrames + 1;
}

long ResidentBytes() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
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
  long resident;
  int files, objects;
};

Sample Measure() { return {ResidentBytes(), OpenFileCount(), GlLiveObjectCount()}; }

using Soak = RunningProgram;

TEST_F(Soak, MemoryFilesAndDeviceObjectsStayPut) {
  const int frames = FrameCount();
  // M is held through the second quarter of the frames after the first thousand.
  const int holdFrom = kSettleFrames + (frames - kSettleFrames) / 4;
  const int holdTo = kSettleFrames + (frames - kSettleFrames) / 2;
  RenderFrames(kSettleFrames);
  const Sample settled = Measure();
  for (int frame = kSettleFrames; frame < frames; ++frame) {
    KeyStateTable['M'] = frame >= holdFrom && frame < holdTo;
    RenderFrame();
  }
  KeyStateTable['M'] = 0;
  const Sample end = Measure();
  std::printf("soak: %d frames, M held for %d; resident %ld KiB after %d frames, %ld KiB at the end "
              "(%+ld KiB); open files %d and %d; live device objects %d and %d\n",
              frames, holdTo - holdFrom, settled.resident / 1024, kSettleFrames, end.resident / 1024,
              (end.resident - settled.resident) / 1024, settled.files, end.files, settled.objects,
              end.objects);
  EXPECT_TRUE(std::filesystem::exists("buffer.bmp")) << "holding M saved nothing";
  EXPECT_LT(end.resident - settled.resident, kMostGrowth);
  EXPECT_EQ(end.files, settled.files);
  EXPECT_EQ(end.objects, settled.objects);
}

}  // namespace
