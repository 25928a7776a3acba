// GarbageCollectSharedAssets: the mark-and-sweep pass that frees every loaded object nothing live refers
// to any more: roots are scene components, DontSave objects, asset bundles, managers and (with script
// tracking) whatever script objects reach.
#pragma once

#include <cstdint>
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"

class Object;
struct GarbageCollectorState;

// One candidate: bits 0-28 the class identifier, bit 29 the mark, bit 30 the persistent flag.
struct ObjectState
{
    static const uint32_t kClassIDMask = (1u << 29) - 1;
    static const uint32_t kMarkedBit = 1u << 29;
    static const uint32_t kPersistentBit = 1u << 30;

    Object* object;
    uint32_t bits;

    int GetClassID() const { return static_cast<int>(bits & kClassIDMask); }
    bool IsMarked() const { return (bits & kMarkedBit) != 0; }
    bool IsPersistent() const { return (bits & kPersistentBit) != 0; }
};

// The reference pass's functor: marks what a reference names and leaves the reference as it is.
class GenericSlowGarbageCollector : public GenerateIDFunctor
{
public:
    explicit GenericSlowGarbageCollector(GarbageCollectorState* state) : m_State(state) {}
    int GenerateInstanceID(int instanceID, TransferMetaFlags metaFlags) override;

private:
    GarbageCollectorState* m_State;
};

void GarbageCollectSharedAssets(bool trackScripts);

void MarkInstanceIDAsRoot(int instanceID, GarbageCollectorState& state);
void MarkObjectAsRootUnknownMarkState(Object* object, GarbageCollectorState& state);
// The script host's report of live script objects of the engine-object class.
void RegisterFilteredObjectCallback(ScriptingObjectPtr* objects, int count, void* state);

// A module's direct path for one class, used instead of the generic reference pass; it marks what the
// object refers to with MarkInstanceIDAsRoot.
typedef void (*GarbageCollectorFastPath)(Object& object, GarbageCollectorState& state);
void RegisterGarbageCollectorFastPath(int classID, GarbageCollectorFastPath path);
