// Operations built on the transfer passes: layouts, field lookup by path, objects to and from byte
// arrays, copying stored state between objects, and collecting strongly referenced objects.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TypeTree.h"

class Object;

void GenerateTypeTree(Object& object, TypeTree* tree, uint32_t flags = 0);

// The node at a dotted path of field names below `tree` ("m_LocalPosition.x"), or null.
const TypeTree* FindAttributeInTypeTreeNoArrays(const TypeTree& tree, const char* path);

void WriteObjectToVector(Object& object, std::vector<uint8_t>* data, uint32_t flags = 0);
void ReadObjectFromVector(Object* object, const std::vector<uint8_t>& data, uint32_t flags = 0);
// Reads bytes written under an earlier layout `storedTree` of the object's class. Layouts that differ
// only by field renames registered with RegisterAllowNameConversion read as they are; any other
// difference is logged and leaves the object untouched (false).
bool ReadObjectFromStoredLayout(Object* object, const TypeTree& storedTree, const std::vector<uint8_t>& data,
                                uint32_t flags = 0);

// Copies the stored state of `source` into `destination` of the same class (and layout).
void CopySerialized(Object& source, Object& destination);

// Follows strong references only; the set gets every reachable object that exists. Newly found objects
// wait in a list and are visited by CollectPPtrs, so long chains of references need no deep recursion.
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(std::set<int>* ids) : m_IDs(ids) {}
    int GenerateInstanceID(int instanceID, TransferMetaFlags metaFlags) override;
    // Visits the references of every object found so far, and of those they lead to.
    void VisitPending();

private:
    std::set<int>* m_IDs;
    std::vector<Object*> m_Pending;
};

// Adds `object` and everything reachable from it through strong references to `ids`.
void CollectPPtrs(Object& object, std::set<int>* ids);
