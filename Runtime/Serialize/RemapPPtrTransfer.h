// RemapPPtrTransfer: visits every persistent reference of an object, lets a functor see or replace its
// instance identifier, and skips all other data.
#pragma once

#include <vector>

#include "Runtime/Serialize/SerializeTraits.h"

class GenerateIDFunctor
{
public:
    // The identifier the reference shall hold; returning the argument leaves it unchanged.
    virtual int GenerateInstanceID(int instanceID, TransferMetaFlags metaFlags) = 0;
    virtual ~GenerateIDFunctor() = default;
};

class RemapPPtrTransfer : public TransferBase
{
public:
    RemapPPtrTransfer(uint32_t flags, bool readPPtrs);

    static constexpr bool IsRemapPPtrTransfer() { return true; }
    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_GenerateIDFunctor = functor; }
    GenerateIDFunctor* GetGenerateIDFunctor() const { return m_GenerateIDFunctor; }
    // Whether the functor's results are written back into the references.
    bool IsReadingPPtr() const { return m_ReadPPtrs; }
    TransferMetaFlags GetMetaFlags() const { return m_CachedMetaMaskStackTop; }

    template<class T>
    void Transfer(T& data, const char*, uint32_t metaFlags = kNoTransferFlags)
    {
        if constexpr (!SerializeTraits<T>::kIsBasicType)
        {
            if (metaFlags != 0)
                PushMetaFlag(metaFlags);
            SerializeTraits<T>::Transfer(data, *this);
            if (metaFlags != 0)
                PopMetaFlag();
        }
        else
            (void)data;
    }
    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char*, uint32_t metaFlags = kNoTransferFlags)
    {
        Transfer(data, name, metaFlags);
    }

    template<class T>
    void TransferBasicData(T&) {}

    template<class Container>
    void TransferSTLStyleArray(Container& data, uint32_t metaFlags = kNoTransferFlags);

    template<class T>
    void TransferPPtr(PPtr<T>& data)
    {
        const int id = m_GenerateIDFunctor->GenerateInstanceID(data.GetInstanceID(), m_CachedMetaMaskStackTop);
        if (m_ReadPPtrs)
            data.SetInstanceID(id);
    }
    // Written back unresolved, so the next dereference resolves the new identifier.
    template<class T>
    void TransferPPtr(ImmediatePtr<T>& data)
    {
        const int id = m_GenerateIDFunctor->GenerateInstanceID(data.GetInstanceID(), m_CachedMetaMaskStackTop);
        if (m_ReadPPtrs)
            data.SetInstanceID(id);
    }

    void TransferTypeless(unsigned*, const char*, uint32_t = kNoTransferFlags) {}
    void TransferTypelessData(unsigned, void*, int = 0) {}
    void Align() {}

    void PushMetaFlag(uint32_t flag);
    void PopMetaFlag();

private:
    GenerateIDFunctor* m_GenerateIDFunctor;
    std::vector<TransferMetaFlags> m_MetaMaskStack;
    TransferMetaFlags m_CachedMetaMaskStackTop;
    bool m_ReadPPtrs;
};

template<class Container>
void RemapPPtrTransfer::TransferSTLStyleArray(Container& data, uint32_t)
{
    typedef SerializeTraits<Container> Traits;
    typedef typename Traits::element_type Element;
    if constexpr (SerializeTraits<Element>::kIsBasicType)
        (void)data;
    else if constexpr (Traits::kInsertsElements)
    {
        // Keys are const in place: visit copies and, when writing back, rebuild the container.
        Container remapped;
        for (const auto& stored : data)
        {
            Element element(stored);
            Transfer(element, "data");
            remapped.insert(remapped.end(), std::move(element));
        }
        if (m_ReadPPtrs)
            data.swap(remapped);
    }
    else
    {
        for (Element& element : data)
            Transfer(element, "data");
    }
}
