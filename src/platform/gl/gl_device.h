// The Direct3D 9 device on an OpenGL 3.3 core context. It keeps a shadow copy
// of every state, translates the ones the system uses into GL state and the
// fixed-function program's inputs when it draws, and caches the GL state so
// that nothing is set twice.
//
// Bindings (textures, stream source, indices) do not keep a resource alive:
// releasing a bound resource unbinds it. The current render target and depth
// buffer are held with a reference, as in Direct3D.
//
// Every target holds its top row first, as Direct3D's do: clip y is flipped
// and read-back rows come top-down. The back buffer is drawn straight into
// the window's framebuffer where that can hold it (see the back buffer's
// home below), upside down from a target's rows; elsewhere Present blits it
// onto the window, turned right way up.
//
// Direct3D draws a pixel whose centre lies exactly on an edge only when the
// edge is a top or a left one; GL leaves such ties to the driver. So the
// device places every primitive a little left and up of where the half-pixel
// shift alone would (TieShift): a centre on a left edge falls inside, on a
// right edge outside, and on a horizontal one inside when it is a top edge,
// whichever rule the driver follows. The shift up is a quarter of the shift
// left, so the left one decides for every edge steeper than 1 in 4; a tie on
// a shallower one is decided as on a horizontal edge (a shallow top-right
// edge keeps its centres, a shallow bottom-left one loses them). Edges
// closer to a centre than the shift move across it with them. The program
// takes colours and texture coordinates back by as much (gl_program.h).
//
// On llvmpipe the device draws on two contexts (gl_context.h): the back
// buffer on the window's, every other render target on one of a display of
// its own. Draws, clears and queries go to the context of the current render
// target; resources make their GL objects on each context that uses them.
// Elsewhere (a GPU, softpipe, zink) both are the one context of the window
// (GlDriver).
//
// With two contexts Present leaves its frame in flight, as a driver queues
// frames: the scene's rasterizer threads draw it while the next frame's
// camera and visibility step run on the other context, and it is put on the
// window (the swap, after the blit where there is one) when the window's
// context is next needed: the next frame's first drawing on the back buffer,
// a read-back, Reset or the device's end. A frame reaches the screen about
// one visibility step later than it would otherwise.
#pragma once

#include <SDL.h>
#include <epoxy/gl.h>

#include <memory>

#include "platform/gl/gl_context.h"
#include "platform/gl/gl_object.h"
#include "platform/gl/gl_program.h"
#include "platform/gl/gl_software_rasterizer.h"
#include "platform/gl/gl_states.h"

namespace occgl {

class GlTexture;
class GlSurface;
class GlVertexBuffer;
class GlIndexBuffer;
class GlStateBlock;
class GlQuery;
struct FvfLayout;
struct GlFormat;

class GlDevice final : public RefCounted<IDirect3DDevice9> {
 public:
  // Makes the GL context on the window and the back buffer the parameters
  // ask for, writing a resolved size back where they give 0.
  static HRESULT Create(SDL_Window* window, D3DPRESENT_PARAMETERS* params,
                        IDirect3DDevice9** device);

  HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
  HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
  HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override;
  HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
  HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
  HRESULT SetScissorRect(const RECT* rect) override;
  HRESULT GetScissorRect(RECT* rect) override;

  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Present(const RECT* source, const RECT* dest, HWND window, const void* dirty) override;
  HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                DWORD stencil) override;

  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
  HRESULT SetMaterial(const D3DMATERIAL9* material) override;
  HRESULT SetTexture(DWORD stage, IDirect3DTexture9* texture) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) override;
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD* value) override;
  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD value) override;
  HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD* value) override;

  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                        D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* shared) override;
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                             IDirect3DVertexBuffer9** buffer, HANDLE* shared) override;
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DIndexBuffer9** buffer, HANDLE* shared) override;
  HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                    D3DMULTISAMPLE_TYPE multiSample, DWORD quality, BOOL discard,
                                    IDirect3DSurface9** surface, HANDLE* shared) override;
  HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) override;

  HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
  HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
  HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
  HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;

  HRESULT SetFVF(DWORD fvf) override;
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset,
                          UINT stride) override;
  HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
  HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minIndex,
                               UINT numVertices, UINT startIndex, UINT primitiveCount) override;

  HRESULT BeginStateBlock() override;
  HRESULT EndStateBlock(IDirect3DStateBlock9** block) override;

  // For the device's own objects.
  // The context that draws into the current render target, made current.
  GlContext& UseDrawingContext() { return Use(ContextFor(renderTarget_)); }
  // The context that draws into the surface, made current.
  GlContext& UseContextOf(const GlSurface* surface) { return Use(ContextFor(surface)); }
  // Makes the context current; a change of context leaves every state to be
  // applied afresh at the next draw.
  GlContext& Use(GlContext& context);
  GLint MaxTextureSize() const { return maxTextureSize_; }
  const DeviceStates& States() const { return states_; }
  bool IsRecording() const { return recording_ != nullptr; }
  // Objects that must be gone before Reset: default-pool resources, depth
  // surfaces, queries and state blocks.
  void CountResetBlocker(int change) { resetBlockers_ += change; }
  // A destroyed object leaves every binding and cache entry that names it,
  // and its GL objects go from each context (gl_device_forget.cpp).
  void Forget(GlTexture* texture);
  void Forget(GlVertexBuffer* buffer);
  void Forget(GlIndexBuffer* buffer);
  void Forget(GlSurface* surface);
  void Forget(GlQuery* query);
  // Binds the framebuffer that reads the surface on the current context.
  void BindForReading(GlSurface* surface);
  // The surface's pixels, top row first, in the format and type given; every
  // frame presented before is complete and shown when it returns. The back
  // buffer on the window is read before its frame in flight is swapped.
  void ReadTarget(GlSurface* surface, const GlFormat& format, unsigned char* pixels);
  // Puts the frame Present left pending on the window, if there is one: every
  // read-back, Reset and the device's end see every frame presented before
  // them complete and shown. At most one frame is pending, and each is shown
  // once.
  void CompleteFrame();
  // The one occlusion query GL can run at a time, or null.
  GlQuery* RunningOcclusionQuery() const { return runningQuery_; }
  void SetRunningOcclusionQuery(GlQuery* query) { runningQuery_ = query; }

 private:
  GlDevice(SDL_Window* window, SDL_GLContext context, const GlDriver& driver);
  ~GlDevice() override;

  HRESULT Initialize(D3DPRESENT_PARAMETERS* params);
  bool PrepareContext(GlContext& context);
  // Calls visit with each context of the device: the window's, then the
  // targets' where there is one.
  template <class Visit>
  void ForEachContext(Visit visit) {
    visit(*scene_);
    if (targets_) visit(*targets_);
  }
  // The back buffer is drawn on the window's context, every other target on
  // the targets' context where there is one.
  GlContext& ContextFor(const GlSurface* target) {
    return targets_ && target != backBuffer_ ? *targets_ : *scene_;
  }

  // Makes the context current without completing a frame in flight.
  GlContext& Switch(GlContext& context);
  void ShowFrame();
  void BlitBackBuffer();
  HRESULT CreateBackBuffer(D3DPRESENT_PARAMETERS* params);
  void ReleaseTargets();
  // A Reset that cannot make the back buffer leaves the device lost, as in
  // Direct3D: without a back buffer (nor, until a target is set, a render
  // target), so that every call that would draw, clear or present refuses
  // until a Reset succeeds: with `result` (D3DERR_DEVICELOST for Present, as
  // Direct3D's), the call named in the failure text.
  bool Lost() const { return backBuffer_ == nullptr; }
  static HRESULT RefuseLost(const char* call, HRESULT result = D3DERR_INVALIDCALL);
  void InstallDefaults();
  bool OwnSurfacesHeldOutside() const;

  // Drawing.
  HRESULT PrepareDraw(int64_t firstVertex, UINT vertexCount);
  void ApplyFixedStates();
  void ApplyTargets();
  void ApplyTexture();
  void RefreshSampledTexture(GlContext& drawing);
  void Drawn(UINT primitives);
  bool ApplyProgramInputs(bool pretransformed);
  ProgramKey ProgramKeyFor(bool pretransformed) const;
  void ApplyVertexArray(const FvfLayout& layout);
  GLuint VertexArrayFor(const FvfLayout& layout);
  GLuint FramebufferFor(GlSurface* color, GlSurface* depth);
  static GlRect GlRectOf(int left, int top, int right, int bottom);

  // The back buffer's home (gl_device_window.cpp). Its frame is drawn
  // straight into the window's framebuffer, with the window's depth buffer
  // as the automatic one, so that Present is only the swap. There y runs up
  // the window: clip control puts clip y's top at the top (the program's own
  // flip stays, so a triangle's winding is what it is on a target), the
  // viewport and scissor rectangles and read-back rows are turned over, and
  // the tie shift's derivative in y changes sign. Rasterization is the
  // mirror image of a target's, pixel for pixel.
  //
  // The frame goes to the back buffer's own renderbuffer, which Present blits
  // onto the window, where the window's framebuffer cannot hold it:
  //  - a back buffer of another size than the window's drawable: a size
  //    asked for, or a window resized and not yet followed by a Reset;
  //  - a format the window does not have: A8R8G8B8 (the window has no
  //    alpha), a window that is not 8 bits a channel;
  //  - a depth pairing the window lacks: no automatic depth buffer, the back
  //    buffer with no depth buffer or an application's, the automatic depth
  //    buffer under another target (on the window's context), or a window
  //    whose depth buffer is not 16 bits;
  //  - a driver without clip control (GL 4.5 or ARB_clip_control);
  //  - a swap effect other than discarding, which needs the back buffer kept
  //    after Present: on the window the swap takes it.
  // The home is chosen when a frame first draws on the back buffer; a
  // pairing the window cannot hold moves the frame to the renderbuffer for
  // the rest of it. A move carries the colour and depth contents across.
  void LearnWindowFramebuffer();
  bool WindowCanHoldFrame() const;
  bool OnWindow(const GlSurface* color, const GlSurface* depth) const {
    return onWindow_ && color == backBuffer_ && depth == autoDepth_;
  }
  void HouseBackBuffer(const GlSurface* color, const GlSurface* depth);
  void MoveBackBuffer(bool toWindow);
  // A rectangle of the render target counted from its top row, in GL window
  // coordinates of the framebuffer being drawn: turned over on the window's.
  GlRect OnDrawnFramebuffer(const GlRect& rect) const;
  void ReadWindow(const GlFormat& format, unsigned char* pixels);
  GlRect ViewportArea() const;
  // The viewport, cut to the scissor rectangle while the scissor test is on:
  // where draws reach.
  GlRect ScissorArea() const;
  void UpdateWorldViewProjection();

  SDL_Window* window_;
  std::unique_ptr<GlContext> scene_;    // the window's: the back buffer
  std::unique_ptr<GlContext> targets_;  // other render targets; null: scene_ draws them
  GlContext* current_;                  // the one the device used last
  GlDriver driver_;
  bool clipControl_ = false;
  GLint maxTextureSize_ = 0;

  DeviceStates states_{};
  bool autoDepthStencil_ = false;
  GlSurface* backBuffer_ = nullptr;
  GlSurface* autoDepth_ = nullptr;
  GlSurface* renderTarget_ = nullptr;  // held
  GlSurface* depthStencil_ = nullptr;  // held, or null
  GlStateBlock* recording_ = nullptr;
  GlQuery* runningQuery_ = nullptr;
  int resetBlockers_ = 0;
  bool inScene_ = false;
  bool framePending_ = false;   // presented, not yet on the window
  bool windowFits_ = false;     // the window's framebuffer has the back buffer's formats
  bool swapDiscards_ = false;   // D3DSWAPEFFECT_DISCARD
  bool onWindow_ = false;       // the back buffer's frame is in the window's framebuffer
  bool frameStarted_ = false;   // drawn on since the last frame was shown
  bool drawsOnWindow_ = false;  // the current context draws into the window's framebuffer

  // What changed since the last draw.
  bool fixedStatesDirty_ = true;
  bool targetsDirty_ = true;
  bool samplerDirty_ = true;
  bool transformsDirty_ = true;
  bool vertexArrayDirty_ = true;
  D3DMATRIX worldViewProjection_{};
};

}  // namespace occgl
