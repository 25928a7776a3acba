// VeltoPropertySheet: merging saved values with a shader's sheets, and the stored form.
#include "Runtime/Shaders/VeltoPropertySheet.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferMathTypes.h"

using Tintforge::FastPropertyName;

// Moves material values between the saved maps, a shader's sheets and a stored stream. Both merges
// into the maps only fill gaps: emplace and insert leave a name that is already there alone, so a
// saved value wins over a default. AssignDefinedPropertiesTo goes the other way and lets the live
// sheet decide which names count. Colours stay in the maps as they were saved and are linearised
// only on their way out, so the maps don't depend on the active colour space.
bool IsActiveColorSpaceLinear()
{
    return RunEngineQuery(kEngineQueryActiveColorSpaceIsLinear);
}

bool VeltoPropertySheet::AddNewTintforgeProps(const Tintforge::PropertySheet& defaults)
{
    bool added = false;
    for (const auto& [name, value] : defaults.GetFloatsMap())
        added |= m_Floats.emplace(name, value).second;

    // A texture's placement and texel size live beside it as vectors; they are the texture's, not colours.
    std::set<const Vector4f*> companions;
    // The set holds addresses of vectors inside the sheet, so the loop after it has to walk the
    // vectors map by reference. With copies no address would match, and every placement and texel
    // size would be saved as a colour.
    for (const auto& entry : defaults.GetTexturesMap())
    {
        companions.insert(entry.second.scaleOffsetValue);
        companions.insert(entry.second.texelSizeValue);
    }
    for (const auto& [name, value] : defaults.GetVectorsMap())
        if (companions.count(&value) == 0)
            added |= m_Colors.emplace(name, ColorRGBAf(value.x, value.y, value.z, value.w)).second;

    for (const auto& [name, prop] : defaults.GetTexturesMap())
    {
        if (m_TexEnvs.count(name) != 0)
            continue;
        // Only the placement comes from the default: scale from the matrix diagonal, offset from
        // its fourth column. An identity matrix gives scale (1, 1) and offset (0, 0), the same as
        // having no texEnv. The texture reference stays default constructed.
        VeltoTexEnv env;
        if (prop.texEnv != nullptr)
        {
            const Matrix4x4f& m = prop.texEnv->GetMatrix();
            env.m_Scale = Vector2f(m.Get(0, 0), m.Get(1, 1));
            env.m_Offset = Vector2f(m.Get(0, 3), m.Get(1, 3));
        }
        m_TexEnvs.emplace(name, env);
        added = true;
    }
    return added;
}

// Saved names the live sheet doesn't declare are skipped but stay in the maps, and declared names
// without a saved value keep what the live sheet holds.
void VeltoPropertySheet::AssignDefinedPropertiesTo(Tintforge::PropertySheet& live) const
{
    // Collected first: writing a value can add companions to the maps being walked.
    std::vector<FastPropertyName> names;
    for (const auto& entry : live.GetFloatsMap())
        names.push_back(entry.first);
    for (FastPropertyName name : names)
        if (auto it = m_Floats.find(name); it != m_Floats.end())
            live.SetFloat(name, it->second);

    names.clear();
    for (const auto& entry : live.GetVectorsMap())
        names.push_back(entry.first);
    const bool linear = IsActiveColorSpaceLinear();
    for (FastPropertyName name : names)
    {
        auto it = m_Colors.find(name);
        if (it == m_Colors.end())
            continue;
        ColorRGBAf c = it->second;
        // Works on the copy, so assigning again doesn't linearise twice. Alpha is left as it is: a
        // tagged (0.5, 0.5, 0.5, 0.5) goes out as about (0.214, 0.214, 0.214, 0.5).
        if (linear && live.GetColorTag(name))
            c = ColorRGBAf(SRGBToLinear(c.r), SRGBToLinear(c.g), SRGBToLinear(c.b), c.a);
        live.SetVector(name, Vector4f(c.r, c.g, c.b, c.a));
    }

    names.clear();
    for (const auto& entry : live.GetTexturesMap())
        names.push_back(entry.first);
    for (FastPropertyName name : names)
    {
        auto it = m_TexEnvs.find(name);
        if (it == m_TexEnvs.end())
            continue;
        const float scale[2] = {it->second.m_Scale.x, it->second.m_Scale.y};
        const float offset[2] = {it->second.m_Offset.x, it->second.m_Offset.y};
        live.SetTextureWithPlacement(name, it->second.m_Texture.Resolve(), scale, offset);
    }
}

// A texture entry is taken or left whole: if the name exists here, its texture, scale and offset
// all stay, even at their defaults.
void VeltoPropertySheet::AddNewSerializedProps(const VeltoPropertySheet& other)
{
    for (const auto& entry : other.m_Floats)
        m_Floats.insert(entry);
    for (const auto& entry : other.m_Colors)
        m_Colors.insert(entry);
    for (const auto& entry : other.m_TexEnvs)
        m_TexEnvs.insert(entry);
}

void VeltoPropertySheet::Clear()
{
    m_TexEnvs.clear();
    m_Floats.clear();
    m_Colors.clear();
}

// ---- Stored form ----------------------------------------------------------------------------------------

template<class TransferFunction>
void VeltoPropertySheet::VeltoTexEnv::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Texture, "m_Texture");
    transfer.Transfer(m_Scale, "m_Scale", kMetaCompactValue);
    transfer.Transfer(m_Offset, "m_Offset", kMetaCompactValue);
}

namespace
{
// A map's entries as pairs ordered by name text (byte-wise), the order files hold.
template<class Map>
std::vector<std::pair<FastPropertyName, typename Map::mapped_type>> SortedByName(const Map& map)
{
    // Copying into pairs drops the const of the map's keys, which sorting needs in order to move
    // entries about.
    std::vector<std::pair<FastPropertyName, typename Map::mapped_type>> pairs(map.begin(), map.end());
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
        return std::strcmp(a.first.GetName(), b.first.GetName()) < 0;
    });
    return pairs;
}

template<class Map, class TransferFunction>
void TransferMap(Map& map, const char* name, TransferFunction& transfer)
{
    // Writing goes through a sorted temporary that is dropped afterwards. Other transfers must get
    // the map itself, or what they read or change would be lost with the copy.
    if constexpr (TransferFunction::IsWriting())
    {
        auto pairs = SortedByName(map);
        transfer.Transfer(pairs, name);
    }
    else
        transfer.Transfer(map, name);
}
} // namespace

template<class TransferFunction>
void VeltoPropertySheet::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TransferMap(m_TexEnvs, "m_TexEnvs", transfer);
    TransferMap(m_Floats, "m_Floats", transfer);
    TransferMap(m_Colors, "m_Colors", transfer);
}

// The body of Transfer is visible only in this source file, so a further transfer type needs its
// own line here to link.
template void VeltoPropertySheet::Transfer<StreamedBinaryWrite>(StreamedBinaryWrite&);
template void VeltoPropertySheet::Transfer<StreamedBinaryRead>(StreamedBinaryRead&);
template void VeltoPropertySheet::Transfer<RemapPPtrTransfer>(RemapPPtrTransfer&);
template void VeltoPropertySheet::Transfer<ProxyTransfer>(ProxyTransfer&);
