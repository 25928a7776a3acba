// LightManager: the list of listed lights, the importance sort, the forward block (main, additive, vertex and
// spherical-harmonics lights with the two blends), the vertex-lit list and the device set-up of each.
#include "Runtime/Camera/LightManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "External/tintforge/Library/FastPropertyName.h"
#include "External/tintforge/Library/ShaderKeywords.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Math/ColorSpace.h"

namespace
{
// The single manager, owned by InitializeClass and CleanupClass. It is null before the first and
// after the second, which GetLightManagerPtr passes on to its callers.
LightManager* s_LightManager = nullptr;

// Added to the importance by render mode. The steps of 1000 are meant to outweigh ordinary
// brightness, so the modes sort into separate groups, with mode 1 first, mode 0 next and mode 2
// last.
const float kRenderModeSortBias[3] = {0.0f, 1000.0f, -1000.0f};

// One sortable entry: index points into ActiveLights::lights, not into the object's own index
// list, so it stays usable after sorting.
struct CulledLight
{
    uint32_t index;
    float importance;
};

float Luminance(const ColorRGBAf& c)
{
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

// A mode outside the table gets no bias, which also keeps the lookup within bounds.
float RenderModeBias(int mode)
{
    return mode >= 0 && mode < 3 ? kRenderModeSortBias[mode] : 0.0f;
}

// Importance of each listed light for an object centred at `centre`, highest first.
void SortLights(CulledLight* out, const uint32_t* indices, int count, const ActiveLights& active, const Vector3f& centre)
{
    for (int i = 0; i < count; ++i)
    {
        const Light& light = *active.lights[indices[i]].light;
        // Brightness uses the colour as stored on the light, without the linear conversion that
        // LinearLightColor applies for shading.
        float importance = light.GetIntensity() * Luminance(light.GetColor());
        if (light.GetType() == kLightDirectional)
        {
            if (light.GetShadowType() != 0)
                importance *= 16.0f;
        }
        else
            importance *= light.AttenuateApprox(SqrMagnitude(centre - light.GetWorldPosition()));
        importance += RenderModeBias(light.GetRenderMode());
        out[i] = CulledLight{indices[i], importance};
    }
    // Equal importances may end up in either order, since std::sort is not stable.
    std::sort(out, out + count, [](const CulledLight& a, const CulledLight& b) { return a.importance > b.importance; });
}

// Names interned once per call site (function-local statics): the set-up runs for every drawn object.
using Tintforge::CachedPropertyName;

// Writes to the device's built-in parameters; a name that isn't a built-in vector is silently
// ignored.
void SetVector(const Tintforge::FastPropertyName& property, const Vector4f& value)
{
    if (property.IsBuiltinVector())
        GetGfxDevice().GetBuiltinParamValues().SetVectorParam(property.BuiltinIndex(), value);
}

void SetMatrix(const Tintforge::FastPropertyName& property, const Matrix4x4f& value)
{
    if (property.IsBuiltinMatrix())
        GetGfxDevice().GetBuiltinParamValues().SetMatrixParam(property.BuiltinIndex(), value);
}

const CachedPropertyName kWorldSpaceLightPos0("_WorldSpaceLightPos0");
const CachedPropertyName kLightMatrix0("_LightMatrix0");
const CachedPropertyName kLightColor0("_LightColor0");

// Converts only r, g and b when the linear colour space is active; alpha passes through unchanged.
ColorRGBAf LinearLightColor(const Light& light)
{
    ColorRGBAf c = light.GetColor();
    if (IsLinearColorSpaceActive())
        c = ColorRGBAf(SRGBToLinear(c.r), SRGBToLinear(c.g), SRGBToLinear(c.b), c.a);
    return c;
}

// Weight of light k by its place between its sorted neighbours. It nears 0 as k comes close to the
// next light, so the two can swap places without a visible jump. Importances 3, 2, 1 give 1 /
// 2.001, about 0.5; 3, 1.1, 1 give about 0.05.
float BlendOf(const dynamic_array<CulledLight>& sorted, int k, int n)
{
    // The first and last lights lack a neighbour on one side, so they keep full weight.
    if (k < 1 || k >= n - 1)
        return 1.0f;
    const float span = sorted[size_t(k - 1)].importance - sorted[size_t(k + 1)].importance;
    // A span this wide means that the neighbours come from different render mode groups, where a
    // blend would say nothing about closeness. Written as a negation, the test also catches NaN.
    if (!(span < 1000.0f))
        return 1.0f;
    // The small addend avoids a division by zero when all three importances are equal; the blend
    // is then 0.
    const float blend = (sorted[size_t(k)].importance - sorted[size_t(k + 1)].importance) / (span + 0.001f);
    return std::clamp(blend, 0.0f, 1.0f);
}
} // namespace

// ---- The list ------------------------------------------------------------------------------------------

void LightManager::InitializeClass()
{
    if (s_LightManager == nullptr)
        s_LightManager = VELTO_NEW(LightManager, kMemRenderer)();
}

// Unlinks every light before deleting the manager. With m_Listed cleared, a later RemoveLight
// returns at once and doesn't touch neighbours that may be gone.
void LightManager::CleanupClass()
{
    if (s_LightManager == nullptr)
        return;
    // Lights destroyed later find themselves unlisted.
    for (Light* light = s_LightManager->m_First; light != nullptr;)
    {
        // The next pointer has to be read before the links are cleared, or the walk would end
        // after one light.
        Light* next = light->m_ManagerNext;
        light->m_ManagerPrev = light->m_ManagerNext = nullptr;
        light->m_Listed = false;
        light = next;
    }
    VELTO_DELETE(s_LightManager, kMemRenderer);
    s_LightManager = nullptr;
}

LightManager* GetLightManagerPtr()
{
    return s_LightManager;
}

// Creates the manager on first use, unlike GetLightManagerPtr, which can return null.
LightManager& GetLightManager()
{
    if (s_LightManager == nullptr)
        LightManager::InitializeClass();
    return *s_LightManager;
}

// Appends at the tail, so lights are walked in the order they were added. The links live in the
// Light itself, so nothing is allocated, and adding a listed light again does nothing.
void LightManager::AddLight(Light& light)
{
    if (light.m_Listed)
        return;
    light.m_ManagerPrev = m_Last;
    light.m_ManagerNext = nullptr;
    if (m_Last != nullptr)
        m_Last->m_ManagerNext = &light;
    else
        m_First = &light;
    m_Last = &light;
    light.m_Listed = true;
}

// Joins the two neighbours, or moves m_First or m_Last when the light is at an end. The light's
// own links are cleared too, so a loop that removes lights must fetch the next one beforehand.
void LightManager::RemoveLight(Light& light)
{
    if (!light.m_Listed)
        return;
    if (light.m_ManagerPrev != nullptr)
        light.m_ManagerPrev->m_ManagerNext = light.m_ManagerNext;
    else
        m_First = light.m_ManagerNext;
    if (light.m_ManagerNext != nullptr)
        light.m_ManagerNext->m_ManagerPrev = light.m_ManagerPrev;
    else
        m_Last = light.m_ManagerPrev;
    light.m_ManagerPrev = light.m_ManagerNext = nullptr;
    light.m_Listed = false;
}

Light* LightManager::GetNextLight(const Light& light)
{
    return light.m_ManagerNext;
}

std::vector<Light*> LightManager::GetLights(int kind, int layer) const
{
    std::vector<Light*> out;
    // The modulo keeps the shift below 32, where shifting a 32-bit value would be undefined; layer
    // 33 selects the same bit as layer 1.
    const uint32_t bit = 1u << (unsigned(layer) % 32u);
    for (Light* light = m_First; light != nullptr; light = light->m_ManagerNext)
        if (light->GetType() == kind && (light->GetCullingMask() & bit) != 0)
            out.push_back(light);
    return out;
}

// The cap of 8 matches the vertexLights array in FindForwardLightsForObject; raising it alone
// would overrun that array.
int GetVertexLightLimit()
{
    return std::min(gGraphicsCaps.maxLights, 8);
}

// ---- Selection ---------------------------------------------------------------------------------------------

void LightManager::FindForwardLightsForObject(dynamic_array<uint8_t>& dest, const uint32_t* lightIndices,
                                              int lightCount, const ActiveLights& activeLights, const VisibleNode& node,
                                              bool lightmapped, bool dualLightmapsMode, bool vertexLightsOnly,
                                              int maxAutoAddLights, bool disableAddLights, const ColorRGBAf& ambient)
{
    const uint32_t layerBit = 1u << node.renderer->GetLayer();
    const LightProbes* probes = GetLevelLightProbes();
    const bool probeLighting = probes != nullptr && RendererUsesLightProbes(*node.renderer);

    int n = lightCount;
    if (!vertexLightsOnly)
    {
        n = 0;
        // Stops at the first off-screen light, so it needs the indices in the order
        // CullPerObjectLights writes them, with off-screen lights last. In vertex-only mode the
        // off-screen lights stay in.
        while (n < lightCount && !activeLights.lights[lightIndices[n]].offScreen)
            ++n;
    }
    dynamic_array<CulledLight> sorted(kMemTempAlloc);
    sorted.resize_uninitialized(size_t(n));
    SortLights(sorted.data(), lightIndices, n, activeLights, node.worldAABB.GetCenter());

    // The header, then the pointers, grown in place (the array may move, so the block is found by offset).
    const size_t headerOffset = dest.size();
    dest.resize_initialized(headerOffset + sizeof(ForwardLightsBlock), 0);
    // This pointer is valid only until dest grows again. All fields are written before the second
    // resize, which may move the array.
    ForwardLightsBlock* block = reinterpret_cast<ForwardLightsBlock*>(dest.data() + headerOffset);
    block->mainLight = nullptr;
    block->addLightCount = 0;
    block->vertexLightCount = 0;
    block->lastAddLightBlend = 1.0f;
    block->lastVertexLightBlend = 1.0f;
    std::memset(block->sh, 0, sizeof(block->sh));

    // Pointers are collected first and appended once: add lights, then vertex lights.
    const ActiveLight* addLights[64];
    int addCount = 0;
    const ActiveLight* vertexLights[8];
    int vertexCount = 0;

    if (vertexLightsOnly)
    {
        // This mode fills only the vertex list. The main light stays null and the harmonics stay
        // zero, without even the ambient colour.
        const int m = std::min(GetVertexLightLimit(), n);
        for (int i = 0; i < m; ++i)
            vertexLights[vertexCount++] = &activeLights.lights[sorted[size_t(i)].index];
    }
    else
    {
        const ActiveLight* mainLight = nullptr;
        // The preferred main light is entry 0, if it reaches the object's layer and has no cookie.
        // It is passed over when light probes already cover it, that is, in auto lightmap mode
        // without dual lightmaps.
        if (activeLights.hasMainLight && !activeLights.lights.empty())
        {
            const ActiveLight& first = activeLights.lights[0];
            if ((first.cullingMask & layerBit) != 0 && !first.hasCookie &&
                !(probeLighting && !dualLightmapsMode && first.lightmapMode == kLightmappingAuto))
                mainLight = &first;
        }
        // Cancels the constant factor 0.2820948 that SetSHConstants applies to sh[0]: ambient 0.5
        // is stored as about 1.7725 and comes out as 0.5 again.
        const float kSH0 = 3.5449078f;
        block->sh[0][0] = ambient.r * kSH0;
        block->sh[0][1] = ambient.g * kSH0;
        block->sh[0][2] = ambient.b * kSH0;

        int lastAutoAdd = -1;
        for (int i = 0; i < n; ++i)
        {
            const ActiveLight& a = activeLights.lights[sorted[size_t(i)].index];
            const Light& light = *a.light;
            const bool realtimeOnBaked = lightmapped && a.lightmapMode == kLightmappingRealtimeOnly;
            const int mode = light.GetRenderMode();
            if (&a == &activeLights.lights[0] && mainLight != nullptr && !realtimeOnBaked)
                continue;
            // Without a preferred main light, the first suitable directional light in sorted order
            // takes its place.
            if (mainLight == nullptr && light.GetType() == kLightDirectional && mode != kLightRenderModeNotImportant &&
                !realtimeOnBaked && !a.hasCookie)
            {
                mainLight = &a;
                continue;
            }
            // Important lights ignore the automatic limit but still count towards it, so they
            // leave fewer places for automatic ones.
            const bool wantsAdd = mode == kLightRenderModeImportant ||
                                  (mode != kLightRenderModeNotImportant && addCount < maxAutoAddLights);
            // The bound of 64 guards addLights; lights beyond it go on to the cheaper paths below.
            if (wantsAdd && !disableAddLights && addCount < 64)
            {
                // Remembers the sorted position of the automatic light that takes the last free
                // place, since that light is the one to be blended. If an important light takes
                // that place, lastAutoAdd stays -1 and the blend stays 1.
                addLights[addCount++] = &a;
                if (addCount == maxAutoAddLights && mode != kLightRenderModeImportant)
                    lastAutoAdd = i;
                continue;
            }
            // For a lightmapped object, lights that found no place as add lights are dropped here
            // instead of becoming vertex lights or harmonics.
            if (lightmapped)
                continue;
            // The shader constants have four vertex light slots and hold positions, so directional
            // lights and any local light after the fourth go into the harmonics.
            if (light.GetType() == kLightDirectional || vertexCount >= 4)
                AddLightToSH(node, light, block->sh, 1.0f);
            else
                vertexLights[vertexCount++] = &a;
        }
        block->mainLight = mainLight;

        const int vertexCountBeforeInsert = vertexCount;
        bool overflowed = false;
        if (lastAutoAdd >= 0)
        {
            // The last automatic add light is also entered in a cheaper form with the remaining
            // weight. With a blend of 0.7, the other 0.3 comes from the harmonics or from vertex
            // slot 0.
            block->lastAddLightBlend = BlendOf(sorted, lastAutoAdd, n);
            if (!lightmapped)
            {
                const ActiveLight& a = activeLights.lights[sorted[size_t(lastAutoAdd)].index];
                if (a.light->GetType() == kLightDirectional)
                    AddLightToSH(node, *a.light, block->sh, 1.0f - block->lastAddLightBlend);
                else
                {
                    overflowed = vertexCount == 4;
                    const int keep = std::min(vertexCount, 3);
                    // Shifts from the back so that no entry is overwritten before it is copied. At
                    // most three are kept, which leaves room for the new first entry within the
                    // four slots.
                    for (int j = keep; j > 0; --j)
                        vertexLights[j] = vertexLights[j - 1];
                    vertexLights[0] = addLights[addCount - 1];
                    vertexCount = keep + 1;
                }
            }
        }
        if (vertexCount >= 1)
        {
            int j = addCount + vertexCountBeforeInsert - 1;
            if (overflowed)
                --j;
            block->lastVertexLightBlend = BlendOf(sorted, j, n);
        }
    }

    // Probe light is added on top of the ambient term and the lights already gathered in sh.
    if (probeLighting && !vertexLightsOnly)
        AddLightProbeLighting(*probes, *node.renderer, node.worldAABB, block->sh);

    block->addLightCount = addCount;
    block->vertexLightCount = vertexCount;
    // The block stays at its offset; only the pointers after it are appended.
    const size_t pointers = size_t(addCount + vertexCount);
    // The resize may move the array, so the output pointer is worked out again from the offset
    // instead of from block.
    dest.resize_uninitialized(headerOffset + sizeof(ForwardLightsBlock) + pointers * sizeof(const ActiveLight*));
    const ActiveLight** out = reinterpret_cast<const ActiveLight**>(dest.data() + headerOffset + sizeof(ForwardLightsBlock));
    for (int i = 0; i < addCount; ++i)
        out[i] = addLights[i];
    for (int i = 0; i < vertexCount; ++i)
        out[addCount + i] = vertexLights[i];
}

// Appends a 32-bit count followed by that many pointers, taken from the most important lights. All
// lights in the list take part, including off-screen ones.
void LightManager::FindVertexLightsForObject(dynamic_array<uint8_t>& dest, const uint32_t* lightIndices, int lightCount,
                                             const ActiveLights& activeLights, const VisibleNode& node)
{
    dynamic_array<CulledLight> sorted(kMemTempAlloc);
    sorted.resize_uninitialized(size_t(lightCount));
    SortLights(sorted.data(), lightIndices, lightCount, activeLights, node.worldAABB.GetCenter());
    const int m = std::min(GetVertexLightLimit(), lightCount);
    const size_t offset = dest.size();
    dest.resize_uninitialized(offset + sizeof(uint32_t) + size_t(m) * sizeof(const ActiveLight*));
    const uint32_t count = uint32_t(m);
    // The pointers start right after a 4-byte count and may be misaligned, so they are written
    // with memcpy; a reader has to copy them out the same way.
    std::memcpy(dest.data() + offset, &count, sizeof(count));
    for (int i = 0; i < m; ++i)
    {
        const ActiveLight* light = &activeLights.lights[sorted[size_t(i)].index];
        std::memcpy(dest.data() + offset + sizeof(uint32_t) + size_t(i) * sizeof(light), &light, sizeof(light));
    }
}

// Projects one light, seen from the object's centre, onto nine coefficients per colour channel and
// adds the result, so calls for several lights accumulate. The weight lets a caller add only part
// of a light, as the blend of the last add light does.
void LightManager::AddLightToSH(const VisibleNode& node, const Light& light, float sh[9][3], float weight)
{
    const Vector3f centre = node.worldAABB.GetCenter();
    Vector3f d(0, 0, 0);
    float intensity = light.GetIntensity();
    // The vector points towards the light, so the light's own direction is negated.
    if (light.GetType() == kLightDirectional)
        d = -light.GetWorldDirection();
    else
    {
        const Vector3f toLight = light.GetWorldPosition() - centre;
        const float length = Magnitude(toLight);
        // A light at the object's centre has no direction. The vector then stays zero, which
        // removes the linear terms and avoids a division by zero.
        if (length > 1e-5f)
            d = toLight / length;
        // Dividing by invScale brings the local extent to world size, so that it can be compared
        // with the light's range.
        const Vector3f size = node.localAABB.GetExtent() / node.invScale;
        const float r2 = SqrMagnitude(size);
        const float range2 = light.GetRange() * light.GetRange();
        // A light smaller than the object reaches only part of it, so its intensity drops by the
        // ratio of the squares: range 10 and extent length 20 give 100 / 400 = 0.25.
        if (r2 > range2)
            intensity *= range2 / r2;
        // The distance used is at least the object's own extent, so a light close to the centre
        // doesn't light the whole object at full strength.
        intensity *= light.AttenuateApprox(std::max(SqrMagnitude(centre - light.GetWorldPosition()), r2));
    }
    const ColorRGBAf c = LinearLightColor(light);
    const float scale = intensity * 2.0f * weight * 2.956793f;
    const float w[3] = {c.r * scale, c.g * scale, c.b * scale};
    const float x = d.x, y = d.y, z = d.z;
    // The order and the signs must match SetSHConstants, which negates entries 1, 3, 5 and 7
    // again.
    const float basis[9] = {0.2820948f,
                            -0.4886025f * y,
                            0.4886025f * z,
                            -0.4886025f * x,
                            1.0925485f * x * y,
                            -1.0925485f * y * z,
                            0.9461747f * (z * z - 1.0f / 3.0f),
                            -1.0925485f * z * x,
                            0.5462742f * (x * x - y * y)};
    for (int k = 0; k < 9; ++k)
        for (int ch = 0; ch < 3; ++ch)
            sh[k][ch] += basis[k] * w[ch];
}

// ---- Device set-up -----------------------------------------------------------------------------------------

void LightManager::SetSHConstants(const float sh[9][3])
{
    const float sqrtPi = 1.7724539f;
    const float k0 = 1.0f / (2.0f * sqrtPi);
    const float k1 = std::sqrt(3.0f) / (3.0f * sqrtPi);
    const float k2 = std::sqrt(15.0f) / (8.0f * sqrtPi);
    const float k3 = std::sqrt(5.0f) / (16.0f * sqrtPi);
    static const CachedPropertyName a[3] = {CachedPropertyName("velto_SHAr"), CachedPropertyName("velto_SHAg"),
                                            CachedPropertyName("velto_SHAb")};
    static const CachedPropertyName b[3] = {CachedPropertyName("velto_SHBr"), CachedPropertyName("velto_SHBg"),
                                            CachedPropertyName("velto_SHBb")};
    static const CachedPropertyName shc("velto_SHC");
    for (int c = 0; c < 3; ++c)
    {
        // Coefficient 6 stands for 3z² - 1 and is split: its constant part is taken off the w
        // component here, and its z² part goes into the B vector with the factor 3.
        SetVector(a[c], Vector4f(-k1 * sh[3][c], -k1 * sh[1][c], k1 * sh[2][c], k0 * sh[0][c] - k3 * sh[6][c]));
        SetVector(b[c], Vector4f(k2 * sh[4][c], -k2 * sh[5][c], 3.0f * k3 * sh[6][c], -k2 * sh[7][c]));
    }
    SetVector(shc, Vector4f(k2 * 0.5f * sh[8][0], k2 * 0.5f * sh[8][1], k2 * 0.5f * sh[8][2], 1.0f));
}

// Sends a block from FindForwardLightsForObject to the device: harmonics, up to four vertex lights
// and the main light. Vertex light values are sent only if there are any; otherwise the keyword
// alone is disabled.
void LightManager::SetupForwardBaseLights(const ForwardLightsBlock& block)
{
    SetSHConstants(block.sh);
    const int vertexCount = block.vertexLightCount;
    const int vertexKeyword = keywords::kVertexLightOn;
    if (vertexCount > 0)
    {
        // Data for four lights is gathered by component, so one vector holds the x positions of
        // all four. Unused slots keep position 0 and attenuation 1, and their colour is black.
        float posX[4] = {0, 0, 0, 0}, posY[4] = {0, 0, 0, 0}, posZ[4] = {0, 0, 0, 0}, atten[4] = {1, 1, 1, 1};
        const ActiveLight* const* lights = block.GetVertexLights();
        for (int j = 0; j < 4; ++j)
        {
            ColorRGBAf color(0, 0, 0, 0);
            if (j < vertexCount)
            {
                const Light& light = *lights[j]->light;
                float factor = 2.0f * light.GetIntensity();
                // When the last add light was copied into slot 0, it takes the share its add
                // weight leaves over: a blend of 0.7 gives 0.3 here.
                if (j == 0 && block.lastAddLightBlend != 1.0f)
                    factor *= 1.0f - block.lastAddLightBlend;
                else if (j == vertexCount - 1)
                    factor *= block.lastVertexLightBlend;
                const ColorRGBAf c = LinearLightColor(light);
                color = ColorRGBAf(c.r * factor, c.g * factor, c.b * factor, c.a * factor);
                const Vector3f& p = light.GetWorldPosition();
                posX[j] = p.x, posY[j] = p.y, posZ[j] = p.z;
                atten[j] = Light::CalcQuadFac(light.GetRange());
            }
            static const CachedPropertyName colors[4] = {
                CachedPropertyName("velto_LightColor0"), CachedPropertyName("velto_LightColor1"),
                CachedPropertyName("velto_LightColor2"), CachedPropertyName("velto_LightColor3")};
            SetVector(colors[j], Vector4f(color.r, color.g, color.b, color.a));
        }
        static const CachedPropertyName posXName("velto_4LightPosX0"), posYName("velto_4LightPosY0"),
            posZName("velto_4LightPosZ0"), attenName("velto_4LightAtten0");
        SetVector(posXName, Vector4f(posX[0], posX[1], posX[2], posX[3]));
        SetVector(posYName, Vector4f(posY[0], posY[1], posY[2], posY[3]));
        SetVector(posZName, Vector4f(posZ[0], posZ[1], posZ[2], posZ[3]));
        SetVector(attenName, Vector4f(atten[0], atten[1], atten[2], atten[3]));
        g_ShaderKeywords.Enable(vertexKeyword);
    }
    else
        g_ShaderKeywords.Disable(vertexKeyword);

    if (block.mainLight != nullptr)
    {
        const Light& light = *block.mainLight->light;
        const Vector3f d = -light.GetWorldDirection();
        // A w of 0 marks the vector as a direction; SetupForwardAddLight sends a position with w =
        // 1 for local lights.
        SetVector(kWorldSpaceLightPos0, Vector4f(d.x, d.y, d.z, 0.0f));
        Matrix4x4f matrix;
        // The matrix starts as identity so that it has a defined value before GetMatrix is called
        // on it.
        matrix.SetIdentity();
        light.GetMatrix(light.GetWorldToLocalMatrix(), matrix);
        SetMatrix(kLightMatrix0, matrix);
        light.SetLightKeyword();
        light.SetPropsToTintforge(1.0f);
    }
    else
        SetVector(kLightColor0, Vector4f(0, 0, 0, 0));
}

// Sets position or direction, matrix, keyword and properties for a single light. The fade is
// handed on with the properties, whereas the main light in SetupForwardBaseLights passes 1.
void LightManager::SetupForwardAddLight(Light& light, float fade)
{
    if (light.GetType() == kLightDirectional)
    {
        const Vector3f d = -light.GetWorldDirection();
        SetVector(kWorldSpaceLightPos0, Vector4f(d.x, d.y, d.z, 0.0f));
    }
    else
    {
        const Vector3f& p = light.GetWorldPosition();
        SetVector(kWorldSpaceLightPos0, Vector4f(p.x, p.y, p.z, 1.0f));
    }
    Matrix4x4f matrix;
    matrix.SetIdentity();
    light.GetMatrix(light.GetWorldToLocalMatrix(), matrix);
    SetMatrix(kLightMatrix0, matrix);
    light.SetLightKeyword();
    light.SetPropsToTintforge(fade);
}

// Sets up at most as many lights as the device supports, each with the fade worked out during
// culling, so lights outside the view weaken gradually.
void LightManager::SetupVertexLights(int count, const ActiveLight* const* lights)
{
    const int n = std::min(gGraphicsCaps.maxLights, count);
    for (int i = 0; i < n; ++i)
        lights[i]->light->SetupVertexLight(i, lights[i]->fade);
    // Passes on the number of lights in use; a negative count skips the loop and is raised to 0
    // here.
    GetGfxDevice().DisableLights(std::max(n, 0));
}
