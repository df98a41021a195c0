// The visibility strategies the frame can run instead of the program's
// blocking pass: the registry the live switch cycles, what each strategy
// keeps at fixed poses, how soon a tree coming into view is drawn, the
// hierarchy of the coherent culling, and their device objects across resets.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/lifecycle.h"
#include "app/window.h"
#include "camera/camera.h"
#include "frame/frame.h"
#include "gfx/device.h"
#include "occlusion/async_queries.h"
#include "occlusion/blocking_queries.h"
#include "occlusion/bounding_geometry.h"
#include "occlusion/coherent_culling.h"
#include "occlusion/occlusion.h"
#include "occlusion/software_culling.h"
#include "occlusion/trees_at_eye.h"
#include "occlusion/visibility_strategy.h"
#include "pixel_diff.h"
#include "platform/gl/gl_diagnostics.h"
#include "program_scene.h"
#include "scene/model_bounds.h"
#include "view/view_drawing.h"
#include "view/view_modes.h"

namespace {

// The strategy's step from the device's view and projection as they stand.
void StepOf(const char* name) {
  const VisibilityStrategyRecord* strategy = FindVisibilityStrategy(name);
  ASSERT_NE(strategy, nullptr) << name;
  strategy->Step(DeviceCullingView(false));
}

using Strategies = ProgramScene;

TEST_F(Strategies, TheRegistryStartsWithTheProgramsPassAndFindsEachByName) {
  std::vector<std::string> names;
  for (int i = 0; i < VisibilityStrategyCount; ++i) names.push_back(VisibilityStrategies[i].Name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"queries", "frustum", "all", "async", "chc", "software"}));
  EXPECT_EQ(VisibilityStrategies[0].Step, RenderOcclusion);
  for (int i = 0; i < VisibilityStrategyCount; ++i)
    EXPECT_EQ(FindVisibilityStrategy(VisibilityStrategies[i].Name), &VisibilityStrategies[i]);
  EXPECT_EQ(FindVisibilityStrategy("Queries"), nullptr);
  EXPECT_EQ(FindVisibilityStrategy(""), nullptr);
}

// The camera looks along +z from (0, 10, 0) with a 4:3 view. The tree's
// sphere (radius about 10) decides: one whose trunk lies outside the view
// but whose crown reaches into it is kept.
TEST_F(Strategies, FrustumKeepsTheTreesWhoseSphereReachesIntoTheView) {
  ObjectList = {Tree(0.0f, 60.0f),     // ahead
                Tree(0.0f, -60.0f),    // behind
                Tree(100.0f, 60.0f),   // far to the right
                Tree(41.0f, 60.0f),    // its trunk just outside the right edge
                Tree(0.0f, 2000.0f)};  // beyond the far plane
  RenderFrame(KeyStateTable);
  StepOf("frustum");
  EXPECT_EQ(VisibleFlags(), (std::vector<bool>{true, false, false, true, false}));
}

// At each edge of the view, a tree whose sphere lies half a radius outside
// it still reaches in and is kept; one and a half radii outside, it is
// dropped. Looking level, and pitched down so that the top edge meets the
// ground ahead. The edges' directions come from the projection alone.
TEST_F(Strategies, FrustumDropsATreeWhoseSphereEndsJustOutsideAnEdge) {
  D3DXVECTOR3 sphereCentre{};
  float radius = 0.0f;
  ASSERT_EQ(ModelBoundingSphere(TreeMesh, &sphereCentre, &radius), S_OK);
  const D3DXMATRIX projection =
      ProjectionFor(PresentParams.BackBufferWidth, PresentParams.BackBufferHeight);
  const float tanX = 1.0f / projection._11, tanY = 1.0f / projection._22;
  struct Edge {
    const char* name;
    float lateral, vertical;  // the edge's side: +1 right or top, -1 left or bottom
  };
  const Edge edges[] = {{"right", 1, 0}, {"left", -1, 0}, {"top", 0, 1}, {"bottom", 0, -1}};
  const float depth = 150.0f;
  for (float pitch : {0.0f, 0.6f}) {
    const D3DXVECTOR3 eye{0.0f, 10.0f, 0.0f};
    const D3DXVECTOR3 ahead{0.0f, -std::sin(pitch), std::cos(pitch)};
    const D3DXVECTOR3 up{0.0f, std::cos(pitch), std::sin(pitch)};
    for (const Edge& edge : edges) {
      for (float radiiOutside : {0.5f, 1.5f}) {
        SCOPED_TRACE(std::string(edge.name) + " edge, pitch " + std::to_string(pitch) + ", " +
                     std::to_string(radiiOutside) + " radii outside");
        const float tangent = edge.lateral != 0 ? tanX : tanY;
        const float offset = depth * tangent + radiiOutside * radius * std::hypot(1.0f, tangent);
        const float x = edge.lateral * offset, y = edge.vertical * offset;
        const D3DXVECTOR3 centre{eye.x + x, eye.y + depth * ahead.y + y * up.y,
                                 eye.z + depth * ahead.z + y * up.z};
        SceneObject tree = Tree(0.0f, 0.0f);
        tree.Position = {centre.x - sphereCentre.x, centre.y - sphereCentre.y,
                         centre.z - sphereCentre.z};
        ObjectList = {tree};
        PlaceCamera(eye, {pitch, 0.0f, 0.0f});
        RenderFrame(KeyStateTable);
        StepOf("frustum");
        EXPECT_EQ(ObjectList[0].Visible, radiiOutside < 1.0f);
      }
    }
  }
}

// The step decides from the view it is handed, not the camera's variables:
// a view turned half round keeps the tree behind.
TEST_F(Strategies, FrustumFollowsTheViewItIsHanded) {
  ObjectList = {Tree(0.0f, 60.0f), Tree(0.0f, -60.0f)};
  RenderFrame(KeyStateTable);
  D3DXMATRIX view{};
  Device->GetTransform(D3DTS_VIEW, &view);
  for (int column : {0, 2})
    for (int row = 0; row < 4; ++row) view.m[row][column] = -view.m[row][column];
  Device->SetTransform(D3DTS_VIEW, &view);
  StepOf("frustum");
  EXPECT_EQ(VisibleFlags(), (std::vector<bool>{false, true}));
}

TEST_F(Strategies, AllKeepsEveryTree) {
  ObjectList = {Tree(0.0f, -60.0f), Tree(0.0f, 2000.0f)};
  StepOf("all");
  EXPECT_EQ(VisibleFlags(), (std::vector<bool>{true, true}));
}

void UseStrategy(const char* name) {
  const VisibilityStrategyRecord* strategy = FindVisibilityStrategy(name);
  ASSERT_NE(strategy, nullptr) << name;
  VisibilityStep = strategy->Step;
}

void RenderFrames(int count) {
  for (int i = 0; i < count; ++i) RenderFrame(KeyStateTable);
}

// The flags a frame at the pose leaves, after frames at the poses before (none
// for a start afresh), with what the strategies carry set aside around it.
std::vector<bool> FlagsAt(const ForestPose& pose, const std::vector<ForestPose>& before) {
  SetCarriedVisibilityAside();
  for (const ForestPose& earlier : before) {
    ProgramScene::PlaceCamera(earlier.position, earlier.rotation);
    RenderFrame(KeyStateTable);
  }
  ProgramScene::PlaceCamera(pose.position, pose.rotation);
  RenderFrame(KeyStateTable);
  const std::vector<bool> flags = VisibleFlags();
  PutCarriedVisibilityBack();
  return flags;
}

// What the table says a strategy carries is what the measurements lead it in
// for: a strategy that says it carries nothing decides a pose the same from a
// start afresh as after frames elsewhere; one that says it does decides some
// pose otherwise from a start afresh than when led in at the pose itself.
TEST_F(Strategies, ExactlyTheStrategiesThatCarryVisibilitySayTheyDo) {
  PlantForest();
  for (int i = 0; i < VisibilityStrategyCount; ++i) {
    const VisibilityStrategyRecord& strategy = VisibilityStrategies[i];
    SCOPED_TRACE(strategy.Name);
    VisibilityStep = strategy.Step;
    bool differs = false;
    for (const ForestPose& pose : ForestPoses) {
      const std::vector<bool> fresh = FlagsAt(pose, {});
      if (!strategy.CarriesVisibility) {
        EXPECT_EQ(fresh, FlagsAt(pose, {ForestPoses[0], AmongTheTrees}));
        continue;
      }
      differs = differs || fresh != FlagsAt(pose, {pose, pose, pose});
    }
    EXPECT_TRUE(differs || !strategy.CarriesVisibility)
        << "a start afresh decides as a led-in step";
  }
}

// async reads a count a frame after its query at the soonest, and waits for
// it once it is AsyncCountAgeLimit frames old; the query in flight when the
// camera moves is read before the tree is queried again, so on a device that
// answers later a tree changes up to twice that late.
struct Promise {
  const char* strategy;
  int lateFrames;    // frames at a new pose in which a tree come into view is not yet drawn
  int drawnWithin;   // frames at a pose by which a tree in view is drawn
  int hiddenWithin;  // frames at a pose by which a tree out of view is no longer drawn
};
constexpr int AsyncWithin = 2 * int(AsyncCountAgeLimit);
constexpr Promise Promises[] = {{"queries", 0, 1, 1},
                                {"async", 1, AsyncWithin, AsyncWithin},
                                {"chc", 0, 1, int(VisibleLeafQueryInterval) + 1},
                                {"software", 0, 1, 1}};

// At rest for a few frames, each strategy's frame is the frame with every
// tree drawn, but for what the 320 by 240 buffer cannot resolve.
TEST_F(Strategies, AtRestEachOcclusionStrategyDrawsTheFrameOfEveryTree) {
  PlantForest();
  for (const Promise& promise : Promises) {
    UseStrategy(promise.strategy);
    for (const ForestPose& pose : ForestPoses) {
      PlaceCamera(pose.position, pose.rotation);
      RenderFrames(4);
      const int drawn = FrameStats.ObjectsRendered;
      const double difference = PoppingShare();
      std::printf("%s at (%g, %g, %g): %.4f%% of pixels differ, %d trees drawn\n", promise.strategy,
                  pose.position.x, pose.position.y, pose.position.z, 100.0 * difference, drawn);
      EXPECT_LT(difference, 1.0 / 200.0) << promise.strategy;
    }
  }
}

// The far tree is hidden behind the near one until the camera steps aside;
// then each strategy draws it no sooner and no later than it promises.
TEST_F(Strategies, ATreeComingIntoViewIsDrawnWithinThePromisedFrames) {
  for (const Promise& promise : Promises) {
    SCOPED_TRACE(promise.strategy);
    UseStrategy(promise.strategy);
    ObjectList = {Tree(0.0f, 30.0f), Tree(0.0f, 60.0f)};
    PlaceCamera({0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    RenderFrames(4);
    ASSERT_TRUE(ObjectList[0].Visible);
    ASSERT_FALSE(ObjectList[1].Visible);
    PlaceCamera({14.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    for (int late = 0; late < promise.lateFrames; ++late) {
      RenderFrame(KeyStateTable);
      EXPECT_FALSE(ObjectList[1].Visible) << "frame " << late << " drew it already";
    }
    int frames = promise.lateFrames;
    do {
      RenderFrame(KeyStateTable);
      ++frames;
    } while (!ObjectList[1].Visible && frames < promise.drawnWithin);
    EXPECT_TRUE(ObjectList[1].Visible) << "not within " << frames << " frames";
    EXPECT_TRUE(ObjectList[0].Visible);
  }
}

// A ridge across the view, 24 high at z = 60 from the ground at 0 at z = 0
// and 120: an .X of two slopes, their faces up, for the terrain.
MeshModel* LoadRidge() {
  std::ofstream("ridge.x")
      << "xof 0303txt 0032\nMesh {\n 6;\n"
         " -300;0;0;,\n 300;0;0;,\n -300;24;60;,\n 300;24;60;,\n -300;0;120;,\n 300;0;120;;\n"
         " 4;\n 3;0,2,1;,\n 3;1,2,3;,\n 3;2,4,3;,\n 3;3,4,5;;\n}\n";
  auto* ridge = new MeshModel();
  EXPECT_EQ(ridge->Load(Device, "ridge.x"), S_OK) << FailureText();
  return ridge;
}

// The terrain, where it occludes, is drawn into every strategy's buffer
// before the trees: a tree standing behind the ridge is hidden, one on its
// crest is not; where the terrain does not occlude, both are kept.
TEST_F(Strategies, TheTerrainWhereItOccludesHidesWhatStandsBehindAHill) {
  MeshModel* const terrain = TerrainMesh;
  TerrainMesh = LoadRidge();
  // From the eye 2 above the ground the line to the top of the tree behind
  // (30 above its foot, 4 up the far slope) passes the crest 4.5 below it.
  SceneObject behind = Tree(0.0f, 110.0f), crest = Tree(0.0f, 60.0f);
  behind.Position.y += 4.0f;
  crest.Position.y += 24.0f;
  for (bool occludes : {true, false}) {
    SceneSettings.TerrainOccludes = occludes;
    for (const Promise& promise : Promises) {
      SCOPED_TRACE(std::string(promise.strategy) + (occludes ? ", the terrain occludes" : ""));
      UseStrategy(promise.strategy);
      ObjectList = {behind, crest};
      PlaceCamera({0.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
      RenderFrames(promise.drawnWithin + promise.hiddenWithin + 2);
      EXPECT_EQ(VisibleFlags(), (std::vector<bool>{!occludes, true}));
    }
  }
  SceneSettings.TerrainOccludes = false;
  TerrainMesh->Destroy();
  delete TerrainMesh;
  TerrainMesh = terrain;
}

// An object that does not occlude is tested but hides nothing: the tree
// behind it is kept by every strategy, and it is kept itself.
TEST_F(Strategies, AnObjectThatDoesNotOccludeHidesNothing) {
  for (const Promise& promise : Promises) {
    SCOPED_TRACE(promise.strategy);
    UseStrategy(promise.strategy);
    ObjectList = {Tree(0.0f, 30.0f), Tree(0.0f, 60.0f)};
    ObjectList[0].Occludes = false;
    PlaceCamera({0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    RenderFrames(promise.drawnWithin + 2);
    EXPECT_EQ(VisibleFlags(), (std::vector<bool>{true, true}));
  }
}

// A mesh of one's own with neither texture nor vertex colours shows its
// material's colour, not white.
TEST_F(Strategies, AnObjectWithoutTexturesOrVertexColoursShowsItsMaterialsColour) {
  std::ofstream("plain.x")
      << "xof 0303txt 0032\nMesh {\n 4;\n -30;-10;0;,\n -30;30;0;,\n 30;30;0;,\n 30;-10;0;;\n"
         " 2;\n 3;0,1,2;,\n 3;0,2,3;;\n MeshMaterialList {\n  1;\n  2;\n  0,\n  0;;\n"
         "  Material { 0.2;0.4;0.8;1;; 0; 0;0;0;; 0;0;0;; }\n }\n}\n";
  MeshModel plain;
  ASSERT_EQ(plain.Load(Device, "plain.x"), S_OK) << FailureText();
  SceneObject wall = Tree(0.0f, 20.0f);
  wall.Mesh = &plain;
  wall.Position.y = 0.0f;
  ObjectList = {wall};
  UseStrategy("all");
  RenderFrame(KeyStateTable);
  const Picture picture = ReadBackBuffer();
  const uint32_t centre =
      picture.pixels[size_t(picture.height / 2) * picture.width + picture.width / 2];
  EXPECT_NEAR(double((centre >> 16) & 0xFF), 0.2 * 255, 2.0);
  EXPECT_NEAR(double((centre >> 8) & 0xFF), 0.4 * 255, 2.0);
  EXPECT_NEAR(double(centre & 0xFF), 0.8 * 255, 2.0);
  plain.Destroy();
}

// The reverse: once the far tree is behind the near one again, each strategy
// stops drawing it within the frames it promises (chc queries a visible leaf
// only now and then, so it may draw it a few frames more).
TEST_F(Strategies, ATreeGoingOutOfViewIsDroppedWithinThePromisedFrames) {
  for (const Promise& promise : Promises) {
    SCOPED_TRACE(promise.strategy);
    UseStrategy(promise.strategy);
    ObjectList = {Tree(0.0f, 30.0f), Tree(0.0f, 60.0f)};
    PlaceCamera({14.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    RenderFrames(4);
    ASSERT_TRUE(ObjectList[1].Visible);
    PlaceCamera({0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    int frames = 0;
    while (frames < promise.hiddenWithin + 4) {
      RenderFrame(KeyStateTable);
      ++frames;
      if (!ObjectList[1].Visible) break;
    }
    EXPECT_LE(frames, promise.hiddenWithin);
    RenderFrames(2);
    EXPECT_FALSE(ObjectList[1].Visible) << "drawn again";
    EXPECT_TRUE(ObjectList[0].Visible);
  }
}

// Every tree has one leaf, whose box holds its bounding mesh where the tree
// stands; every inner node's box holds its children's.
TEST_F(Strategies, TheHierarchysBoxesContainTheirTrees) {
  SeedRandom(7);
  ObjectList.clear();
  PlaceTrees(TreeCount);
  RenderFrame(KeyStateTable);  // places the World matrices
  ASSERT_EQ(BuildCoherentHierarchy(), S_OK);
  const std::vector<CoherentNode>& nodes = CoherentCulling.Nodes;
  ASSERT_EQ(nodes.size(), 2 * ObjectList.size() - 1);
  D3DXVECTOR3 low{}, high{};
  ASSERT_EQ(ModelBoundingBox(TreeBoundingMesh, &low, &high), S_OK);
  const auto holds = [](const CoherentNode& outer, D3DXVECTOR3 a, D3DXVECTOR3 b) {
    return outer.Low.x <= a.x && outer.Low.y <= a.y && outer.Low.z <= a.z && b.x <= outer.High.x &&
           b.y <= outer.High.y && b.z <= outer.High.z;
  };
  std::vector<int> leaves(ObjectList.size(), 0);
  for (size_t i = 0; i < nodes.size(); ++i) {
    const CoherentNode& node = nodes[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(node.Parent < 0, i == 0);
    if (node.Tree >= 0) {
      ++leaves[node.Tree];
      const D3DXVECTOR3 p = ObjectList[node.Tree].Position;
      EXPECT_TRUE(holds(node, {p.x + low.x, p.y + low.y, p.z + low.z},
                        {p.x + high.x, p.y + high.y, p.z + high.z}));
      continue;
    }
    for (int child : node.Children) {
      ASSERT_GT(child, 0);
      EXPECT_EQ(nodes[child].Parent, int(i));
      EXPECT_TRUE(holds(node, nodes[child].Low, nodes[child].High));
    }
  }
  EXPECT_EQ(leaves, std::vector<int>(ObjectList.size(), 1));
}

// Their query objects live in the default pool: a reset succeeds only if they
// are gone, and afterwards the strategies make them anew and cull as before.
// The software strategy's inset picture goes with them.
TEST_F(Strategies, ResetsReleaseTheirQueriesAndTheyCullAgainAfterwards) {
  ObjectList = {Tree(0.0f, 30.0f), Tree(0.0f, 60.0f), Tree(0.0f, -60.0f)};
  ViewModes.BufferInset = true;
  ASSERT_EQ(ResetDevice(), S_OK) << FailureText();
  const int programObjects = GlLiveObjectCount();
  for (const char* name : {"async", "chc", "software"}) {
    SCOPED_TRACE(name);
    UseStrategy(name);
    RenderFrames(3);
    EXPECT_GT(GlLiveObjectCount(), programObjects);
    ASSERT_EQ(ResetDevice(), S_OK) << FailureText();
    EXPECT_EQ(GlLiveObjectCount(), programObjects);
    RenderFrames(3);
    EXPECT_EQ(VisibleFlags(), (std::vector<bool>{true, false, false}));
  }
  ViewModes.BufferInset = false;
  ASSERT_EQ(ResetDevice(), S_OK) << FailureText();
}

// The eye inside the near tree's bounding mesh sees only its back faces,
// which count nothing; every strategy keeps the tree all the same.
TEST_F(Strategies, EveryStrategyKeepsTheTreeWhoseBoundingMeshHoldsTheEye) {
  for (int i = 0; i < VisibilityStrategyCount; ++i) {
    SCOPED_TRACE(VisibilityStrategies[i].Name);
    VisibilityStep = VisibilityStrategies[i].Step;
    ObjectList = {Tree(0.0f, 60.0f), Tree(0.0f, 30.0f)};
    RenderFrame(KeyStateTable);  // places the World matrices
    D3DXVECTOR3 centre{};
    float radius = 0.0f;
    ASSERT_TRUE(TreeBoundingSphere(ObjectList[1], &centre, &radius));
    PlaceCamera(centre, {0.0f, 0.0f, 0.0f});
    RenderFrames(4);
    EXPECT_TRUE(ObjectList[1].Visible);
  }
}

// Beside the eye, a tree whose sphere reaches the near plane but not the
// part of it the view sees, and lies outside the view: no strategy but all
// keeps it.
TEST_F(Strategies, ATreeBesideTheEyeOutsideTheNearRectangleIsNotKept) {
  for (int i = 0; i < VisibilityStrategyCount; ++i) {
    const std::string name = VisibilityStrategies[i].Name;
    SCOPED_TRACE(name);
    VisibilityStep = VisibilityStrategies[i].Step;
    ObjectList = {Tree(0.0f, 0.0f)};
    RenderFrame(KeyStateTable);  // places the World matrix
    D3DXVECTOR3 centre{};
    float radius = 0.0f;
    ASSERT_TRUE(TreeBoundingSphere(ObjectList[0], &centre, &radius));
    // Looking along +z, the sphere's centre level with the eye, two radii to
    // its right.
    PlaceCamera({centre.x - 2.0f * radius, centre.y, centre.z}, {0.0f, 0.0f, 0.0f});
    RenderFrames(2);
    EXPECT_EQ(ObjectList[0].Visible, name == "all");
  }
}

// The rectangle lies on Direct3D's near plane, clip z = 0, and spans the
// view: its corners go to the corners of clip space under the device's own
// view and projection.
TEST_F(Strategies, TheNearRectangleIsTheViewsPartOfTheNearPlane) {
  PlaceCamera({5.0f, 10.0f, -20.0f}, {0.3f, 0.8f, 0.0f});
  RenderFrame(KeyStateTable);
  const NearRectangle near = DeviceCullingView(false).Near;
  ASSERT_TRUE(near.Known);
  D3DXMATRIX view, projection, viewProjection;
  Device->GetTransform(D3DTS_VIEW, &view);
  Device->GetTransform(D3DTS_PROJECTION, &projection);
  D3DXMatrixMultiply(&viewProjection, &view, &projection);
  const struct {
    float across, up, x, y;
  } corners[] = {{0, 0, -1, -1}, {1, 0, 1, -1}, {0, 1, -1, 1}, {1, 1, 1, 1}};
  for (const auto& c : corners) {
    const D3DXVECTOR3 world{near.Corner.x + c.across * near.Across.x + c.up * near.Up.x,
                            near.Corner.y + c.across * near.Across.y + c.up * near.Up.y,
                            near.Corner.z + c.across * near.Across.z + c.up * near.Up.z};
    D3DXVECTOR3 clip{};
    D3DXVec3TransformCoord(&clip, &world, &viewProjection);
    EXPECT_NEAR(clip.x, c.x, 1e-3f) << c.across << "," << c.up;
    EXPECT_NEAR(clip.y, c.y, 1e-3f) << c.across << "," << c.up;
    EXPECT_NEAR(clip.z, 0.0f, 1e-4f) << c.across << "," << c.up;
  }
}

// While the software strategy is the step, the B inset shows its own
// buffer: grey where it drew nothing, shaded where it drew a bounding mesh.
TEST_F(Strategies, TheInsetShowsTheSoftwareStrategysBuffer) {
  PlantForest();
  UseStrategy("software");
  ViewModes.BufferInset = true;
  PlaceCamera(AmongTheTrees.position, AmongTheTrees.rotation);
  RenderFrame(KeyStateTable);
  ViewModes.BufferInset = false;
  const Picture frame = ReadBackBuffer();
  const InsetRect inset = InsetPlacement(frame.width, frame.height);
  ASSERT_EQ(inset.Width, float(OcclusionWidth)) << "the check expects one texel a pixel";
  size_t drawn = 0, unlike = 0;
  for (UINT y = 0; y < OcclusionHeight; ++y) {
    for (UINT x = 0; x < OcclusionWidth; ++x) {
      const uint32_t pixel =
          frame.pixels[size_t(inset.Top + y) * frame.width + size_t(inset.Left + x)] & 0xFFFFFF;
      const bool clear = DepthAt(SoftwareCulling.Buffer, int(x), int(y)) >= 1.0f;
      drawn += !clear;
      unlike += clear != (pixel == 0xC8C8C8);
    }
  }
  EXPECT_GT(drawn, OcclusionWidth * OcclusionHeight / 50);
  EXPECT_LE(unlike, OcclusionWidth * OcclusionHeight / 1000);
}

}  // namespace
