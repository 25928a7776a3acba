// TypeTree: the described layout of an object, one node per stored field, and layout comparison.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

class TypeTree
{
public:
    typedef std::list<TypeTree> Children;

    TypeTree() = default;
    TypeTree(const TypeTree& other) { *this = other; }
    // Copies children (re-parented), names, size, index, array marker, version and meta flags; the
    // offset and data address belong to the describing run and are not copied.
    TypeTree& operator=(const TypeTree& other);

    Children m_Children;
    TypeTree* m_Parent = nullptr;
    std::string m_TypeName;
    std::string m_FieldName;
    int32_t m_ByteSize = -1;
    int32_t m_Index = -1;
    int32_t m_IsArray = 0;
    int32_t m_Version = 1;
    int32_t m_MetaFlags = 0;
    int32_t m_ByteOffset = -1;
    void* m_DirectData = nullptr;

    // Resets to a default node.
    void Clear() { *this = TypeTree(); }
    // Appends a default child whose parent is this node.
    TypeTree& AddChild();
    // Indented text, one node a line, for diagnostics.
    std::string DebugString(int level = 0) const;
};

class AllowNameConversions;

// Bytes stored under the layout `stored` read straight into `current`: sizes, names, types, versions,
// alignment markers and children match. With `renames`, a stored field may carry an earlier name that is
// registered for the current field of the enclosing type (renaming a field moves no bytes).
bool IsStreamedBinaryCompatbile(const TypeTree& stored, const TypeTree& current,
                                const AllowNameConversions* renames = nullptr);
