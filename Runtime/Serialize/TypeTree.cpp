// TypeTree copying, diagnostics text and layout comparison.
#include "Runtime/Serialize/TypeTree.h"

#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Utilities/LogAssert.h"

TypeTree& TypeTree::operator=(const TypeTree& other)
{
    if (this == &other)
        return *this;
    // Copy first: `other` may be one of our own descendants.
    Children children = other.m_Children;
    m_Children.swap(children);
    for (TypeTree& child : m_Children)
        child.m_Parent = this;
    m_TypeName = other.m_TypeName;
    m_FieldName = other.m_FieldName;
    m_ByteSize = other.m_ByteSize;
    m_Index = other.m_Index;
    m_IsArray = other.m_IsArray;
    m_Version = other.m_Version;
    m_MetaFlags = other.m_MetaFlags;
    return *this;
}

TypeTree& TypeTree::AddChild()
{
    m_Children.emplace_back();
    TypeTree& child = m_Children.back();
    child.m_Parent = this;
    return child;
}

std::string TypeTree::DebugString(int level) const
{
    std::string out(static_cast<size_t>(level) * 2, ' ');
    out += Format("%s %s // ByteSize{%x}, Index{%x}, IsArray{%d}, MetaFlag{%x}\n", m_TypeName.c_str(), m_FieldName.c_str(),
                  static_cast<unsigned>(m_ByteSize), static_cast<unsigned>(m_Index), m_IsArray,
                  static_cast<unsigned>(m_MetaFlags));
    for (const TypeTree& child : m_Children)
        out += child.DebugString(level + 1);
    return out;
}

bool IsStreamedBinaryCompatbile(const TypeTree& lhs, const TypeTree& rhs)
{
    if (lhs.m_ByteSize != rhs.m_ByteSize || lhs.m_Version != rhs.m_Version || lhs.m_FieldName != rhs.m_FieldName ||
        lhs.m_TypeName != rhs.m_TypeName)
        return false;
    if (((lhs.m_MetaFlags ^ rhs.m_MetaFlags) & kMetaAlignBytes) != 0)
        return false;
    if (lhs.m_Children.size() != rhs.m_Children.size())
        return false;
    auto r = rhs.m_Children.begin();
    for (const TypeTree& child : lhs.m_Children)
        if (!IsStreamedBinaryCompatbile(child, *r++))
            return false;
    return true;
}
