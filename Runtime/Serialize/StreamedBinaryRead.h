// StreamedBinaryRead: the binary read pass; reads an object's stored bytes into its fields by position.
#pragma once

#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/SerializeTraits.h"

class StreamedBinaryRead : public TransferBase
{
public:
    explicit StreamedBinaryRead(uint32_t flags = 0) : TransferBase(flags) {}

    static constexpr bool IsReading() { return true; }
    CachedReader& GetCachedReader() { return m_Cache; }

    template<class T>
    void Transfer(T& data, const char*, uint32_t = kNoTransferFlags) { SerializeTraits<T>::Transfer(data, *this); }
    template<class T>
    void TransferWithTypeString(T& data, const char*, const char*, uint32_t = kNoTransferFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    template<class T>
    void TransferBasicData(T& data) { m_Cache.Read(data); }
    // A stored bool is a byte that may hold anything: only 0 is false.
    void TransferBasicData(bool& data)
    {
        UInt8 byte = 0;
        m_Cache.Read(byte);
        data = byte != 0;
    }

    template<class Container>
    void TransferSTLStyleArray(Container& data, uint32_t = kNoTransferFlags);

    template<class T>
    void TransferPPtr(T& data) { data.SetInstanceID(ReadPPtrInstanceID()); }

    void TransferTypeless(unsigned* byteSize, const char* name, uint32_t metaFlags = kNoTransferFlags);
    // Reads `byteSize` bytes into `data`, or skips them when `data` is null, then aligns.
    void TransferTypelessData(unsigned byteSize, void* data, int = 0);

    void Align() { m_Cache.Align4Read(); }
    void ReadDirect(void* destination, size_t size) { m_Cache.Read(destination, size); }
    // With an active resource image: reads {size, offset} into `info` and returns true; else reads nothing.
    bool ReadStreamingInfo(StreamingInfo* info);

private:
    int ReadPPtrInstanceID();
    // True when `count` elements of at least `elementBytes` each fit in what is left of the object.
    bool CheckArrayCount(UInt32 count, size_t elementBytes);

    CachedReader m_Cache;
};

template<class Container>
void StreamedBinaryRead::TransferSTLStyleArray(Container& data, uint32_t)
{
    typedef SerializeTraits<Container> Traits;
    typedef typename Traits::element_type Element;
    UInt32 count = 0;
    m_Cache.Read(count);

    if constexpr (Traits::kIsContiguousBasic)
    {
        if (m_Cache.GetActiveResourceImage() != nullptr)
        {
            // Stored as {count, offset}: the elements lie in the data file's resource image.
            UInt32 offset = 0;
            m_Cache.Read(offset);
            const size_t bytes = static_cast<size_t>(count) * sizeof(Element);
            const uint8_t* source = m_Cache.FetchResourceImageData(offset, bytes);
            m_Cache.ClearActiveResourceImage();
            if constexpr (requires { Traits::AssignView(data, static_cast<Element*>(nullptr), size_t()); })
            {
                // A view into the loaded image: no copy, not owned.
                Element* view = reinterpret_cast<Element*>(const_cast<uint8_t*>(source));
                Traits::AssignView(data, view, source ? count : 0);
            }
            else
            {
                Traits::ResizeTrimmed(data, source ? count : 0);
                if (source && bytes)
                    std::memcpy(&data[0], source, bytes);
            }
            return;
        }
    }

    // Containers that know their elements' smallest stored size state it, so a hostile count is caught
    // before the elements are allocated.
    size_t minElementBytes = SerializeTraits<Element>::kIsBasicType ? sizeof(Element) : 1;
    if constexpr (requires { Traits::kMinElementBytes; })
        minElementBytes = Traits::kMinElementBytes;
    if (!CheckArrayCount(count, minElementBytes))
    {
        if constexpr (Traits::kInsertsElements)
            data.clear();
        else
            Traits::ResizeTrimmed(data, 0);
        return;
    }

    if constexpr (Traits::kInsertsElements)
    {
        data.clear();
        for (UInt32 i = 0; i < count; ++i)
        {
            Element element{};
            Transfer(element, "data");
            data.insert(data.end(), std::move(element));
        }
    }
    else if constexpr (Traits::kIsContiguousBasic)
    {
        Traits::ResizeTrimmed(data, count);
        if (count)
            m_Cache.Read(&data[0], static_cast<size_t>(count) * sizeof(Element));
    }
    else
    {
        Traits::ResizeTrimmed(data, count);
        for (Element& element : data)
            Transfer(element, "data");
    }
}
