// ChannelAssigns: binding channels to components and keeping the directly-wired flag.
#include "Runtime/GfxDevice/ChannelAssigns.h"

#include <cctype>
#include <cstring>

namespace
{
// Indexed by ShaderChannel, so the order must match the names in GetGfxShaderChannelFromName:
// channel 5, the tangent, feeds the third texture coordinate.
const VertexComponent kDefaultComponents[kShaderChannelCount] = {
    kVertexCompVertex, kVertexCompNormal, kVertexCompColor, kVertexCompTexCoord0, kVertexCompTexCoord1,
    kVertexCompTexCoord2};
} // namespace

VertexComponent GetDefaultVertexComponent(int channel)
{
    if (channel < 0 || channel >= kShaderChannelCount)
        return kVertexCompNone;
    return kDefaultComponents[channel];
}

ChannelAssigns::ChannelAssigns() : m_TargetMap(0), m_SourceMap(0), m_DirectlyWired(true)
{
    // Filling every byte with -1 sets each int8_t entry to -1, the mark for an unfed component.
    std::memset(m_Channels, -1, sizeof(m_Channels));
}

void ChannelAssigns::Bind(ShaderChannel source, VertexComponent target)
{
    if (target != kVertexCompNone && target > 0 && target < kVertexCompCount)
    {
        m_Channels[target] = static_cast<int8_t>(source);
        m_TargetMap |= 1u << target;
    }
    // The range check keeps the shift defined; a source of -1 leaves the map unchanged.
    if (static_cast<int>(source) >= 0 && static_cast<int>(source) < 32)
        m_SourceMap |= 1u << source;
    // Bind can clear the flag but never set it again; that takes RecalculateIsDirectlyWired.
    if (m_DirectlyWired)
        m_DirectlyWired = target != kVertexCompNone && GetDefaultVertexComponent(source) == target;
}

void ChannelAssigns::Unbind(VertexComponent target)
{
    if (target < 0 || target >= kVertexCompCount)
        return;
    m_TargetMap &= ~(1u << target);
    m_Channels[target] = -1;
    // Removing the one binding that differed from the default can make the rest directly wired
    // again, so the flag is worked out afresh.
    RecalculateIsDirectlyWired();
}

void ChannelAssigns::RecalculateIsDirectlyWired()
{
    // With no component fed the loop finds nothing to object to, and the result is true.
    m_DirectlyWired = true;
    for (int c = 0; c < kVertexCompCount; ++c)
    {
        if (m_Channels[c] == -1)
            continue;
        if (GetDefaultVertexComponent(m_Channels[c]) != c || c == kVertexCompNone)
        {
            m_DirectlyWired = false;
            return;
        }
    }
}

bool ChannelAssigns::operator==(const ChannelAssigns& other) const
{
    return m_TargetMap == other.m_TargetMap && m_SourceMap == other.m_SourceMap &&
           std::memcmp(m_Channels, other.m_Channels, sizeof(m_Channels)) == 0;
}

ShaderChannel GetGfxShaderChannelFromName(const std::string& name)
{
    static const char* const kNames[kShaderChannelCount] = {"VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1",
                                                            "TANGENT"};
    std::string upper = name;
    // toupper needs a value in unsigned char range, hence the cast before the call.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (int i = 0; i < kShaderChannelCount; ++i)
        if (upper == kNames[i])
            return ShaderChannel(i);
    return kShaderChannelNone;
}
