// The line a slow start-up prints: once it has lasted the time given, what
// it is doing then; nothing from a start that ends sooner, which is not kept
// waiting for the watch.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "app/slow_start.h"
#include "scene/start_step.h"

namespace {

// A pipe to write the notice into and read it back from.
class NoticePipe {
 public:
  NoticePipe() {
    int ends[2] = {-1, -1};
    EXPECT_EQ(pipe(ends), 0);
    reader_ = fdopen(ends[0], "r");
    writer_ = fdopen(ends[1], "w");
  }
  ~NoticePipe() {
    if (writer_) std::fclose(writer_);
    std::fclose(reader_);
  }
  std::FILE* Writer() const { return writer_; }
  // Everything written, once the writer is closed.
  std::string All() {
    std::fclose(writer_);
    writer_ = nullptr;
    std::string text;
    for (int c; (c = std::fgetc(reader_)) != EOF;) text.push_back(char(c));
    return text;
  }
  // The first line, waiting for it.
  std::string Line() {
    char line[256] = {};
    return std::fgets(line, sizeof line, reader_) ? line : "";
  }

 private:
  std::FILE* reader_;
  std::FILE* writer_;
};

TEST(SlowStart, ALongStartSaysWhatItIsDoingOnce) {
  NoticePipe pipe;
  {
    NoteStartStep("making the occluder of /tmp/big.x from 2000000 vertices");
    const SlowStartNotice notice(0.0, pipe.Writer());
    EXPECT_EQ(pipe.Line(),
              "occlusion-culling: still starting after 0 s: making the occluder of /tmp/big.x "
              "from 2000000 vertices\n");
  }
  EXPECT_EQ(pipe.All(), "") << "more than one line";
}

TEST(SlowStart, AShortStartSaysNothingAndIsNotKeptWaiting) {
  NoticePipe pipe;
  {
    const SlowStartNotice notice(3600.0, pipe.Writer());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the watch is waiting by then
  }
  EXPECT_EQ(pipe.All(), "");
}

}  // namespace
