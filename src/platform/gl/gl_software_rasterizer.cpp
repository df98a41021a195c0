#include "platform/gl/gl_software_rasterizer.h"

#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace occgl {
namespace {

// Chosen with the benchmark: of 0, 2, 4, 8 and 15 on 15 processors, 8 gave
// the fastest frame; on 2 processors 2 and 8 did not differ beyond the noise.
// Measured again by the loop's frame time once Present overlapped the next
// frame: on 15 processors 8 and 15 gave the same median, 4 and 12 none
// better; on 2 processors 2, 4 and 8 were alike and 1 slower, so fewer
// processors keep 8 too.
constexpr int SceneRasterizerThreads = 8;
constexpr int TargetsRasterizerThreads = 0;
constexpr const char* ThreadsVariable = "LP_NUM_THREADS";

// Read before the program sets the variable itself.
const char* const UserSetting = std::getenv(ThreadsVariable);

RasterizerDisplays Current{};

}  // namespace

RasterizerThreadsWhileOpening::RasterizerThreadsWhileOpening(RasterizerDisplay display) {
  if (RasterizerThreadsSetByUser()) return;
  set_ = setenv(ThreadsVariable, std::to_string(RasterizerThreadsOf(display)).c_str(), 1) == 0;
}

RasterizerThreadsWhileOpening::~RasterizerThreadsWhileOpening() {
  if (set_) unsetenv(ThreadsVariable);
}

bool RasterizerThreadsSetByUser() { return UserSetting != nullptr; }

int RasterizerThreadsOf(RasterizerDisplay display) {
  if (UserSetting) {
    char* end = nullptr;
    const long count = std::strtol(UserSetting, &end, 10);
    return end != UserSetting && *end == '\0' && count >= 0 ? int(count) : -1;
  }
  return display == RasterizerDisplay::Scene ? SceneRasterizerThreads : TargetsRasterizerThreads;
}

GlDriver GlDriverOf(const char* vendor, const char* renderer) {
  GlDriver driver{};
  driver.softwareRasterizer = std::strcmp(vendor, "Mesa/X.org") == 0;
  driver.ownTargetsDisplay =
      driver.softwareRasterizer && std::strncmp(renderer, "llvmpipe", 8) == 0;
  driver.timerMeasures = !driver.softwareRasterizer && !std::strstr(renderer, "llvmpipe");
  return driver;
}

GlDriver CurrentGlDriver() {
  const auto text = [](GLenum name) {
    const auto* value = reinterpret_cast<const char*>(glGetString(name));
    return value ? value : "";
  };
  return GlDriverOf(text(GL_VENDOR), text(GL_RENDERER));
}

RasterizerDisplays CurrentRasterizerDisplays() { return Current; }

void NoteRasterizerDisplays(const RasterizerDisplays& displays) { Current = displays; }

}  // namespace occgl
