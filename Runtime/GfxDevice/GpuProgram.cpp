// GpuProgram: parameter lists, value packing, patch records and the program-text dispatch.
#include "Runtime/GfxDevice/GpuProgram.h"

#include <algorithm>
#include <cstring>

#include "External/tintforge/Library/ShaderErrors.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Utilities/LogAssert.h"

using Tintforge::FastPropertyName;
namespace shaderprops = Tintforge::shaderprops;

// ---- CreateGpuProgramOutput ---------------------------------------------------------------------------

CreateGpuProgramOutput::~CreateGpuProgramOutput()
{
    // The output owns all three objects. Deleting a null pointer does nothing, so parts that were
    // not created need no test.
    delete params;
    delete shaderErrors;
    delete channelAssigns;
}

// Replaces the parameters of an earlier call, so a reference kept from that call dangles
// afterwards.
GpuProgramParameters& CreateGpuProgramOutput::CreateParams()
{
    delete params;
    params = new GpuProgramParameters();
    return *params;
}

ChannelAssigns& CreateGpuProgramOutput::CreateChannelAssigns()
{
    delete channelAssigns;
    channelAssigns = new ChannelAssigns();
    return *channelAssigns;
}

// Unlike the two creators above, this keeps an existing object, so errors from several steps
// gather in one list.
ShaderErrors& CreateGpuProgramOutput::GetOrCreateShaderErrors()
{
    if (shaderErrors == nullptr)
        shaderErrors = new ShaderErrors();
    return *shaderErrors;
}

// ---- Parameters ------------------------------------------------------------------------------------------

GpuProgramParameters::GpuProgramParameters()
    : m_ValueParams(kMemDynamicArray), m_NamedParams(kMemDynamicArray), m_BufferParams(kMemDynamicArray),
      m_ValuesSize(0), m_Status(kStatusNew)
{
}

// Built-in names are claimed by m_BuiltinParams first; they enter no value list and take no room
// in the packed buffer. Other names go to the list of constant buffer cbIndex, or to the global
// list when it is negative. SetConstantBufferCount must have made that buffer beforehand, because
// cbIndex is used unchecked.
void GpuProgramParameters::AddVectorParam(int index, ShaderParamType type, int dim, const char* name, int cbIndex,
                                          PropertyNamesSet* names)
{
    const int cbName = cbIndex >= 0 ? m_ConstantBuffers[cbIndex].name : -1;
    if (m_BuiltinParams.CheckVectorParam(name, index, dim, cbName))
        return;
    const FastPropertyName interned(name);
    // One row and no array: ResolveValue later tells a scalar from a vector by the column count,
    // which is dim here.
    const ValueParameter param = {interned.index, index, 1, type, 1, uint8_t(dim)};
    if (cbIndex >= 0)
        m_ConstantBuffers[cbIndex].valueParams.push_back(param);
    else
        m_ValueParams.push_back(param);
    // A scalar counts as a full vector too, since packing pads it to four floats.
    m_ValuesSize += kVectorSize;
    // The changed status makes MakeReady sort and index the lists again; clearing the epoch drops
    // the cached value sources, which do not cover the new parameter.
    m_Status = kStatusChanged;
    m_ResolvedEpoch = 0;
    if (names != nullptr)
        names->Add(interned.index, kVectorSize);
}

// Works like AddVectorParam, but with more than one row the value is packed as a count followed by
// its floats, up to 4 + 16 * 4 = 68 bytes.
void GpuProgramParameters::AddMatrixParam(int index, ShaderParamType type, const char* name, int rows, int cols,
                                          int cbIndex, PropertyNamesSet* names)
{
    const int cbName = cbIndex >= 0 ? m_ConstantBuffers[cbIndex].name : -1;
    if (m_BuiltinParams.CheckMatrixParam(name, index, rows, cols, cbName))
        return;
    const FastPropertyName interned(name);
    const ValueParameter param = {interned.index, index, 1, type, uint8_t(rows), uint8_t(cols)};
    if (cbIndex >= 0)
        m_ConstantBuffers[cbIndex].valueParams.push_back(param);
    else
        m_ValueParams.push_back(param);
    m_ValuesSize += kMatrixSize;
    m_Status = kStatusChanged;
    m_ResolvedEpoch = 0;
    if (names != nullptr)
        names->Add(interned.index, kMatrixSize);
}

void GpuProgramParameters::AddTextureParam(int index, int samplerIndex, const char* name, TextureDimension dim,
                                           PropertyNamesSet* names)
{
    const FastPropertyName interned(name);
    // Textures stay in the order they were added; m_ResolvedTexEnvs runs parallel to this list by
    // index, so the epoch has to be cleared below.
    m_TextureParams.push_back({interned.index, index, samplerIndex, dim});
    m_ValuesSize += kTextureSize;
    m_Status = kStatusChanged;
    m_ResolvedEpoch = 0;
    if (names != nullptr)
        names->Add(interned.index, kTextureSize);
}

// Neither the status nor the epoch changes here: buffers are not in the name index, and
// PrepareValues looks each of them up by name on every call.
void GpuProgramParameters::AddBufferParam(int index, const char* name, PropertyNamesSet* names)
{
    const FastPropertyName interned(name);
    m_BufferParams.push_back({interned.index, index});
    m_ValuesSize += kBufferSize;
    if (names != nullptr)
        names->Add(interned.index, kBufferSize);
}

// Has to run before parameters with a cbIndex are added. The cached sources cover the constant
// buffers' values as well, so they are dropped.
void GpuProgramParameters::SetConstantBufferCount(size_t count)
{
    m_ResolvedEpoch = 0;
    m_ConstantBuffers.resize(count);
}

namespace
{
void SortByName(dynamic_array<GpuProgramParameters::ValueParameter>& params)
{
    // Stable, so parameters with equal names keep the order in which they were added.
    std::stable_sort(params.begin(), params.end(),
                     [](const GpuProgramParameters::ValueParameter& a, const GpuProgramParameters::ValueParameter& b) {
                         return a.name < b.name;
                     });
}
} // namespace

// Sorts each value list by name, then builds one index over all of them for FindParam. The sort
// comes first because an index entry stores a position in the sorted list: global parameters named
// 7 and 3 become 3, 7 and give the entries {3, -1, 0} and {7, -1, 1}.
void GpuProgramParameters::MakeReady()
{
    if (m_Status == kStatusChanged)
    {
        m_NamedParams.clear();
        SortByName(m_ValueParams);
        // Constant buffer -1 marks the global list. The position is narrowed to 16 bits, which
        // holds positions up to 65535.
        for (size_t i = 0; i < m_ValueParams.size(); ++i)
            m_NamedParams.push_back({m_ValueParams[i].name, int16_t(-1), uint16_t(i)});
        for (size_t c = 0; c < m_ConstantBuffers.size(); ++c)
        {
            SortByName(m_ConstantBuffers[c].valueParams);
            for (size_t i = 0; i < m_ConstantBuffers[c].valueParams.size(); ++i)
                m_NamedParams.push_back({m_ConstantBuffers[c].valueParams[i].name, int16_t(c), uint16_t(i)});
        }
        // Global entries were pushed first and the sort is stable, so for a name present in both
        // places the global one stays ahead and FindParam returns it.
        std::stable_sort(m_NamedParams.begin(), m_NamedParams.end(),
                         [](const NameToValueIndex& a, const NameToValueIndex& b) { return a.name < b.name; });
        // Sorting moved the parameters, and with them their offsets in the packed buffer, so
        // offsets resolved earlier no longer apply.
        m_ResolvedEpoch = 0;
    }
    m_Status = kStatusReady;
}

const dynamic_array<GpuProgramParameters::ValueParameter>& GpuProgramParameters::GetValueParams()
{
    // Sorts on demand, so the caller sees the same order in which PrepareValues packs the global
    // values.
    if (m_Status == kStatusChanged)
        MakeReady();
    return m_ValueParams;
}

// Being const, this cannot bring the index up to date: parameters added since the last MakeReady
// are not found. On a miss the result is null and outCbIndex is left untouched. The pointer leads
// into the lists and is good until they change.
const GpuProgramParameters::ValueParameter* GpuProgramParameters::FindParam(FastPropertyName name,
                                                                            int* outCbIndex) const
{
    for (const NameToValueIndex& entry : m_NamedParams)
    {
        if (entry.name != name.index)
            continue;
        if (outCbIndex != nullptr)
            *outCbIndex = entry.cbIndex;
        if (entry.cbIndex < 0)
            return &m_ValueParams[entry.valueIndex];
        return &m_ConstantBuffers[size_t(entry.cbIndex)].valueParams[entry.valueIndex];
    }
    return nullptr;
}

// Name and dimension must both match, because one name may be listed with several dimensions. It
// reads the list directly and needs no MakeReady.
const GpuProgramParameters::TextureParameter* GpuProgramParameters::FindTextureParam(FastPropertyName name,
                                                                                     TextureDimension dim) const
{
    for (const TextureParameter& t : m_TextureParams)
        if (t.name == name.index && t.dimension == dim)
            return &t;
    return nullptr;
}

// ---- Packing ------------------------------------------------------------------------------------------------

namespace
{
// Values from these three places get a patch record. A value found elsewhere, such as in the sheet
// itself, stays in the buffer as written.
bool IsPatchable(shaderprops::PropertyLocation location)
{
    return location == shaderprops::kGlobalProperty || location == shaderprops::kBuiltinProperty ||
           location == shaderprops::kDefaultProperty;
}

// A default value is recorded with its name and offset but a null source, which sets it apart from
// a property that was really found.
const void* PatchSource(shaderprops::PropertyLocation location, const void* value)
{
    return location == shaderprops::kDefaultProperty ? nullptr : value;
}

using ResolvedValue = GpuProgramParameters::ResolvedValue;

// Where the parameter's value comes from, through the same lookups a draw has always made.
ResolvedValue ResolveValue(const GpuProgramParameters::ValueParameter& param, const Tintforge::PropertySheet* sheet,
                           shaderprops::PropertyLocation& location)
{
    FastPropertyName name;
    name.index = param.name;
    location = shaderprops::kNoProperty;
    // Kind 0 is a scalar, kind 1 a vector and kind 2 a matrix or array. A vector of two or three
    // columns is also read as four floats.
    if (param.rows == 1 && param.arraySize <= 1)
    {
        if (param.cols == 1)
            return {shaderprops::GetFloat(sheet, name, location), 1, 0, 0};
        return {shaderprops::GetVector(sheet, name, location)->GetPtr(), 4, 1, 0};
    }
    // A count, then the floats the property delivers; the record holds at most 16 of them.
    int delivered = 0;
    const float* values = shaderprops::GetValueProp(sheet, name, &delivered, location);
    // A property that is not found gives a null pointer and count 0, so just the count gets
    // written.
    const int count = values != nullptr ? std::min(delivered, GpuProgramParameters::kMaxArrayFloats) : 0;
    return {values, count, 2, 0};
}

// Writes one value and returns the position behind it. Scalars and vectors advance 16 bytes; an
// array advances 4 bytes plus 4 per float, so a matrix of 16 floats takes 68 and an empty array 4.
inline uint8_t* WriteResolved(const ResolvedValue& value, uint8_t* buffer)
{
    if (value.kind == 0)
    {
        const float values[4] = {*value.source, 0, 0, 0};
        std::memcpy(buffer, values, sizeof(values));
        return buffer + 16;
    }
    if (value.kind == 1)
    {
        std::memcpy(buffer, value.source, 16);
        return buffer + 16;
    }
    // The count goes in front because the number of floats delivered can differ from what the
    // parameter declares.
    std::memcpy(buffer, &value.count, sizeof(value.count));
    // Both branches copy the same bytes; the constant size here lets a compiler expand the copy
    // inline.
    if (value.count == GpuProgramParameters::kMaxArrayFloats)
        std::memcpy(buffer + 4, value.source, GpuProgramParameters::kMaxArrayFloats * sizeof(float)); // a matrix
    else if (value.count > 0)
        std::memcpy(buffer + 4, value.source, size_t(value.count) * sizeof(float));
    return buffer + 4 + size_t(value.count) * sizeof(float);
}

// The packing step used when patches are recorded: it looks the value up, writes it, and notes
// where it landed relative to bufferStart.
uint8_t* WriteValue(const GpuProgramParameters::ValueParameter& param, const Tintforge::PropertySheet* sheet,
                    uint8_t* buffer, const uint8_t* bufferStart, GfxPatchInfo* patchInfo)
{
    shaderprops::PropertyLocation location;
    const ResolvedValue value = ResolveValue(param, sheet, location);
    uint8_t* end = WriteResolved(value, buffer);
    if (patchInfo != nullptr && IsPatchable(location))
    {
        // The offset of an array points past its count, at the first float: an array written at
        // byte 32 is recorded at 36. Scalars and vectors are recorded at their own start.
        if (value.kind == 2)
            patchInfo->valueArrays.push_back(
                {param.name, PatchSource(location, value.source), size_t(buffer + 4 - bufferStart)});
        else
            (value.kind == 0 ? patchInfo->floats : patchInfo->vectors)
                .push_back({param.name, PatchSource(location, value.source), size_t(buffer - bufferStart)});
    }
    return end;
}
} // namespace

// Packs global values, constant buffer values, textures and compute buffers, in that order, and
// returns the end. Without patchInfo it copies from cached sources; with it, every value is looked
// up again, because the location decides whether a patch is needed. Both ways produce the same
// layout. The room in the buffer is not checked, so the caller must provide enough.
uint8_t* GpuProgramParameters::PrepareValues(const Tintforge::PropertySheet* sheet, uint8_t* buffer,
                                             const uint8_t* bufferStart, GfxPatchInfo* patchInfo,
                                             bool* outMissingTexEnvPatch)
{
    // Has to precede the packing, since sorting decides which value lies at which offset.
    if (m_Status == kStatusChanged)
        MakeReady();
    // Without a separate start, patch offsets count from the place where this call begins writing.
    if (bufferStart == nullptr)
        bufferStart = buffer;
    if (patchInfo == nullptr)
    {
        const uint64_t epoch = Tintforge::GetPropertyLayoutEpoch();
        // The cache holds pointers for one sheet and one layout epoch. The values behind them are
        // read on each call, so a value changed in place is picked up without resolving again.
        if (epoch != m_ResolvedEpoch || sheet != m_ResolvedSheet)
            ResolveValues(sheet, epoch);
        // Each cached value carries its own offset, so the three loops may run grouped by kind and
        // still fill the buffer in parameter order.
        for (const ResolvedValue& value : m_ResolvedVectors)
            std::memcpy(buffer + value.offset, value.source, 16);
        for (const ResolvedValue& value : m_ResolvedFloats)
        {
            const float values[4] = {*value.source, 0, 0, 0};
            std::memcpy(buffer + value.offset, values, sizeof(values));
        }
        for (const ResolvedValue& value : m_ResolvedArrays)
            WriteResolved(value, buffer + value.offset);
        buffer += m_ResolvedBytes;
    }
    else
    {
        // Follows the same sequence as ResolveValues; a different order here would give recorded
        // and direct draws different layouts.
        for (const ValueParameter& param : m_ValueParams)
            buffer = WriteValue(param, sheet, buffer, bufferStart, patchInfo);
        for (const ConstantBuffer& cb : m_ConstantBuffers)
            for (const ValueParameter& param : cb.valueParams)
                buffer = WriteValue(param, sheet, buffer, bufferStart, patchInfo);
    }

    for (size_t t = 0; t < m_TextureParams.size(); ++t)
    {
        const TextureParameter& tex = m_TextureParams[t];
        FastPropertyName name;
        name.index = tex.name;
        if (patchInfo != nullptr)
        {
            // The texture data is written to the buffer even when this returns false, which means
            // that just the default texture was found. The flag is set and not cleared, so one
            // such texture among several is enough to report.
            if (!patchInfo->AddPatchableTexEnv(name, FastPropertyName(), tex.dimension, buffer, bufferStart, sheet) &&
                outMissingTexEnvPatch != nullptr)
                *outMissingTexEnvPatch = true;
        }
        else
        {
            // The sheet's own environment answers first whenever it has a texture bound.
            const Tintforge::TexEnv* env = m_ResolvedTexEnvs[t];
            // The cached entry is also null for built-in names and without a sheet. In these cases
            // the full lookup runs on every call, so a texture set globally in the meantime is
            // seen.
            if (env == nullptr || env->texture.m_ID == 0)
            {
                shaderprops::PropertyLocation location;
                env = Tintforge::GetTexEnv(sheet, name, location);
            }
            // On success the environment has filled the buffer itself; the continue then skips the
            // shared advance below, so the position moves once per texture.
            if (env->TryPrepareOwnData(tex.name, buffer))
            {
                buffer += kTextureSize;
                continue;
            }
            TexEnvData data;
            env->PrepareData(tex.name, FastPropertyName(), sheet, data);
            // Copied from a local record because the position may be unaligned: a single matrix in
            // front already puts it at byte 68.
            std::memcpy(buffer, &data, sizeof(data));
        }
        buffer += kTextureSize;
    }

    for (const BufferParameter& buf : m_BufferParams)
    {
        FastPropertyName name;
        name.index = buf.name;
        shaderprops::PropertyLocation location;
        const ComputeBufferID* id = shaderprops::GetComputeBuffer(sheet, name, location);
        // Widened to 64 bits, so the stored id has the same size where pointers are 32 bits wide.
        const int64_t value = id->m_ID;
        std::memcpy(buffer, &value, sizeof(value));
        if (patchInfo != nullptr && IsPatchable(location))
            patchInfo->buffers.push_back({buf.name, PatchSource(location, id), size_t(buffer - bufferStart)});
        buffer += kBufferSize;
    }
    return buffer;
}

// Looks up every value once and keeps its source pointer, kind, count and offset for later calls.
// The array length is part of what is kept, so the offsets hold as long as no property changes its
// length within the same epoch.
void GpuProgramParameters::ResolveValues(const Tintforge::PropertySheet* sheet, uint64_t epoch)
{
    m_ResolvedFloats.clear();
    m_ResolvedVectors.clear();
    m_ResolvedArrays.clear();
    size_t offset = 0;
    const auto add = [&](const ValueParameter& param) {
        shaderprops::PropertyLocation location;
        ResolvedValue value = ResolveValue(param, sheet, location);
        value.offset = uint32_t(offset);
        // Must match what WriteResolved advances. A scalar, a 16-float matrix and a vector land at
        // 0, 16 and 84, for a total of 100 bytes.
        offset += value.kind == 2 ? 4 + size_t(value.count) * sizeof(float) : 16;
        (value.kind == 0 ? m_ResolvedFloats : value.kind == 1 ? m_ResolvedVectors : m_ResolvedArrays).push_back(value);
    };
    for (const ValueParameter& param : m_ValueParams)
        add(param);
    for (const ConstantBuffer& cb : m_ConstantBuffers)
        for (const ValueParameter& param : cb.valueParams)
            add(param);
    m_ResolvedBytes = offset;
    m_ResolvedTexEnvs.clear();
    for (const TextureParameter& tex : m_TextureParams)
    {
        FastPropertyName name;
        name.index = tex.name;
        // An entry is pushed for every texture, null or not, so that the index in PrepareValues
        // fits both lists.
        m_ResolvedTexEnvs.push_back(sheet != nullptr && !name.IsBuiltin() ? sheet->GetTexEnv(name) : nullptr);
    }
    // Sheet and epoch together are the key PrepareValues compares before it uses the cached
    // pointers.
    m_ResolvedSheet = sheet;
    m_ResolvedEpoch = epoch;
}

// ---- Patch records ----------------------------------------------------------------------------------------

void GfxPatchInfo::Reset()
{
    floats.clear();
    vectors.clear();
    valueArrays.clear();
    buffers.clear();
    texEnvs.clear();
}

// A value without a name is a literal and is copied with no record. A named one is looked up, and
// dst must lie in the buffer that begins at bufferStart, since the patch offset is the distance
// between them.
void GfxPatchInfo::AddPatchableFloat(const Tintforge::FloatVal& value, float& dst, const void* bufferStart,
                                     const Tintforge::PropertySheet* sheet)
{
    if (!value.name.IsValid())
    {
        dst = value.val;
        return;
    }
    shaderprops::PropertyLocation location;
    const float* v = shaderprops::GetFloat(sheet, value.name, location);
    dst = *v;
    if (IsPatchable(location))
        floats.push_back({value.name.index, PatchSource(location, v),
                          size_t(reinterpret_cast<const uint8_t*>(&dst) - static_cast<const uint8_t*>(bufferStart))});
}

void GfxPatchInfo::AddPatchableVector(const Tintforge::VectorVal& value, float dst[4], const void* bufferStart,
                                      const Tintforge::PropertySheet* sheet)
{
    if (!value.name.IsValid())
    {
        // A vector without a name of its own can still have named components, so each is handled
        // as a float and may add its own patch; a mix of literals and properties works.
        for (int i = 0; i < 4; ++i)
            AddPatchableFloat(value.val[i], dst[i], bufferStart, sheet);
        return;
    }
    shaderprops::PropertyLocation location;
    const Vector4f* v = shaderprops::GetVector(sheet, value.name, location);
    std::memcpy(dst, v, sizeof(float) * 4);
    if (IsPatchable(location))
        vectors.push_back({value.name.index, PatchSource(location, v),
                           size_t(reinterpret_cast<const uint8_t*>(dst) - static_cast<const uint8_t*>(bufferStart))});
}

// Writes the texture data to dst in every case. The result is false when the texture came from the
// defaults, and then no patch is recorded. True does not imply a patch: with texture and matrix
// both from the sheet there is nothing to update later.
bool GfxPatchInfo::AddPatchableTexEnv(FastPropertyName textureName, FastPropertyName matrixName, TextureDimension dim,
                                      void* dst, const void* bufferStart, const Tintforge::PropertySheet* sheet)
{
    shaderprops::PropertyLocation location;
    const Tintforge::TexEnv* env = Tintforge::GetTexEnv(sheet, textureName, location);
    TexEnvData data;
    env->PrepareData(textureName.index, matrixName, sheet, data);
    std::memcpy(dst, &data, sizeof(data));
    if (location == shaderprops::kDefaultProperty)
        return false;
    uint32_t flags = 0;
    // Texture and matrix are judged separately: a sheet texture whose matrix is a global property
    // gets the matrix flag alone.
    if (location == shaderprops::kGlobalProperty || location == shaderprops::kBuiltinProperty)
        flags |= GfxTexEnvPatch::kPatchTexture;
    // A matrix name passed in takes precedence over the one the environment carries.
    const FastPropertyName matrix = matrixName.IsValid() ? matrixName : env->matrixName;
    if (matrix.IsValid())
    {
        int count = 0;
        shaderprops::PropertyLocation matrixLocation;
        // Looked up for its location alone; the returned values are ignored, as PrepareData has
        // already dealt with the data.
        shaderprops::GetValueProp(sheet, matrix, &count, matrixLocation);
        if (IsPatchable(matrixLocation))
            flags |= GfxTexEnvPatch::kPatchMatrix;
    }
    if (flags != 0)
        texEnvs.push_back({textureName.index, matrixName.index, env, dim,
                           size_t(static_cast<const uint8_t*>(dst) - static_cast<const uint8_t*>(bufferStart)), flags});
    return true;
}

// ---- Program texts ---------------------------------------------------------------------------------------

namespace
{
// Starts out all null; a kind without a factory makes MakeProgram return null.
GpuProgramFactory s_Factories[kGpuProgramKindCount] = {};

bool StartsWith(const std::string& text, const char* prefix)
{
    // The comparison is clipped to the text's length, so a text shorter than the prefix simply
    // does not match.
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool StartsWithAny(const std::string& text, std::initializer_list<const char*> prefixes)
{
    for (const char* p : prefixes)
        if (StartsWith(text, p))
            return true;
    return false;
}

const std::initializer_list<const char*> kRetiredPrefixes = {"!!ARBvp1.0", "3.0-!!ARBvp1.0", "!!ARBfp1.0",
                                                             "3.0-!!ARBfp1.0", "!!GLSL"};
// Matching is by prefix, so longer profile names that begin with an entry are covered too. One hit
// is enough to reject a text, so the order of entries has no effect.
const std::initializer_list<const char*> kForeignPrefixes = {
    "vs_1_1", "vs_2_0", "vs_3_0", "ps_2_0", "ps_3_0", "vs_4_0_level_9", "ps_4_0_level_9", "vs_dx11", "vs_4_0",
    "vs_5_0", "ps_dx11", "ps_4_0", "ps_5_0", "gs_4_0", "gs_5_0", "hs_5_0", "ds_5_0", "vs_360", "ps_360",
    "sce_vp_rsx", "sce_fp_rsx", "agal_vs", "agal_ps", "sce_vp_psp2", "sce_fp_psp2", "sce_vs", "sce_ps", "sce_hs",
    "sce_ds", "sce_gs"};

int RendererOf(GfxDevice* device)
{
    // Having no device is treated as the null renderer, which matches none of the program kinds
    // below.
    return device != nullptr ? device->GetRenderer() : kGfxRendererNull;
}

GpuProgram* MakeProgram(GpuProgramKind kind, const std::string& source, CreateGpuProgramOutput& output)
{
    return s_Factories[kind] != nullptr ? s_Factories[kind](source, output) : nullptr;
}
} // namespace

// The kind indexes the table unchecked and must be below kGpuProgramKindCount. A null factory
// clears the entry.
void SetGpuProgramFactory(GpuProgramKind kind, GpuProgramFactory factory)
{
    s_Factories[kind] = factory;
}

// Chooses the factory by the text's first characters and the real device's renderer. Texts for
// another renderer and retired or foreign formats give null without adding an error to the output;
// empty and unrecognized texts do add one.
GpuProgram* CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output)
{
    const int r = RendererOf(GetUncheckedRealGfxDevice());
    if (StartsWithAny(source, kRetiredPrefixes))
        return nullptr;
    // Must be tested before the shorter prefix below, which also matches it: the text would
    // otherwise go to the GLES factory with a stray 3 in front. The 7 characters of the marker are
    // cut off.
    if (StartsWith(source, "!!GLES3"))
        return r == kGfxRendererOpenGLES30 ? MakeProgram(kGpuProgramGLES3, source.substr(7), output) : nullptr;
    if (StartsWith(source, "!!GLES"))
        return r == kGfxRendererOpenGLES20Mobile || r == kGfxRendererOpenGLES20Desktop
                   ? MakeProgram(kGpuProgramGLES, source.substr(6), output)
                   : nullptr;
    if (StartsWith(source, "!!ATIfs1.0"))
    {
        printf_console("@TODO: found ATIfs1.0 shader; those are not supported anymore\n");
        return nullptr;
    }
    if (StartsWithAny(source, kForeignPrefixes))
        return nullptr;
    // The Metal text is handed over whole, with its marker, unlike the two GLES kinds.
    if (StartsWith(source, "metal_vs") || StartsWith(source, "metal_fs"))
        return r == kGfxRendererMetal ? MakeProgram(kGpuProgramMetal, source, output) : nullptr;
    // Compared as a whole, so a longer text that merely begins this way is reported as
    // unrecognized further down.
    if (source == "!!error")
    {
        printf_console("Shader had programs with errors, disabling subshader\n");
        return nullptr;
    }
    if (source.empty())
    {
        output.GetOrCreateShaderErrors().AddShaderError("Empty program string", -1, false, false);
        return nullptr;
    }
    // Quotes at most the first 10 characters; a shorter text is quoted entirely.
    output.GetOrCreateShaderErrors().AddShaderError(
        "Unrecognized program string: " + source.substr(0, 10) + " ...", -1, false, false);
    return nullptr;
}

// Answers from the text's head alone, without making a program. It asks the current device rather
// than the real one used by CreateGpuProgram. The tests mirror that function, so a format added to
// one needs the same test in the other.
bool CheckGpuProgramUsable(const char* text)
{
    const int r = RendererOf(GetUncheckedGfxDevice());
    // With the null renderer or no device every text passes, even retired and foreign ones.
    if (r == kGfxRendererNull)
        return true;
    // A null text is treated as an empty one and reaches the final return.
    const std::string source = text != nullptr ? text : "";
    if (StartsWithAny(source, kRetiredPrefixes))
        return false;
    if (StartsWith(source, "!!GLES3"))
        return r == kGfxRendererOpenGLES30;
    if (StartsWith(source, "!!GLES"))
        return r == kGfxRendererOpenGLES20Mobile || r == kGfxRendererOpenGLES20Desktop;
    if (StartsWith(source, "!!ATIfs1.0"))
    {
        printf_console("@TODO: found ATIfs1.0 shader; those are not supported anymore\n");
        return false;
    }
    if (StartsWithAny(source, kForeignPrefixes))
        return false;
    if (StartsWith(source, "metal_vs") || StartsWith(source, "metal_fs"))
        return r == kGfxRendererMetal;
    // Empty, unrecognized and error texts count as usable here; CreateGpuProgram is the one that
    // logs or reports them.
    return true;
}
