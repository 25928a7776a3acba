// TypeTree copying, diagnostics text and layout comparison.
#include "Runtime/Serialize/TypeTree.h"

#include "Runtime/Serialize/NameConversion.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Utilities/LogAssert.h"

// Copies described type layouts, prints them as indented text, and decides whether data stored
// under one layout can be read directly as another. Assignment copies a whole tree: copying the
// child list copy-constructs each child through this same operator, and m_Parent is set afresh at
// each level because the source's pointers lead into the source tree. The comparison walks two
// trees in step and uses those parent pointers to look up renamed fields.
TypeTree& TypeTree::operator=(const TypeTree& other)
{
    if (this == &other)
        return *this;
    // Copy first: `other` may be one of our own descendants.
    Children children = other.m_Children;
    // The swap keeps the old children alive in the local list until return, so the fields of
    // `other` can still be read below when it is one of them.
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

namespace
{
// A stored field name stands for the current one when it is the same or a registered earlier name of it
// in the enclosing type.
bool StoredNameMatches(const TypeTree& stored, const TypeTree& current, const AllowNameConversions* renames)
{
    if (stored.m_FieldName == current.m_FieldName)
        return true;
    // Earlier names are registered per enclosing type, so a root node matches by its exact field
    // name only.
    if (renames == nullptr || current.m_Parent == nullptr)
        return false;
    const AllowNameConversions::OldNames* oldNames =
        renames->Find(current.m_Parent->m_TypeName.c_str(), current.m_FieldName.c_str());
    return oldNames != nullptr && oldNames->count(stored.m_FieldName.c_str()) != 0;
}
} // namespace

bool IsStreamedBinaryCompatbile(const TypeTree& stored, const TypeTree& current, const AllowNameConversions* renames)
{
    if (stored.m_ByteSize != current.m_ByteSize || stored.m_Version != current.m_Version ||
        stored.m_TypeName != current.m_TypeName || !StoredNameMatches(stored, current, renames))
        return false;
    // The XOR leaves the bits that differ, and the mask keeps the alignment bit; other meta flags
    // may differ.
    if (((stored.m_MetaFlags ^ current.m_MetaFlags) & kMetaAlignBytes) != 0)
        return false;
    if (stored.m_Children.size() != current.m_Children.size())
        return false;
    // The child counts are equal here, so `c` cannot run past the end.
    auto c = current.m_Children.begin();
    for (const TypeTree& child : stored.m_Children)
        if (!IsStreamedBinaryCompatbile(child, *c++, renames))
            return false;
    return true;
}
