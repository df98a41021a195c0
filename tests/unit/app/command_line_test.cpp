// The options: what each sets, what ends the program before it starts, and
// the one line a bad argument gets.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/lifecycle.h"
#include "app/live_keys.h"
#include "app/window.h"
#include "camera/camera_pose.h"
#include "frame/frame.h"
#include "gfx/device.h"
#include "occlusion/blocking_queries.h"
#include "occlusion/occlusion.h"
#include "occlusion/visibility_strategy.h"
#include "scene/scene.h"

namespace {

// Runs ReadCommandLine on lists of arguments and checks the three things it leaves: a status, the
// text on two streams and the program-wide settings. Read adds the program's name, collects the
// text through temporary files and returns status and text in an Outcome. An empty status means
// that the program goes on to start, 0 that it ends after printing what was asked, 2 that an
// argument was bad. The settings outlive a call, so Restore puts the defaults back before and
// after each test, and tests that need them again between two reads call it themselves.
struct Outcome {
  std::optional<int> status;
  std::string out, err;
};

// Takes the file over: it is closed here, which also deletes it, since it comes from tmpfile. The
// rewind is needed both to start at the beginning and to switch the stream from writing to
// reading. The character stays an int until it is compared, so that byte 0xFF is not taken for
// EOF.
std::string ReadBack(FILE* file) {
  std::rewind(file);
  std::string text;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override { Restore(); }
  void TearDown() override { Restore(); }
  // Must cover each variable that an option can set; one left out could carry its value into the
  // next test.
  static void Restore() {
    // Members not listed here get their initial values, which brings back the tree's files and
    // scale as well.
    ForestSettings = {TreeCount, false, 0};
    VisibilityStep = RenderOcclusion;
    CameraStart = {false, {}, {}};
    WindowSettings = {0, 0};
    DisplaySettings = {false, false};
    OcclusionSize = {OcclusionWidth, OcclusionHeight};
    SceneSettings = {};
  }
  static Outcome Read(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "occlusion-culling");
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    Outcome outcome;
    const int count = static_cast<int>(arguments.size());
    // No null pointer follows the last argument, so the count alone tells where the list ends.
    outcome.status = ReadCommandLine(count, arguments.data(), out, err);
    outcome.out = ReadBack(out);
    outcome.err = ReadBack(err);
    return outcome;
  }
};

TEST_F(CommandLine, NoOptionsStartAsTheProgramAlwaysHas) {
  const Outcome outcome = Read({});
  // Asks whether the optional is empty; a status of 0 would fail here too.
  EXPECT_FALSE(outcome.status);
  EXPECT_EQ(outcome.out + outcome.err, "");
  EXPECT_EQ(ForestSettings.Trees, 300);
  EXPECT_FALSE(ForestSettings.SeedChosen);
  EXPECT_EQ(VisibilityStep, RenderOcclusion);
  EXPECT_FALSE(CameraStart.Chosen);
  EXPECT_EQ(WindowSettings.ClientWidth, 0);
  EXPECT_FALSE(DisplaySettings.Fullscreen);
  EXPECT_FALSE(DisplaySettings.Vsync);
  EXPECT_EQ(OcclusionSize.Width, 320u);
  EXPECT_EQ(OcclusionSize.Height, 240u);
}

// Both spellings, with a space and with an equals sign, and both ends of the range: 1 and 4096
// pass here, while 0 and 4097 are refused in ABadArgumentGetsOneLineAndStatus2.
TEST_F(CommandLine, OcclusionSizeSetsTheBuffersSize) {
  EXPECT_FALSE(Read({"--occlusion-size", "1280x960"}).status);
  EXPECT_EQ(OcclusionSize.Width, 1280u);
  EXPECT_EQ(OcclusionSize.Height, 960u);
  EXPECT_FALSE(Read({"--occlusion-size=1x4096"}).status);
  EXPECT_EQ(OcclusionSize.Width, 1u);
  EXPECT_EQ(OcclusionSize.Height, 4096u);
}

TEST_F(CommandLine, OptionsSetTheForestAndTheStrategy) {
  const VisibilityStrategyRecord& last = VisibilityStrategies[VisibilityStrategyCount - 1];
  // 4294967295 is the largest 32-bit number and the largest seed; one more is refused below. Zero
  // trees is a valid choice.
  const Outcome outcome = Read({"--seed", "4294967295", "--trees=0", "--strategy", last.Name});
  EXPECT_FALSE(outcome.status) << outcome.err;
  EXPECT_TRUE(ForestSettings.SeedChosen);
  EXPECT_EQ(ForestSettings.Seed, 4294967295u);
  EXPECT_EQ(ForestSettings.Trees, 0);
  EXPECT_EQ(VisibilityStep, last.Step);
  // A later option overrides an earlier one.
  EXPECT_FALSE(Read({"--trees", "5", "--trees", "100000", "--seed=0"}).status);
  EXPECT_EQ(ForestSettings.Trees, 100000);
  EXPECT_EQ(ForestSettings.Seed, 0u);
}

TEST_F(CommandLine, OptionsSetTheStartPoseTheWindowAndThePresentation) {
  // The minus after the equals sign belongs to the first number, and 1e1 is 10. The last two
  // numbers are yaw and pitch, in that order, but land in Rotation.y and Rotation.x. The five
  // values are exact in binary, so they can be compared without a tolerance.
  const Outcome outcome = Read({"--camera=-5,2.5,1e1,-0.25,1.5", "--window", "800x600", "--vsync"});
  EXPECT_FALSE(outcome.status) << outcome.err;
  ASSERT_TRUE(CameraStart.Chosen);
  EXPECT_EQ(CameraStart.Position.x, -5.0f);
  EXPECT_EQ(CameraStart.Position.y, 2.5f);
  EXPECT_EQ(CameraStart.Position.z, 10.0f);
  EXPECT_EQ(CameraStart.Rotation.y, -0.25f);  // yaw
  EXPECT_EQ(CameraStart.Rotation.x, 1.5f);    // pitch
  EXPECT_EQ(CameraStart.Rotation.z, 0.0f);
  EXPECT_EQ(WindowSettings.ClientWidth, 800);
  EXPECT_EQ(WindowSettings.ClientHeight, 600);
  EXPECT_TRUE(DisplaySettings.Vsync);
  EXPECT_FALSE(DisplaySettings.Fullscreen);
  // Read again without Restore: the earlier --vsync must not remain, and the earlier --window must
  // not count as a conflict with --fullscreen. Each command line is judged by itself.
  EXPECT_FALSE(Read({"--fullscreen"}).status);
  EXPECT_TRUE(DisplaySettings.Fullscreen);
  EXPECT_FALSE(DisplaySettings.Vsync);
}

TEST_F(CommandLine, HelpAndVersionPrintAndEndWith0) {
  // The unknown option after --help is not reported: reading ends at --help with status 0.
  const Outcome help = Read({"--trees", "7", "--help", "--bogus"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  // Every option, with its default where it has one.
  for (const char* option :
       {"--seed N ", "--trees N=300 ", "--strategy NAME=queries ",
        "--camera X,Y,Z,YAW,PITCH=0.000,10.000,0.000,0.0000,0.0000\n", "--window WxH ",
        "--fullscreen ", "--vsync ", "--occlusion-size WxH=320x240", "--help ", "--version "})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  for (int i = 0; i < VisibilityStrategyCount; ++i)
    EXPECT_NE(help.out.find(VisibilityStrategies[i].Name), std::string::npos);
  // The line break and two spaces in front make sure the key starts a line of its own; a bare "B:"
  // could match inside other text.
  for (const char* key :
       {"W / S:", "A / D:", "J / L:", "I / K:", "E / Q:", "M:", "C:", "F:", "B:", "H:", "T:"})
    EXPECT_NE(help.out.find(std::string("\n  ") + key), std::string::npos) << key;

  const Outcome version = Read({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("occlusion-culling ", 0), 0u) << version.out;
  EXPECT_EQ(version.err, "");
}

TEST_F(CommandLine, ABadArgumentGetsOneLineAndStatus2) {
  // Each case holds a part of the message to look for. Limits are tried one step outside:
  // 4294967296 for a seed, 100001 trees, a window height of 16385. 1e39 is a well-formed number
  // but too large for a float, which ends near 3.4e38.
  const struct {
    std::vector<const char*> arguments;
    const char* says;
  } cases[] = {
      {{"--fast"}, "unknown option \"--fast\" (see --help)"},
      {{"-h"}, "unknown option \"-h\""},
      {{"forest"}, "unexpected argument \"forest\" (see --help)"},
      {{"--trees", "5", "stray"}, "unexpected argument \"stray\""},
      {{"--help=1"}, "--help takes no value"},
      {{"--version=2"}, "--version takes no value"},
      {{"--vsync=0"}, "--vsync takes no value"},
      {{"--seed"}, "--seed needs a value (see --help)"},
      {{"--seed="}, "--seed needs a value"},
      {{"--trees", "5", "--strategy"}, "--strategy needs a value"},
      {{"--seed", "-1"}, "--seed \"-1\": not a whole number"},
      {{"--seed", "4294967296"}, "--seed \"4294967296\": not a whole number"},
      {{"--seed", "12x"}, "--seed \"12x\""},
      {{"--trees", "-1"}, "--trees \"-1\": not a whole number from 0 to 100000"},
      {{"--trees", "100001"}, "--trees \"100001\""},
      {{"--trees", " 5"}, "--trees \" 5\""},
      {{"--trees", "+5"}, "--trees \"+5\""},
      {{"--strategy", "fastest"}, "--strategy \"fastest\": no such strategy (queries"},
      {{"--camera", "1,2,3,4"}, "--camera \"1,2,3,4\": not five numbers X,Y,Z,YAW,PITCH"},
      {{"--camera", "1,2,3,4,5,6"}, "--camera \"1,2,3,4,5,6\""},
      {{"--camera", "1,2,3,4,x"}, "--camera \"1,2,3,4,x\""},
      {{"--camera", "1,2,3,4,nan"}, "--camera \"1,2,3,4,nan\""},
      {{"--camera", "1,2,3,4,1e39"}, "--camera \"1,2,3,4,1e39\""},
      {{"--camera", "1,,3,4,5"}, "--camera \"1,,3,4,5\""},
      {{"--window", "800"}, "--window \"800\": not WxH, each from 1 to 16384"},
      {{"--window", "0x600"}, "--window \"0x600\""},
      {{"--window", "800x16385"}, "--window \"800x16385\""},
      {{"--window", "800x600x2"}, "--window \"800x600x2\""},
      {{"--window", "-800x600"}, "--window \"-800x600\""},
      {{"--window", "8x8", "--fullscreen"}, "--window and --fullscreen go one at a time"},
      {{"--occlusion-size", "320"}, "--occlusion-size \"320\": not WxH, each from 1 to 4096"},
      {{"--occlusion-size", "0x240"}, "--occlusion-size \"0x240\""},
      {{"--occlusion-size", "4097x240"}, "--occlusion-size \"4097x240\""},
      // Control characters of an argument do not reach the terminal.
      {{"--strategy", "a\nb\x1b"}, "--strategy \"a\\x0Ab\\x1B\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    const Outcome outcome = Read(c.arguments);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err.rfind("occlusion-culling: ", 0), 0u) << outcome.err;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
    // Counts line breaks, which is why the last case has one in its argument: it must be written
    // out as \x0A, or the message would take two lines.
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
  }
}

// A tree of one's own: host paths become the system's backslash form (the
// mesh's folder is where its textures are looked for), and --tree without
// --tree-bounds, in either order, leaves the occluder to be made.
TEST_F(CommandLine, TreeOptionsNameTheTreeItsOccluderAndTheScale) {
  // The third and fourth cases give the two file options in either order: a later --tree must not
  // clear bounds already named. The sixth names a tree alone, and empty bounds take the place of
  // the default file. 0.001 and 1000 are the ends of the scale's range.
  const struct {
    std::vector<const char*> arguments;
    const char* tree;
    const char* bounds;
    float scale;
  } cases[] = {
      {{}, "Materials\\tree.x", "Materials\\tree_bounding.x", 1.0f},
      {{"--tree", "/home/me/oak/oak.x"}, "\\home\\me\\oak\\oak.x", "", 1.0f},
      {{"--tree=oak.x", "--tree-bounds", "models/oak_box.x"}, "oak.x", "models\\oak_box.x", 1.0f},
      {{"--tree-bounds", "box.x", "--tree", "oak.x"}, "oak.x", "box.x", 1.0f},
      {{"--tree-scale", "0.25"}, "Materials\\tree.x", "Materials\\tree_bounding.x", 0.25f},
      {{"--tree-scale=1000", "--tree", "a.x"}, "a.x", "", 1000.0f},
      {{"--tree-scale", "0.001"}, "Materials\\tree.x", "Materials\\tree_bounding.x", 0.001f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tree);
    // The cases expect defaults for what they do not name; without this, the 0.25 case could still
    // see oak.x.
    Restore();
    const Outcome outcome = Read(c.arguments);
    EXPECT_FALSE(outcome.status) << outcome.err;
    EXPECT_EQ(ForestSettings.TreeFile, c.tree);
    EXPECT_EQ(ForestSettings.TreeBoundsFile, c.bounds);
    EXPECT_EQ(ForestSettings.TreeScale, c.scale);
  }
  const Outcome help = Read({"--help"});
  for (const char* option : {"--tree FILE.x ", "--tree-bounds FILE.x ", "--tree-scale S=1 ",
                             "--scene FILE ", "--terrain-occludes "})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

// A scene file in place of the forest, and the terrain as an occluder; an own
// tree is one named otherwise than the default, which alone stands on the ground.
TEST_F(CommandLine, SceneOptionsNameTheFileAndTheTerrainsPart) {
  Restore();
  EXPECT_FALSE(Read({"--scene", "town/a.scene", "--terrain-occludes"}).status);
  EXPECT_EQ(SceneSettings.File, "town/a.scene");
  EXPECT_TRUE(SceneSettings.TerrainOccludes);
  Restore();
  // These are the default files, named with forward slashes where the defaults have backslashes:
  // they must still not count as an own tree or own bounds.
  EXPECT_FALSE(
      Read({"--tree", "Materials/tree.x", "--tree-bounds", "Materials/tree_bounding.x"}).status);
  EXPECT_EQ(SceneSettings.File, "");
  EXPECT_FALSE(SceneSettings.TerrainOccludes);
  EXPECT_FALSE(ForestSettings.OwnTree);
  EXPECT_FALSE(ForestSettings.OwnBounds);
  Restore();
  EXPECT_FALSE(Read({"--tree", "oak.x", "--tree-bounds", "box.x"}).status);
  EXPECT_TRUE(ForestSettings.OwnTree);
  EXPECT_TRUE(ForestSettings.OwnBounds);
}

TEST_F(CommandLine, ABadTreeOptionGetsOneLineAndStatus2) {
  // An empty value is told apart by its spelling: --tree= needs a value, while an empty argument
  // of its own names no file. For options that exclude each other the message names --scene first,
  // whichever came first on the line.
  const struct {
    std::vector<const char*> arguments;
    const char* says;
  } cases[] = {
      {{"--tree"}, "--tree needs a value"},
      {{"--tree="}, "--tree needs a value"},
      {{"--tree-bounds", ""}, "--tree-bounds \"\": names no file"},
      {{"--tree-scale"}, "--tree-scale needs a value"},
      {{"--tree-scale", "0"}, "--tree-scale \"0\": not a number from 0.001 to 1000"},
      {{"--tree-scale", "-2"}, "--tree-scale \"-2\""},
      {{"--tree-scale", "1000.5"}, "--tree-scale \"1000.5\""},
      {{"--tree-scale", "nan"}, "--tree-scale \"nan\""},
      {{"--tree-scale", "inf"}, "--tree-scale \"inf\""},
      {{"--tree-scale", "2x"}, "--tree-scale \"2x\""},
      {{"--tree-scale", "1,5"}, "--tree-scale \"1,5\""},
      {{"--tree-scale="}, "--tree-scale needs a value"},
      {{"--tree", "a.x", "b.x"}, "unexpected argument \"b.x\""},
      {{"--scene"}, "--scene needs a value"},
      {{"--scene", ""}, "--scene \"\": names no file"},
      {{"--scene", "a.scene", "--seed", "3"}, "--scene and --seed go one at a time"},
      {{"--tree-scale", "2", "--scene", "a.scene"}, "--scene and --tree-scale go one at a time"},
      {{"--terrain-occludes=yes"}, "--terrain-occludes takes no value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    const Outcome outcome = Read(c.arguments);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
  }
}

}  // namespace
