// The fence holding's marks come from the calls that flush: a context's own
// and its state cache's, each marking once before it; and a lockable
// texture's first use on a context uploads once, with no write after it.
// On a context of the test's own, on the window, with its fences held.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "device_fixture.h"
#include "platform/gl/gl_context.h"
#include "platform/gl/gl_texture.h"
#include "platform/gl/gl_window.h"

namespace {

// GL objects for the calls to act on; the framebuffer reads a 1 x 1 colour
// renderbuffer.
struct GlObjects {
  GLuint framebuffer = 0, renderbuffer = 0, texture = 0, query = 0;
};

// A plain function pointer, so the lambdas in the table cannot capture; what they need comes in as
// arguments. marks is how far the count must rise during the call, not a total.
struct MarkCase {
  const char* name;
  void (*call)(occgl::GlContext& context, const GlObjects& objects);
  size_t marks;
};

// Binding the read framebuffer adds no mark, as the ReadFramebufferChange case shows, so the one
// expected here belongs to ReadPixels.
void ReadOnePixel(occgl::GlContext& context, const GlObjects& objects) {
  context.cache.BindReadFramebuffer(objects.framebuffer);
  unsigned char pixel[4];
  context.ReadPixels(1, 1, GL_BGRA, GL_UNSIGNED_BYTE, pixel);
}

void BeginAndReadQuery(occgl::GlContext& context, const GlObjects& objects) {
  context.BeginQuery(GL_SAMPLES_PASSED, objects.query);
  // Called on GL directly, past the context, so it adds no mark; the two expected come from
  // BeginQuery and ResultAvailable.
  glEndQuery(GL_SAMPLES_PASSED);
  context.ResultAvailable(objects.query, false);
}

void DeleteTexture(occgl::GlContext& context, const GlObjects&) {
  // A name of its own, so that objects.texture is left for TearDown to delete. Generating it goes
  // straight to GL and adds no mark.
  GLuint texture = 0;
  glGenTextures(1, &texture);
  context.Delete(occgl::ObjectKind::Texture, texture);
}

const MarkCase MarkCases[] = {
    {"DrawFramebufferChange",
     [](occgl::GlContext& c, const GlObjects& o) { c.cache.BindDrawFramebuffer(o.framebuffer); },
     1},
    {"DrawFramebufferBoundAgain",
     [](occgl::GlContext& c, const GlObjects& o) {
       c.cache.BindDrawFramebuffer(o.framebuffer);
       // The cache finds this framebuffer already bound and drops the call, so the total stays at
       // 1.
       c.cache.BindDrawFramebuffer(o.framebuffer);
     },
     1},
    {"BlitTargetEvenWhereBound",
     [](occgl::GlContext& c, const GlObjects& o) {
       c.cache.BindDrawFramebuffer(o.framebuffer);
       // Unlike the plain bind, this one marks even though the framebuffer is already bound: 1 for
       // the change and 1 for the blit make 2.
       c.cache.BindDrawFramebufferForBlit(o.framebuffer);
     },
     2},
    {"ReadFramebufferChange",
     [](occgl::GlContext& c, const GlObjects& o) { c.cache.BindReadFramebuffer(o.framebuffer); },
     0},
    {"TextureBinding",
     [](occgl::GlContext& c, const GlObjects& o) { c.cache.BindTexture(o.texture); }, 0},
    {"TextureWriteEvenWhereBound",
     [](occgl::GlContext& c, const GlObjects& o) {
       c.cache.BindTexture(o.texture);
       // The plain bind before it counts 0, so the single mark is from this call, made although
       // the texture is already bound.
       c.cache.BindTextureToWrite(o.texture);
     },
     1},
    {"ReadBack", ReadOnePixel, 1},
    {"QueryBeginAndResult", BeginAndReadQuery, 2},
    {"FrameFlush", [](occgl::GlContext& c, const GlObjects&) { c.Flush(); }, 1},
    {"Deletion", DeleteTexture, 1},
};

class FenceMarkTest : public GlDeviceTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    SDL_Window* window = SdlWindowOf(Window);
    // SDL makes a new context current as it creates it, so the GL calls below act on this context
    // and not on the device's.
    context_ = std::make_unique<occgl::GlContext>(window, SDL_GL_CreateContext(window), 1);
    glGenRenderbuffers(1, &objects_.renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, objects_.renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 1, 1);
    glGenFramebuffers(1, &objects_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, objects_.framebuffer);
    // Without an attachment the framebuffer would be incomplete, and reading from it would raise a
    // GL error that the case test checks for.
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              objects_.renderbuffer);
    // These binds bypass the context's cache. Going back to 0 keeps the cache from being wrong
    // about what is bound, and makes a case's first bind a real change.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glGenTextures(1, &objects_.texture);
    glGenQueries(1, &objects_.query);
  }
  // The objects go while their context still exists, and the context goes before the base fixture
  // takes down what it was built on.
  void TearDown() override {
    glDeleteQueries(1, &objects_.query);
    glDeleteTextures(1, &objects_.texture);
    glDeleteFramebuffers(1, &objects_.framebuffer);
    glDeleteRenderbuffers(1, &objects_.renderbuffer);
    context_.reset();
    GlDeviceTest::TearDown();
  }
  // A running total, so tests compare its value before and after a call.
  size_t Marks() const { return context_->fences.Marks(); }
  // Level 0 of the texture's GL texture on the test's context, as ARGB.
  std::vector<uint32_t> GlTexels(occgl::GlTexture* texture, size_t count) {
    // glGetTexImage writes the whole level whatever the vector's size, so count must be at least
    // the level's texels: 4 for a 2 x 2 texture.
    std::vector<uint32_t> texels(count);
    // NameOn brings the GL texture up to date on this context. Neither the bind nor the direct
    // read after it marks, so a rise in Marks() across this method comes from NameOn.
    context_->cache.BindTexture(texture->NameOn(*context_));
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
  }

  std::unique_ptr<occgl::GlContext> context_;
  GlObjects objects_;
};

class FenceMarkCaseTest : public FenceMarkTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(FenceMarkCaseTest, MarksOnceBeforeEachCallThatFlushes) {
  const size_t before = Marks();
  GetParam().call(*context_, objects_);
  EXPECT_EQ(Marks() - before, GetParam().marks);
  // A call that GL rejected could still have marked, so the count alone would not show that the
  // call was valid.
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Calls, FenceMarkCaseTest, ::testing::ValuesIn(MarkCases), CaseName());

// The first use gives the new GL texture the CPU copy; only a later change is
// written into it, once.
TEST_F(FenceMarkTest, LockableTextureUploadsOnceOnFirstUseAndOnceAfterAChange) {
  // Four different texels with different channels, so that a swapped texel or colour order would
  // show.
  const std::vector<uint32_t> first = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};
  IDirect3DTexture9* texture = MakeTexture(2, 2, D3DFMT_A8R8G8B8, first);
  ASSERT_NE(texture, nullptr);
  // An unchecked cast, which relies on the texture having been made by the fixture's OpenGL
  // device.
  auto* ours = static_cast<occgl::GlTexture*>(texture);
  size_t before = Marks();
  EXPECT_EQ(GlTexels(ours, first.size()), first);
  EXPECT_EQ(Marks(), before) << "the first use wrote into the texture it had just made";

  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
  static_cast<uint32_t*>(locked.pBits)[0] = 0xFFFFFFFF;
  texture->UnlockRect(0);
  std::vector<uint32_t> changed = first;
  changed[0] = 0xFFFFFFFF;
  // Taken again after the unlock, so the difference covers the two reads alone. The first writes
  // the change and marks once; the second finds nothing new and must add nothing, which leaves 1.
  before = Marks();
  EXPECT_EQ(GlTexels(ours, changed.size()), changed);
  EXPECT_EQ(GlTexels(ours, changed.size()), changed);
  EXPECT_EQ(Marks() - before, 1u);
  texture->Release();
}

}  // namespace
