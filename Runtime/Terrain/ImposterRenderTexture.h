// ImposterRenderTexture: every tree prototype pictured into its own strip of one shared render texture, as
// seen from the viewing camera's pitch and heading, by a hidden orthographic camera. Far trees draw these
// pictures on billboards. Pictures are redrawn only when the viewer has turned by a tenth of a degree.
#pragma once

#include <vector>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Terrain/TreeDatabase.h"

class Camera;
class RenderTexture;

class ImposterRenderTexture
{
public:
    // Does nothing further (supported false) where render textures are unavailable.
    explicit ImposterRenderTexture(const TreeDatabase& database);
    ~ImposterRenderTexture();
    ImposterRenderTexture(const ImposterRenderTexture&) = delete;
    ImposterRenderTexture& operator=(const ImposterRenderTexture&) = delete;

    // True when the texture object was replaced (the caller re-binds it).
    bool UpdateImposters(const Camera& camera);
    void UpdateImposter(const Rectf& area, const TreeDatabase::Prototype& prototype);
    // The billboard shaders' pitch terms of the last redraw.
    void GetBillboardParams(float& out1, float& out2) const;

    bool IsSupported() const { return m_Supported; }
    RenderTexture* GetTexture() const { return m_Texture; }
    Camera* GetCamera() const { return m_Camera; }
    const std::vector<Rectf>& GetAreas() const { return m_Areas; }
    const Matrix4x4f& GetCameraOrientation() const { return m_CameraOrientation; }
    // How often the pictures were redrawn.
    int GetRedrawCount() const { return m_RedrawCount; }

    // The strips of prototypes with these aspect ratios; returns the texture width.
    static int LayOut(const std::vector<float>& aspectRatios, std::vector<Rectf>& areas);
    // An angle difference wrapped into (−π, π].
    static float WrapAngle(float difference);
    // The billboard terms of a pitch (radians).
    static void BillboardParamsForPitch(float pitch, float& out1, float& out2);

    static const int kImposterHeight = 256;
    static constexpr int kMaxWidth = 2048;

private:
    const TreeDatabase& m_Database;
    std::vector<Rectf> m_Areas;
    Camera* m_Camera = nullptr;
    RenderTexture* m_Texture = nullptr;
    bool m_Supported = false;
    float m_AngleX;
    float m_AngleY;
    Matrix4x4f m_CameraOrientation;
    int m_RedrawCount = 0;
};
