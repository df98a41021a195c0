#include "platform/gl/gl_program.h"

#include <cstdio>
#include <cstring>

namespace occgl {
namespace {

// Targets hold their top row first, so clip y is flipped; Direct3D's pixel
// centres sit half a pixel before GL's.
const char* const VertexSource = R"(#version 330 core
layout(location = 0) in vec4 position;
layout(location = 2) in vec4 diffuse;
layout(location = 3) in vec2 texCoord;
uniform mat4 worldViewProjection;
uniform vec4 pixelToClip;
uniform vec2 halfPixel;
uniform vec4 litColor;
uniform bool pretransformed;
uniform bool remapDepth;
uniform bool lighting;
out vec4 color;
out vec2 uv;
void main() {
  vec4 clip;
  if (pretransformed) {
    float w = position.w != 0.0 ? 1.0 / position.w : 1.0;
    clip = vec4((position.xy * pixelToClip.xy + pixelToClip.zw) * w, position.z * w, w);
  } else {
    clip = worldViewProjection * vec4(position.xyz, 1.0);
    clip.y = -clip.y;
    clip.xy += halfPixel * clip.w;
  }
  if (remapDepth) clip.z = 2.0 * clip.z - clip.w;
  gl_Position = clip;
  color = lighting ? litColor : diffuse;
  uv = texCoord;
}
)";

// Stage 0 has no previous stage: CURRENT is the diffuse colour there.
const char* const FragmentSource = R"(#version 330 core
in vec4 color;
in vec2 uv;
uniform sampler2D stageTexture;
uniform ivec3 colorStage;
uniform ivec3 alphaStage;
uniform int alphaFunc;
uniform int alphaRef;
out vec4 fragment;
vec4 Argument(int argument, vec4 texel) { return argument == 2 ? texel : color; }
vec4 Combine(ivec3 stage, vec4 texel) {
  if (stage.x == 2) return Argument(stage.y, texel);
  if (stage.x == 3) return Argument(stage.z, texel);
  if (stage.x == 4) return Argument(stage.y, texel) * Argument(stage.z, texel);
  return color;
}
bool Passes(int alpha) {
  switch (alphaFunc) {
    case 1: return false;
    case 2: return alpha < alphaRef;
    case 3: return alpha == alphaRef;
    case 4: return alpha <= alphaRef;
    case 5: return alpha > alphaRef;
    case 6: return alpha != alphaRef;
    case 7: return alpha >= alphaRef;
    default: return true;
  }
}
void main() {
  vec4 texel = texture(stageTexture, uv);
  vec4 result = vec4(Combine(colorStage, texel).rgb, Combine(alphaStage, texel).a);
  if (!Passes(int(result.a * 255.0 + 0.5))) discard;
  fragment = result;
}
)";

void PrintLog(GLuint object, bool isProgram) {
#ifdef NDEBUG
  (void)object;
  (void)isProgram;
#else
  char log[4096] = {};
  if (isProgram) {
    glGetProgramInfoLog(object, sizeof log, nullptr, log);
  } else {
    glGetShaderInfoLog(object, sizeof log, nullptr, log);
  }
  if (log[0] != '\0')
    std::fprintf(stderr, "fixed-function %s log:\n%s\n", isProgram ? "program" : "shader", log);
#endif
}

GLuint Compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  PrintLog(shader, false);
  if (compiled == GL_TRUE) return shader;
  glDeleteShader(shader);
  return 0;
}

template <class T>
bool Changed(const T& value, T& uploaded) {
  if (std::memcmp(&value, &uploaded, sizeof(T)) == 0) return false;
  std::memcpy(&uploaded, &value, sizeof(T));
  return true;
}

}  // namespace

FixedFunctionProgram::~FixedFunctionProgram() {
  if (program_ != 0) glDeleteProgram(program_);
}

bool FixedFunctionProgram::Build() {
  const GLuint vertex = Compile(GL_VERTEX_SHADER, VertexSource);
  const GLuint fragment = Compile(GL_FRAGMENT_SHADER, FragmentSource);
  if (vertex == 0 || fragment == 0) {
    if (vertex != 0) glDeleteShader(vertex);
    if (fragment != 0) glDeleteShader(fragment);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vertex);
  glAttachShader(program_, fragment);
  glLinkProgram(program_);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &linked);
  PrintLog(program_, true);
  if (linked != GL_TRUE) return false;
  const auto at = [this](const char* name) { return glGetUniformLocation(program_, name); };
  locations_ = {at("worldViewProjection"), at("pixelToClip"), at("halfPixel"), at("litColor"),
                at("pretransformed"),      at("remapDepth"),  at("lighting"),  at("colorStage"),
                at("alphaStage"),          at("alphaFunc"),   at("alphaRef")};
  return true;
}

void FixedFunctionProgram::Upload(const FixedFunctionInputs& in) {
  FixedFunctionInputs& up = uploaded_;
  const Locations& at = locations_;
  if (Changed(in.worldViewProjection, up.worldViewProjection)) {
    glUniformMatrix4fv(at.worldViewProjection, 1, GL_FALSE, &in.worldViewProjection.m[0][0]);
  }
  if (Changed(in.pixelToClip, up.pixelToClip)) glUniform4fv(at.pixelToClip, 1, in.pixelToClip);
  if (Changed(in.halfPixel, up.halfPixel)) glUniform2fv(at.halfPixel, 1, in.halfPixel);
  if (Changed(in.litColor, up.litColor)) glUniform4fv(at.litColor, 1, in.litColor);
  if (Changed(in.pretransformed, up.pretransformed))
    glUniform1i(at.pretransformed, in.pretransformed);
  if (Changed(in.remapDepth, up.remapDepth)) glUniform1i(at.remapDepth, in.remapDepth);
  if (Changed(in.lighting, up.lighting)) glUniform1i(at.lighting, in.lighting);
  if (Changed(in.colorStage, up.colorStage)) glUniform3iv(at.colorStage, 1, in.colorStage);
  if (Changed(in.alphaStage, up.alphaStage)) glUniform3iv(at.alphaStage, 1, in.alphaStage);
  if (Changed(in.alphaFunc, up.alphaFunc)) glUniform1i(at.alphaFunc, in.alphaFunc);
  if (Changed(in.alphaRef, up.alphaRef)) glUniform1i(at.alphaRef, in.alphaRef);
}

}  // namespace occgl
