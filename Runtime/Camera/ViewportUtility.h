// Screen-space and device-matrix operations every drawing path shares: rectangles to device viewports
// (rounding the far edges), the vertical mirror for devices whose framebuffer origin differs, frustum
// planes from a matrix, pixel matrices and the camera clip planes shaders read.
#pragma once

#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

class GfxDevice;

// x and y rounded half up (also below zero); width and height from the rounded far edges.
void RectfToViewport(const Rectf& rect, int viewport[4]);
// Rounds x and y the same way but the sizes themselves, flips and sets the device viewport.
void SetGLViewport(const Rectf& rect);
// Mirrors the rectangle within the current target height when the device's origin differs.
void FlipScreenRectIfNeeded(const GfxDevice& device, int rect[4]);
// Left, right, bottom, top, near, far; normals point inwards and are unit length.
void ExtractProjectionPlanes(const Matrix4x4f& matrix, Plane planes[6]);

void CalcPixelMatrix(const Rectf& rect, Matrix4x4f& matrix);
void GetHalfTexelOffsets(float& x, float& y);
void ApplyTexelOffsetsToPixelMatrix(bool flipY, Matrix4x4f& matrix);
void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setViewToIdentity, bool flipY);
// The six planes of the device's projection times its view, as "velto_CameraWorldClipPlanes0".."5".
void SetClippingPlaneShaderProps(GfxDevice& device);

// Saves the device's view and projection matrices; restores them (and the clip planes) when it goes.
class DeviceViewProjMatricesState
{
public:
    explicit DeviceViewProjMatricesState(GfxDevice& device);
    ~DeviceViewProjMatricesState();
    DeviceViewProjMatricesState(const DeviceViewProjMatricesState&) = delete;
    DeviceViewProjMatricesState& operator=(const DeviceViewProjMatricesState&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};
