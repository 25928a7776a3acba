// StreamedBinaryWrite: the binary write pass; writes an object's fields as bytes in visiting order.
#pragma once

#include "Runtime/Serialize/CachedWriter.h"
#include "Runtime/Serialize/SerializeTraits.h"

class StreamedBinaryWrite : public TransferBase
{
public:
    explicit StreamedBinaryWrite(uint32_t flags = 0, BuildTargetSelection target = BuildTargetSelection())
        : TransferBase(flags), m_Target(target) {}

    static constexpr bool IsWriting() { return true; }
    CachedWriter& GetCachedWriter() { return m_Cache; }
    const BuildTargetSelection& GetBuildTarget() const { return m_Target; }

    // The field name and meta flags are dropped here, so the order of calls alone identifies a
    // field. Reordering calls in a class routine changes the stored format.
    template<class T>
    void Transfer(T& data, const char*, uint32_t = kNoTransferFlags) { SerializeTraits<T>::Transfer(data, *this); }
    template<class T>
    void TransferWithTypeString(T& data, const char*, const char*, uint32_t = kNoTransferFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    template<class T>
    void TransferBasicData(T& data) { m_Cache.Write(data); }

    template<class Container>
    void TransferSTLStyleArray(Container& data, uint32_t = kNoTransferFlags)
    {
        typedef SerializeTraits<Container> Traits;
        typedef typename Traits::element_type Element;
        const UInt32 count = static_cast<UInt32>(data.size());
        m_Cache.Write(count);
        if constexpr (Traits::kIsContiguousBasic)
        {
            // An empty container is stored as its zero count alone; the test also keeps data[0]
            // from being evaluated when there is no element.
            if (count)
                m_Cache.Write(&data[0], static_cast<size_t>(count) * sizeof(Element));
        }
        else
        {
            // Elements follow one another with no padding added here; alignment comes only from an
            // element's own routine or a later Align call.
            for (auto& element : data)
                TransferElement(element);
        }
    }

    template<class T>
    void TransferPPtr(T& data) { WritePPtrInstanceID(data.GetInstanceID()); }

    // Stores the size only. The bytes come from a following TransferTypelessData call with the
    // same size, the order in which the read pass takes them.
    void TransferTypeless(unsigned* byteSize, const char*, uint32_t = kNoTransferFlags) { m_Cache.Write(UInt32(*byteSize)); }
    void TransferTypelessData(unsigned byteSize, void* data, int = 0)
    {
        m_Cache.Write(data, byteSize);
        m_Cache.Align4Write();
    }

    void Align() { m_Cache.Align4Write(); }

private:
    // Keys of sets and maps are const in the container; writing does not change them.
    template<class K, class V>
    void TransferElement(std::pair<const K, V>& element)
    {
        // A map entry is its key directly followed by its value, with no marker between them.
        Transfer(const_cast<K&>(element.first), "first");
        Transfer(element.second, "second");
    }
    // Entries of a non-const map prefer the pair overload above, which binds without adding const;
    // set keys and plain elements land here.
    template<class T>
    void TransferElement(const T& element) { Transfer(const_cast<T&>(element), "data"); }

    void WritePPtrInstanceID(int instanceID);

    CachedWriter m_Cache;
    BuildTargetSelection m_Target;
};
