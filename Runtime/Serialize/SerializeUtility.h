// The four transfer entry points of an Object-derived class, generated from its one Transfer routine.
//
//   class Mesh : public NamedObject {            // Mesh.cpp:
//       DECLARE_OBJECT_SERIALIZE()                //   template<class TransferFunction>
//       ...                                       //   void Mesh::Transfer(TransferFunction& transfer)
//   };                                            //   { Super::Transfer(transfer); transfer.Transfer(m_X, "m_X"); }
//                                                 //   IMPLEMENT_OBJECT_SERIALIZE(Mesh)
#pragma once

#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"

// The class name of a class identifier, from the class table; "" when the table lacks it.
const char* GetClassTypeString(int classID);

// The layout root of an object: "Base" typed with the class name, its fields below.
template<class T>
void ProxyTransferObject(T& object, ProxyTransfer& transfer)
{
    // A class outside the class table (a test class) names itself.
    const ClassIDTableEntry* own = ClassEntryOf<T>();
    const int classID = object.GetClassIDVirtualInternal();
    transfer.BeginTransfer("Base", own && own->classID == classID ? own->name : GetClassTypeString(classID),
                           reinterpret_cast<char*>(&object), kNoTransferFlags);
    object.Transfer(transfer);
    transfer.EndTransfer();
}

// In the class's source file, after its Transfer template. The routine is instantiated for every pass
// here, so derived classes in other files can call it as Super::Transfer.
#define IMPLEMENT_OBJECT_SERIALIZE(ClassName)                                                               \
    template void ClassName::Transfer<StreamedBinaryWrite>(StreamedBinaryWrite&);                         \
    template void ClassName::Transfer<StreamedBinaryRead>(StreamedBinaryRead&);                           \
    template void ClassName::Transfer<RemapPPtrTransfer>(RemapPPtrTransfer&);                             \
    template void ClassName::Transfer<ProxyTransfer>(ProxyTransfer&);                                     \
    void ClassName::VirtualRedirectTransfer(StreamedBinaryWrite& transfer) { Transfer(transfer); }         \
    void ClassName::VirtualRedirectTransfer(StreamedBinaryRead& transfer) { Transfer(transfer); }          \
    void ClassName::VirtualRedirectTransfer(RemapPPtrTransfer& transfer) { Transfer(transfer); }           \
    void ClassName::VirtualRedirectTransfer(ProxyTransfer& transfer) { ProxyTransferObject(*this, transfer); }
