// The GLSL programs that stand in for the fixed-function pipeline the system
// uses: transformed or pretransformed positions, vertex diffuse or a lit
// colour, texture stage 0 with MODULATE/SELECTARG1/SELECTARG2/DISABLE over
// TEXTURE, DIFFUSE and CURRENT, and the alpha test.
//
// One program per combination of those choices, each compiled with its
// choices as constants, so that a draw runs only the code its states need:
// a software rasterizer runs every branch of a general shader, and a shader
// that may discard loses the early depth test.
#pragma once

#include <epoxy/gl.h>

#include <map>
#include <memory>

#include "gfx/d3d9.h"
#include "gfx/primitive_placement.h"

namespace occgl {

// Vertex attribute locations; a missing attribute reads its constant value
// (diffuse: opaque white).
enum Attribute : GLuint {
  PositionAttribute = 0,
  NormalAttribute = 1,
  DiffuseAttribute = 2,
  TexCoordAttribute = 3
};

// The choices a program is compiled for.
struct ProgramKey {
  GLint pretransformed;
  GLint remapDepth;  // clip z from [0, w] to [-w, w], where GL cannot take Direct3D's range
  GLint lighting;
  GLint colorStage[3];  // D3DTOP, argument 1, argument 2
  GLint alphaStage[3];
  GLint alphaFunc;  // D3DCMPFUNC; D3DCMP_ALWAYS while the alpha test is off
  auto operator<=>(const ProgramKey&) const = default;
};

// Pixels left and up of Direct3D's place that the device draws every
// primitive at (gfx/primitive_placement.h).
struct TieShift {
  GLfloat left, up;
};
// GL_SUBPIXEL_BITS is no guide to the grid: zink over lavapipe reports 4 and
// rasterizes with llvmpipe's 8, softpipe reports 4 and rasterizes in floating
// point. A rasterizer with a coarser grid rounds the shift away, and its own
// rule decides the ties.
constexpr TieShift DirectTieShift{DevicePrimitiveShift.left, DevicePrimitiveShift.up};

// What a program reads as GL uniforms. Zero is each uniform's value in a
// freshly linked program.
struct ProgramUniforms {
  D3DMATRIX worldViewProjection;  // Direct3D's world * view * projection
  GLfloat pixelToClip[4];         // pretransformed: clip xy = pixel xy * (x, y) + (z, w)
  GLfloat halfPixel[2];           // transformed: clip xy shift after the flip, per unit of w
  GLfloat litColor[4];            // the colour of every vertex while lighting is on
  GLint alphaRef;
  TieShift tieShift;
};

class FixedFunctionProgram {
 public:
  FixedFunctionProgram() = default;
  ~FixedFunctionProgram();
  FixedFunctionProgram(const FixedFunctionProgram&) = delete;
  FixedFunctionProgram& operator=(const FixedFunctionProgram&) = delete;

  // Compiles and links; false when GL refuses (debug builds print the log).
  bool Build(const ProgramKey& key);
  GLuint Name() const { return program_; }
  // Uploads the uniforms that differ from the last upload; the program must
  // be in use.
  void Upload(const ProgramUniforms& uniforms);

 private:
  GLuint program_ = 0;
  ProgramUniforms uploaded_{};
  struct Locations {
    GLint worldViewProjection, pixelToClip, halfPixel, litColor, alphaRef, tieShift;
  } locations_{};
};

// Every program made so far, made on first use and kept for the device's life.
class FixedFunctionPrograms {
 public:
  // The program for the key, or null when GL refuses to build it.
  FixedFunctionProgram* For(const ProgramKey& key);

 private:
  std::map<ProgramKey, std::unique_ptr<FixedFunctionProgram>> programs_;
};

}  // namespace occgl
