#include "platform/file_path.h"

#include "gfx/host_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "scratch_folder.h"

namespace {

// An empty scratch folder for one test, removed with it.
class TempDir {
 public:
  TempDir() : path_(MakeScratchFolder("xfile-path-test-", ScratchMaterials::None).string()) {}
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }
  void File(const std::string& rel, const std::string& content = "x") const {
    std::ofstream(path_ + "/" + rel, std::ios::binary) << content;
  }
  void Dir(const std::string& rel) const { ::mkdir((path_ + "/" + rel).c_str(), 0755); }

 private:
  std::string path_;
};

}  // namespace

TEST(HostPath, SeparatorsBecomeSlashesAndCollapse) {
  EXPECT_EQ(HostPath("Materials\\tree.x"), "Materials/tree.x");
  EXPECT_EQ(HostPath("a\\\\b//c\\/d"), "a/b/c/d");
  EXPECT_EQ(HostPath(""), "");
  EXPECT_EQ(HostPath("plain.x"), "plain.x");
  EXPECT_EQ(HostPath("dir\\"), "dir/");
  EXPECT_EQ(HostPath("/nonexistent-xfile-root\\A\\B.x"), "/nonexistent-xfile-root/A/B.x");
}

TEST(HostPath, CaseInsensitiveComponentMatch) {
  TempDir t;
  t.Dir("Materials");
  t.Dir("Materials/Sub");
  t.File("Materials/Sub/wood.bmp");
  t.File("Materials/tree.x");
  const std::string root = t.path();
  // Exact names are used as they are.
  EXPECT_EQ(HostPath(root + "\\Materials\\tree.x"), root + "/Materials/tree.x");
  // Components that differ in case are matched against the directory entries.
  EXPECT_EQ(HostPath(root + "\\MATERIALS\\sub\\Wood.BMP"), root + "/Materials/Sub/wood.bmp");
  EXPECT_EQ(HostPath(root + "\\materials\\TREE.X"), root + "/Materials/tree.x");
  // Nothing matches: the exact mapping, so that opening fails with ENOENT.
  EXPECT_EQ(HostPath(root + "\\materials\\Missing\\Wood.BMP"),
            root + "/Materials/Missing/Wood.BMP");
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_FALSE(ReadWholeFile(HostPath(root + "\\materials\\missing.x"), bytes, error));
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

TEST(HostPath, SeveralCaseMatchesTakeTheFirstInSortedOrder) {
  TempDir t;
  t.File("tex.png", "lower");
  t.File("Tex.PNG", "mixed");
  t.File("TEX.png", "upper");
  EXPECT_EQ(HostPath(t.path() + "/tex.png"), t.path() + "/tex.png");  // exact wins
  // "TEX.png" < "Tex.PNG" < "tex.png".
  EXPECT_EQ(HostPath(t.path() + "/tEx.pNg"), t.path() + "/TEX.png");
}

TEST(HostPath, RelativeToTheWorkingDirectory) {
  TempDir t;
  t.Dir("Materials");
  t.File("Materials/Skybox.x");
  std::string mapped, dotted;
  {
    const WorkingFolder in(t.path());
    mapped = HostPath("materials\\skybox.x");
    dotted = HostPath(".\\materials\\skybox.x");
  }
  EXPECT_EQ(mapped, "Materials/Skybox.x");
  EXPECT_EQ(dotted, "./Materials/Skybox.x");
}

TEST(ReadWholeFile, ReadsAndReportsErrors) {
  TempDir t;
  t.File("a.bin", std::string("ab\0c", 4));
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(ReadWholeFile(t.path() + "/a.bin", bytes, error)) << error;
  EXPECT_EQ(bytes, (std::vector<uint8_t>{'a', 'b', 0, 'c'}));
  EXPECT_FALSE(ReadWholeFile(t.path() + "/none", bytes, error));
  EXPECT_EQ(error, t.path() + "/none: cannot open: No such file or directory");
  EXPECT_FALSE(ReadWholeFile(t.path(), bytes, error));
  EXPECT_EQ(error, t.path() + ": cannot open: Is a directory");
  // A FIFO with no writer, and a device that never ends: refused at once.
  const std::string fifo = t.path() + "/fifo.x";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string special[] = {fifo, "/dev/zero"};
  for (const std::string& path : special) {
    EXPECT_FALSE(ReadWholeFile(path, bytes, error));
    EXPECT_EQ(error, path + ": cannot open: not a regular file");
  }
}

// A texture name is looked up as written first; only where that names no
// file is its last component tried in the mesh's folder, with the same
// letter-case rule; where neither exists the name as written is kept, for
// the opening to fail on.
TEST(TexturePath, FallsBackToTheLastComponentOnlyWhereTheNameFindsNothing) {
  TempDir t;
  t.Dir("mesh");
  t.Dir("mesh/textures");
  t.File("mesh/bark.jpg");
  t.File("mesh/textures/bark.jpg");
  t.File("mesh/Leaf.PNG");
  t.File("mesh/a:b.png");
  const std::string folder = t.path() + "\\mesh\\";
  const std::string at = t.path() + "/mesh/";
  struct Case {
    const char* name;
    std::string found;  // the host path the texture opens
  };
  const Case cases[] = {
      {"bark.jpg", at + "bark.jpg"},                     // resolves today: unchanged
      {"textures\\bark.jpg", at + "textures/bark.jpg"},  // its own folder exists: kept
      {"textures/bark.jpg", at + "textures/bark.jpg"},
      {"C:\\code\\x\\bark.jpg", at + "bark.jpg"},  // a Windows path from the exporter
      {"C:/code/x/bark.jpg", at + "bark.jpg"},
      {"c:bark.jpg", at + "bark.jpg"},                   // a drive without a folder
      {"\\\\server\\share\\bark.jpg", at + "bark.jpg"},  // a network path
      {"/home/artist/bark.jpg", at + "bark.jpg"},        // another machine's absolute path
      {"..\\elsewhere\\bark.jpg", at + "bark.jpg"},
      {"D:\\Art\\LEAF.png", at + "Leaf.PNG"},  // the last component in any letter case
      {"a:b.png", at + "a:b.png"},             // a name that exists is never taken apart
      {"C:\\code\\x\\missing.jpg", at + "C:/code/x/missing.jpg"},  // nothing found: as written
      {"missing.jpg", at + "missing.jpg"},
      {"textures\\", at + "textures/"},  // no last component: as written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HostPath(TexturePath(folder, c.name)), c.found);
  }
}
