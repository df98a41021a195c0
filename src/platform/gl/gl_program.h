// The GLSL program that stands in for the fixed-function pipeline the system
// uses: transformed or pretransformed positions, vertex diffuse or a lit
// colour, texture stage 0 with MODULATE/SELECTARG1/SELECTARG2/DISABLE over
// TEXTURE, DIFFUSE and CURRENT, and the alpha test.
#pragma once

#include <epoxy/gl.h>

#include "gfx/d3d9.h"

namespace occgl {

// Vertex attribute locations; a missing attribute reads its constant value
// (diffuse: opaque white).
enum Attribute : GLuint {
  PositionAttribute = 0,
  NormalAttribute = 1,
  DiffuseAttribute = 2,
  TexCoordAttribute = 3
};

// Everything the program reads, as GL uniforms. Zero is each uniform's value
// in a freshly linked program.
struct FixedFunctionInputs {
  D3DMATRIX worldViewProjection;  // Direct3D's world * view * projection
  GLfloat pixelToClip[4];         // pretransformed: clip xy = pixel xy * (x, y) + (z, w)
  GLfloat halfPixel[2];           // transformed: clip xy shift after the flip, per unit of w
  GLfloat litColor[4];            // the colour of every vertex while lighting is on
  GLint pretransformed;
  GLint remapDepth;  // clip z from [0, w] to [-w, w], where GL cannot take Direct3D's range
  GLint lighting;
  GLint colorStage[3];  // D3DTOP, argument 1, argument 2
  GLint alphaStage[3];
  GLint alphaFunc;  // D3DCMPFUNC; D3DCMP_ALWAYS while the alpha test is off
  GLint alphaRef;
};

class FixedFunctionProgram {
 public:
  FixedFunctionProgram() = default;
  ~FixedFunctionProgram();
  FixedFunctionProgram(const FixedFunctionProgram&) = delete;
  FixedFunctionProgram& operator=(const FixedFunctionProgram&) = delete;

  // Compiles and links; false when GL refuses (debug builds print the log).
  bool Build();
  GLuint Name() const { return program_; }
  // Uploads the inputs that differ from the last upload; the program must be
  // in use.
  void Upload(const FixedFunctionInputs& inputs);

 private:
  GLuint program_ = 0;
  FixedFunctionInputs uploaded_{};
  struct Locations {
    GLint worldViewProjection, pixelToClip, halfPixel, litColor, pretransformed, remapDepth,
        lighting, colorStage, alphaStage, alphaFunc, alphaRef;
  } locations_{};
};

}  // namespace occgl
