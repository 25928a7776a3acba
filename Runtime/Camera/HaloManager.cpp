// HaloManager: the halo records by handle and their drawing: every visible halo becomes 21 strip vertices
// in view space (eight triangles fanned around a raised centre), all drawn in one call.
#include "Runtime/Camera/HaloManager.h"

#include <algorithm>
#include <cmath>

#include "External/tintforge/Library/ShaderEnums.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"

namespace
{
// Keeps a list of halos that callers change by handle and turns it into vertices for the current
// camera when RenderRenderable is called. AwakeFromLoad puts the object into the render manager's
// list and the destructor takes it out, with m_Registered pairing the two. BuildHaloVertices works
// only from the list, mask and view matrix it is given, so culling, fade and geometry need no
// device. RenderRenderable supplies those inputs, copies the result into the dynamic vertex buffer
// and puts back the device matrices it replaced.
const int kMaxHalos = 3120;
// Must match the pushes for one halo in BuildHaloVertices: 1 + 8 * 2 + 4 = 21. A full batch is
// 3120 * 21 = 65520 vertices.
const int kHaloVertexCount = 21;
const int kHaloQueue = 3000;
} // namespace

template<class TransferFunction>
void HaloManager::Transfer(TransferFunction& transfer)
{
    // Only the base class's data goes through the transfer; the halo list and m_Registered are
    // runtime state.
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(HaloManager)

HaloManager::~HaloManager()
{
    if (m_Registered)
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->RemoveCameraRenderable(this);
}

void HaloManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // A repeated awake must not add the renderable twice. Without a render manager the flag stays
    // false, so a later awake tries again.
    if (m_Registered)
        return;
    if (RenderManager* manager = GetRenderManagerPtr())
    {
        manager->AddCameraRenderable(this, kHaloQueue);
        m_Registered = true;
    }
}

int HaloManager::AddHalo()
{
    // Handles rise along the list, because new halos go to the end and erasing keeps the order.
    // With 1, 2 and 3 in use, deleting 2 makes the next handle 4.
    const int handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    // Until UpdateHalo fills it in, a halo is black, of size 1, at the origin and on layer bit 0.
    m_Halos.push_back(Halo{Vector3f(0, 0, 0), ColorRGBA32(0, 0, 0, 255), 1.0f, handle, 1u});
    return handle;
}

void HaloManager::UpdateHalo(int handle, const Vector3f& position, const ColorRGBA32& color, float size,
                             uint32_t layers)
{
    // A linear search; an unknown handle changes nothing.
    for (Halo& halo : m_Halos)
        if (halo.handle == handle)
        {
            halo.position = position;
            halo.color = color;
            halo.size = size;
            halo.layers = layers;
            return;
        }
}

void HaloManager::DeleteHalo(int handle)
{
    for (size_t i = 0; i < m_Halos.size(); ++i)
        if (m_Halos[i].handle == handle)
        {
            // Erasing in place, rather than swapping with the last entry, keeps the ascending
            // order AddHalo relies on.
            m_Halos.erase(m_Halos.begin() + std::ptrdiff_t(i));
            return;
        }
}

void HaloManager::BuildHaloVertices(const std::vector<Halo>& halos, uint32_t cullingMask, const Matrix4x4f& view,
                                    std::vector<HaloVertex>& out)
{
    // The limit counts list entries before culling, so a halo beyond the first 3120 is left out
    // even when earlier ones are invisible.
    const size_t n = std::min(halos.size(), size_t(kMaxHalos));
    for (size_t h = 0; h < n; ++h)
    {
        const Halo& halo = halos[h];
        const Vector3f p = view.MultiplyPoint3(halo.position);
        const float s = halo.size;
        // The camera looks down negative z, so the centre must lie at least one size in front.
        // With size 2, z = -1.5 is skipped and z = -3 is kept. The negated comparison also rejects
        // NaN.
        if (!(p.z <= -s) || (cullingMask & halo.layers) == 0)
            continue;
        ColorRGBA32 color = halo.color;
        // Only a positive size can get in here after the test above, so the division by s below
        // never meets zero.
        if (!(p.z <= -2.0f * s))
        {
            // The glow fades out as its centre nears the camera.
            const int k = int(std::floor(-255.0f * p.z / s - 255.0f + 0.5f)) + 1;
            color.r = uint8_t((int(color.r) * k) / 256);
            color.g = uint8_t((int(color.g) * k) / 256);
            color.b = uint8_t((int(color.b) * k) / 256);
            color.a = uint8_t((int(color.a) * k) / 256);
        }
        // Adding to z moves the centre towards the camera, a third of the size in front of the
        // ring.
        const HaloVertex c{Vector3f(p.x, p.y, p.z + 0.333f * s), color, {0.5f, 0.5f}};
        const HaloVertex ring[8] = {
            {Vector3f(p.x - s, p.y, p.z), color, {0.0f, 0.5f}}, {Vector3f(p.x - s, p.y - s, p.z), color, {0.0f, 0.0f}},
            {Vector3f(p.x, p.y - s, p.z), color, {0.5f, 0.0f}}, {Vector3f(p.x + s, p.y - s, p.z), color, {1.0f, 0.0f}},
            {Vector3f(p.x + s, p.y, p.z), color, {1.0f, 0.5f}}, {Vector3f(p.x + s, p.y + s, p.z), color, {1.0f, 1.0f}},
            {Vector3f(p.x, p.y + s, p.z), color, {0.5f, 1.0f}}, {Vector3f(p.x - s, p.y + s, p.z), color, {0.0f, 1.0f}},
        };
        // C, C, L, C, BL, C, B, C, BR, C, R, C, TR, C, T, C, TL, C, L, C, C: the repeated centres join halos.
        out.push_back(c);
        for (int i = 0; i < 8; ++i)
        {
            // A centre before each ring point makes every second strip triangle real, such as L,
            // C, BL; the ones between repeat the centre and have no area.
            out.push_back(c);
            out.push_back(ring[i]);
        }
        out.push_back(c);
        // The left point again closes the fan with the triangle TL, C, L.
        out.push_back(ring[0]);
        out.push_back(c);
        out.push_back(c);
    }
}

void HaloManager::RenderRenderable(const CullResults& cullResults)
{
    if (m_Halos.empty() || cullResults.shaderReplaceData.replacementShader != nullptr)
        return;
    LightingServices& services = GetLightingServices();
    Velto::Material* material = services.GetHiddenMaterial("Hidden/Internal-Halo");
    if (material == nullptr)
        return;
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCameraPtr() : nullptr;
    if (camera == nullptr)
        return;
    std::vector<HaloVertex> vertices;
    vertices.reserve(std::min(m_Halos.size(), size_t(kMaxHalos)) * kHaloVertexCount);
    BuildHaloVertices(m_Halos, camera->GetCullingMask(), camera->GetWorldToCameraMatrix(), vertices);
    if (vertices.empty())
        return;

    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    // The vertices are copied in as whole structs, so HaloVertex has to keep the layout these
    // channels describe: position, colour, one texture coordinate.
    const uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    void* data = nullptr;
    if (!vbo.GetChunk(channels, uint32_t(vertices.size()), 0, DynamicVBO::kDrawTriangleStrip, &data, nullptr))
        return;
    std::copy(vertices.begin(), vertices.end(), static_cast<HaloVertex*>(data));
    vbo.ReleaseChunk(uint32_t(vertices.size()), 0);

    Matrix4x4f view, world;
    // The values are copied, not the pointers, so the set calls below cannot alter what is
    // restored at the end.
    std::copy(device.GetViewMatrix(), device.GetViewMatrix() + 16, view.GetPtr());
    std::copy(device.GetWorldMatrix(), device.GetWorldMatrix() + 16, world.GetPtr());
    // The vertices are already in view space; the camera's view matrix would transform them a
    // second time.
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
    // A pass that cannot be set skips only the draw; the matrices are still restored.
    if (const ChannelAssigns* assigns = services.SetMaterialPass(*material, 0))
        vbo.DrawChunk(*assigns);
    device.SetViewMatrix(view.GetPtr());
    device.SetWorldMatrix(world.GetPtr());
}

HaloManager* GetHaloManagerPtr()
{
    Object* manager = GetManagerPtrFromContext(kHaloManager);
    // The class check guards the static cast; an empty slot or an object of another class gives
    // null.
    return manager != nullptr && manager->IsDerivedFrom(kHaloManagerClassID) ? static_cast<HaloManager*>(manager)
                                                                            : nullptr;
}

void RegisterClass_HaloManager()
{
    RegisterInitializeClassCallback(kHaloManagerClassID, &RegisterClassWithSuper<HaloManager>, nullptr, nullptr,
                                    nullptr);
}
