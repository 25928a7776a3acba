// RenderManager: the render loop's view of the frame: the current camera's world-to-camera matrix and
// the window rectangle. Here the least the draw helpers and the devices use.
#pragma once

#include "Runtime/Math/Matrix4x4.h"

class GfxDevice;

class RenderManager
{
public:
    // The current camera's world-to-camera matrix; null when no camera renders.
    const Matrix4x4f* GetCurrentCameraWorldToCamera() const { return m_HasCamera ? &m_WorldToCamera : nullptr; }
    void SetCurrentCamera(const Matrix4x4f* worldToCamera)
    {
        m_HasCamera = worldToCamera != nullptr;
        if (worldToCamera != nullptr)
            m_WorldToCamera = *worldToCamera;
    }
    void SetWindowRect(float x, float y, float width, float height)
    {
        m_WindowRect[0] = x;
        m_WindowRect[1] = y;
        m_WindowRect[2] = width;
        m_WindowRect[3] = height;
    }
    const float* GetWindowRect() const { return m_WindowRect; }

private:
    Matrix4x4f m_WorldToCamera;
    bool m_HasCamera = false;
    float m_WindowRect[4] = {0, 0, 0, 0};
};

RenderManager& GetRenderManager();

// The device's world matrix and transform type for the next draws.
void SetupObjectMatrix(const Matrix4x4f& matrix, int transformType);
// An orthographic projection over 0..1 in x and y, identity view and world.
void LoadFullScreenOrthoMatrix(float nearPlane, float farPlane, bool forceNoHalfTexelOffset, GfxDevice& device);

// Saves the device's world, view and projection matrices; restores them when it goes.
class DeviceMVPMatricesState
{
public:
    explicit DeviceMVPMatricesState(GfxDevice& device);
    ~DeviceMVPMatricesState();
    DeviceMVPMatricesState(const DeviceMVPMatricesState&) = delete;
    DeviceMVPMatricesState& operator=(const DeviceMVPMatricesState&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};
