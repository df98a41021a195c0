/*
 * Turns a ProgramKey into a linked GLSL program on first demand and keeps that program's uniforms
 * current. FixedFunctionPrograms::For looks the key up; on a miss, Build writes the key out as
 * GLSL constants, compiles both shaders behind them and links. Upload then compares each uniform
 * with the copy in uploaded_ and sends just the differences. That copy mirrors the GL program's
 * own state, so a uniform set by any other route would leave the two out of step.
 */
#include "platform/gl/gl_program.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace occgl {
namespace {

// Targets hold their top row first, so clip y is flipped; Direct3D's pixel
// centres sit half a pixel before GL's. The choices of the program's key come
// in as constants ahead of this text.
const char* const VertexSource = R"(
layout(location = 0) in vec4 position;
layout(location = 2) in vec4 diffuse;
layout(location = 3) in vec2 texCoord;
uniform mat4 worldViewProjection;
uniform vec4 pixelToClip;
uniform vec2 halfPixel;
uniform vec4 litColor;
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

// Stage 0 has no previous stage: CURRENT is the diffuse colour there. The
// primitive lies tieShift pixels left and up of Direct3D's place, so its
// inputs are taken back by as much: Direct3D's value at the pixel centre.
const char* const FragmentSource = R"(
in vec4 color;
in vec2 uv;
uniform sampler2D stageTexture;
uniform int alphaRef;
uniform vec2 tieShift;
out vec4 fragment;
vec4 shade;
vec2 at;
bool ReadsTexture(ivec3 stage) {
  return (stage.x == 2 && stage.y == 2) || (stage.x == 3 && stage.z == 2) ||
         (stage.x == 4 && (stage.y == 2 || stage.z == 2));
}
vec4 Argument(int argument, vec4 texel) { return argument == 2 ? texel : shade; }
vec4 Combine(ivec3 stage, vec4 texel) {
  if (stage.x == 2) return Argument(stage.y, texel);
  if (stage.x == 3) return Argument(stage.z, texel);
  if (stage.x == 4) return Argument(stage.y, texel) * Argument(stage.z, texel);
  return shade;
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
  shade = color - tieShift.x * dFdx(color) - tieShift.y * dFdy(color);
  at = uv - tieShift.x * dFdx(uv) - tieShift.y * dFdy(uv);
  vec4 texel = ReadsTexture(colorStage) || ReadsTexture(alphaStage) ? texture(stageTexture, at)
                                                                     : vec4(1.0);
  vec4 result = vec4(Combine(colorStage, texel).rgb, Combine(alphaStage, texel).a);
  if (!Passes(int(result.a * 255.0 + 0.5))) discard;
  fragment = result;
}
)";

// The names and types declared here must match those the two shader sources use. A colorStage of
// {4, 2, 0} becomes "ivec3(4, 2, 0)", which makes Combine multiply the texel by shade.
std::string Constants(const ProgramKey& key) {
  const auto vector = [](const GLint* v) {
    return "ivec3(" + std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " +
           std::to_string(v[2]) + ")";
  };
  const auto flag = [](GLint on) { return on ? "true" : "false"; };
  // GLSL wants #version ahead of everything but comments and white space, so it opens this text
  // and the shader sources carry none.
  return std::string("#version 330 core\n") +
         "const bool pretransformed = " + flag(key.pretransformed) +
         ";\nconst bool remapDepth = " + flag(key.remapDepth) +
         ";\nconst bool lighting = " + flag(key.lighting) +
         ";\nconst ivec3 colorStage = " + vector(key.colorStage) +
         ";\nconst ivec3 alphaStage = " + vector(key.alphaStage) +
         ";\nconst int alphaFunc = " + std::to_string(key.alphaFunc) + ";\n";
}

// GL has separate log queries for shaders and programs, so isProgram must match the object. A log
// longer than the buffer is cut to 4095 characters.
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

GLuint Compile(GLenum kind, const std::string& constants, const char* source) {
  const GLuint shader = glCreateShader(kind);
  // GL joins the two strings in order, so the constants are declared before the source uses them.
  // The null lengths mean both end at their terminator.
  const char* const parts[2] = {constants.c_str(), source};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  PrintLog(shader, false);
  if (compiled == GL_TRUE) return shader;
  glDeleteShader(shader);
  return 0;
}

// True means the copy has already been overwritten, so the caller must upload at once or the
// change is lost. For an array, T is the whole array, so all its elements are compared. The
// comparison is by bytes: -0.0 counts as different from 0.0.
template <class T>
bool Changed(const T& value, T& uploaded) {
  if (std::memcmp(&value, &uploaded, sizeof(T)) == 0) return false;
  std::memcpy(&uploaded, &value, sizeof(T));
  return true;
}

}  // namespace

// The context that owns the program, or one sharing with it, must be current here.
FixedFunctionProgram::~FixedFunctionProgram() {
  if (program_ != 0) glDeleteProgram(program_);
}

// Expects a fresh object, as For gives it: program_ is overwritten without deleting an earlier
// program.
bool FixedFunctionProgram::Build(const ProgramKey& key) {
  const std::string constants = Constants(key);
  const GLuint vertex = Compile(GL_VERTEX_SHADER, constants, VertexSource);
  const GLuint fragment = Compile(GL_FRAGMENT_SHADER, constants, FragmentSource);
  // One shader may have compiled although the other failed, so whichever exists is deleted.
  if (vertex == 0 || fragment == 0) {
    if (vertex != 0) glDeleteShader(vertex);
    if (fragment != 0) glDeleteShader(fragment);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vertex);
  glAttachShader(program_, fragment);
  glLinkProgram(program_);
  // Attached shaders are only marked for deletion; GL frees them along with the program.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &linked);
  PrintLog(program_, true);
  // After a failed link program_ stays set, and the destructor deletes it.
  if (linked != GL_TRUE) return false;
  const auto at = [this](const char* name) { return glGetUniformLocation(program_, name); };
  // The order must follow the fields of Locations. A uniform the key's constants leave unused,
  // such as worldViewProjection when pretransformed is set, may get location -1, which glUniform
  // calls silently ignore.
  locations_ = {at("worldViewProjection"),
                at("pixelToClip"),
                at("halfPixel"),
                at("litColor"),
                at("alphaRef"),
                at("tieShift")};
  return true;
}

void FixedFunctionProgram::Upload(const ProgramUniforms& in) {
  ProgramUniforms& up = uploaded_;
  const Locations& at = locations_;
  if (Changed(in.worldViewProjection, up.worldViewProjection)) {
    // Direct3D's matrix is stored by rows for row vectors. Read by columns, without a transpose,
    // it is the matrix the shader needs to multiply a column vector.
    glUniformMatrix4fv(at.worldViewProjection, 1, GL_FALSE, &in.worldViewProjection.m[0][0]);
  }
  if (Changed(in.pixelToClip, up.pixelToClip)) glUniform4fv(at.pixelToClip, 1, in.pixelToClip);
  if (Changed(in.halfPixel, up.halfPixel)) glUniform2fv(at.halfPixel, 1, in.halfPixel);
  if (Changed(in.litColor, up.litColor)) glUniform4fv(at.litColor, 1, in.litColor);
  if (Changed(in.alphaRef, up.alphaRef)) glUniform1i(at.alphaRef, in.alphaRef);
  // Passes both floats through the address of the first, so up must directly follow left in
  // TieShift.
  if (Changed(in.tieShift, up.tieShift)) glUniform2fv(at.tieShift, 1, &in.tieShift.left);
}

// The map owns the programs and none is erased, so a returned pointer stays good while the map
// lives, even as others are added.
FixedFunctionProgram* FixedFunctionPrograms::For(const ProgramKey& key) {
  auto found = programs_.find(key);
  if (found == programs_.end()) {
    auto program = std::make_unique<FixedFunctionProgram>();
    // A failed build is not stored, so the next request for the same key compiles again.
    if (!program->Build(key)) return nullptr;
    found = programs_.emplace(key, std::move(program)).first;
  }
  return found->second.get();
}

}  // namespace occgl
