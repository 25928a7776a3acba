// The names of the transfer vocabulary, declared without the passes: own cores below the engine (Kinemor)
// describe their records' stored forms with these and are instantiated only where the engine's passes
// (Runtime/Serialize) are complete.
#pragma once

template<class T, class Enable = void>
struct SerializeTraits;

template<class Container, class Element, bool Inserts>
struct SerializeTraitsContainer;

class BlobWrite;
class BlobSize;

// Declares a structure's stored type name and its one transfer routine.
#define DECLARE_SERIALIZE(TypeName)                                  \
    static const char* GetTypeString() { return #TypeName; }        \
    template<class TransferFunction>                                 \
    void Transfer(TransferFunction& transfer);
