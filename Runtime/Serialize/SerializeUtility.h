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
    transfer.BeginTransfer("Base", GetClassTypeString(object.GetClassIDVirtualInternal()),
                           reinterpret_cast<char*>(&object), kNoTransferFlags);
    object.Transfer(transfer);
    transfer.EndTransfer();
}

// In the class's source file, after its Transfer template.
#define IMPLEMENT_OBJECT_SERIALIZE(ClassName)                                                               \
    void ClassName::VirtualRedirectTransfer(StreamedBinaryWrite& transfer) { Transfer(transfer); }         \
    void ClassName::VirtualRedirectTransfer(StreamedBinaryRead& transfer) { Transfer(transfer); }          \
    void ClassName::VirtualRedirectTransfer(RemapPPtrTransfer& transfer) { Transfer(transfer); }           \
    void ClassName::VirtualRedirectTransfer(ProxyTransfer& transfer) { ProxyTransferObject(*this, transfer); }
