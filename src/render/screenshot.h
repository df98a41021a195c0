// P: the back buffer of the next frame as presented, saved to
// "screenshot-<n>.png" in the working directory, n the least number from 1
// whose file does not exist yet, so that no earlier screenshot is
// overwritten.
#pragma once

#include <string>

// Asks for a screenshot of the next frame.
void RequestScreenshot();
// Between the end of the scene and Present: saves the back buffer when asked
// for, with one line on standard error when it cannot be written; nothing
// otherwise.
void SaveRequestedScreenshot();
// The file the next screenshot goes to.
std::string NextScreenshotName();
