// VertexDeclarationsMetal: vertex descriptors made from a channel assignment and a channel layout, cached by
// exact layout. Stream s is read at vertex buffer index s + 1; index 5 is the device's constant dummy stream,
// which feeds attributes whose channel the mesh lacks.
#pragma once

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "Platform/Metal/Metal.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/VertexBufferData.h"

struct MetalVertexDecl
{
    MTLVertexDescriptor* descriptor = nullptr; // one reference
    bool usesDummyStream = false;
};

class VertexDeclarationsMetal
{
public:
    static const int kDummyBufferIndex = 5;

    VertexDeclarationsMetal() = default;
    ~VertexDeclarationsMetal() { Clear(); }
    VertexDeclarationsMetal(const VertexDeclarationsMetal&) = delete;
    VertexDeclarationsMetal& operator=(const VertexDeclarationsMetal&) = delete;

    // strides: one byte per stream 0-3. The texgen masks say which units' coordinates come from positions
    // or normals.
    const MetalVertexDecl* GetVertexDecl(const ChannelAssigns& channels, const ChannelInfo layout[kShaderChannelCount],
                                         uint32_t strides, uint32_t texGenPositionMask, uint32_t texGenNormalMask);
    // The channels of the mask laid out one after another in stream 0 with their default formats.
    const MetalVertexDecl* GetVertexDecl(const ChannelAssigns& channels, uint32_t channelMask,
                                         uint32_t texGenPositionMask, uint32_t texGenNormalMask);
    // The immediate-mode vertex (76 bytes) read from buffer index 1: position, colour and normal when in the
    // mask, then the texture coordinates.
    const MetalVertexDecl* GetImmediateVertexDecl(int texCoordCount, uint32_t channelMask, uint32_t texGenPositionMask,
                                                  uint32_t texGenNormalMask);
    void Clear();
    size_t GetCount() const { return m_Decls.size() + m_ImmediateDecls.size(); }

private:
    // Strides first, then the assignment, the layout and the two masks, written field by field.
    typedef std::vector<uint8_t> Key;
    std::map<Key, MetalVertexDecl> m_Decls;
    std::map<std::tuple<int, uint32_t, uint32_t, uint32_t>, MetalVertexDecl> m_ImmediateDecls;
};

// The Metal format of a channel format and dimension; invalid for combinations the device cannot read.
MTLVertexFormat MetalVertexFormat(int channelFormat, int dimension);
