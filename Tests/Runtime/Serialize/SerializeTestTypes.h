// Stored types for the serialization tests: a structure and an asset class with every kind of field,
// a class whose layout depends on the instance (as script behaviours do), and byte-array helpers.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Support/TestClassIDs.h"

struct NestedRecord
{
    SInt32 id = 0;
    std::string label;
    PPtr<Object> target;

    DECLARE_SERIALIZE(NestedRecord)
};

template<class TransferFunction>
void NestedRecord::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(id, "id");
    transfer.Transfer(label, "label");
    transfer.Transfer(target, "target");
}

// An asset class of its own with every kind of field.
class AllFieldsAsset : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr ClassIDTableEntry kClassEntry{kAllFieldsAssetClassID, "AllFieldsAsset", kNamedObjectClassID, false};
    AllFieldsAsset(ObjectMemLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    static constexpr int GetClassIDStatic() { return kAllFieldsAssetClassID; }
    int GetClassIDVirtualInternal() const override { return kAllFieldsAssetClassID; }
    void AwakeFromLoad(AwakeFromLoadMode mode) override { lastAwakeMode = mode; }
    DECLARE_OBJECT_SERIALIZE()

    bool m_Enabled = false;
    UInt8 m_Layer = 0;
    SInt16 m_Order = 0;
    float m_Weight = 0;
    double m_Precise = 0;
    SInt64 m_Big = 0;
    UInt32 m_Mask = 0;
    std::string m_Title;
    std::vector<SInt32> m_Values;
    std::vector<NestedRecord> m_Records;
    std::map<std::string, float> m_Table;
    std::set<SInt32> m_Tags;
    PPtr<Object> m_Strong;
    ImmediatePtr<Object> m_Weak;
    std::vector<UInt8> m_Blob;
    Vector3f m_Position;
    Matrix4x4f m_Matrix;
    ColorRGBAf m_Color;

    int lastAwakeMode = -1;
};

// Another asset class of its own, for copies between classes.
class OtherAsset : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr ClassIDTableEntry kClassEntry{kOtherAssetClassID, "OtherAsset", kNamedObjectClassID, false};
    OtherAsset(ObjectMemLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    static constexpr int GetClassIDStatic() { return kOtherAssetClassID; }
    int GetClassIDVirtualInternal() const override { return kOtherAssetClassID; }
    DECLARE_OBJECT_SERIALIZE()

    SInt32 m_Count = 0;
};

// A script-behaviour-like class (its table entry) whose stored fields depend on the instance, so copies
// compare layouts first.
class ScriptLikeBehaviour : public Object
{
public:
    typedef Object Super;
    ScriptLikeBehaviour(ObjectMemLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    static constexpr int GetClassIDStatic() { return kDuruZizezodovClassID; }
    int GetClassIDVirtualInternal() const override { return kDuruZizezodovClassID; }
    bool GetNeedsPerObjectTypeTree() const override { return true; }
    DECLARE_OBJECT_SERIALIZE()

    bool hasExtraField = false;  // not stored: says which "script" this instance runs
    SInt32 m_Speed = 0;
    SInt32 m_Extra = 0;
    PPtr<Object> m_Next;      // followed by reference collection
    PPtr<Object> m_Observer;  // not followed
};

// A plain write of one value into a byte array through the memory sink.
template<class T>
std::vector<uint8_t> WriteToBytes(T& value, uint32_t flags = 0)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    StreamedBinaryWrite transfer(flags);
    transfer.GetCachedWriter().InitWrite(sink);
    transfer.Transfer(value, "value");
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// Reads one value from the whole array; returns the reader's final position.
template<class T>
size_t ReadFromBytes(T& value, const std::vector<uint8_t>& bytes, uint32_t flags = 0)
{
    MemoryCacheReader source(bytes);
    StreamedBinaryRead transfer(flags);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    transfer.Transfer(value, "value");
    return transfer.GetCachedReader().End();
}

// Makes an object the way loading does, without the class registry: constructed, then given an identifier.
template<class T>
T* NewTestObject()
{
    T* object = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateOnMainThread);
    Object::AllocateAndAssignInstanceID(object);
    return object;
}
