// ProxyTransfer: node opening and closing, array nodes, alignment markers and typeless blocks.
#include "Runtime/Serialize/ProxyTransfer.h"

// Grows the type tree with a cursor: BeginTransfer opens a node under the current one, and
// EndTransfer steps back to the parent and adds the child's size to it. A node's size is therefore
// final only when it closes, and every begin needs its matching end. The first node opened is the
// caller's root, and closing it leaves the cursor null.
ProxyTransfer::ProxyTransfer(TypeTree& root, uint32_t flags, void* objectBase, int objectSize)
    : TransferBase(flags)
    , m_Root(root)
    , m_Current(nullptr)
    , m_ObjectBase(static_cast<char*>(objectBase))
    , m_ObjectSize(objectSize)
    , m_NextIndex(0)
{
}

void ProxyTransfer::BeginTransfer(const char* name, const char* typeName, char* data, uint32_t metaFlags)
{
    TypeTree* node;
    if (m_Current == nullptr)
    {
        node = &m_Root;
        node->m_Parent = nullptr;
        node->m_MetaFlags = static_cast<int32_t>(metaFlags);
    }
    else
    {
        node = &m_Current->AddChild();
        const uint32_t inherited = metaFlags | static_cast<uint32_t>(m_Current->m_MetaFlags);
        // Children inherit their parent's flags except this one, which tells of a node's own
        // descendants; otherwise an aligned earlier sibling would mark later ones.
        node->m_MetaFlags = static_cast<int32_t>(inherited & ~static_cast<uint32_t>(kMetaAnyChildAligns));
    }
    node->m_FieldName = name;
    node->m_TypeName = typeName;
    node->m_ByteSize = 0;

    const bool debugOnly = (node->m_MetaFlags & kMetaDebugOnly) != 0;
    // Skipped debug-only nodes use up no number, so the indices of the other nodes stay
    // consecutive.
    if (!(debugOnly && HasFlag(kNoIndexForDebugFields)))
        node->m_Index = m_NextIndex++;
    m_Current = node;

    if (data != nullptr && m_ObjectBase != nullptr && data >= m_ObjectBase && data - m_ObjectBase < m_ObjectSize)
        node->m_ByteOffset = static_cast<int32_t>(data - m_ObjectBase);
    node->m_DirectData = data;
}

void ProxyTransfer::EndTransfer()
{
    TypeTree* child = m_Current;
    TypeTree* parent = child->m_Parent;
    m_Current = parent;
    if (parent == nullptr)
        return;
    // A size of -1 means variable and spreads to every enclosing node: children of 4 and 4 bytes
    // give 8, but 4 and -1 give -1.
    if (child->m_ByteSize == -1 || parent->m_ByteSize == -1)
        parent->m_ByteSize = -1;
    else
        parent->m_ByteSize += child->m_ByteSize;
    if (child->m_MetaFlags & kMetaAnyChildAligns)
        parent->m_MetaFlags |= kMetaAnyChildAligns;
}

void ProxyTransfer::BeginArrayTransfer(const char* name, const char* typeName, uint32_t metaFlags)
{
    BeginTransfer(name, typeName, nullptr, metaFlags);
    m_Current->m_IsArray = 1;
    SInt32 size = 0;
    Transfer(size, "size");
}

void ProxyTransfer::EndArrayTransfer()
{
    // Replaces the sum of the count and the one described element before EndTransfer passes it up.
    m_Current->m_ByteSize = -1;
    EndTransfer();
}

void ProxyTransfer::Align()
{
    if (m_Current == nullptr || m_Current->m_Children.empty())
        return;
    m_Current->m_Children.back().m_MetaFlags |= kMetaAlignBytes;
    m_Current->m_MetaFlags |= kMetaAnyChildAligns;
}

void ProxyTransfer::TransferTypeless(unsigned*, const char* name, uint32_t metaFlags)
{
    BeginArrayTransfer(name, "TypelessData", metaFlags);
    UInt8 element = 0;
    Transfer(element, "data");
    EndArrayTransfer();
    // The array is closed by now, so the mark lands on it as its parent's last child.
    Align();
}
