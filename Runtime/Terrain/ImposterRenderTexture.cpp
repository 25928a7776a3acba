// ImposterRenderTexture: strip layout, the texture and the hidden camera, redraws when the viewer turns, and
// the billboard pitch terms.
#include "Runtime/Terrain/ImposterRenderTexture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/Material.h"

namespace
{
const float kRedrawAngle = 0.0017453292f; // a tenth of a degree
const int kImposterRenderFlags = 10;

// Read again on each UpdateImposters call: a texture whose sRGB flag no longer agrees with this
// answer is replaced.
bool LinearColorSpace()
{
    return GetLightingServices().GetActiveColorSpace() == 1;
}

// The caller owns the result and releases it with DestroySingleObject. The settings go in between
// Reset and AwakeFromLoad, so waking sees the final size, formats and mip choice.
RenderTexture* CreateImposterRT(int width, int height)
{
    RenderTexture* texture =
        static_cast<RenderTexture*>(Object::Produce(kRenderTextureClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    texture->Reset();
    texture->SetHideFlags(kHideFlagsDontSave);
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(0);
    texture->SetDepthFormat(1);
    texture->SetSRGBReadWrite(LinearColorSpace());
    texture->SetName("Tree Imposter Texture");
    // The OpenGL ES devices do not build its mip maps.
    const GfxDevice* device = GetUncheckedGfxDevice();
    const bool gles = device != nullptr && (device->GetRenderer() == GfxDeviceRenderer(8) ||
                                            device->GetRenderer() == GfxDeviceRenderer(11));
    texture->SetMipMap(!gles);
    texture->SetMipMapBias(-1.0f);
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return texture;
}

float ToDegrees(float radians)
{
    return radians * 57.29578f;
}
} // namespace

// Strip widths are shares of the unrounded total, so rounding the texture width only stretches the
// pictures. Aspects 0.5 and 1.0 give 129 + 257 = 386 texels, width 512, and shares 128/386 and
// 256/386. Areas keep the order of the input, which lets callers pair them by index.
int ImposterRenderTexture::LayOut(const std::vector<float>& aspectRatios, std::vector<Rectf>& areas)
{
    areas.assign(aspectRatios.size(), Rectf(0, 0, 0, 0));
    float total = 0.0f;
    for (float aspect : aspectRatios)
        total += float(kImposterHeight) * std::min(aspect, 1.0f) + 1.0f;
    const int d = int(total + 0.5f);
    int e = 1;
    while (e < d)
        e *= 2;
    // Picks the nearer power of two, ties going up: 386 is 130 above 256 but 126 below 512, so 512
    // wins. With no prototypes e / 2 is 0, and the clamp below raises it to 1.
    int width = (d - e / 2 < e - d) ? e / 2 : e;
    width = std::max(1, std::min(width, kMaxWidth));
    const float g = 1.0f / float(width);
    float offset = 0.0f;
    for (size_t i = 0; i < aspectRatios.size(); ++i)
    {
        const float s = total > 0.0f ? float(kImposterHeight) * std::min(aspectRatios[i], 1.0f) / total : 0.0f;
        // One texel is left free at each side of the strip, so filtering at its edge does not
        // reach straight into the neighbour's picture.
        areas[i] = Rectf(offset + g, 0.0f, s - 2.0f * g, 1.0f);
        offset += s;
    }
    return width;
}

float ImposterRenderTexture::WrapAngle(float difference)
{
    const float twoPi = 2.0f * float(M_PI);
    // Floor brings any finite input into one turn from 0 up: -6.27 becomes about 0.013, so
    // headings on either side of the full-turn seam count as close.
    difference -= twoPi * std::floor(difference / twoPi);
    if (difference > float(M_PI))
        difference -= twoPi;
    return difference;
}

void ImposterRenderTexture::BillboardParamsForPitch(float pitch, float& out1, float& out2)
{
    // Radians to degrees, then angles past 90 fold to negative ones: 350 becomes -10, a slight
    // tilt the other way.
    float p = pitch * 0.5f / float(M_PI) * 360.0f;
    if (p > 90.0f)
        p -= 360.0f;
    out1 = 1.0f - std::cos(p / 360.0f * 2.0f * float(M_PI));
    float t = 0.0f;
    if (std::fabs(p) >= 40.0f)
    {
        // Smoothstep from 40 to 90 degrees of tilt in either direction: 65 gives f = 0.5 and t =
        // 0.5. Below 40 degrees t stays 0 and the floor of 0.1 applies.
        const float f = std::clamp((std::fabs(p) - 40.0f) / 50.0f, 0.0f, 1.0f);
        t = 3.0f * f * f - 2.0f * f * f * f;
    }
    out2 = std::max(t, 0.1f);
}

// Infinite angles mark that nothing is drawn yet; the isfinite tests in UpdateImposters then force
// the first redraw. The areas are laid out once here, in prototype order.
ImposterRenderTexture::ImposterRenderTexture(const TreeDatabase& database)
    : m_Database(database), m_AngleX(std::numeric_limits<float>::infinity()),
      m_AngleY(std::numeric_limits<float>::infinity())
{
    m_CameraOrientation.SetIdentity();
    if (!RenderTexture::IsEnabled())
        return;
    m_Supported = true;
    std::vector<float> aspects;
    for (const TreeDatabase::Prototype& prototype : database.GetPrototypes())
        aspects.push_back(prototype.treeAspectRatio);
    const int width = LayOut(aspects, m_Areas);
    m_Texture = CreateImposterRT(width, kImposterHeight);

    Velto::GameObject* go = CreateGameObject("Imposter Camera", "Transform", "Camera", nullptr);
    go->SetHideFlags(13);
    m_Camera = static_cast<Camera*>(go->QueryComponentImplementation(kCameraClassID));
    m_Camera->SetTargetTexture(m_Texture);
    m_Camera->SetClearFlags(Camera::kSolidColor);
    m_Camera->SetBackgroundColor(ColorRGBAf(0.2f, 0.2f, 0.2f, 0.0f));
    m_Camera->SetOrthographic(true);
    // With an empty culling mask the camera draws no scene objects; its renders clear or set up
    // the view, and UpdateImposter draws the meshes itself.
    m_Camera->SetCullingMask(0);
    // It draws only when asked to.
    m_Camera->SetEnabled(false);
}

ImposterRenderTexture::~ImposterRenderTexture()
{
    // The camera goes first because it still targets the texture.
    if (m_Camera != nullptr)
        DestroyObjectHighLevel(&m_Camera->GetGameObject());
    m_Camera = nullptr;
    if (m_Texture != nullptr)
        DestroySingleObject(m_Texture);
    m_Texture = nullptr;
}

bool ImposterRenderTexture::UpdateImposters(const Camera& camera)
{
    if (!m_Supported || m_Texture == nullptr || m_Camera == nullptr)
        return false;
    bool replaced = false;
    if (m_Texture->GetSRGBReadWrite() != LinearColorSpace())
    {
        RenderTexture* fresh = CreateImposterRT(m_Texture->GetWidth(), m_Texture->GetHeight());
        // The camera is moved to the new texture before the old one is destroyed, so it is never
        // left with a dead target.
        m_Camera->SetTargetTexture(fresh);
        DestroySingleObject(m_Texture);
        m_Texture = fresh;
        replaced = true;
    }
    const Vector3f euler = QuaternionToEuler(camera.GetGameObject().GetTransform().GetRotation());
    // A texture that is not created forces a redraw whatever the angles. Turns are measured from
    // the last redraw, not the last call, so slow ones add up; moving or rolling the viewer does
    // not count.
    const bool created = m_Texture->IsCreated();
    if (created && std::isfinite(m_AngleX) && std::isfinite(m_AngleY) &&
        std::fabs(WrapAngle(euler.x - m_AngleX)) < kRedrawAngle && std::fabs(WrapAngle(euler.y - m_AngleY)) < kRedrawAngle)
        return replaced;
    m_AngleX = euler.x;
    m_AngleY = euler.y;
    Transform& transform = m_Camera->GetGameObject().GetTransform();
    transform.SetLocalEulerAngles(Vector3f(ToDegrees(euler.x), ToDegrees(euler.y), 0.0f));
    m_CameraOrientation = m_Camera->GetCameraToWorldMatrix();
    Camera* previous = GetRenderManager().GetCurrentCameraPtr();
    m_Camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    // UpdateImposter leaves the camera on kDontClear with one strip as viewport, so both are reset
    // here to clear the whole texture once.
    m_Camera->SetClearFlags(Camera::kSolidColor);
    m_Camera->StandaloneRender(kImposterRenderFlags, nullptr, "");
    const std::vector<TreeDatabase::Prototype>& prototypes = m_Database.GetPrototypes();
    for (size_t i = 0; i < prototypes.size() && i < m_Areas.size(); ++i)
        UpdateImposter(m_Areas[i], prototypes[i]);
    ++m_RedrawCount;
    // The hidden camera's renders replaced the current view, so the earlier camera is set up
    // again.
    if (previous != nullptr)
        previous->StandaloneSetup();
    return replaced;
}

void ImposterRenderTexture::UpdateImposter(const Rectf& area, const TreeDatabase::Prototype& prototype)
{
    Mesh* mesh = prototype.mesh.Resolve();
    if (prototype.imposterMaterials.empty() || mesh == nullptr || m_Camera == nullptr)
        return;
    Transform& transform = m_Camera->GetGameObject().GetTransform();
    const Vector3f middle(0.0f, prototype.treeVisibleTop - prototype.treeHeight * 0.5f, 0.0f);
    const Vector3f forward = RotateVectorByQuat(transform.GetRotation(), Vector3f(0, 0, 1));
    // The view is orthographic, so the distance does not change the picture's size; it just keeps
    // the tree in front of the camera. Height 10 and width 6 give 32 units.
    transform.SetPosition(middle - forward * (2.0f * (prototype.treeHeight + prototype.treeWidth)));
    m_Camera->SetClearFlags(Camera::kDontClear);
    m_Camera->SetNormalizedViewportRect(area);
    // Capped at 1 like the strip width in LayOut; the two must agree or the picture is distorted.
    m_Camera->SetAspect(std::min(prototype.treeAspectRatio, 1.0f));
    m_Camera->SetOrthographicSize(std::max(prototype.treeHeight, prototype.treeWidth) * 0.5f);
    m_Camera->StandaloneRender(kImposterRenderFlags, nullptr, "");

    Matrix4x4f identity;
    identity.SetIdentity();
    static const Velto::Material::PropertyName kColor("_Color"), kHalfOverCutoff("_HalfOverCutoff"),
        kBendTree("_TerrainEngineBendTree");
    // Material i draws sub-mesh i, so a null entry leaves that sub-mesh out without shifting the
    // others. Properties are set before SetPass so the pass picks them up.
    for (size_t i = 0; i < prototype.imposterMaterials.size(); ++i)
    {
        Velto::Material* material = prototype.imposterMaterials[i];
        if (material == nullptr)
            continue;
        if (i < prototype.materialColors.size())
            material->SetColor(kColor, prototype.materialColors[i]);
        if (i < prototype.inverseAlphaCutoff.size())
            material->SetFloat(kHalfOverCutoff, prototype.inverseAlphaCutoff[i]);
        material->SetMatrix(kBendTree, identity);
        for (int pass = 0; pass < material->GetPassCount(); ++pass)
            if (const ChannelAssigns* channels = material->SetPass(pass))
            {
                SetupObjectMatrix(identity, 0);
                DrawUtil::DrawMeshRaw(*channels, *mesh, int(i));
            }
    }
}

void ImposterRenderTexture::GetBillboardParams(float& out1, float& out2) const
{
    // Uses the pitch of the last redraw, so the terms match the pictures; UpdateImposters must
    // have drawn once before.
    BillboardParamsForPitch(m_AngleX, out1, out2);
}
