// The device's life: its context, back buffer, Reset, scenes and Present.
#include "platform/gl/gl_device.h"

#include <algorithm>
#include <string>

#include "platform/gl/gl_check.h"
#include "platform/gl/gl_diagnostics.h"
#include "platform/gl/gl_display.h"
#include "platform/gl/gl_fail.h"
#include "platform/gl/gl_software_rasterizer.h"
#include "platform/gl/gl_state_block.h"
#include "platform/gl/gl_surface.h"

void (*GlFrameShowing)() = nullptr;

namespace occgl {
namespace {

void RequestContext() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // So that the window's framebuffer can hold the back buffer (gl_device.h):
  // X8R8G8B8 without alpha, the automatic depth buffer's D3DFMT_D16.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

// A windowed back buffer of 0 follows the client area, as in Direct3D; the
// resolved size is written back. A client area of 0 in a dimension gives 1,
// since GL has no empty render buffers.
void ResolveBackBufferSize(SDL_Window* window, D3DPRESENT_PARAMETERS* params) {
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  if (params->BackBufferWidth == 0) params->BackBufferWidth = static_cast<UINT>(std::max(width, 1));
  if (params->BackBufferHeight == 0)
    params->BackBufferHeight = static_cast<UINT>(std::max(height, 1));
}

HRESULT ValidateParams(const D3DPRESENT_PARAMETERS& params, GLint maxSize) {
  if (params.BackBufferFormat != D3DFMT_UNKNOWN && params.BackBufferFormat != D3DFMT_X8R8G8B8 &&
      params.BackBufferFormat != D3DFMT_A8R8G8B8) {
    return Fail(D3DERR_INVALIDCALL, "back buffer format " +
                                        std::to_string(params.BackBufferFormat) +
                                        " is not offered (X8R8G8B8 and A8R8G8B8 are)");
  }
  if (params.EnableAutoDepthStencil && params.AutoDepthStencilFormat != D3DFMT_D16) {
    return Fail(D3DERR_INVALIDCALL, "depth format " +
                                        std::to_string(params.AutoDepthStencilFormat) +
                                        " is not offered (D3DFMT_D16 is)");
  }
  if (params.BackBufferWidth > UINT(maxSize) || params.BackBufferHeight > UINT(maxSize)) {
    return Fail(D3DERR_INVALIDCALL, "back buffer larger than " + std::to_string(maxSize));
  }
  return S_OK;
}

}  // namespace

HRESULT GlDevice::Create(SDL_Window* window, D3DPRESENT_PARAMETERS* params,
                         IDirect3DDevice9** device) {
  RequestContext();
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    return Fail(D3DERR_NOTAVAILABLE,
                std::string("CreateDevice: no OpenGL 3.3 core context: ") + SDL_GetError());
  }
  SDL_GL_MakeCurrent(window, context);
  // D3DPRESENT_INTERVAL_IMMEDIATE never waits; the other intervals wait for
  // one retrace. Full screen keeps the desktop's display mode.
  SDL_GL_SetSwapInterval(params->PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
  if (!params->Windowed) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  GlDevice* created = new GlDevice(window, context, CurrentGlDriver());
  const HRESULT result = created->Initialize(params);
  if (FAILED(result)) {
    created->Release();
    return result;
  }
  *device = created;
  return S_OK;
}

// On a software rasterizer the window's display was opened with the scene's
// rasterizer threads; on llvmpipe render-to-surface targets get a display
// without them, where one can be had.
GlDevice::GlDevice(SDL_Window* window, SDL_GLContext context, const GlDriver& driver)
    : window_(window),
      scene_(std::make_unique<GlContext>(
          window, context,
          driver.softwareRasterizer ? RasterizerThreadsOf(RasterizerDisplay::Scene) : 0)),
      current_(scene_.get()),
      driver_(driver) {
  if (driver.ownTargetsDisplay) targets_ = GlContext::OnDisplayOfItsOwn();
  RasterizerDisplays displays;
  if (driver.softwareRasterizer) displays.scene = RasterizerThreadsOf(RasterizerDisplay::Scene);
  if (targets_) displays.targets = RasterizerThreadsOf(RasterizerDisplay::Targets);
  NoteRasterizerDisplays(displays);
}

HRESULT GlDevice::Initialize(D3DPRESENT_PARAMETERS* params) {
  Use(*scene_);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
  clipControl_ = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
  LearnWindowFramebuffer();
  bool prepared = true;
  ForEachContext([&](GlContext& context) { prepared = prepared && PrepareContext(context); });
  if (!prepared)
    return Fail(D3DERR_NOTAVAILABLE, "CreateDevice: the fixed-function program does not build");
  Use(*scene_);
  const HRESULT result = CreateBackBuffer(params);
  CheckGlErrors("CreateDevice");
  return result;
}

// The state every draw of the device assumes, set once on each context.
bool GlDevice::PrepareContext(GlContext& context) {
  Use(context);
  FixedFunctionProgram* program = context.programs.For(ProgramKeyFor(false));
  if (!program) return false;
  if (clipControl_) context.cache.ClipOrigin(GL_LOWER_LEFT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glVertexAttrib4f(DiffuseAttribute, 1.0f, 1.0f, 1.0f, 1.0f);
  GlStateCache& cache = context.cache;
  cache.Enable(GL_SCISSOR_TEST, true);  // draws scissor to the viewport, clears to their rectangles
  cache.UseProgram(program->Name());
  context.sampler = std::make_unique<GlSampler>();
  cache.BindSampler(context.sampler->Name());
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &context.whiteTexture);
  cache.BindTexture(context.whiteTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  return true;
}

GlContext& GlDevice::Use(GlContext& context) {
  if (&context == scene_.get()) CompleteFrame();
  return Switch(context);
}

GlContext& GlDevice::Switch(GlContext& context) {
  if (current_ != &context) {
    current_ = &context;
    fixedStatesDirty_ = targetsDirty_ = samplerDirty_ = transformsDirty_ = vertexArrayDirty_ = true;
  }
  context.Use();
  return context;
}

HRESULT GlDevice::CreateBackBuffer(D3DPRESENT_PARAMETERS* params) {
  ResolveBackBufferSize(window_, params);
  onWindow_ = frameStarted_ = false;
  const HRESULT valid = ValidateParams(*params, maxTextureSize_);
  if (FAILED(valid)) return valid;
  const D3DFORMAT format =
      params->BackBufferFormat == D3DFMT_UNKNOWN ? D3DFMT_X8R8G8B8 : params->BackBufferFormat;
  D3DSURFACE_DESC desc{format,
                       D3DRTYPE_SURFACE,
                       D3DUSAGE_RENDERTARGET,
                       D3DPOOL_DEFAULT,
                       D3DMULTISAMPLE_NONE,
                       0,
                       params->BackBufferWidth,
                       params->BackBufferHeight};
  HRESULT result =
      GlSurface::CreateRenderbuffer(this, GlSurface::Owner::Device, desc, &backBuffer_);
  autoDepthStencil_ = params->EnableAutoDepthStencil != 0;
  if (SUCCEEDED(result) && autoDepthStencil_) {
    desc.Format = D3DFMT_D16;
    result = GlSurface::CreateRenderbuffer(this, GlSurface::Owner::Device, desc, &autoDepth_);
  }
  if (FAILED(result)) return result;
  swapDiscards_ = params->SwapEffect == D3DSWAPEFFECT_DISCARD;
  onWindow_ = WindowCanHoldFrame();
  InstallDefaults();
  return S_OK;
}

// Every state at its default, the back buffer and its depth buffer current.
void GlDevice::InstallDefaults() {
  states_ = DefaultStates(autoDepthStencil_, backBuffer_->Desc().Width, backBuffer_->Desc().Height);
  renderTarget_ = backBuffer_;
  renderTarget_->AddRef();
  depthStencil_ = autoDepth_;
  if (depthStencil_) depthStencil_->AddRef();
  fixedStatesDirty_ = targetsDirty_ = samplerDirty_ = transformsDirty_ = vertexArrayDirty_ = true;
}

void GlDevice::ReleaseTargets() {
  for (GlSurface** surface : {&renderTarget_, &depthStencil_, &backBuffer_, &autoDepth_}) {
    if (*surface) (*surface)->Release();
    *surface = nullptr;
  }
}

GlDevice::~GlDevice() {
  CompleteFrame();
  ReleaseTargets();
  CheckGlErrors("device Release");
  targets_.reset();
  scene_.reset();
}

// The device's own surfaces count as held outside when someone besides the
// device (as owner and as current target) has a reference.
bool GlDevice::OwnSurfacesHeldOutside() const {
  for (GlSurface* surface : {backBuffer_, autoDepth_}) {
    if (!surface) continue;
    const ULONG held = 1 + (renderTarget_ == surface) + (depthStencil_ == surface);
    if (surface->References() > held) return true;
  }
  return false;
}

HRESULT GlDevice::Reset(D3DPRESENT_PARAMETERS* params) {
  if (!params) return D3DERR_INVALIDCALL;
  CompleteFrame();
  // A lost device lets go of a target set since, as it has no back buffer to
  // set back in its place.
  if (Lost()) ReleaseTargets();
  if (resetBlockers_ > 0 || OwnSurfacesHeldOutside()) {
    return Fail(D3DERR_INVALIDCALL,
                "Reset: " + std::to_string(resetBlockers_) +
                    " default-pool resources, queries or state blocks are still alive");
  }
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  if (!params->Windowed != fullscreen)
    return Fail(D3DERR_NOTAVAILABLE, "Reset: a device stays windowed or full screen");
  ReleaseTargets();
  inScene_ = false;
  const HRESULT result = CreateBackBuffer(params);
  if (FAILED(result)) ReleaseTargets();  // a back buffer without its depth buffer goes too
  CheckGlErrors("Reset");
  return result;
}

HRESULT GlDevice::RefuseLost(const char* call, HRESULT result) {
  return Fail(result,
              std::string(call) + ": the device is lost (its last Reset failed); Reset it first");
}

HRESULT GlDevice::GetDeviceCaps(D3DCAPS9* caps) {
  if (!caps) return D3DERR_INVALIDCALL;
  caps->MaxTextureWidth = caps->MaxTextureHeight = static_cast<DWORD>(maxTextureSize_);
  return S_OK;
}

HRESULT GlDevice::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) {
  if (!mode || swapChain != 0) return D3DERR_INVALIDCALL;
  *mode = DesktopMode();
  return S_OK;
}

HRESULT GlDevice::BeginScene() {
  if (inScene_) return Fail(D3DERR_INVALIDCALL, "BeginScene: a scene is open already");
  inScene_ = true;
  return S_OK;
}

HRESULT GlDevice::EndScene() {
  if (!inScene_) return Fail(D3DERR_INVALIDCALL, "EndScene: no scene is open");
  inScene_ = false;
  return S_OK;
}

// With two displays the frame is only flushed here, which starts the scene's
// rasterizer threads on it; it goes on the window when the scene's context is
// next needed (see CompleteFrame), so that the next frame's camera and
// visibility step, on the other display, run meanwhile.
HRESULT GlDevice::Present(const RECT*, const RECT*, HWND, const void*) {
  if (Lost()) return RefuseLost("Present", D3DERR_DEVICELOST);
  GlContext& context = Use(*scene_);
  if (!targets_) {
    ShowFrame();
    return S_OK;
  }
  context.Flush();
  framePending_ = true;
  return S_OK;
}

void GlDevice::CompleteFrame() {
  if (!framePending_) return;
  framePending_ = false;
  Use(*scene_);
  ShowFrame();
}

// The swap does not wait for the retrace.
void GlDevice::ShowFrame() {
  GlContext& context = *scene_;
  if (!onWindow_) BlitBackBuffer();
  frameStarted_ = false;
  targetsDirty_ = true;  // the next frame chooses its home
  context.fences.EndFrame();
  if (GlFrameShowing) GlFrameShowing();
  SDL_GL_SwapWindow(window_);
  CheckGlErrors("Present");
}

// The whole back buffer, stretched over the whole drawable of the window and
// turned right way up.
void GlDevice::BlitBackBuffer() {
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
  GlContext& context = *scene_;
  BindForReading(backBuffer_);
  context.cache.BindDrawFramebufferForBlit(0);
  context.cache.Scissor(GlRect{0, 0, width, height});
  glBlitFramebuffer(0, 0, GLint(backBuffer_->Desc().Width), GLint(backBuffer_->Desc().Height), 0,
                    height, width, 0, GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

HRESULT GlDevice::BeginStateBlock() {
  if (recording_)
    return Fail(D3DERR_INVALIDCALL, "BeginStateBlock: a state block is being recorded already");
  recording_ = new GlStateBlock(this);
  return S_OK;
}

HRESULT GlDevice::EndStateBlock(IDirect3DStateBlock9** block) {
  if (!block) return D3DERR_INVALIDCALL;
  *block = recording_;
  if (!recording_)
    return Fail(D3DERR_INVALIDCALL, "EndStateBlock: no state block is being recorded");
  recording_ = nullptr;
  return S_OK;
}

}  // namespace occgl
