// RenderManager: the current camera, object matrices and the full-screen projection.
#include "Runtime/Camera/RenderManager.h"

#include "Runtime/GfxDevice/GfxDevice.h"

RenderManager& GetRenderManager()
{
    static RenderManager s_RenderManager;
    return s_RenderManager;
}

void SetupObjectMatrix(const Matrix4x4f& matrix, int transformType)
{
    GetGfxDevice().SetWorldMatrixAndType(matrix.GetPtr(), TransformType(transformType));
}

void LoadFullScreenOrthoMatrix(float nearPlane, float farPlane, bool forceNoHalfTexelOffset, GfxDevice& device)
{
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, nearPlane, farPlane);
    if (device.UsesHalfTexelOffset() && !forceNoHalfTexelOffset)
    {
        // Pixel centres sit half a texel off: move the picture by half a pixel of the target.
        const int width = device.GetCurrentTargetWidth();
        const int height = device.GetCurrentTargetHeight();
        if (width > 0 && height > 0)
        {
            ortho[12] -= 1.0f / float(width);
            ortho[13] += 1.0f / float(height);
        }
    }
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(kIdentityMatrixData);
    device.SetWorldMatrix(kIdentityMatrixData);
}

DeviceMVPMatricesState::DeviceMVPMatricesState(GfxDevice& device)
    : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()),
      m_Projection(device.GetProjectionMatrix())
{
}

DeviceMVPMatricesState::~DeviceMVPMatricesState()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View.GetPtr());
    m_Device.SetWorldMatrix(m_World.GetPtr());
}
