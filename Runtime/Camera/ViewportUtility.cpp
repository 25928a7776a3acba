// Screen-space and device-matrix operations.
#include "Runtime/Camera/ViewportUtility.h"

#include <algorithm>
#include <cmath>

#include "External/tintforge/Library/BuiltinShaderParamNames.h"
#include "Runtime/Camera/RenderMaterials.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Vector4.h"

namespace
{
// Half up, also below zero.
int RoundNearest(float v)
{
    // The int cast truncates towards zero, so a negative sum is first lowered by almost 1 to act
    // as a floor. For -1.7 the sum is -1.2, lowered to about -2.2, giving -2; for -1.2 it is -0.7,
    // then about -1.7, giving -1.
    return v + 0.5f >= 0.0f ? int(v + 0.5f) : int(v + 0.5f - 0.99999994f);
}
} // namespace

void RectfToViewport(const Rectf& rect, int viewport[4])
{
    const int x0 = RoundNearest(rect.x);
    const int y0 = RoundNearest(rect.y);
    viewport[0] = x0;
    viewport[1] = y0;
    // Subtracting rounded edges makes neighbouring rectangles meet without a gap. With x = 0.4 and
    // width 10.2 the far edge 10.6 rounds to 11, which is also where a rectangle starting at 10.6
    // begins; rounding the width alone would give 10.
    viewport[2] = int(rect.x + rect.width + 0.5f) - x0;
    viewport[3] = int(rect.y + rect.height + 0.5f) - y0;
}

void SetGLViewport(const Rectf& rect)
{
    GfxDevice& device = GetGfxDevice();
    // The size here does not depend on the position: x = 0.4 with width 10.2 gives 10, where
    // RectfToViewport gives 11.
    int viewport[4] = {RoundNearest(rect.x), RoundNearest(rect.y), int(rect.width + 0.5f), int(rect.height + 0.5f)};
    FlipScreenRectIfNeeded(device, viewport);
    device.SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void FlipScreenRectIfNeeded(const GfxDevice& device, int rect[4])
{
    const GfxDeviceRenderer renderer = device.GetRenderer();
    const bool flipsOnlyWhenInverted = renderer == kGfxRendererOpenGLES20Mobile ||
                                       renderer == kGfxRendererOpenGLES20Desktop || renderer == kGfxRendererOpenGLES30;
    // On the three GLES renderers the mirror applies only while the projection is inverted; other
    // renderers go straight on to the render texture test.
    if (flipsOnlyWhenInverted && !device.GetInvertProjectionMatrix())
        return;
    if (device.GetActiveRenderTexture() != nullptr)
        return;
    int height = 0;
    if (renderer == kGfxRendererD3D9 || renderer == kGfxRendererD3D11 || renderer == kGfxRendererMetal)
        height = device.GetCurrentTargetHeight();
    else if (RenderMaterials* services = GetRenderMaterials())
        height = services->GetScreenHeight();
    // With height 600, y = 100 and h = 200 become y = 300 and h = 200. A rectangle reaching past
    // the height is cut: y = 500 and h = 200 become y = 0 and h = 100. The new height needs the
    // old rect[1], so rect[1] is written last.
    const int y = std::max(0, height - rect[1] - rect[3]);
    rect[3] = (height - rect[1]) - y;
    rect[1] = y;
}

void ExtractProjectionPlanes(const Matrix4x4f& m, Plane planes[6])
{
    Vector4f rows[4];
    for (int r = 0; r < 4; ++r)
        rows[r] = Vector4f(m.Get(r, 0), m.Get(r, 1), m.Get(r, 2), m.Get(r, 3));
    // A point is inside when -w <= x, y, z <= w in clip space. Each bound becomes row 3 plus or
    // minus another row, with a result of at least 0 inside. The planes lie in the space the
    // matrix transforms from, so projection * view gives world-space planes.
    const Vector4f combos[6] = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                               rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
    for (int i = 0; i < 6; ++i)
    {
        const Vector4f& c = combos[i];
        const float length = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
        // The w term is scaled along with the normal so that it stays a true distance. A
        // combination with no normal gives an all-zero plane instead of a division by zero.
        const float inv = length > 0.0f ? 1.0f / length : 0.0f;
        planes[i] = Plane(Vector3f(c.x * inv, c.y * inv, c.z * inv), c.w * inv);
    }
}

void CalcPixelMatrix(const Rectf& rect, Matrix4x4f& matrix)
{
    matrix.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
}

void GetHalfTexelOffsets(float& x, float& y)
{
    const GfxDevice& device = GetGfxDevice();
    if (device.UsesHalfTexelOffset())
    {
        x = 0.5f;
        // The sign of y depends on whether a render texture is active, so the target must be bound
        // before this is asked.
        y = device.GetActiveRenderTexture() != nullptr ? 0.5f : -0.5f;
        return;
    }
    x = 0.0f;
    y = 0.0f;
}

void ApplyTexelOffsetsToPixelMatrix(bool flipY, Matrix4x4f& matrix)
{
    float x, y;
    GetHalfTexelOffsets(x, y);
    if (flipY)
        y = -y;
    // Elements 12 and 13 are the x and y translation, 0 and 5 the scale, so this moves the result
    // by a fraction of a pixel. At width 800 the scale is 0.0025 and half a pixel is 0.00125. It
    // holds for matrices without rotation, such as those CalcPixelMatrix builds.
    matrix[12] -= x * matrix[0];
    matrix[13] -= y * matrix[5];
}

void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setViewToIdentity, bool flipY)
{
    Matrix4x4f matrix;
    CalcPixelMatrix(rect, matrix);
    ApplyTexelOffsetsToPixelMatrix(flipY, matrix);
    device.SetProjectionMatrix(matrix);
    // Without this, pixel coordinates still pass through whatever view matrix the device holds.
    if (setViewToIdentity)
        device.SetViewMatrix(kIdentityMatrixData);
}

// Reads the matrices from the device, so it has to run after they are set. Without RenderMaterials
// it leaves the shader values untouched.
void SetClippingPlaneShaderProps(GfxDevice& device)
{
    RenderMaterials* services = GetRenderMaterials();
    if (services == nullptr)
        return;
    const Matrix4x4f projection(device.GetDeviceProjectionMatrix());
    const Matrix4x4f view(device.GetViewMatrix());
    Plane planes[6];
    ExtractProjectionPlanes(projection * view, planes);
    static const char* const kNames[6] = {"velto_CameraWorldClipPlanes0", "velto_CameraWorldClipPlanes1",
                                          "velto_CameraWorldClipPlanes2", "velto_CameraWorldClipPlanes3",
                                          "velto_CameraWorldClipPlanes4", "velto_CameraWorldClipPlanes5"};
    // Built-in vectors, so they go straight to the device's values by slot: every camera sets them each frame,
    // and a name interned for each would cost a locked search.
    static const BuiltinVectorSlot kSlots[6] = {BuiltinVectorSlot(kNames[0]), BuiltinVectorSlot(kNames[1]),
                                                BuiltinVectorSlot(kNames[2]), BuiltinVectorSlot(kNames[3]),
                                                BuiltinVectorSlot(kNames[4]), BuiltinVectorSlot(kNames[5])};
    for (int i = 0; i < 6; ++i)
    {
        const Vector3f& n = planes[i].GetNormal();
        const float value[4] = {n.x, n.y, n.z, planes[i].GetDistance()};
        const int slot = kSlots[i].Get();
        // A negative slot means the name has no built-in slot, so the value is set by name
        // instead.
        if (slot >= 0)
            GetGfxDevice().GetBuiltinParamValues().SetVectorParam(slot, Vector4f(value[0], value[1], value[2], value[3]));
        else
            services->SetBuiltinVector(kNames[i], value);
    }
}

DeviceViewProjMatricesState::DeviceViewProjMatricesState(GfxDevice& device)
    : m_Device(device), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

DeviceViewProjMatricesState::~DeviceViewProjMatricesState()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View.GetPtr());
    // The planes are computed from the device's matrices, so both must be restored first.
    SetClippingPlaneShaderProps(m_Device);
}
