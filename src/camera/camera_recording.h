// The camera's path recorded to a file while the user asks: one pose a
// frame, a line each in the --camera form (FormatCameraPose), which
// occlusion-bench --path reads back.
#pragma once

#include <cstdio>
#include <string>

// File is open while recording; Name is the file's name (kept after it stops).
struct CameraRecordingRecord {
  FILE* File;
  std::string Name;
};
extern CameraRecordingRecord CameraRecording;

// Starts recording to the first name path-<n>.txt not taken in the working
// folder, or stops and closes the file. A file that cannot be made is said in
// one line on stderr and nothing is recorded.
void ToggleCameraRecording();
// While recording, appends the camera's pose; a write that fails is said in
// one line and ends the recording. The frame calls it after the camera step.
void RecordCameraPose();
