// VeltoPropertySheet: the stored half of a material's values (textures with placement, floats, colours
// by property name), the merges into and from a shader's sheets, and its stored form, written sorted by
// name so that a file never depends on the order names were interned in.
#pragma once

#include <map>
#include <string>

#include "External/tintforge/Library/FastPropertyName.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/SerializeTraitsFwd.h"

class Texture;
namespace Tintforge
{
class PropertySheet;
}

// A property name is stored as its text and interned again on reading.
template<>
struct SerializeTraits<Tintforge::FastPropertyName>
{
    static const char* GetTypeString(const void*) { return "FastPropertyName"; }
    static constexpr bool kIsBasicType = false;
    template<class TransferFunction>
    static void Transfer(Tintforge::FastPropertyName& data, TransferFunction& transfer)
    {
        std::string name = transfer.IsReading() ? std::string() : std::string(data.GetName());
        transfer.Transfer(name, "name");
        if (transfer.IsReading())
            data.Init(name.c_str());
    }
};

class VeltoPropertySheet
{
public:
    struct VeltoTexEnv
    {
        DECLARE_SERIALIZE(VeltoTexEnv)
        Vector2f m_Scale{1.0f, 1.0f};
        Vector2f m_Offset{0.0f, 0.0f};
        PPtr<Texture> m_Texture;
    };

    typedef std::map<Tintforge::FastPropertyName, VeltoTexEnv> TexEnvMap;
    typedef std::map<Tintforge::FastPropertyName, float> FloatMap;
    typedef std::map<Tintforge::FastPropertyName, ColorRGBAf> ColorMap;

    DECLARE_SERIALIZE(VeltoPropertySheet)

    // Adds every property of the shader's default sheet missing here; true when anything was added.
    bool AddNewTintforgeProps(const Tintforge::PropertySheet& defaults);
    // Writes the saved values of every property the live sheet declares into it.
    void AssignDefinedPropertiesTo(Tintforge::PropertySheet& live) const;
    // Adds the other sheet's entries whose names are missing here.
    void AddNewSerializedProps(const VeltoPropertySheet& other);
    void Clear();

    TexEnvMap m_TexEnvs;
    FloatMap m_Floats;
    ColorMap m_Colors;
};

// True while the active colour space is linear: colour-tagged values are then linearised for shaders.
bool IsActiveColorSpaceLinear();
