/*
 * Tries each texture a mesh's materials name by decoding it through D3DX, and prints a line for
 * each. The device is made when the first named texture needs it and is then shared by later
 * calls, so meshes without textures create none. A failure is printed and remembered while the
 * loop goes on, so one run reports all the failing textures of a mesh.
 */
#include <cstdio>

#include "gfx/d3dx9.h"
#include "gfx/host_files.h"
#include "gfx/win32.h"
#include "platform/file_path.h"
#include "reports.h"

namespace {

constexpr const char* WindowClass = "xmesh-info";

// The recording device: it decodes and keeps textures as the program's
// device does, with Direct3D 9's usual 4096 x 4096 as the largest.
IDirect3DDevice9* Device() {
  // The initializer runs once; a null result is kept too, so a failed creation is not tried again.
  static IDirect3DDevice9* device = [] {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = WindowClass;
    RegisterClassExA(&windowClass);
    // Never shown: the window only gives the device a handle.
    HWND window = CreateWindowExA(0, WindowClass, WindowClass, WS_OVERLAPPEDWINDOW, 0, 0, 64, 64,
                                  nullptr, nullptr, nullptr, nullptr);
    IDirect3D9* direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = params.BackBufferHeight = 64;
    params.Windowed = TRUE;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    IDirect3DDevice9* made = nullptr;
    direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                           D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &made);
    direct3D->Release();
    return made;
  }();
  return device;
}

// A format not listed prints "?" and still counts as loaded.
const char* FormatName(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
      return "A8R8G8B8";
    case D3DFMT_X8R8G8B8:
      return "X8R8G8B8";
    case D3DFMT_R5G6B5:
      return "R5G6B5";
    case D3DFMT_A1R5G5B5:
      return "A1R5G5B5";
    case D3DFMT_A4R4G4B4:
      return "A4R4G4B4";
    case D3DFMT_DXT1:
      return "DXT1";
    case D3DFMT_DXT3:
      return "DXT3";
    case D3DFMT_DXT5:
      return "DXT5";
    default:
      return "?";
  }
}

// The folder part of the mesh's path, with its separator, as the program's
// mesh model takes it.
std::string Folder(const std::string& path) {
  // Takes the last separator of either kind: "a\b/c.x" gives "a\b/", while a bare "c.x" gives an
  // empty folder.
  const size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

}  // namespace

bool CheckTextures(const std::string& path, const xfile::Mesh& mesh) {
  bool loads = true;
  std::printf("%s\n", path.c_str());
  for (const xfile::Material& material : mesh.materials) {
    if (material.textureFilename.empty()) continue;
    const std::string& name = material.textureFilename;
    const std::string file = TexturePath(Folder(path), name);
    // For mesh "m/a.x" and name "t\b.dds" the plain join is "m/t\b.dds"; a different result from
    // TexturePath is reported as found by the last component.
    const bool byLastComponent = file != Folder(path) + name;
    IDirect3DDevice9* device = Device();
    IDirect3DTexture9* texture = nullptr;
    // Without a device no load is attempted, so FailureText is asked only when there is one.
    if (!device || FAILED(D3DXCreateTextureFromFileA(device, file.c_str(), &texture))) {
      std::printf("  \"%s\": fails: %s\n", name.c_str(),
                  device ? FailureText().c_str() : "no device to decode on");
      loads = false;
      continue;
    }
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    std::printf(
        "  \"%s\": %s%s, %ux%u, %s, %s\n", name.c_str(), HostPath(file).c_str(),
        byLastComponent ? " (by its last component: the name as written finds no file)" : "",
        desc.Width, desc.Height, FormatName(desc.Format),
        Counted(texture->GetLevelCount(), "mip level", "mip levels").c_str());
    // Released on each pass, so a name shared by two materials is loaded and printed twice.
    texture->Release();
  }
  return loads;
}
