// ChannelAssigns: which mesh channel feeds each numbered program input (vertex component).
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class ChannelAssigns
{
public:
    ChannelAssigns();

    // Feeds the target from the source; target 0 only notes the source.
    void Bind(ShaderChannel source, VertexComponent target);
    void Unbind(VertexComponent target);
    void RecalculateIsDirectlyWired();

    uint32_t GetTargetMap() const { return m_TargetMap; }
    uint32_t GetSourceMap() const { return m_SourceMap; }
    bool IsDirectlyWired() const { return m_DirectlyWired; }
    ShaderChannel GetSourceForTarget(VertexComponent target) const { return ShaderChannel(m_Channels[target]); }
    bool IsEmpty() const { return m_TargetMap == 0; }

    bool operator==(const ChannelAssigns& other) const;

private:
    uint32_t m_TargetMap;
    uint32_t m_SourceMap;
    int8_t m_Channels[kVertexCompCount];
    bool m_DirectlyWired;
};

// The component a channel feeds when wired by default; kVertexCompNone outside 0-5.
VertexComponent GetDefaultVertexComponent(int channel);
// "VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT" in any case; -1 otherwise. The shader
// parser has its own GetShaderChannelFromName over its own channel enum; this one gives the device's.
ShaderChannel GetGfxShaderChannelFromName(const std::string& name);
