// VertexDeclarationsMetal: vertex descriptors by channel assignment and layout.
#include "Runtime/GfxDevice/metal/VertexDeclarationsMetal.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"

// Builds Metal vertex descriptors and caches them, so that a repeated request costs one map
// lookup. The mask overload turns a channel mask into a packed layout and hands it to the layout
// overload, which keys on the exact bytes of its inputs; immediate-mode vertices have a fixed
// layout and a cache of their own. Both builders translate each shader input into an attribute,
// then describe the buffers that the attributes read. A returned pointer refers to a map entry, so
// it stays valid while other entries are added and dies with Clear.
MTLVertexFormat MetalVertexFormat(int channelFormat, int dimension)
{
    switch (channelFormat)
    {
    case 0:
    {
        static const MTLVertexFormat kFloat[] = {MTLVertexFormatFloat, MTLVertexFormatFloat2, MTLVertexFormatFloat3,
                                                 MTLVertexFormatFloat4};
        // The range test comes before the array read: dimension 3 picks entry 2, Float3, while 0
        // or 5 gives Invalid.
        return dimension >= 1 && dimension <= 4 ? kFloat[dimension - 1] : MTLVertexFormatInvalid;
    }
    case 1: return dimension == 2 ? MTLVertexFormatHalf2 : dimension == 4 ? MTLVertexFormatHalf4 : MTLVertexFormatInvalid;
    case 2: return MTLVertexFormatUChar4Normalized;
    default: return MTLVertexFormatInvalid;
    }
}

namespace
{
// Appends the raw bytes of one value. Callers pass single fields rather than whole structs,
// because padding bytes could make equal layouts compare as different keys.
template <class T>
void AppendBytes(std::vector<uint8_t>& key, const T& value)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    key.insert(key.end(), p, p + sizeof(T));
}

// Tries the class object first and falls back to plain construction. Either way the caller owns
// the one reference, which Clear later releases.
MTLVertexDescriptor* NewVertexDescriptor()
{
    if (MTLVertexDescriptor* made = NewFromClass<MTLVertexDescriptor>(MTLVertexDescriptorClass))
        return made;
    return new MTLVertexDescriptor();
}
} // namespace

const MetalVertexDecl* VertexDeclarationsMetal::GetVertexDecl(const ChannelAssigns& channels,
                                                              const ChannelInfo layout[kShaderChannelCount],
                                                              uint32_t strides, uint32_t positionMask,
                                                              uint32_t normalMask)
{
    Key key;
    key.reserve(80);
    AppendBytes(key, strides);
    AppendBytes(key, channels.GetTargetMap());
    AppendBytes(key, channels.GetSourceMap());
    for (int c = 0; c < kVertexCompCount; ++c)
        AppendBytes(key, int8_t(channels.GetSourceForTarget(VertexComponent(c))));
    for (int i = 0; i < kShaderChannelCount; ++i)
    {
        AppendBytes(key, layout[i].stream);
        AppendBytes(key, layout[i].offset);
        AppendBytes(key, layout[i].format);
        AppendBytes(key, layout[i].dimension);
    }
    AppendBytes(key, positionMask);
    AppendBytes(key, normalMask);
    auto found = m_Decls.find(key);
    if (found != m_Decls.end())
        return &found->second;

    MetalVertexDecl decl;
    decl.descriptor = NewVertexDescriptor();
    const uint32_t targets = channels.GetTargetMap();
    // Mask 0x1FFE covers bits 1 to 12. One such bit selects the classic range for the whole
    // declaration, and the generic attributes are then not visited.
    const bool classic = (targets & 0x1FFEu) != 0; // components 1-12
    const int first = classic ? kVertexCompVertex : kVertexCompAttrib0;
    const int last = classic ? kVertexCompTexCoord7 : kVertexCompCount - 1;
    bool streamUsed[4] = {};
    int attribute = 0;
    for (int c = first; c <= last; ++c)
    {
        const bool bound = (targets & (1u << c)) != 0;
        int channel = bound ? int(channels.GetSourceForTarget(VertexComponent(c))) : -1;
        // Texture coordinates may be generated, so a unit in a texgen mask reads the position or
        // normal channel even if it is unbound, and in place of its own channel if it is bound.
        // Position wins when both masks name the unit.
        if (classic && c >= kVertexCompTexCoord0)
        {
            const uint32_t unitBit = 1u << (c - kVertexCompTexCoord0);
            if (positionMask & unitBit)
                channel = kShaderChannelVertex;
            else if (normalMask & unitBit)
                channel = kShaderChannelNormal;
            else if (!bound)
                continue;
        }
        else if (!bound)
            continue;
        // Classic inputs are numbered densely in component order: with only a position and one
        // texture coordinate present, they get 0 and 1. Generic attributes keep their own number,
        // so a gap stays a gap. The counter must advance only after the skips above.
        const int index = classic ? attribute++ : c - kVertexCompAttrib0;
        MTLVertexAttributeDescriptor* a = decl.descriptor->attributes(size_t(index));
        if (channel < 0 || channel >= kShaderChannelCount || layout[channel].dimension == 0)
        {
            // A channel the layout lacks reads the constant dummy stream.
            a->format = MTLVertexFormatFloat4;
            a->offset = 0;
            a->bufferIndex = kDummyBufferIndex;
            decl.usesDummyStream = true;
            continue;
        }
        const ChannelInfo& info = layout[channel];
        a->format = MetalVertexFormat(info.format, info.dimension);
        a->offset = info.offset;
        a->bufferIndex = size_t(info.stream) + 1;
        if (info.stream < 4)
            streamUsed[info.stream] = true;
    }
    for (int s = 0; s < 4; ++s)
    {
        // Each stream's stride is one byte, lowest first: 0x0C20 means 32 for stream 0 and 12 for
        // stream 1. A buffer layout is written only for streams that an attribute reads.
        const uint32_t stride = (strides >> (8 * s)) & 0xFF;
        if (streamUsed[s] && stride != 0)
        {
            MTLVertexBufferLayoutDescriptor* l = decl.descriptor->layouts(size_t(s) + 1);
            l->stride = stride;
            l->stepFunction = MTLVertexStepFunctionPerVertex;
            l->stepRate = 1;
        }
    }
    if (decl.usesDummyStream)
    {
        MTLVertexBufferLayoutDescriptor* l = decl.descriptor->layouts(kDummyBufferIndex);
        l->stride = 16;
        // A constant step function requires a step rate of 0 in Metal; every vertex then reads the
        // same 16 bytes, one Float4.
        l->stepFunction = MTLVertexStepFunctionConstant;
        l->stepRate = 0;
    }
    // The map copies the struct, descriptor pointer included. The struct has no destructor, so the
    // local copy releases nothing and the entry keeps the reference.
    return &m_Decls.emplace(std::move(key), decl).first->second;
}

const MetalVertexDecl* VertexDeclarationsMetal::GetVertexDecl(const ChannelAssigns& channels, uint32_t channelMask,
                                                              uint32_t positionMask, uint32_t normalMask)
{
    ChannelInfo layout[kShaderChannelCount];
    int offset = 0;
    for (int i = 0; i < kShaderChannelCount; ++i)
    {
        if (!(channelMask & (1u << i)))
            continue;
        layout[i].stream = 0;
        // The running offset is both this channel's position and, after the loop, the stride.
        // Channels of 12 and 4 bytes would land at 0 and 12 with a stride of 16.
        layout[i].offset = uint8_t(offset);
        layout[i].format = uint8_t(VBO::GetDefaultChannelFormat(i));
        layout[i].dimension = uint8_t(VBO::GetDefaultChannelDimension(i));
        offset += VBO::GetDefaultChannelByteSize(i);
    }
    return GetVertexDecl(channels, layout, uint32_t(offset & 0xFF), positionMask, normalMask);
}

const MetalVertexDecl* VertexDeclarationsMetal::GetImmediateVertexDecl(int texCoordCount, uint32_t channelMask,
                                                                       uint32_t positionMask, uint32_t normalMask)
{
    const auto key = std::make_tuple(texCoordCount, channelMask, positionMask, normalMask);
    auto found = m_ImmediateDecls.find(key);
    if (found != m_ImmediateDecls.end())
        return &found->second;
    MetalVertexDecl decl;
    decl.descriptor = NewVertexDescriptor();
    int attribute = 0;
    // Attribute indices follow the order of the calls to this lambda, not the byte offsets: colour
    // at 24 is added before normal at 12. Reordering the calls renumbers the shader inputs.
    auto add = [&](MTLVertexFormat format, size_t offset, size_t buffer) {
        MTLVertexAttributeDescriptor* a = decl.descriptor->attributes(size_t(attribute++));
        a->format = format;
        a->offset = offset;
        a->bufferIndex = buffer;
    };
    if (channelMask & (1u << kShaderChannelVertex))
        add(MTLVertexFormatFloat3, 0, 1);
    if (channelMask & (1u << kShaderChannelColor))
        add(MTLVertexFormatUChar4Normalized, 24, 1);
    if (channelMask & (1u << kShaderChannelNormal))
        add(MTLVertexFormatFloat3, 12, 1);
    // A positive count adds that many units, at most 4, whatever the mask says. Otherwise only
    // units 0 and 1 are considered, and each needs a mask or texgen bit.
    const int units = texCoordCount >= 1 ? std::min(texCoordCount, 4) : 2;
    for (int unit = 0; unit < units; ++unit)
    {
        const uint32_t bit = 1u << unit;
        const bool inMask = (channelMask & (1u << (kShaderChannelTexCoord0 + unit))) != 0;
        if (texCoordCount < 1 && !inMask && !(positionMask & bit) && !(normalMask & bit))
            continue;
        // Generated coordinates reuse the position at 0 or the normal at 12. Stored ones start at
        // 28, 12 bytes apart, so unit 3 sits at 64 and ends at 76, the stride.
        const size_t offset = (positionMask & bit) ? 0 : (normalMask & bit) ? 12 : size_t(28 + 12 * unit);
        add(MTLVertexFormatFloat3, offset, 1);
    }
    MTLVertexBufferLayoutDescriptor* layout = decl.descriptor->layouts(1);
    layout->stride = 76;
    layout->stepFunction = MTLVertexStepFunctionPerVertex;
    layout->stepRate = 1;
    // The immediate vertex holds no tangent, so this input comes last and reads the constant
    // stream.
    if (channelMask & (1u << kShaderChannelTangent))
    {
        add(MTLVertexFormatFloat4, 0, kDummyBufferIndex);
        MTLVertexBufferLayoutDescriptor* dummy = decl.descriptor->layouts(kDummyBufferIndex);
        dummy->stride = 16;
        dummy->stepFunction = MTLVertexStepFunctionConstant;
        dummy->stepRate = 0;
        decl.usesDummyStream = true;
    }
    return &m_ImmediateDecls.emplace(key, decl).first->second;
}

// The maps hold raw pointers, so each descriptor must be released before its entry is erased.
// Declarations handed out earlier dangle afterwards.
void VertexDeclarationsMetal::Clear()
{
    for (auto& entry : m_Decls)
        if (entry.second.descriptor != nullptr)
            entry.second.descriptor->release();
    m_Decls.clear();
    for (auto& entry : m_ImmediateDecls)
        if (entry.second.descriptor != nullptr)
            entry.second.descriptor->release();
    m_ImmediateDecls.clear();
}
