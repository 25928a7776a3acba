// BaseRenderer: construction, the on-demand transform refresh, the lightmap slot and the property block.
#include "Runtime/Camera/BaseRenderer.h"

#include "External/MurmurHash/MurmurHash2.h"
#include "Runtime/Camera/RenderMaterials.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/Utilities/LogAssert.h"

// Holds the state shared by drawables and refreshes their placement only on request. Both dirty
// flags start set, so the first call to GetUpdatedTransformInfo runs the derived class's
// UpdateTransformInfo before anything is read from the identity matrix and empty bounds set here.
BaseRenderer::BaseRenderer(RendererType type)
    : m_LightmapTilingOffset(1.0f, 1.0f, 0.0f, 0.0f), m_RendererType(uint8_t(type)), m_LightmapIndex(kNoLightmap),
      m_CastShadows(true), m_ReceiveShadows(true), m_IsVisibleInScene(false), m_TransformDirty(true),
      m_BoundsDirty(true), m_NeedsForward(false), m_CustomProperties(nullptr), m_CustomPropertiesHash(0),
      m_GlobalLayeringData(0)
{
    m_TransformInfo.worldMatrix.SetIdentity();
    m_TransformInfo.worldAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

BaseRenderer::~BaseRenderer() = default;

const TransformInfo& BaseRenderer::GetUpdatedTransformInfo()
{
    if (m_TransformDirty || m_BoundsDirty)
    {
        // The flags are cleared only after the virtual update returns, so an override can still
        // see which of them caused the refresh.
        UpdateTransformInfo();
        m_TransformDirty = false;
        m_BoundsDirty = false;
    }
    return m_TransformInfo;
}

void BaseRenderer::GetWorldAABB(AABB& result)
{
    result = GetUpdatedTransformInfo().worldAABB;
}

int BaseRenderer::GetLightmapIndexInt() const
{
    return m_LightmapIndex == kNoLightmap ? -1 : int(m_LightmapIndex);
}

void BaseRenderer::SetLightmapIndexIntNoDirty(int index)
{
    if (index == -1)
    {
        m_LightmapIndex = kNoLightmap;
        return;
    }
    // The unsigned cast turns negative values into huge ones, so one comparison rejects both -2
    // and 256. An input of 255 passes, but equals the no-lightmap marker and reads back as -1.
    if (unsigned(index) > 255u)
    {
        ErrorString("Lightmap index must be less than 256");
        m_LightmapIndex = kNoLightmap;
        return;
    }
    m_LightmapIndex = uint8_t(index);
}

void BaseRenderer::ComputeCustomPropertiesHash()
{
    if (m_CustomProperties == nullptr)
    {
        m_CustomPropertiesHash = 0;
        return;
    }
    const dynamic_array<float>& values = m_CustomProperties->GetValues();
    m_CustomPropertiesHash = MurmurHash2A(values.data(), values.size() * sizeof(float), 0x9747b28c);
}

void BaseRenderer::ApplyCustomProperties(Velto::Material& material, Shader* shader, int subShaderIndex) const
{
    // An absent block and an empty one are treated alike, leaving the material untouched.
    if (m_CustomProperties == nullptr || m_CustomProperties->GetProperties().empty())
        return;
    // A renderer that has no render materials skips the block silently.
    if (RenderMaterials* materials = GetRenderMaterials())
        materials->ApplyCustomProperties(material, shader, subShaderIndex, *m_CustomProperties);
}
