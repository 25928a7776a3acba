// PropertySheet: values by property name, texture properties with their companion vectors, the global
// sheet, and the lookups through sheet, global sheet, built-ins and defaults.
#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Tintforge
{
// Stores shader values by name and answers lookups with pointers to them, so that callers read a
// value in place. A texture property owns its environment and points at two companion vectors,
// which its setters keep in step with the environment. The shaderprops functions search a given
// sheet and the global one and report in location where the answer came from; where nothing is
// found, most point at these shared defaults or at identity values. Code that adds an entry,
// changes a run's place or count, or removes a sheet bumps the property layout epoch, while
// writing over an existing value does not.
const float PropertySheet::defaultFloat = 0.0f;
const Vector4f PropertySheet::defaultColor(0.0f, 0.0f, 0.0f, 0.0f);
const ComputeBufferID PropertySheet::defaultBuffer;

namespace
{
PropertySheet* g_GlobalProperties = nullptr;

// Built-in values answer from the device; without one, from a table of neutral values.
BuiltinShaderParamValues& BuiltinValues()
{
    // The device is asked for on each call, so answers move from the table to the device's own
    // values as soon as a device exists.
    if (GfxDevice* device = GetUncheckedGfxDevice())
        return device->GetBuiltinParamValues();
    static BuiltinShaderParamValues s_NoDevice;
    return s_NoDevice;
}

// Sixteen floats of the identity matrix, the neutral answer for value lookups. Lookups that return
// it cap their count at 16 for this reason.
const float* IdentityValues()
{
    return Matrix4x4f::identity.GetPtr();
}
} // namespace

// ---- Sheet ---------------------------------------------------------------------------------------------

PropertySheet::PropertySheet(const PropertySheet& other)
    : m_Floats(other.m_Floats), m_Vectors(other.m_Vectors), m_ValueRuns(other.m_ValueRuns),
      m_ValueStorage(other.m_ValueStorage), m_ColorTags(other.m_ColorTags), m_Buffers(other.m_Buffers)
{
    // Textures can't be copied like the plain maps: each entry owns its environment and points
    // into its sheet's vectors. The copy therefore gets a new environment and binds its pointers
    // afresh, or both sheets would delete the same environment.
    for (const auto& entry : other.m_Textures)
    {
        TextureProperty& prop = m_Textures[entry.first];
        prop.texEnv = new TexEnv(*entry.second.texEnv);
        prop.texEnv->SetOwnerSheet(this);
        // m_Vectors is already copied, so binding normally finds the companion there and keeps its
        // value instead of the initial one.
        SetupTextureProperties(entry.first, prop);
        if (entry.second.scaleOffsetValue != nullptr)
            *prop.scaleOffsetValue = *entry.second.scaleOffsetValue;
        if (entry.second.texelSizeValue != nullptr)
            *prop.texelSizeValue = *entry.second.texelSizeValue;
        // An environment that writes through a scale and offset pointer must be aimed at this
        // sheet's vector, not the source's. One without such a pointer stays without.
        if (entry.second.texEnv->GetScaleOffsetPointer() != nullptr)
            prop.texEnv->SetScaleOffsetPointer(prop.scaleOffsetValue);
    }
}

PropertySheet::~PropertySheet()
{
    // Bumped before anything is freed, since pointers into this sheet end with it.
    BumpPropertyLayoutEpoch();
    for (auto& entry : m_Textures)
        delete entry.second.texEnv;
}

void PropertySheet::Release()
{
    // fetch_sub returns the count before the decrement, so 1 marks the last holder. The acquire
    // and release order makes other threads' writes to the sheet visible before it is deleted.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

// Sets one component and leaves the rest. On a missing name the vector starts at zero, so index 2
// with value 5 gives (0, 0, 5, 0). An index outside 0 to 3 is ignored.
void PropertySheet::SetVectorIndexed(FastPropertyName name, int index, float value)
{
    if (index < 0 || index > 3)
        return;
    const auto placed = m_Vectors.emplace(name, Vector4f(0, 0, 0, 0));
    if (placed.second)
        BumpPropertyLayoutEpoch();
    placed.first->second[index] = value;
}

void PropertySheet::SetValueProp(FastPropertyName name, int count, const float* values)
{
    // A null pointer is accepted only with a count of zero, which stores an empty run.
    if (count < 0 || (count > 0 && values == nullptr))
        return;
    auto it = m_ValueRuns.find(name);
    // A run is reused in place when the new values fit its current count. Storing 16 values and
    // then 4 keeps the start and sets the count to 4; storing 16 again no longer fits, so a new
    // run is appended.
    if (it != m_ValueRuns.end() && it->second.count >= count)
    {
        std::copy(values, values + count, m_ValueStorage.begin() + it->second.start);
        // Readers take the count along with the pointer, so a shorter run is a layout change even
        // though its address is the same.
        if (it->second.count != count)
            BumpPropertyLayoutEpoch();
        it->second.count = count;
        return;
    }
    // A longer run goes to the end; the old one is abandoned so pointers handed out stay readable.
    const ValueRun run = {uint32_t(m_ValueStorage.size()), count};
    m_ValueStorage.insert(m_ValueStorage.end(), values, values + count);
    m_ValueRuns[name] = run;
    BumpPropertyLayoutEpoch();
}

// Finds or creates the vector that goes with a texture name, such as _MainTex_ST for _MainTex, and
// returns a pointer the texture property keeps.
Vector4f* PropertySheet::BindCompanion(FastPropertyName name, const char* suffix, const Vector4f& initial)
{
    const std::string full = std::string(name.GetName()) + suffix;
    const FastPropertyName companion(full.c_str());
    // A companion whose name is a built-in vector lives with the built-in values, not in this
    // sheet, so writes through the pointer change the value that built-in lookups return.
    if (companion.IsBuiltinVector() && companion.BuiltinIndex() < kBuiltinVectorParamCount)
        return &BuiltinValues().GetWritableVectorParam(companion.BuiltinIndex());
    // emplace leaves an existing entry alone, so a companion vector set before its texture keeps
    // its value.
    const auto placed = m_Vectors.emplace(companion, initial);
    if (placed.second)
        BumpPropertyLayoutEpoch();
    return &placed.first->second;
}

void PropertySheet::SetupTextureProperties(FastPropertyName name, TextureProperty& prop)
{
    // Only unbound pointers are filled, so calling this again for the same property is harmless.
    // Scale sits in x and y and offset in z and w, which makes (1, 1, 0, 0) the unchanged
    // placement.
    if (prop.scaleOffsetValue == nullptr)
        prop.scaleOffsetValue = BindCompanion(name, "_ST", Vector4f(1, 1, 0, 0));
    if (prop.texelSizeValue == nullptr)
        prop.texelSizeValue = BindCompanion(name, "_TexelSize", Vector4f(1, 1, 1, 1));
}

TextureProperty* PropertySheet::GetTextureProperty(FastPropertyName name)
{
    auto it = m_Textures.find(name);
    return it == m_Textures.end() ? nullptr : &it->second;
}

TextureProperty& PropertySheet::GetOrCreateTextureProperty(FastPropertyName name)
{
    auto it = m_Textures.find(name);
    if (it != m_Textures.end())
        return it->second;
    BumpPropertyLayoutEpoch();
    TextureProperty& prop = m_Textures[name];
    // A property first named from code has no declared dimension, so it starts as one that takes
    // any.
    prop.texEnv = new TexEnv(kTexDimAny);
    prop.texEnv->SetOwnerSheet(this);
    SetupTextureProperties(name, prop);
    return prop;
}

// Takes ownership of env and deletes the environment it replaces. Companions already bound are
// kept, with their values.
void PropertySheet::AddTextureFromParsed(FastPropertyName name, TexEnv* env)
{
    BumpPropertyLayoutEpoch();
    TextureProperty& prop = m_Textures[name];
    delete prop.texEnv;
    prop.texEnv = env;
    SetupTextureProperties(name, prop);
}

void PropertySheet::SetTexelSize(TextureProperty& prop, const Vector4f& value)
{
    if (prop.texelSizeValue != nullptr)
        *prop.texelSizeValue = value;
}

void PropertySheet::SetTexture(FastPropertyName name, Texture* tex)
{
    TextureProperty& prop = GetOrCreateTextureProperty(name);
    TexEnv& env = *prop.texEnv;
    if (tex != nullptr)
    {
        // The environment is filled first, because the declared dimension and the final scale and
        // offset are read back from it.
        env.SetTextureInfo(tex->GetUnscaledTextureID(), tex->GetDimension(), tex, prop.scaleOffsetValue);
        // Texel size holds the size of one texel in x and y and the texture's width and height in
        // z and w.
        SetTexelSize(prop, Vector4f(tex->GetTexelSizeX(), tex->GetTexelSizeY(), float(tex->GetGLWidth()),
                                    float(tex->GetGLHeight())));
        const TextureDimension declared = env.GetDeclaredDimension();
        // A mismatch is only reported: the texture has already been assigned and stays so.
        if (declared != kTexDimAny && declared != tex->GetDimension())
            ErrorString(Format("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                               GetTexDimName(tex->GetDimension()), GetTexDimName(declared), name.GetName()));
    }
    else
    {
        env.ClearTexture();
        // Without a texture the size returns to the same ones a new property starts with.
        SetTexelSize(prop, Vector4f(1, 1, 1, 1));
    }
    *prop.scaleOffsetValue = env.ComputeScaleOffset();
}

void PropertySheet::SetTextureWithPlacement(FastPropertyName name, Texture* tex, const float scale[2],
                                            const float offset[2])
{
    // This reference stays good across SetTexture, which finds the same entry and adds none.
    TextureProperty& prop = GetOrCreateTextureProperty(name);
    TexEnv& env = *prop.texEnv;
    SetTexture(name, tex);
    // SetTexture has already written the companion from the old placement, so it is computed once
    // more after the new offset and scale are in the environment.
    env.SetTextureOffset(offset[0], offset[1]);
    env.SetTextureScale(scale[0], scale[1]);
    *prop.scaleOffsetValue = env.ComputeScaleOffset();
}

void PropertySheet::SetRectTextureID(FastPropertyName name, TextureID id, int width, int height, float texelWidth,
                                     float texelHeight, float uvScaleX, float uvScaleY)
{
    if (id.m_ID == 0)
    {
        // The cast selects the Texture overload, which clears the property and resets its texel
        // size.
        SetTexture(name, static_cast<Texture*>(nullptr));
        return;
    }
    TextureProperty& prop = GetOrCreateTextureProperty(name);
    TexEnv& env = *prop.texEnv;
    // No Texture object stands behind the id, so the UV scale and the texel size have to come from
    // the arguments.
    env.SetTextureInfo(id, kTexDim2D, nullptr, prop.scaleOffsetValue);
    env.TextureUVScaleChanged(uvScaleX, uvScaleY);
    SetTexelSize(prop, Vector4f(texelWidth, texelHeight, float(width), float(height)));
    *prop.scaleOffsetValue = env.ComputeScaleOffset();
}

// Binds a bare id and returns the environment for further setup. An id carries no size, so the
// texel size companion keeps its earlier value.
TexEnv& PropertySheet::SetTexture(FastPropertyName name, TextureID id, TextureDimension dim)
{
    TextureProperty& prop = GetOrCreateTextureProperty(name);
    prop.texEnv->SetTextureInfo(id, dim, nullptr, prop.scaleOffsetValue);
    *prop.scaleOffsetValue = prop.texEnv->ComputeScaleOffset();
    return *prop.texEnv;
}

void PropertySheet::SetTextureOffset(FastPropertyName name, float x, float y)
{
    // Offsets go into z and w as given; unlike the scale, they aren't multiplied by the texture's
    // UV scale.
    TextureProperty& prop = GetOrCreateTextureProperty(name);
    prop.texEnv->SetTextureOffset(x, y);
    (*prop.scaleOffsetValue)[2] = x;
    (*prop.scaleOffsetValue)[3] = y;
}

void PropertySheet::SetTextureScale(FastPropertyName name, float x, float y)
{
    TextureProperty& prop = GetOrCreateTextureProperty(name);
    // The environment keeps the scale as the caller gave it, while the companion that shaders read
    // includes the UV scale. A scale of 2 on a texture with UV scale 0.5 stores 2 in the
    // environment and 1 in the companion.
    prop.texEnv->SetTextureScale(x, y);
    (*prop.scaleOffsetValue)[0] = x * prop.texEnv->GetUVScaleX();
    (*prop.scaleOffsetValue)[1] = y * prop.texEnv->GetUVScaleY();
}

void PropertySheet::SetTextureScaleAndOffsetIndexed(FastPropertyName name, int index, float value)
{
    if (index < 0 || index > 3)
        return;
    TextureProperty& prop = GetOrCreateTextureProperty(name);
    prop.texEnv->SetTextureScaleAndOffsetIndexed(index, value);
    // Indices 0 and 1 are the scale and take the matching UV factor; 2 and 3 are the offset and
    // take none.
    const float factor = index == 0 ? prop.texEnv->GetUVScaleX() : index == 1 ? prop.texEnv->GetUVScaleY() : 1.0f;
    (*prop.scaleOffsetValue)[index] = value * factor;
}

// Never null: a missing name gives the shared zero. Use FindFloat to tell a missing value from a
// stored zero.
const float* PropertySheet::GetFloat(FastPropertyName name) const
{
    const float* v = FindFloat(name);
    return v != nullptr ? v : &defaultFloat;
}

const Vector4f* PropertySheet::GetVector(FastPropertyName name) const
{
    const Vector4f* v = FindVector(name);
    return v != nullptr ? v : &defaultColor;
}

const float* PropertySheet::GetValueProp(FastPropertyName name, int* outCount) const
{
    auto it = m_ValueRuns.find(name);
    // Unlike GetFloat and GetVector, a missing run gives null, and outCount is left untouched.
    if (it == m_ValueRuns.end())
        return nullptr;
    if (outCount != nullptr)
        *outCount = it->second.count;
    return m_ValueStorage.data() + it->second.start;
}

TexEnv* PropertySheet::GetTexEnv(FastPropertyName name) const
{
    auto it = m_Textures.find(name);
    return it == m_Textures.end() ? nullptr : it->second.texEnv;
}

const ComputeBufferID* PropertySheet::GetComputeBuffer(FastPropertyName name) const
{
    const ComputeBufferID* v = FindComputeBuffer(name);
    return v != nullptr ? v : &defaultBuffer;
}

// The Find functions return null for a missing name, which lets the shaderprops lookups go on to
// the global sheet instead of stopping at a default.
const float* PropertySheet::FindFloat(FastPropertyName name) const
{
    auto it = m_Floats.find(name);
    return it == m_Floats.end() ? nullptr : &it->second;
}

const Vector4f* PropertySheet::FindVector(FastPropertyName name) const
{
    auto it = m_Vectors.find(name);
    return it == m_Vectors.end() ? nullptr : &it->second;
}

const ComputeBufferID* PropertySheet::FindComputeBuffer(FastPropertyName name) const
{
    auto it = m_Buffers.find(name);
    return it == m_Buffers.end() ? nullptr : &it->second;
}

bool PropertySheet::HasProperty(FastPropertyName name) const
{
    // Companion vectors kept in this sheet count too, so setting a texture also makes its scale
    // and offset name a property.
    return m_Floats.count(name) != 0 || m_Vectors.count(name) != 0 || m_ValueRuns.count(name) != 0 ||
           m_Textures.count(name) != 0 || m_Buffers.count(name) != 0;
}

// An estimate from entry counts: it leaves out the maps' own overhead, the texture environments
// and spare capacity.
size_t PropertySheet::GetMemoryUsage() const
{
    size_t bytes = sizeof(*this);
    bytes += m_Floats.size() * (sizeof(FastPropertyName) + sizeof(float));
    bytes += m_Vectors.size() * (sizeof(FastPropertyName) + sizeof(Vector4f));
    bytes += m_ValueRuns.size() * (sizeof(FastPropertyName) + sizeof(ValueRun));
    bytes += m_Textures.size() * (sizeof(FastPropertyName) + sizeof(TextureProperty));
    bytes += m_ColorTags.size() * sizeof(FastPropertyName);
    bytes += m_Buffers.size() * (sizeof(FastPropertyName) + sizeof(ComputeBufferID));
    return bytes + m_ValueStorage.size() * sizeof(float);
}

void PropertySheet::Clear()
{
    BumpPropertyLayoutEpoch();
    // The environments are owned through raw pointers, so they are deleted before the map forgets
    // them. Textures and vectors must go together, since texture properties point into the
    // vectors.
    for (auto& entry : m_Textures)
        delete entry.second.texEnv;
    m_Textures.clear();
    m_Floats.clear();
    m_Vectors.clear();
    m_ValueRuns.clear();
    m_ValueStorage.clear();
    m_ColorTags.clear();
    m_Buffers.clear();
}

// ---- Global sheet --------------------------------------------------------------------------------------

PropertySheet& GetGlobalProperties()
{
    if (g_GlobalProperties == nullptr)
    {
        g_GlobalProperties = new PropertySheet();
        // Lookups skip a missing global sheet, so its arrival can change their answers.
        BumpPropertyLayoutEpoch();
    }
    return *g_GlobalProperties;
}

// Gives the sheet without creating it, so the result is null before the first use and after
// release.
PropertySheet* GetGlobalPropertiesPtr()
{
    return g_GlobalProperties;
}

void CreateShaderRuntimeObjects()
{
    GetGlobalProperties();
    CreateDefaultTexEnvs();
}

void ReleaseShaderRuntimeObjects()
{
    PropertySheet* global = g_GlobalProperties;
    // The pointer is cleared before the sheet is released, so no lookup can reach a sheet being
    // destroyed. Release, not delete, lets another holder keep it alive.
    g_GlobalProperties = nullptr;
    BumpPropertyLayoutEpoch();
    if (global != nullptr)
        global->Release();
    DestroyDefaultTexEnvs();
}

// ---- Lookups -------------------------------------------------------------------------------------------

namespace shaderprops
{
namespace
{
const PropertySheet* Global()
{
    return g_GlobalProperties;
}
} // namespace

// Tries the given sheet, then the global one, and ends at zero, so the result is never null.
// Built-in names are settled first and never reach the sheets, so a sheet can't override them
// here.
const float* GetFloat(const PropertySheet* sheet, FastPropertyName name, PropertyLocation& location)
{
    if (!name.IsValid())
    {
        location = kNoProperty;
        return &PropertySheet::defaultFloat;
    }
    if (name.IsBuiltin())
    {
        location = kBuiltinProperty;
        const int index = name.BuiltinIndex();
        // A built-in vector read as a float gives its x component. An index past the table gives
        // zero, with the location still reported as built-in.
        return index < kBuiltinVectorParamCount ? &BuiltinValues().GetVectorParam(index).x
                                                : &PropertySheet::defaultFloat;
    }
    if (sheet != nullptr)
        if (const float* v = sheet->FindFloat(name))
        {
            location = kLocalProperty;
            return v;
        }
    if (const PropertySheet* global = Global())
        if (const float* v = global->FindFloat(name))
        {
            location = kGlobalProperty;
            return v;
        }
    location = kDefaultProperty;
    return &PropertySheet::defaultFloat;
}

// Same order as GetFloat, with the zero vector as the last answer.
const Vector4f* GetVector(const PropertySheet* sheet, FastPropertyName name, PropertyLocation& location)
{
    if (!name.IsValid())
    {
        location = kNoProperty;
        return &PropertySheet::defaultColor;
    }
    if (name.IsBuiltin())
    {
        location = kBuiltinProperty;
        const int index = name.BuiltinIndex();
        return index < kBuiltinVectorParamCount ? &BuiltinValues().GetVectorParam(index)
                                                : &PropertySheet::defaultColor;
    }
    if (sheet != nullptr)
        if (const Vector4f* v = sheet->FindVector(name))
        {
            location = kLocalProperty;
            return v;
        }
    if (const PropertySheet* global = Global())
        if (const Vector4f* v = global->FindVector(name))
        {
            location = kGlobalProperty;
            return v;
        }
    location = kDefaultProperty;
    return &PropertySheet::defaultColor;
}

const float* GetValueProp(const PropertySheet* sheet, FastPropertyName name, int wantedCount, int* outCount,
                          PropertyLocation& location)
{
    // The cap applies to the built-in and identity answers, which hold 16 floats. A caller asking
    // for 32 values that no sheet holds gets 16, so it must go by outCount.
    const int capped = std::min(std::max(wantedCount, 0), 16);
    if (!name.IsValid())
    {
        location = kNoProperty;
        *outCount = capped;
        return IdentityValues();
    }
    if (name.IsBuiltin())
    {
        location = kBuiltinProperty;
        *outCount = capped;
        const int index = name.BuiltinIndex();
        return index < kBuiltinMatrixParamCount ? BuiltinValues().GetMatrixParam(index).GetPtr() : IdentityValues();
    }
    const PropertySheet* sheets[2] = {sheet, Global()};
    for (int i = 0; i < 2; ++i)
    {
        if (sheets[i] == nullptr)
            continue;
        int stored = 0;
        const float* values = sheets[i]->GetValueProp(name, &stored);
        // Up to 16 values, a run counts only if it is long enough: asking for 16 passes over a
        // stored run of 4 and tries the global sheet. Above 16 a shorter run is accepted, so
        // asking for 32 with 20 stored returns 20.
        if (values != nullptr && (wantedCount > 16 || stored >= wantedCount))
        {
            location = i == 0 ? kLocalProperty : kGlobalProperty;
            *outCount = std::min(stored, wantedCount);
            return values;
        }
    }
    location = kDefaultProperty;
    *outCount = capped;
    return IdentityValues();
}

// Returns whatever length is stored. Here the sheets come before the built-ins, the reverse of the
// form with a wanted count, and a name found nowhere gives null instead of identity. The built-in
// branches write outCount without a check, so it must not be null.
const float* GetValueProp(const PropertySheet* sheet, FastPropertyName name, int* outCount, PropertyLocation& location)
{
    if (!name.IsValid())
    {
        location = kNoProperty;
        return nullptr;
    }
    const PropertySheet* sheets[2] = {sheet, Global()};
    for (int i = 0; i < 2; ++i)
        if (sheets[i] != nullptr)
            if (const float* values = sheets[i]->GetValueProp(name, outCount))
            {
                location = i == 0 ? kLocalProperty : kGlobalProperty;
                return values;
            }
    if (name.IsBuiltinMatrix() && name.BuiltinIndex() < kBuiltinMatrixParamCount)
    {
        location = kBuiltinProperty;
        *outCount = 16;
        return BuiltinValues().GetMatrixParam(name.BuiltinIndex()).GetPtr();
    }
    if (name.IsBuiltinVector() && name.BuiltinIndex() < kBuiltinVectorParamCount)
    {
        location = kBuiltinProperty;
        *outCount = 4;
        // A built-in vector is handed out as four floats starting at x.
        return &BuiltinValues().GetVectorParam(name.BuiltinIndex()).x;
    }
    location = kDefaultProperty;
    return nullptr;
}

const ComputeBufferID* GetComputeBuffer(const PropertySheet* sheet, FastPropertyName name, PropertyLocation& location)
{
    if (!name.IsValid())
    {
        location = kNoProperty;
        return &PropertySheet::defaultBuffer;
    }
    if (sheet != nullptr)
        if (const ComputeBufferID* v = sheet->FindComputeBuffer(name); v != nullptr && v->m_ID != 0)
        {
            location = kLocalProperty;
            return v;
        }
    if (const PropertySheet* global = Global())
        if (const ComputeBufferID* v = global->FindComputeBuffer(name); v != nullptr && v->m_ID != 0)
        {
            location = kGlobalProperty;
            return v;
        }
    location = kDefaultProperty;
    return &PropertySheet::defaultBuffer;
}

namespace
{
// An environment is usable only if it holds a texture and its dimension is the wanted one, or any
// dimension will do.
bool Fits(const TexEnv* env, TextureDimension dim)
{
    return env != nullptr && env->texture.m_ID != 0 && (dim == kTexDimAny || dim == env->dimension);
}
} // namespace

// Never null. For an ordinary name the order is the sheet's own texture, the default texture that
// property names, the global texture of the same name, and last the default environment for the
// dimension. Location is set before each candidate is tested and overwritten when the search moves
// on, so it is right only at return.
const TexEnv* GetTexEnv(const PropertySheet* sheet, FastPropertyName name, TextureDimension dim,
                        PropertyLocation& location)
{
    if (name.IsBuiltin())
    {
        location = kBuiltinProperty;
        const TexEnv* builtin = GetBuiltinTexEnv(name.BuiltinIndex());
        if (name.IsBuiltinTexEnv() && Fits(builtin, dim))
            return builtin;
    }
    else if (sheet != nullptr)
    {
        if (const TexEnv* env = sheet->GetTexEnv(name))
        {
            location = kLocalProperty;
            if (Fits(env, dim))
                return env;
            // The property exists but its texture is missing or of another dimension, so the
            // default name it carries is tried, either among the built-ins or in the global sheet.
            const FastPropertyName fallback = env->GetDefaultTextureName();
            if (fallback.IsBuiltin())
            {
                location = kBuiltinProperty;
                const TexEnv* builtin = fallback.IsBuiltinTexEnv() ? GetBuiltinTexEnv(fallback.BuiltinIndex()) : nullptr;
                if (Fits(builtin, dim))
                    return builtin;
            }
            else if (Global() != nullptr)
            {
                location = kGlobalProperty;
                const TexEnv* global = Global()->GetTexEnv(fallback);
                if (Fits(global, dim))
                    return global;
            }
        }
    }
    // Also reached when the sheet had the property but neither its texture nor its default fitted.
    if (!name.IsBuiltin() && Global() != nullptr)
        if (const TexEnv* env = Global()->GetTexEnv(name))
        {
            location = kGlobalProperty;
            if (Fits(env, dim))
                return env;
        }
    location = kDefaultProperty;
    return &GetDefaultTexEnv(dim);
}

// Reports the environment as stored, with no test for a texture and no default name tried. An
// empty environment in the sheet therefore still hides the global one. Both outputs are -1 when
// none is found.
void GetTexEnvInfo(const PropertySheet* sheet, FastPropertyName name, int& outDimension, int& outTexGen)
{
    const TexEnv* env = nullptr;
    if (name.IsBuiltinTexEnv())
        env = GetBuiltinTexEnv(name.BuiltinIndex());
    else if (name.IsValid() && !name.IsBuiltin())
    {
        if (sheet != nullptr)
            env = sheet->GetTexEnv(name);
        if (env == nullptr && Global() != nullptr)
            env = Global()->GetTexEnv(name);
    }
    outDimension = env != nullptr ? int(env->dimension) : -1;
    outTexGen = env != nullptr ? int(env->texGen) : -1;
}
} // namespace shaderprops

const TexEnv* GetTexEnv(const PropertySheet* sheet, FastPropertyName name, shaderprops::PropertyLocation& location)
{
    return shaderprops::GetTexEnv(sheet, name, kTexDimAny, location);
}
} // namespace Tintforge

void PropertyNamesSet::Add(int name, int valueSize)
{
    // The cast turns negative names into large values, so they are skipped along with those from
    // 0x40000000 up; -1 alone is let through.
    if (name != -1 && uint32_t(name) >= 0x40000000u)
        return;
    // Bytes are added only on a name's first insertion. Adding name 7 with size 16 and again with
    // size 64 leaves 16 counted.
    if (m_Names.insert(name).second)
        m_ValueBytes += valueSize;
}
