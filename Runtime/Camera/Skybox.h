// The skybox: a huge cube around the camera drawn with the skybox material just in front of the far end of
// the depth range, one quad per face with its own pass for a six-pass material, else the whole cube per pass
// with each corner as its cube-map direction.
#pragma once

class Camera;
namespace Velto
{
class Material;
}

void RenderSkyboxMaterial(Velto::Material* material, const Camera& camera);

// The cube's six faces of four corners (x, y, z, u, v).
extern const float kSkyboxVB[6][4][5];
