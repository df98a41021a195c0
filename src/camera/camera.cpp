#include "camera/camera.h"

#include "gfx/device.h"
#include "gfx/win32.h"

D3DXVECTOR3 CameraPosition{};
D3DXVECTOR3 CameraRotation{};
D3DXMATRIX CameraMatrix{};

namespace {

constexpr float SlideSpeed = 15.0f;  // camera-space units per second
constexpr float TurnSpeed = 0.51f;   // radians per second
constexpr float CameraScale = 1.25f;
constexpr float FieldOfViewY = 0.7853982f;
constexpr float NearPlane = 1.0f;
constexpr float FarPlane = 1000.0f;

bool Held(const uint8_t keys[256], char key) { return keys[static_cast<unsigned char>(key)] != 0; }

// 1 without Shift: the product is then exactly the plain speed.
float SpeedFactor(const uint8_t keys[256]) { return keys[VK_SHIFT] ? FastFactor : 1.0f; }

// The amount while the first key is held, its opposite while only the second
// is: the first key of a pair wins when both are held.
float Axis(const uint8_t keys[256], char first, float amount, char second) {
  if (Held(keys, first)) return amount;
  if (Held(keys, second)) return -amount;
  return 0.0f;
}

// Moves along the previous frame's axes, so a turn changes the direction of
// travel one frame later.
void MoveAndTurn(float t, const uint8_t keys[256]) {
  D3DXVECTOR3 d{0.0f, 0.0f, 0.0f};
  const float slide = SlideSpeed * t * SpeedFactor(keys);
  d.z = Axis(keys, 'W', slide, 'S');
  d.x = Axis(keys, 'A', -slide, 'D');
  CameraRotation.y = CameraRotation.y + Axis(keys, 'J', -(TurnSpeed * t), 'L');
  CameraRotation.x = CameraRotation.x + Axis(keys, 'K', TurnSpeed * t, 'I');
  D3DXVec3TransformNormal(&d, &d, &CameraMatrix);
  CameraPosition.x = CameraPosition.x + d.x;
  // Straight up or down as fast as the slide, which the camera's scale
  // stretches in the world.
  CameraPosition.y = CameraPosition.y + d.y + Axis(keys, 'E', slide * CameraScale, 'Q');
  CameraPosition.z = CameraPosition.z + d.z;
}

void SetViewAndProjection() {
  D3DXQUATERNION rotation;
  D3DXQuaternionRotationYawPitchRoll(&rotation, CameraRotation.y, CameraRotation.x,
                                     CameraRotation.z);
  D3DXMatrixAffineTransformation(&CameraMatrix, CameraScale, nullptr, &rotation, &CameraPosition);
  D3DXMATRIX view;
  D3DXMatrixInverse(&view, nullptr, &CameraMatrix);
  Device->SetTransform(D3DTS_VIEW, &view);
  const D3DXMATRIX projection =
      ProjectionFor(PresentParams.BackBufferWidth, PresentParams.BackBufferHeight);
  Device->SetTransform(D3DTS_PROJECTION, &projection);
}

}  // namespace

D3DXMATRIX ProjectionFor(UINT backBufferWidth, UINT backBufferHeight) {
  float aspect = 1.0f;
  if (backBufferWidth != 0 && backBufferHeight != 0)
    aspect = static_cast<float>(backBufferWidth) / static_cast<float>(backBufferHeight);
  D3DXMATRIX projection;
  D3DXMatrixPerspectiveFovLH(&projection, FieldOfViewY, aspect, NearPlane, FarPlane);
  return projection;
}

void TurnCameraByMouse(int dx, int dy, const uint8_t keys[256]) {
  const float turn = MouseTurnPerPixel * SpeedFactor(keys);
  CameraRotation.y = CameraRotation.y + static_cast<float>(dx) * turn;
  CameraRotation.x = CameraRotation.x + static_cast<float>(dy) * turn;
}

void UpdateCamera(float seconds, const uint8_t keys[256]) {
  MoveAndTurn(seconds, keys);
  SetViewAndProjection();
}
