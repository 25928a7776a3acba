// ProxyTransfer: the describing pass; one run over an object fills a TypeTree of its fields.
#pragma once

#include <cstddef>

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TypeTree.h"

// Describes an object's fields without storing or loading their values. Transfer opens a node,
// lets the type's traits describe what lies inside, then closes it; the recursion ends at basic
// types, which set a byte size. Containers and references have no fixed fields to walk, so they
// are described through temporary values. The calls share one cursor, the node now open.
class ProxyTransfer : public TransferBase
{
public:
    // `objectBase` and `objectSize` locate the object so fields inside it get byte offsets.
    ProxyTransfer(TypeTree& root, uint32_t flags, void* objectBase, int objectSize);

    static constexpr bool IsProxyTransfer() { return true; }

    template<class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = kNoTransferFlags)
    {
        BeginTransfer(name, SerializeTraits<T>::GetTypeString(&data), reinterpret_cast<char*>(&data), metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        EndTransfer();
    }

    // Describes `data` under an explicit type name.
    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName, uint32_t metaFlags = kNoTransferFlags)
    {
        BeginTransfer(name, typeName, reinterpret_cast<char*>(&data), metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        EndTransfer();
    }

    // Sets the size of the node Transfer has just opened; enclosing nodes receive it through
    // EndTransfer.
    template<class T>
    void TransferBasicData(T&) { m_Current->m_ByteSize = static_cast<int32_t>(sizeof(T)); }

    // Only one element is described, whatever the container holds.
    template<class Container>
    void TransferSTLStyleArray(Container&, uint32_t metaFlags = kNoTransferFlags)
    {
        typedef typename SerializeTraits<Container>::element_type Element;
        BeginArrayTransfer("Array", "Array", metaFlags);
        // A fresh element, so an empty container yields the same description as a full one.
        Element element{};
        Transfer(element, "data");
        EndArrayTransfer();
    }

    template<class T>
    void TransferPPtr(T&)
    {
        // Placeholders that give the node its two integer children; the reference itself is not
        // read.
        SInt32 fileID = 0, pathID = 0;
        Transfer(fileID, "m_FileID", kMetaHidden);
        Transfer(pathID, "m_PathID", kMetaHidden);
    }

    void TransferTypeless(unsigned* byteSize, const char* name, uint32_t metaFlags = kNoTransferFlags);
    // Adds nothing, since TransferTypeless has already described the whole block.
    void TransferTypelessData(unsigned, void*, int = 0) {}

    void Align();
    // Acts on the open node, so it must be called between that node's begin and end.
    void SetVersion(int version) { m_Current->m_Version = version; }
    // Nodes opened afterwards under this one inherit the flag; those already there do not.
    void AddMetaFlag(uint32_t metaFlags) { m_Current->m_MetaFlags |= static_cast<int32_t>(metaFlags); }

    void BeginTransfer(const char* name, const char* typeName, char* data, uint32_t metaFlags);
    void EndTransfer();
    void BeginArrayTransfer(const char* name, const char* typeName, uint32_t metaFlags);
    void EndArrayTransfer();

private:
    TypeTree& m_Root;
    // Null until the root is opened and again once it is closed.
    TypeTree* m_Current;
    char* m_ObjectBase;
    int m_ObjectSize;
    int m_NextIndex;
};
