// Lens flares: entries by index (never freed, reused once deleted), per-camera visibilities that fade toward
// a ray-cast target, and the UV cells of the flare texture layouts.
#include "Runtime/Camera/FlareManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Allocator/MemoryMacros.h"
#include "External/tintforge/Library/ShaderEnums.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Interfaces/IRaycast.h"

namespace
{
// Draws lens flares for the current camera, fading each one in or out as a ray cast finds it clear
// or blocked. A handle is an index into the entries, and each camera's visibility vector uses the
// same index, so both must grow together. RenderFlares first steps the fades through Update, then
// hands each visible entry to its Flare, which builds textured quads and draws them through the
// dynamic vertex buffer. A camera must be added before any flare is drawn for it.
FlareManager* s_FlareManager = nullptr;
}

// Returns the cell as u0, v0, u1, v1, with the half-texel insets keeping filtering from reaching
// into neighbouring cells. Layout 0 has one wide cell above a two by two block: k = 4 gives a = 1,
// b = 1, so u runs 0.5 to 1 and v 0.75 to 1. Layout 1 mixes three cell sizes. Higher layouts are
// square grids of layout - 1 cells a side: layout 4 with k = 5 is column 2, row 1 of a 3 by 3
// grid.
void Flare::GetCell(int layout, int k, float hx, float hy, float out[4])
{
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (layout == 0)
    {
        if (k == 0)
            u0 = hx, u1 = 1 - hx, v0 = hy, v1 = 0.5f - hy;
        else
        {
            const int a = (k - 1) % 2, b = (k - 1) / 2;
            u0 = 0.5f * a + hx, u1 = 0.5f * (a + 1) - hx, v0 = 0.5f + 0.25f * b + hy, v1 = 0.5f + 0.25f * (b + 1) - hy;
        }
    }
    else if (layout == 1)
    {
        if (k == 0)
            u0 = 0, u1 = 1 - hx, v0 = 0, v1 = 0.5f - hy;
        else if (k == 1)
            u0 = 0, u1 = 0.5f - hx, v0 = 0.5f, v1 = 0.75f - hy;
        else if (k == 2)
            u0 = 0, u1 = 0.5f - hx, v0 = 0.75f, v1 = 1 - hy;
        else
        {
            const int a = (k - 3) % 2, b = (k - 3) / 2;
            u0 = 0.5f + 0.25f * a + hx, u1 = 0.5f + 0.25f * (a + 1) - hx;
            v0 = 0.5f + 0.125f * b + hy, v1 = 0.5f + 0.125f * (b + 1) - hy;
        }
    }
    else
    {
        const int r = layout - 1, col = k % r, row = k / r;
        u0 = float(col) / r + hx, u1 = float(col + 1) / r - hx, v0 = float(row) / r + hy, v1 = float(row + 1) / r - hy;
    }
    out[0] = u0, out[1] = v0, out[2] = u1, out[3] = v1;
}

void Flare::BuildQuads(const Vector3f& p, float brightness, const ColorRGBAf& lightColor, std::vector<Vertex>& out)
{
    // A first value of -1 marks the insets as not yet computed. They are then kept, so a change of
    // texture size is picked up only after this is set back to -1.
    if (halfTexel[0] == -1.0f)
    {
        halfTexel[0] = texture != nullptr && textureWidth > 0 ? 0.5f / float(textureWidth) : 0.0f;
        halfTexel[1] = texture != nullptr && textureHeight > 0 ? 0.5f / float(textureHeight) : 0.0f;
    }
    // Unit direction from the view axis to the flare, used by elements that rotate. Close to the
    // axis it stays (1, 0), which avoids dividing by almost zero.
    float dx = 1.0f, dy = 0.0f;
    const float lengthSq = p.x * p.x + p.y * p.y;
    if (lengthSq > 1e-5f)
    {
        const float length = std::sqrt(lengthSq);
        dx = p.x / length;
        dy = p.y / length;
    }
    if (useFog)
        if (const RenderSettings* settings = GetRenderSettingsPtr())
            brightness *= 1.0f - settings->CalcFogFactor(p.z);
    for (const Element& e : elements)
    {
        float cell[4];
        GetCell(textureLayout, e.cellIndex, halfTexel[0], halfTexel[1], cell);
        const float u0 = cell[0], v0 = cell[1], u1 = cell[2], v1 = cell[3];
        // Growing with depth cancels the perspective shrink, so an element keeps its size on
        // screen. Size 5 at depth 10 gives 0.5; with brightness scaling at 0.4 it gives 0.2.
        const float h = e.size * p.z * (e.scaleWithBrightness ? brightness * 0.01f : 0.01f);
        // 1.4 approximates the square root of 2, the length of the unrotated corner offset (h, h),
        // so rotated and unrotated quads come out about equally large.
        const float ex = e.rotateToCentre ? dx * h * 1.4f : h;
        const float ey = e.rotateToCentre ? dy * h * 1.4f : h;
        ColorRGBAf c = e.color * brightness;
        if (e.tintByLight)
        {
            // Replaces the colour above, so a light-tinted element ignores brightness unless it
            // also asks to fade with it.
            c = e.color * lightColor;
            if (e.fadeWithBrightness)
                c = c * brightness;
        }
        const ColorRGBA32 colour(c);
        // Elements lie on the line from the flare through the view axis: offset 0 is at the flare,
        // 1 on the axis, 2 mirrored beyond it. With p.x = 3, offset 1.5 gives -1.5.
        const float cx = (1.0f - e.lineOffset) * p.x, cy = (1.0f - e.lineOffset) * p.y;
        // Each corner offset is the previous one turned by 90 degrees, which keeps the quad square
        // for any direction.
        out.push_back(Vertex{Vector3f(cx - ex, cy - ey, p.z), colour, {u1, 1.0f - v0}});
        out.push_back(Vertex{Vector3f(cx + ey, cy - ex, p.z), colour, {u0, 1.0f - v0}});
        out.push_back(Vertex{Vector3f(cx + ex, cy + ey, p.z), colour, {u0, 1.0f - v1}});
        out.push_back(Vertex{Vector3f(cx - ey, cy + ex, p.z), colour, {u1, 1.0f - v1}});
    }
}

void Flare::Render(const Vector3f& p, float brightness, const ColorRGBAf& lightColor, const ChannelAssigns& channels)
{
    std::vector<Vertex> vertices;
    BuildQuads(p, brightness, lightColor, vertices);
    if (vertices.empty())
        return;
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    // The channels must match the layout of Vertex, because the vertices are copied into the chunk
    // as they are.
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    void* data = nullptr;
    if (!vbo.GetChunk(mask, uint32_t(vertices.size()), 0, DynamicVBO::kDrawQuads, &data, nullptr))
        return;
    std::copy(vertices.begin(), vertices.end(), static_cast<Vertex*>(data));
    vbo.ReleaseChunk(uint32_t(vertices.size()), 0);
    vbo.DrawChunk(channels);
}

FlareManager& FlareManager::Get()
{
    // Created on first use. After Cleanup the next call builds an empty manager, so handles from
    // before no longer refer to anything.
    if (s_FlareManager == nullptr)
        s_FlareManager = VELTO_NEW(FlareManager, kMemRenderer)();
    return *s_FlareManager;
}

void FlareManager::Cleanup()
{
    VELTO_DELETE(s_FlareManager, kMemRenderer);
    s_FlareManager = nullptr;
}

int FlareManager::AddFlare()
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (!m_Entries[i].inUse)
        {
            // A reused slot restarts at zero visibility for every camera, so it does not inherit
            // the old flare's fade. Its other fields keep their previous values until UpdateFlare
            // is called.
            m_Entries[i].inUse = true;
            for (auto& camera : m_Visibility)
                camera.second[i] = 0.0f;
            return int(i);
        }
    m_Entries.push_back(FlareEntry{ColorRGBAf(0, 0, 0, 0), Vector3f(0, 0, 0), nullptr, 0xFFFFFFFFu, 0xFFFFFFFFu, 0.0f,
                                   3.0f, false, true});
    // Update indexes these vectors by entry without a bounds check, so every camera needs a value
    // for the new entry.
    for (auto& camera : m_Visibility)
        camera.second.push_back(0.0f);
    return int(m_Entries.size() - 1);
}

void FlareManager::UpdateFlare(int handle, Flare* flare, const Vector3f& position, bool isDirectional,
                               float brightness, const ColorRGBAf& color, float fadeSpeed, uint32_t layers,
                               uint32_t ignoreLayers)
{
    if (handle < 0 || size_t(handle) >= m_Entries.size())
        return;
    FlareEntry& e = m_Entries[size_t(handle)];
    e.flare = flare;
    e.position = position;
    e.isDirectional = isDirectional;
    e.brightness = brightness;
    e.color = color;
    e.fadeSpeed = fadeSpeed;
    e.layers = layers;
    e.ignoreLayers = ignoreLayers;
}

void FlareManager::DeleteFlare(int handle)
{
    if (handle >= 0 && size_t(handle) < m_Entries.size())
        m_Entries[size_t(handle)].inUse = false;
}

void FlareManager::AddCamera(const Camera& camera)
{
    // Adding a known camera again keeps its fades; a new one starts with every flare dark.
    if (m_Visibility.find(&camera) == m_Visibility.end())
        m_Visibility[&camera] = std::vector<float>(m_Entries.size(), 0.0f);
}

void FlareManager::RemoveCamera(const Camera& camera)
{
    m_Visibility.erase(&camera);
}

std::vector<float>* FlareManager::GetVisibilities(const Camera& camera)
{
    auto it = m_Visibility.find(&camera);
    return it != m_Visibility.end() ? &it->second : nullptr;
}

float FlareManager::StepVisibility(float v, float target, float step)
{
    // Fading out runs at half the speed of fading in. From 0.5 with a step of 0.2, the value rises
    // to 0.7 or falls to 0.4.
    if (target > v)
        return std::min(v + step, 1.0f);
    if (target < v)
        return std::max(v - step * 0.5f, 0.0f);
    return v;
}

void FlareManager::Update(const Camera& camera, float deltaTime)
{
    std::vector<float>* visibility = GetVisibilities(camera);
    if (visibility == nullptr || m_Entries.empty())
        return;
    const Vector3f eye = camera.GetPosition();
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const FlareEntry& e = m_Entries[i];
        // An entry takes part only if some layer remains after removing the ignored ones: layers 6
        // with ignored 2 leaves 4. A skipped entry's fade value does not change.
        if (!e.inUse || (e.layers & ~e.ignoreLayers) == 0)
            continue;
        const float step = e.fadeSpeed * deltaTime;
        const Vector3f viewport = camera.WorldToViewportPoint(e.isDirectional ? eye + e.position : e.position);
        float target = 0.0f;
        const bool beyondFar = !e.isDirectional && viewport.z >= camera.GetFar();
        if (!beyondFar && viewport.x > 0 && viewport.x < 1 && viewport.y > 0 && viewport.y < 1)
        {
            Vector3f direction = e.isDirectional ? -e.position : e.position - eye;
            // A directional flare has no location, so its ray runs a fixed long distance against
            // the stored direction; a positioned one is tested only as far as the flare.
            const float distance = e.isDirectional ? 10000.0f : Magnitude(direction);
            const float length = Magnitude(direction);
            if (length > 0.0f)
                direction = direction / length;
            IRaycast* raycast = GetRaycastInterface();
            HitInfo hit;
            // Without a ray-cast service nothing can block a flare, so it counts as visible.
            target = raycast == nullptr || !raycast->Raycast(Ray(eye, direction), distance, int(~e.ignoreLayers), hit)
                         ? 1.0f
                         : 0.0f;
        }
        (*visibility)[i] = StepVisibility((*visibility)[i], target, step);
    }
}

void FlareManager::RenderFlares(float deltaTime)
{
    LightingServices& services = GetLightingServices();
    Velto::Material* material = services.GetHiddenMaterial("Hidden/Internal-Flare");
    RenderManager* manager = GetRenderManagerPtr();
    const Camera* camera = manager != nullptr ? manager->GetCurrentCameraPtr() : nullptr;
    if (material == nullptr || camera == nullptr)
        return;
    // The fades must be stepped before they are read below. An unregistered camera leaves here
    // before any device state is changed.
    Update(*camera, deltaTime);
    const std::vector<float>* visibility = GetVisibilities(*camera);
    if (visibility == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f view, world;
    // Both matrices are copied by value so they can be put back after drawing.
    std::copy(device.GetViewMatrix(), device.GetViewMatrix() + 16, view.GetPtr());
    std::copy(device.GetWorldMatrix(), device.GetWorldMatrix() + 16, world.GetPtr());
    // Flare positions are converted to camera space below, so the view matrix must not transform
    // them again.
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
    const float nearPlane = camera->GetNear();
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    const Object* lastTexture = nullptr;
    const ChannelAssigns* channels = nullptr;
    for (size_t i = 0; i < m_Entries.size() && i < visibility->size(); ++i)
    {
        const FlareEntry& e = m_Entries[i];
        const float v = (*visibility)[i];
        if (!e.inUse || v <= 0.0f || e.flare == nullptr)
            continue;
        // A directional entry is rotated without translation and placed opposite its stored
        // direction. For a unit vector and a near plane of 0.3 it lies 0.6 from the eye, past the
        // near plane when straight ahead.
        const Vector3f p = e.isDirectional ? worldToCamera.MultiplyVector3(e.position) * (-2.0f * nearPlane)
                                           : worldToCamera.MultiplyPoint3(e.position);
        Flare& flare = *e.flare;
        if (flare.texture == nullptr)
            continue;
        if (flare.texture != lastTexture)
        {
            // The texture is set before the pass is applied, and both are repeated only when the
            // texture changes, so neighbouring entries sharing one reuse the same channels.
            services.SetGlobalTexture("_FlareTexture", flare.texture);
            channels = services.SetMaterialPass(*material, 0);
            lastTexture = flare.texture;
        }
        if (channels != nullptr)
            flare.Render(p, v * e.brightness, e.color, *channels);
    }
    device.SetViewMatrix(view.GetPtr());
    device.SetWorldMatrix(world.GetPtr());
}
