// Drawing: the vertex format and streams, and the translation of the shadow
// states into GL state and the fixed-function program's inputs. A draw sets
// only what changed since the previous one.
#include <algorithm>

#include "platform/gl/gl_buffer.h"
#include "platform/gl/gl_check.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/gl_fail.h"
#include "platform/gl/gl_fvf.h"
#include "platform/gl/gl_state_block.h"
#include "platform/gl/gl_surface.h"
#include "platform/gl/gl_texture.h"

namespace occgl {
namespace {

// D3DCMPFUNC runs NEVER..ALWAYS in GL's order.
GLenum CompareOf(DWORD function) {
  // Anything outside the enum compares as always passing. Inside it the distance from NEVER
  // carries over: D3DCMP_LESSEQUAL is 4, so GL_NEVER + 3 gives GL_LEQUAL.
  if (function < D3DCMP_NEVER || function > D3DCMP_ALWAYS) return GL_ALWAYS;
  return GL_NEVER + (function - D3DCMP_NEVER);
}

GLenum BlendFactorOf(DWORD blend) {
  // The entries stand in D3DBLEND's own order, which starts at 1, so the value less D3DBLEND_ZERO
  // is the index: D3DBLEND_SRCALPHA, 5, finds entry 4, GL_SRC_ALPHA. Reordering the table would
  // break the mapping without any error.
  static constexpr GLenum Factors[] = {GL_ZERO,
                                       GL_ONE,
                                       GL_SRC_COLOR,
                                       GL_ONE_MINUS_SRC_COLOR,
                                       GL_SRC_ALPHA,
                                       GL_ONE_MINUS_SRC_ALPHA,
                                       GL_DST_ALPHA,
                                       GL_ONE_MINUS_DST_ALPHA,
                                       GL_DST_COLOR,
                                       GL_ONE_MINUS_DST_COLOR,
                                       GL_SRC_ALPHA_SATURATE};
  // Factors past the eleventh have no entry here and fall back to GL_ONE, as does 0.
  if (blend < D3DBLEND_ZERO || blend > D3DBLEND_ZERO + std::size(Factors) - 1) return GL_ONE;
  return Factors[blend - D3DBLEND_ZERO];
}

// An unknown operation, 0 included, adds. KeepsSource asks this function too, so both agree on
// what counts as adding.
GLenum BlendEquationOf(DWORD operation) {
  switch (operation) {
    case D3DBLENDOP_SUBTRACT:
      return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
      return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
      return GL_MIN;
    case D3DBLENDOP_MAX:
      return GL_MAX;
    default:
      return GL_FUNC_ADD;
  }
}

// Source times one plus destination times zero writes the source unchanged,
// as no blending does; the rasterizer then need not read the target.
bool KeepsSource(const DWORD* render) {
  return render[D3DRS_SRCBLEND] == D3DBLEND_ONE && render[D3DRS_DESTBLEND] == D3DBLEND_ZERO &&
         BlendEquationOf(render[D3DRS_BLENDOP]) == GL_FUNC_ADD;
}

GLenum PolygonModeOf(DWORD fill) {
  if (fill == D3DFILL_POINT) return GL_POINT;
  if (fill == D3DFILL_WIREFRAME) return GL_LINE;
  return GL_FILL;
}

// Gives the GL mode and the number of vertices (or indices) that count primitives take: 4
// triangles need 12 as a list, 6 as a strip or fan. For an unknown type it returns false and
// leaves both outputs unwritten. A strip of 0 primitives still yields 1 or 2 vertices, so callers
// deal with a count of 0 themselves.
bool PrimitiveOf(D3DPRIMITIVETYPE type, UINT count, GLenum* mode, UINT* vertices) {
  switch (type) {
    case D3DPT_POINTLIST:
      *mode = GL_POINTS, *vertices = count;
      return true;
    case D3DPT_LINELIST:
      *mode = GL_LINES, *vertices = 2 * count;
      return true;
    case D3DPT_LINESTRIP:
      *mode = GL_LINE_STRIP, *vertices = count + 1;
      return true;
    case D3DPT_TRIANGLELIST:
      *mode = GL_TRIANGLES, *vertices = 3 * count;
      return true;
    case D3DPT_TRIANGLESTRIP:
      *mode = GL_TRIANGLE_STRIP, *vertices = count + 2;
      return true;
    case D3DPT_TRIANGLEFAN:
      *mode = GL_TRIANGLE_FAN, *vertices = count + 2;
      return true;
    default:
      return false;
  }
}

// Row-vector order, as in Direct3D: the product applies a first, then b.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
  D3DMATRIX product{};
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.m[row][k] * b.m[k][column];
      product.m[row][column] = sum;
    }
  }
  return product;
}

// Picks one 8-bit channel of an ARGB colour and scales it to 0..1: shift 16 is red, 8 green, 0
// blue. A channel of 0x80 becomes 128 / 255, about 0.502.
float Channel(D3DCOLOR color, int shift) {
  return static_cast<float>((color >> shift) & 0xFF) / 255.0f;
}

// Stage 0's op with its two arguments (modifiers dropped); a disabled colour
// stage disables the alpha stage too.
void StageInputs(const DWORD* stage, GLint* color, GLint* alpha) {
  const bool disabled = stage[D3DTSS_COLOROP] == D3DTOP_DISABLE;
  color[0] = GLint(stage[D3DTSS_COLOROP]);
  // The low four bits select the source; the complement and alpha-replicate flags lie above them.
  // A complemented texture argument, 0x12, is passed on as plain texture, 2.
  color[1] = GLint(stage[D3DTSS_COLORARG1] & 0xF);
  color[2] = GLint(stage[D3DTSS_COLORARG2] & 0xF);
  alpha[0] = disabled ? GLint(D3DTOP_DISABLE) : GLint(stage[D3DTSS_ALPHAOP]);
  alpha[1] = GLint(stage[D3DTSS_ALPHAARG1] & 0xF);
  alpha[2] = GLint(stage[D3DTSS_ALPHAARG2] & 0xF);
}

// With lighting on, no lights are set: a vertex gets the material's ambient
// times D3DRS_AMBIENT plus its emissive colour, with the diffuse alpha.
void LitColor(const D3DMATERIAL9& material, D3DCOLOR ambient, GLfloat* color) {
  const float light[3] = {Channel(ambient, 16), Channel(ambient, 8), Channel(ambient, 0)};
  const float ambientColor[3] = {material.Ambient.r, material.Ambient.g, material.Ambient.b};
  const float emissive[3] = {material.Emissive.r, material.Emissive.g, material.Emissive.b};
  // Each channel is clamped by itself after the sum: ambient light 0x80 on a material ambient of
  // 0.5 gives 0.251, and with an emissive of 0.9 the 1.151 is cut to 1.
  for (int channel = 0; channel < 3; ++channel) {
    color[channel] =
        std::clamp(ambientColor[channel] * light[channel] + emissive[channel], 0.0f, 1.0f);
  }
  color[3] = std::clamp(material.Diffuse.a, 0.0f, 1.0f);
}

}  // namespace

HRESULT GlDevice::SetFVF(DWORD fvf) {
  // While a state block is being recorded the call goes into the block alone; the current states
  // and the dirty flags stay as they are. The other setters here do the same.
  if (recording_) {
    recording_->RecordFvf(fvf);
  } else {
    // The flag is or-ed, so setting the same format again does not wipe out a change that no draw
    // has picked up yet.
    vertexArrayDirty_ = vertexArrayDirty_ || states_.fvf != fvf;
    states_.fvf = fvf;
  }
  return S_OK;
}

HRESULT GlDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset,
                                  UINT stride) {
  if (stream != 0) return Fail(D3DERR_INVALIDCALL, "SetStreamSource: only stream 0 is offered");
  // A null buffer is accepted here and unbinds the stream; it is PrepareDraw that refuses to draw
  // without one.
  const StreamSource source{static_cast<GlVertexBuffer*>(buffer), offset, stride};
  if (recording_) {
    recording_->RecordStream(source);
  } else {
    states_.stream = source;
    // Set even when the source is unchanged; the price is one lookup in VertexArrayFor at the next
    // draw.
    vertexArrayDirty_ = true;
  }
  return S_OK;
}

HRESULT GlDevice::SetIndices(IDirect3DIndexBuffer9* buffer) {
  GlIndexBuffer* indices = static_cast<GlIndexBuffer*>(buffer);
  if (recording_) {
    recording_->RecordIndices(indices);
  } else {
    // No dirty flag is needed: DrawIndexedPrimitive compares the index buffer's GL name with the
    // one its vertex array holds at every indexed draw.
    states_.indices = indices;
  }
  return S_OK;
}

void GlDevice::ApplyFixedStates() {
  if (!fixedStatesDirty_) return;
  fixedStatesDirty_ = false;
  const DWORD* render = states_.render;
  GlStateCache& cache = current_->cache;
  cache.Enable(GL_DEPTH_TEST, render[D3DRS_ZENABLE] != D3DZB_FALSE);
  cache.DepthMask(render[D3DRS_ZWRITEENABLE] != FALSE);
  cache.DepthFunc(CompareOf(render[D3DRS_ZFUNC]));
  // Blending is also left off when it would only copy the source. The factors and equation below
  // are set regardless, so they are right once blending comes on.
  cache.Enable(GL_BLEND, render[D3DRS_ALPHABLENDENABLE] != FALSE && !KeepsSource(render));
  cache.BlendFunc(BlendFactorOf(render[D3DRS_SRCBLEND]), BlendFactorOf(render[D3DRS_DESTBLEND]));
  cache.BlendEquation(BlendEquationOf(render[D3DRS_BLENDOP]));
  // Direct3D's front faces are clockwise on screen; with the top row stored
  // first, GL sees them counter-clockwise.
  const DWORD cull = render[D3DRS_CULLMODE];
  // D3DCULL_NONE, or a value that is neither winding, turns culling off.
  cache.Enable(GL_CULL_FACE, cull == D3DCULL_CW || cull == D3DCULL_CCW);
  cache.FrontFace(GL_CCW);
  // D3DCULL_CW removes clockwise triangles, which are the front faces under the GL_CCW setting
  // above, hence GL_FRONT; D3DCULL_CCW removes the back ones.
  cache.CullFace(cull == D3DCULL_CW ? GL_FRONT : GL_BACK);
  cache.PolygonMode(PolygonModeOf(render[D3DRS_FILLMODE]));
  cache.ColorMask(render[D3DRS_COLORWRITEENABLE]);
}

void GlDevice::ApplyTexture() {
  GlContext& context = *current_;
  GlTexture* texture = states_.textures[0];
  // The texture is looked up at every draw, outside any dirty flag, since its object differs by
  // context. With nothing on stage 0 the context's whiteTexture takes its place, so the program
  // has a texture to sample.
  context.cache.BindTexture(texture ? texture->NameOn(context) : context.whiteTexture);
  if (!samplerDirty_) return;
  samplerDirty_ = false;
  context.sampler->Update(states_.sampler[0]);
}

// A render-target texture drawn on the other context since this one last
// sampled it is copied across first, since the two share no objects.
void GlDevice::RefreshSampledTexture(GlContext& drawing) {
  GlTexture* texture = states_.textures[0];
  // Nothing is copied unless the texture is out of date on the drawing context and some context
  // has drawn into it.
  if (!texture || !texture->StaleOn(drawing) || !texture->DrawnOn()) return;
  GlSurface* level = texture->LevelSurface(0);
  // Reading back needs the context that drew the texture to be current, uploading needs the one
  // about to draw, hence the two switches. Each switch makes every state dirty, so this must run
  // before a draw applies any state.
  GlContext& drawnOn = Use(*texture->DrawnOn());
  BindForReading(level);
  const std::vector<unsigned char>& pixels = texture->ReadLevel0(drawnOn);
  Use(drawing);
  texture->UploadLevel0(drawing, pixels);
}

void GlDevice::UpdateWorldViewProjection() {
  // World first, then view, then projection, matching Multiply's row-vector order. The result is
  // kept until a transform is marked changed.
  worldViewProjection_ = Multiply(Multiply(states_.world, states_.view), states_.projection);
  transformsDirty_ = false;
}

ProgramKey GlDevice::ProgramKeyFor(bool pretransformed) const {
  ProgramKey key{};
  key.pretransformed = pretransformed;
  // Direct3D's clip z runs from 0 to w, GL's default from -w to w. Without clip control GL's range
  // cannot be changed, so the program has to convert the depth.
  key.remapDepth = !clipControl_;
  // Pretransformed vertices are never lit, whatever D3DRS_LIGHTING says.
  key.lighting = states_.render[D3DRS_LIGHTING] != FALSE && !pretransformed;
  StageInputs(states_.stage[0], key.colorStage, key.alphaStage);
  // With the alpha test off the function is put down as ALWAYS, so a leftover D3DRS_ALPHAFUNC does
  // not ask for a different program.
  key.alphaFunc = states_.render[D3DRS_ALPHATESTENABLE] ? GLint(states_.render[D3DRS_ALPHAFUNC])
                                                        : GLint(D3DCMP_ALWAYS);
  return key;
}

bool GlDevice::ApplyProgramInputs(bool pretransformed) {
  const ProgramKey key = ProgramKeyFor(pretransformed);
  GlContext& context = *current_;
  FixedFunctionProgram* program = context.programs.For(key);
  // False makes PrepareDraw fail the draw with D3DERR_NOTAVAILABLE.
  if (!program) return false;
  if (transformsDirty_) UpdateWorldViewProjection();
  const D3DVIEWPORT9& viewport = states_.viewport;
  const float width = static_cast<float>(viewport.Width),
              height = static_cast<float>(viewport.Height);
  const float left = static_cast<float>(viewport.X), top = static_cast<float>(viewport.Y);
  ProgramUniforms uniforms{};
  uniforms.worldViewProjection = worldViewProjection_;
  // Pretransformed pixel (x, y) lands at GL window (x + 0.5, y + 0.5) less the
  // tie shift, which breaks pixel-centre ties as Direct3D does.
  const float shiftX = 0.5f - DirectTieShift.left, shiftY = 0.5f - DirectTieShift.up;
  // Scale in the first two, offset in the last two. On a viewport 800 wide at X 100, leaving out
  // the tie shift, pixel 100 gives 100 * 2 / 800 + (0.5 - 100) * 2 / 800 - 1 = -0.99875, which is
  // 0.5 pixels into the viewport. X and Y are subtracted because GL's viewport adds them back.
  uniforms.pixelToClip[0] = 2.0f / width;
  uniforms.pixelToClip[1] = 2.0f / height;
  uniforms.pixelToClip[2] = (shiftX - left) * 2.0f / width - 1.0f;
  uniforms.pixelToClip[3] = (shiftY - top) * 2.0f / height - 1.0f;
  // Transformed geometry moves as far right and down.
  uniforms.halfPixel[0] = shiftX * 2.0f / width;
  uniforms.halfPixel[1] = shiftY * 2.0f / height;
  if (key.lighting) LitColor(states_.material, states_.render[D3DRS_AMBIENT], uniforms.litColor);
  // Only the low byte counts, as the reference is an 8-bit alpha: 0x180 is used as 0x80.
  uniforms.alphaRef = GLint(states_.render[D3DRS_ALPHAREF] & 0xFF);
  // GL's window y runs down a target's rows and up the window's, so on the
  // window the derivative in y points up and the step back down is negative.
  uniforms.tieShift = DirectTieShift;
  if (drawsOnWindow_) uniforms.tieShift.up = -uniforms.tieShift.up;
  context.cache.UseProgram(program->Name());
  program->Upload(uniforms);
  return true;
}

// Finds or makes the vertex array for the current stream and format on the current context, and
// notes it as the bound one. The buffer's address is part of the key, so entries must go when the
// buffer does, or a later buffer at that address would find them.
GLuint GlDevice::VertexArrayFor(const FvfLayout& layout) {
  GlContext& context = *current_;
  const StreamSource& stream = states_.stream;
  const GlContext::VertexArrayKey key{stream.buffer, states_.fvf, stream.offset, stream.stride};
  auto found = context.vertexArrays.find(key);
  if (found == context.vertexArrays.end()) {
    // An element buffer of 0 means none is attached yet; the first indexed draw attaches one.
    GlContext::VertexArray created{0, 0};
    glGenVertexArrays(1, &created.name);
    context.cache.BindVertexArray(created.name);
    // glVertexAttribPointer records whichever array buffer is bound when it is called, so the bind
    // has to come before the pointers below.
    context.cache.BindArrayBuffer(stream.buffer->Storage().NameOn(context));
    const GLsizei stride = static_cast<GLsizei>(stream.stride);
    const auto at = [&](int offset) {
      // With a buffer bound GL reads the pointer as a byte offset: a stream offset of 64 and a
      // component at 12 give 76.
      return reinterpret_cast<const void*>(uintptr_t{stream.offset} + offset);
    };
    glEnableVertexAttribArray(PositionAttribute);
    glVertexAttribPointer(PositionAttribute, layout.positionFloats, GL_FLOAT, GL_FALSE, stride,
                          at(0));
    // A negative offset marks a component the format lacks; its attribute stays disabled.
    if (layout.normal >= 0) {
      glEnableVertexAttribArray(NormalAttribute);
      glVertexAttribPointer(NormalAttribute, 3, GL_FLOAT, GL_FALSE, stride, at(layout.normal));
    }
    if (layout.diffuse >= 0) {
      glEnableVertexAttribArray(DiffuseAttribute);
      // A D3DCOLOR lies in memory as blue, green, red, alpha. GL_BGRA puts the channels in order,
      // and normalizing maps 0..255 to 0..1.
      glVertexAttribPointer(DiffuseAttribute, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            at(layout.diffuse));
    }
    if (layout.texCoord >= 0) {
      glEnableVertexAttribArray(TexCoordAttribute);
      glVertexAttribPointer(TexCoordAttribute, 2, GL_FLOAT, GL_FALSE, stride, at(layout.texCoord));
    }
    found = context.vertexArrays.emplace(key, created).first;
  }
  // The address stays good while other arrays are added, since a std::map does not move its
  // elements; erasing this entry must clear it.
  context.boundVertexArray = &found->second;
  return found->second.name;
}

void GlDevice::ApplyVertexArray(const FvfLayout& layout) {
  GlContext& context = *current_;
  // The name is not used. The call is made at every draw because a vertex array found again still
  // points to a buffer whose contents may have changed since.
  states_.stream.buffer->Storage().NameOn(context);  // brings its contents up to date
  if (vertexArrayDirty_ || !context.boundVertexArray) {
    VertexArrayFor(layout);
    vertexArrayDirty_ = false;
  }
  // Needed for an array found in the map too, as VertexArrayFor binds only those it makes.
  // DrawIndexedPrimitive relies on this binding as well.
  context.cache.BindVertexArray(context.boundVertexArray->name);
}

// Vertices firstVertex.. of stream 0 must lie inside its buffer.
HRESULT GlDevice::PrepareDraw(int64_t firstVertex, UINT vertexCount) {
  if (Lost()) return RefuseLost("draw");
  const StreamSource& stream = states_.stream;
  if (!stream.buffer) return Fail(D3DERR_INVALIDCALL, "draw: no vertex buffer on stream 0");
  FvfLayout layout{};
  if (!LayoutOf(states_.fvf, &layout)) {
    return Fail(D3DERR_INVALIDCALL,
                "draw: vertex format " + std::to_string(states_.fvf) + " is not offered");
  }
  if (layout.size > stream.stride)
    return Fail(D3DERR_INVALIDCALL, "draw: the stride is smaller than a vertex");
  // The last vertex needs only its own size, not a whole stride: 3 vertices from vertex 2, stride
  // 32 and size 24, end at 4 * 32 + 24 = 152. The count must be at least 1, which both draw calls
  // see to, and the sum is done in 64 bits.
  const int64_t end =
      int64_t{stream.offset} + (firstVertex + vertexCount - 1) * stream.stride + layout.size;
  // The first vertex can be negative through a negative baseVertexIndex.
  if (firstVertex < 0 || end > int64_t{stream.buffer->Storage().Length()}) {
    return Fail(D3DERR_INVALIDCALL, "draw: vertices past the end of the vertex buffer");
  }
  GlContext& drawing = ContextFor(renderTarget_);
  // Comes first because it may switch contexts and bind a framebuffer for reading. It returns
  // early when there is nothing to copy, so the Use after it is still needed to make the drawing
  // context current.
  RefreshSampledTexture(drawing);
  Use(drawing);
  ApplyTargets();
  ApplyFixedStates();
  ApplyTexture();
  if (!ApplyProgramInputs(layout.pretransformed))
    return Fail(D3DERR_NOTAVAILABLE, "draw: the fixed-function program does not build");
  ApplyVertexArray(layout);
  return S_OK;
}

// A render-target texture's contents move on with every draw into it.
void GlDevice::Drawn(UINT primitives) {
  // Points and lines are counted like triangles.
  current_->fences.CountTriangles(primitives);
  // Notes which context drew last, so that sampling the target from the other one can fetch its
  // pixels.
  renderTarget_->MarkDrawn(*current_);
}

HRESULT GlDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  GLenum mode = 0;
  UINT vertices = 0;
  if (!PrimitiveOf(type, primitiveCount, &mode, &vertices))
    return Fail(D3DERR_INVALIDCALL, "DrawPrimitive: unknown primitive type");
  // Drawing nothing succeeds without touching GL; pending state changes wait for the next draw.
  if (primitiveCount == 0) return S_OK;
  const HRESULT prepared = PrepareDraw(startVertex, vertices);
  if (FAILED(prepared)) return prepared;
  glDrawArrays(mode, static_cast<GLint>(startVertex), static_cast<GLsizei>(vertices));
  Drawn(primitiveCount);
  CheckGlErrors("DrawPrimitive");
  return S_OK;
}

// The indices must lie in minIndex .. minIndex + numVertices - 1, as Direct3D
// requires; that range, offset by baseVertexIndex, is checked against the buffer.
HRESULT GlDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minIndex,
                                       UINT numVertices, UINT startIndex, UINT primitiveCount) {
  GLenum mode = 0;
  UINT indexCount = 0;
  if (!PrimitiveOf(type, primitiveCount, &mode, &indexCount)) {
    return Fail(D3DERR_INVALIDCALL, "DrawIndexedPrimitive: unknown primitive type");
  }
  if (primitiveCount == 0) return S_OK;
  const GlIndexBuffer* indices = states_.indices;
  if (!indices) return Fail(D3DERR_INVALIDCALL, "DrawIndexedPrimitive: no index buffer is set");
  // Widened so that a large startIndex cannot wrap round: in 32 bits 0xFFFFFFFF + 3 would be 2 and
  // pass. The division turns the buffer's bytes into whole indices.
  if (uint64_t{startIndex} + indexCount > indices->Storage().Length() / indices->IndexSize()) {
    return Fail(D3DERR_INVALIDCALL,
                "DrawIndexedPrimitive: indices past the end of the index buffer");
  }
  if (numVertices == 0) return Fail(D3DERR_INVALIDCALL, "DrawIndexedPrimitive: no vertices");
  // The base may be negative as long as the range is not: base -10 with minIndex 10 starts at
  // vertex 0, while minIndex 4 would start at -6 and is refused.
  const HRESULT prepared = PrepareDraw(int64_t{baseVertexIndex} + minIndex, numVertices);
  if (FAILED(prepared)) return prepared;
  GlContext::VertexArray* vertexArray = current_->boundVertexArray;
  const GLuint elementBuffer = indices->Storage().NameOn(*current_);
  // The element buffer binding belongs to the vertex array, so it is remembered there. PrepareDraw
  // has left that array bound, and glBindBuffer therefore changes the right one.
  if (vertexArray->elementBuffer != elementBuffer) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elementBuffer);
    vertexArray->elementBuffer = elementBuffer;
  }
  // GL takes the start in bytes: index 6 of a 16-bit buffer is at 12.
  const auto offset = reinterpret_cast<const void*>(uintptr_t{startIndex} * indices->IndexSize());
  glDrawElementsBaseVertex(mode, static_cast<GLsizei>(indexCount), indices->IndexType(), offset,
                           baseVertexIndex);
  Drawn(primitiveCount);
  CheckGlErrors("DrawIndexedPrimitive");
  return S_OK;
}

}  // namespace occgl
