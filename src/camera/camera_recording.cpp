#include "camera/camera_recording.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "camera/camera.h"
#include "camera/camera_pose.h"

CameraRecordingRecord CameraRecording{nullptr, {}};

namespace {

std::string NextPathName() {
  for (unsigned n = 1;; ++n) {
    std::string name = "path-" + std::to_string(n) + ".txt";
    std::error_code error;
    if (!std::filesystem::exists(name, error) || error) return name;
  }
}

void Stop(const char* why) {
  CameraRecordingRecord& r = CameraRecording;
  const bool closed = std::fclose(r.File) == 0;
  r.File = nullptr;
  if (why || !closed)
    std::fprintf(stderr, "occlusion-culling: %s: the camera path %s: %s\n", r.Name.c_str(),
                 why ? why : "cannot be closed", std::strerror(errno));
}

}  // namespace

void ToggleCameraRecording() {
  CameraRecordingRecord& r = CameraRecording;
  if (r.File) {
    Stop(nullptr);
    return;
  }
  r.Name = NextPathName();
  // "x": never over a file that appeared since the name was chosen.
  r.File = std::fopen(r.Name.c_str(), "wx");
  if (!r.File)
    std::fprintf(stderr, "occlusion-culling: %s: cannot record the camera path: %s\n",
                 r.Name.c_str(), std::strerror(errno));
}

void RecordCameraPose() {
  CameraRecordingRecord& r = CameraRecording;
  if (!r.File) return;
  const std::string line = FormatCameraPose(CameraPosition, CameraRotation) + "\n";
  // Flushed a line at a time, so that a program stopped in any way keeps the path.
  if (std::fputs(line.c_str(), r.File) < 0 || std::fflush(r.File) != 0) Stop("cannot be written");
}
