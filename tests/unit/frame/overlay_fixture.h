// The statistics overlay's font on the recording device: built from fake
// glyphs, its quads captured, installed as the overlay's font.
#pragma once

#include <gtest/gtest.h>

#include "capture_buffer.h"
#include "fake_glyphs.h"
#include "font_fixture.h"
#include "frame/stats_overlay.h"
#include "text/texture_font.h"

// The controls text the overlay writes above the bottom edge.
inline const char OverlayControls[] =
    "Controls: \n WASD: Slide Camera\n IJKL: Rotate Camera\n M: Save Occlusion Buffer";

class OverlayFontTest : public FontDeviceTest {
 protected:
  void SetUp() override {
    FontDeviceTest::SetUp();
    ASSERT_EQ(font.BuildAtlas(Device), S_OK);
    capture = CaptureBuffer::Into(font);
    OverlayFont = &font;
  }
  void TearDown() override {
    OverlayFont = nullptr;
    font.ReleaseDrawResources();
    font.ReleaseAll();
    FontDeviceTest::TearDown();
  }

  FakeGlyphs glyphs;
  TextureFont font{"Verdana", 8, 0};
  CaptureBuffer* capture = nullptr;
};
