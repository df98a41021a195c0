// Saving a surface as BMP or PNG: the file as a standard reader sees it, and
// the previous file kept whole when the new one cannot be written.
#include <signal.h>
#include <stb_image.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include "d3dx_device_test.h"

namespace {

// At three bytes a pixel a row has 9 bytes and is padded to 12.
constexpr UINT Width = 3, Height = 2;  // an odd width: BMP rows are padded

// Pixel (x, y) of the test image as a D3DCOLOR.
D3DCOLOR PixelAt(UINT x, UINT y) {
  // Red runs through 10, 90, 170 with x, green is 20 or 220 with y, and blue is fixed, so swapped
  // channels or flipped rows would show. Pixel (2, 1) is 0xFFAADC33.
  return 0xFF000000u | (x * 80 + 10) << 16 | (y * 200 + 20) << 8 | 0x33;
}

// Gives an empty string when the file cannot be opened, so a missing file never equals a written
// one.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The names in the folder.
std::set<std::string> Listing(const std::string& folder = ".") {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

class SaveSurface : public D3DXDeviceTest {
 protected:
  void SetUp() override {
    D3DXDeviceTest::SetUp();
    ASSERT_EQ(
        D3DXCreateTexture(device, Width, Height, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture_),
        S_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture_->LockRect(0, &locked, nullptr, 0), S_OK);
    for (UINT y = 0; y < Height; ++y)
      for (UINT x = 0; x < Width; ++x) {
        const D3DCOLOR pixel = PixelAt(x, y);
        // Rows are Pitch bytes apart, which may be more than the 12 bytes of three pixels, so the
        // offset cannot be worked out from the width.
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + locked.Pitch * y + 4 * x, &pixel, 4);
      }
    texture_->UnlockRect(0);
    ASSERT_EQ(texture_->GetSurfaceLevel(0, &surface), S_OK);
  }
  // TearDown runs even when an assertion in SetUp failed, hence the checks for null.
  void TearDown() override {
    if (surface) surface->Release();
    if (texture_) texture_->Release();
    D3DXDeviceTest::TearDown();
  }

  HRESULT Save(const char* file, D3DXIMAGE_FILEFORMAT format = D3DXIFF_BMP) {
    return D3DXSaveSurfaceToFileA(file, format, surface, nullptr, nullptr);
  }

  IDirect3DSurface9* surface = nullptr;

 private:
  IDirect3DTexture9* texture_ = nullptr;
};

TEST_F(SaveSurface, WritesAnImageOfTheSurfaceTopRowFirst) {
  const struct {
    const char* file;
    D3DXIMAGE_FILEFORMAT format;
    const char* signature;
  } cases[] = {{"buffer.bmp", D3DXIFF_BMP, "BM"}, {"shot.png", D3DXIFF_PNG, "\x89PNG\r\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The save has to replace a file that already exists.
    WriteText(c.file, "the previous frame's image");
    ASSERT_EQ(Save(c.file, c.format), S_OK) << FailureText();
    EXPECT_EQ(ReadFile(c.file).rfind(c.signature, 0), 0u);
    int width = 0, height = 0, channels = 0;
    // The 3 asks for RGB output whatever the file holds, while channels receives the number stored
    // in the file.
    stbi_uc* rgb = stbi_load(c.file, &width, &height, &channels, 3);
    ASSERT_NE(rgb, nullptr) << stbi_failure_reason();
    EXPECT_EQ(width, static_cast<int>(Width));
    EXPECT_EQ(height, static_cast<int>(Height));
    EXPECT_EQ(channels, 3);  // no alpha channel
    for (UINT y = 0; y < Height; ++y)
      for (UINT x = 0; x < Width; ++x) {
        const stbi_uc* p = rgb + (y * Width + x) * 3;
        EXPECT_EQ(0xFF000000u | p[0] << 16 | p[1] << 8 | p[2], PixelAt(x, y)) << x << ", " << y;
      }
    stbi_image_free(rgb);
  }
  EXPECT_EQ(Listing(), (std::set<std::string>{"buffer.bmp", "shot.png"}))
      << "a temporary file left";
  // With the permissions of a file the program creates, not a temporary one's.
  const mode_t mask = umask(022);
  umask(mask);
  struct stat saved {};
  ASSERT_EQ(stat("buffer.bmp", &saved), 0);
  EXPECT_EQ(saved.st_mode & 0777, 0666 & ~mask);
}

// Two programs saving the same name while a third reads it: the reader
// always finds one whole image, and neither save fails. A temporary file
// left under the old fixed name by a killed program stands in no one's way.
TEST_F(SaveSurface, TwoProgramsSavingOneNameNeverShowAReaderAPartOfIt) {
  // The savers write this same image again and again, so any difference from it means that a read
  // caught an incomplete file.
  ASSERT_EQ(Save("buffer.bmp"), S_OK);
  const std::string whole = ReadFile("buffer.bmp");
  WriteText("buffer.bmp.tmp", "left by a killed program");
  constexpr int Saves = 3000;
  pid_t savers[2] = {};
  for (pid_t& saver : savers) {
    saver = fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
      int failed = 0;
      for (int i = 0; i < Saves; ++i) failed += FAILED(Save("buffer.bmp"));
      // Leaves the child at once, without going on into the fixture's TearDown or the remaining
      // tests.
      _exit(failed > 0);
    }
  }
  int reads = 0, torn = 0;
  for (int running = 2; running > 0;) {
    const std::string seen = ReadFile("buffer.bmp");
    ++reads;
    torn += seen != whole;
    running = 0;
    for (pid_t saver : savers) running += waitpid(saver, nullptr, WNOHANG) == 0;
  }
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
  for (pid_t saver : savers) {
    int status = 0;
    waitpid(saver, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
  }
  // The old temporary file is still there, and no save has left another beside it.
  EXPECT_EQ(Listing(), (std::set<std::string>{"buffer.bmp", "buffer.bmp.tmp"}));
}

TEST_F(SaveSurface, KeepsThePreviousFileWhenTheNewOneCannotBeWrittenWhole) {
  WriteText("buffer.bmp", "the previous frame's image");
  // As on a full disk: writes past 20 bytes fail.
  rlimit previous{};
  getrlimit(RLIMIT_FSIZE, &previous);
  // Going over the limit raises SIGXFSZ, which would end the process by default. With the signal
  // ignored, the write fails with the "File too large" error instead.
  const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = previous;
  // Only the soft limit is lowered, since a process without privileges could not raise the hard
  // one again. Twenty bytes do not even hold the headers of a BMP.
  small.rlim_cur = 20;
  setrlimit(RLIMIT_FSIZE, &small);
  const HRESULT result = Save("buffer.bmp");
  // The limit is lifted before any check, because test output sent to a file would be subject to
  // it as well.
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(result, E_FAIL);
  EXPECT_EQ(FailureText(), "buffer.bmp: cannot write its temporary file: File too large");
  EXPECT_EQ(ReadFile("buffer.bmp"), "the previous frame's image");
  EXPECT_EQ(Listing(), std::set<std::string>{"buffer.bmp"}) << "a temporary file left";
}

TEST_F(SaveSurface, FailsWhereNoFileCanBeCreated) {
  // The missing folder is not created, and the message gives the path with a forward slash.
  EXPECT_EQ(Save("nowhere\\buffer.bmp"), E_FAIL);
  EXPECT_EQ(FailureText(),
            "nowhere/buffer.bmp: cannot create a temporary file beside it: No such file or "
            "directory");
}

TEST_F(SaveSurface, FailsInAReadOnlyDirectoryAndKeepsTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  WriteText("locked/buffer.bmp", "old");
  // Only the folder loses its write permission and not the old file, so the error must come from
  // creating the temporary file.
  chmod("locked", 0555);
  const HRESULT result = Save("locked\\buffer.bmp");
  // Put back before the checks, so that the folder can be removed again whatever they find.
  chmod("locked", 0755);
  EXPECT_EQ(result, E_FAIL);
  EXPECT_EQ(FailureText(),
            "locked/buffer.bmp: cannot create a temporary file beside it: Permission denied");
  EXPECT_EQ(ReadFile("locked/buffer.bmp"), "old");
}

TEST_F(SaveSurface, WritesOnlyBmpAndPng) {
  EXPECT_EQ(D3DXSaveSurfaceToFileA("buffer.jpg", D3DXIFF_JPG, surface, nullptr, nullptr), E_FAIL);
  EXPECT_EQ(FailureText(), "buffer.jpg: only BMP and PNG files can be written");
  // The format must be refused before any file is created.
  EXPECT_FALSE(std::filesystem::exists("buffer.jpg"));
}

}  // namespace
