// The skybox draw: matrices that push every fragment just before the far plane, then the faces.
#include "Runtime/Camera/Skybox.h"

#include <algorithm>

#include "External/tintforge/Library/ShaderEnums.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"

// Draws a cube centred on the camera in one of two ways, chosen by the material's pass count.
// RenderSkyboxMaterial first sets the world matrix and, without stereo, a projection of its own,
// then draws from this table. With exactly six passes, the face index is also the pass index, so
// the order of rows here decides which pass paints which side. With another count, each pass draws
// the whole cube and the u, v columns go unread.
const float kSkyboxVB[6][4][5] = {
    {{-1, 1, 1, 0, 1}, {1, 1, 1, 1, 1}, {1, -1, 1, 1, 0}, {-1, -1, 1, 0, 0}},
    {{1, 1, -1, 0, 1}, {-1, 1, -1, 1, 1}, {-1, -1, -1, 1, 0}, {1, -1, -1, 0, 0}},
    {{1, 1, 1, 0, 1}, {1, 1, -1, 1, 1}, {1, -1, -1, 1, 0}, {1, -1, 1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {-1, 1, 1, 1, 1}, {-1, -1, 1, 1, 0}, {-1, -1, -1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {1, 1, -1, 1, 1}, {1, 1, 1, 1, 0}, {-1, 1, 1, 0, 0}},
    {{-1, -1, 1, 0, 1}, {1, -1, 1, 1, 1}, {1, -1, -1, 1, 0}, {-1, -1, -1, 0, 0}},
};

void RenderSkyboxMaterial(Velto::Material* material, const Camera& camera)
{
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    DeviceMVPMatricesState saved(device);
    Matrix4x4f world;
    if (camera.GetStereoEnabled())
    {
        // Stereo keeps the projection already on the device, so the cube has to fit inside the far
        // plane. A corner lies sqrt(3) half-edges from the centre, and 0.57735026 is 1/sqrt(3).
        // With far = 1000 the half-edge is about 571.6 and the corners sit 990 away.
        world.SetScale(Vector3f(1, 1, 1) * (camera.GetFar() * 0.99f * 0.57735026f));
        world.SetPosition(camera.GetPosition());
        device.SetWorldMatrix(world.GetPtr());
    }
    else
    {
        const float nearSky = camera.GetNear() * 0.01f;
        world.SetScale(Vector3f(1, 1, 1) * (camera.GetFar() * 10.0f));
        world.SetPosition(camera.GetPosition());
        Matrix4x4f projection;
        if (camera.GetOrthographic())
            projection.SetIdentity();
        else
            camera.GetSkyboxProjectionMatrix(nearSky, projection);
        // These entries fix the depth whatever the cube's size. A point d in front of the camera
        // gets clip z = 0.99999899 * d - 1.99999905 * nearSky, and with a perspective matrix w =
        // d, so z / w stays just below 1 and a cube ten times the far distance is not clipped. On
        // the orthographic identity, w becomes d + 1, which still gives the sky a perspective.
        projection.Get(2, 2) = -0.99999899f;
        projection.Get(3, 2) = -1.0f;
        projection.Get(2, 3) = -1.99999905f * nearSky;
        device.SetWorldMatrix(world.GetPtr());
        device.SetProjectionMatrix(projection);
    }

    LightingServices& services = GetLightingServices();
    const int passes = services.GetActivePassCount(*material);
    if (passes == 6)
    {
        DynamicVBO& vbo = device.GetDynamicVBO();
        const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
        for (int face = 0; face < 6; ++face)
        {
            void* data = nullptr;
            // A face whose chunk cannot be had is skipped and the others still draw.
            if (!vbo.GetChunk(mask, 4, 0, DynamicVBO::kDrawQuads, &data, nullptr))
                continue;
            // Twenty floats are one face: four corners of position then u, v, the two channels
            // named in the mask.
            std::copy(&kSkyboxVB[face][0][0], &kSkyboxVB[face][0][0] + 20, static_cast<float*>(data));
            vbo.ReleaseChunk(4, 0);
            if (const ChannelAssigns* channels = services.SetMaterialPass(*material, face))
                vbo.DrawChunk(*channels);
        }
    }
    else
    {
        for (int pass = 0; pass < passes; ++pass)
        {
            if (services.SetMaterialPass(*material, pass) == nullptr)
                continue;
            device.ImmediateBegin(kPrimitiveQuads);
            for (const auto& face : kSkyboxVB)
                for (const float* v : {face[0], face[1], face[2], face[3]})
                {
                    device.ImmediateTexCoordAll(v[0], v[1], v[2]);
                    device.ImmediateVertex(v[0], v[1], v[2]);
                }
            device.ImmediateEnd();
        }
    }
}
