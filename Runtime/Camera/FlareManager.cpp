// Lens flares: entries by index (never freed, reused once deleted), per-camera visibilities that fade toward
// a ray-cast target, and the UV cells of the flare texture layouts.
#include "Runtime/Camera/FlareManager.h"

#include <algorithm>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Interfaces/IRaycast.h"

namespace
{
FlareManager* s_FlareManager = nullptr;
}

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

FlareManager& FlareManager::Get()
{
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
            m_Entries[i].inUse = true;
            for (auto& camera : m_Visibility)
                camera.second[i] = 0.0f;
            return int(i);
        }
    m_Entries.push_back(FlareEntry{ColorRGBAf(0, 0, 0, 0), Vector3f(0, 0, 0), nullptr, 0xFFFFFFFFu, 0xFFFFFFFFu, 0.0f,
                                   3.0f, false, true});
    for (auto& camera : m_Visibility)
        camera.second.push_back(0.0f);
    return int(m_Entries.size() - 1);
}

void FlareManager::UpdateFlare(int handle, const Flare* flare, const Vector3f& position, bool isDirectional,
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
        if (!e.inUse || (e.layers & ~e.ignoreLayers) == 0)
            continue;
        const float step = e.fadeSpeed * deltaTime;
        const Vector3f viewport = camera.WorldToViewportPoint(e.isDirectional ? eye + e.position : e.position);
        float target = 0.0f;
        const bool beyondFar = !e.isDirectional && viewport.z >= camera.GetFar();
        if (!beyondFar && viewport.x > 0 && viewport.x < 1 && viewport.y > 0 && viewport.y < 1)
        {
            Vector3f direction = e.isDirectional ? -e.position : e.position - eye;
            const float distance = e.isDirectional ? 10000.0f : Magnitude(direction);
            const float length = Magnitude(direction);
            if (length > 0.0f)
                direction = direction / length;
            IRaycast* raycast = GetRaycastInterface();
            HitInfo hit;
            target = raycast == nullptr || !raycast->Raycast(Ray(eye, direction), distance, int(~e.ignoreLayers), hit)
                         ? 1.0f
                         : 0.0f;
        }
        (*visibility)[i] = StepVisibility((*visibility)[i], target, step);
    }
}
