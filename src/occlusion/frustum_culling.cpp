#include "occlusion/frustum_culling.h"

#include "occlusion/model_bounds.h"
#include "occlusion/trees_at_eye.h"
#include "occlusion/view_frustum.h"
#include "scene/scene.h"

HRESULT MarkTreesInFrustum() {
  const ViewFrustum frustum = DeviceViewFrustum();
  // The trees share their model; its sphere is read once per model met.
  MeshModel* sphereModel = nullptr;
  bool sphereKnown = false;
  D3DXVECTOR3 sphereCentre{};
  float sphereRadius = 0.0f;
  for (SceneObject& tree : ObjectList) {
    if (tree.Mesh != sphereModel) {
      sphereModel = tree.Mesh;
      sphereKnown = SUCCEEDED(ModelBoundingSphere(sphereModel, &sphereCentre, &sphereRadius));
    }
    const D3DXVECTOR3 centre{tree.Position.x + sphereCentre.x, tree.Position.y + sphereCentre.y,
                             tree.Position.z + sphereCentre.z};
    tree.Visible = !sphereKnown || SphereInFrustum(frustum, centre, sphereRadius);
  }
  KeepTreesAtTheEye();
  return S_OK;
}
