// SerializeTraits: for every stored type, its type name for the describing pass and the one pass
// operation it is routed to (basic value, structure, container, string, reference).
//
// A structure opts in with DECLARE_SERIALIZE(TypeName) and a member template Transfer(transfer);
// an Object-derived class uses DECLARE_OBJECT_SERIALIZE() instead (see SerializeUtility.h).
#pragma once

#include <map>
#include <new>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Utilities/SerializeTraitsFwd.h"

// DECLARE_SERIALIZE(TypeName) (a structure's stored type name and its one transfer routine) comes with
// the vocabulary's declarations.

// Structures and classes: their own Transfer routine and GetTypeString.
template<class T, class Enable>
struct SerializeTraits
{
    static const char* GetTypeString(const void*) { return T::GetTypeString(); }
    static constexpr bool kIsBasicType = false;
    template<class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer) { data.Transfer(transfer); }
};

// Basic values: stored as their little-endian bytes.
template<class T>
struct SerializeTraitsBasic
{
    static constexpr bool kIsBasicType = true;
    template<class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer) { transfer.TransferBasicData(data); }
};

#define VELTO_BASIC_SERIALIZE_TRAITS(Type, Name)                                \
    template<>                                                                  \
    struct SerializeTraits<Type> : SerializeTraitsBasic<Type>                   \
    {                                                                           \
        static const char* GetTypeString(const void*) { return Name; }          \
    };
VELTO_BASIC_SERIALIZE_TRAITS(bool, "bool")
VELTO_BASIC_SERIALIZE_TRAITS(char, "char")
VELTO_BASIC_SERIALIZE_TRAITS(UInt8, "UInt8")
VELTO_BASIC_SERIALIZE_TRAITS(SInt8, "SInt8")
VELTO_BASIC_SERIALIZE_TRAITS(SInt16, "SInt16")
VELTO_BASIC_SERIALIZE_TRAITS(UInt16, "UInt16")
VELTO_BASIC_SERIALIZE_TRAITS(SInt32, "int")
VELTO_BASIC_SERIALIZE_TRAITS(UInt32, "unsigned int")
VELTO_BASIC_SERIALIZE_TRAITS(float, "float")
VELTO_BASIC_SERIALIZE_TRAITS(SInt64, "SInt64")
VELTO_BASIC_SERIALIZE_TRAITS(UInt64, "UInt64")
VELTO_BASIC_SERIALIZE_TRAITS(double, "double")
#undef VELTO_BASIC_SERIALIZE_TRAITS

// Containers share one shape; the passes ask these traits how to size and fill them.
//   element_type      a non-const element (a map's pair with a mutable key)
//   kInsertsElements  elements are read into a temporary and inserted (sets, maps)
//   kIsContiguousBasic elements are basic values in one block of memory (bulk copy)
template<class Container, class Element, bool Inserts>
struct SerializeTraitsContainer
{
    typedef Element element_type;
    static constexpr bool kIsBasicType = false;
    static constexpr bool kInsertsElements = Inserts;
    static constexpr bool kIsContiguousBasic = false;
    template<class TransferFunction>
    static void Transfer(Container& data, TransferFunction& transfer) { transfer.TransferSTLStyleArray(data); }
};

template<class T, class A>
struct SerializeTraits<std::vector<T, A>> : SerializeTraitsContainer<std::vector<T, A>, T, false>
{
    static_assert(!std::is_same_v<T, bool>, "vector<bool> has no element storage; store UInt8");
    static const char* GetTypeString(const void*) { return "vector"; }
    static constexpr bool kIsContiguousBasic = SerializeTraits<T>::kIsBasicType;
    // Exactly count elements and no spare capacity.
    static void ResizeTrimmed(std::vector<T, A>& data, size_t count) { std::vector<T, A>(count).swap(data); }
};

// The engine's array can also view bytes it does not own (arrays read from a resource image).
template<class T, size_t Align>
struct SerializeTraits<dynamic_array<T, Align>> : SerializeTraitsContainer<dynamic_array<T, Align>, T, false>
{
    static const char* GetTypeString(const void*) { return "vector"; }
    static constexpr bool kIsContiguousBasic = SerializeTraits<T>::kIsBasicType;
    static void ResizeTrimmed(dynamic_array<T, Align>& data, size_t count)
    {
        data.clear();
        data.resize_initialized(count);
    }
    static void AssignView(dynamic_array<T, Align>& data, T* view, size_t count)
    {
        const MemLabelId label = data.get_memory_label();
        data.~dynamic_array();
        new (&data) dynamic_array<T, Align>(view, count, label);
    }
};

template<class T, class C, class A>
struct SerializeTraits<std::set<T, C, A>> : SerializeTraitsContainer<std::set<T, C, A>, T, true>
{
    static const char* GetTypeString(const void*) { return "set"; }
};

template<class K, class V, class C, class A>
struct SerializeTraits<std::map<K, V, C, A>> : SerializeTraitsContainer<std::map<K, V, C, A>, std::pair<K, V>, true>
{
    static const char* GetTypeString(const void*) { return "map"; }
};

// Stored like a map; entries under one key keep the order in which they are stored.
template<class K, class V, class C, class A>
struct SerializeTraits<std::multimap<K, V, C, A>>
    : SerializeTraitsContainer<std::multimap<K, V, C, A>, std::pair<K, V>, true>
{
    static const char* GetTypeString(const void*) { return "map"; }
};

template<class A, class B>
struct SerializeTraits<std::pair<A, B>>
{
    static const char* GetTypeString(const void*) { return "pair"; }
    static constexpr bool kIsBasicType = false;
    template<class TransferFunction>
    static void Transfer(std::pair<A, B>& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.first, "first");
        transfer.Transfer(data.second, "second");
    }
};

// Strings: length, bytes, then padding to 4; the character array is an internal part of the field.
template<>
struct SerializeTraits<std::string> : SerializeTraitsContainer<std::string, char, false>
{
    static const char* GetTypeString(const void*) { return "string"; }
    static constexpr bool kIsContiguousBasic = true;
    static void ResizeTrimmed(std::string& data, size_t count)
    {
        data.assign(count, '\0');
        data.shrink_to_fit();
    }
    template<class TransferFunction>
    static void Transfer(std::string& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data, kMetaHidden);
        transfer.Align();
    }
};

// "PPtr<ClassName>" of a referenced class, built once.
template<class T>
const char* PPtrTypeString()
{
    // Appended piece by piece: GCC 12 misreads `std::string("…") + name + ">"` here as out of bounds.
    static const std::string s_Name = [] {
        std::string name = "PPtr<";
        name += ClassEntryOf<T>()->name;
        name += '>';
        return name;
    }();
    return s_Name.c_str();
}

template<class T>
struct SerializeTraits<PPtr<T>>
{
    static const char* GetTypeString(const void*) { return PPtrTypeString<T>(); }
    static constexpr bool kIsBasicType = false;
    template<class TransferFunction>
    static void Transfer(PPtr<T>& data, TransferFunction& transfer) { transfer.TransferPPtr(data); }
};

template<class T>
struct SerializeTraits<ImmediatePtr<T>>
{
    static const char* GetTypeString(const void*) { return PPtrTypeString<T>(); }
    static constexpr bool kIsBasicType = false;
    template<class TransferFunction>
    static void Transfer(ImmediatePtr<T>& data, TransferFunction& transfer) { transfer.TransferPPtr(data); }
};

// Enumerations are stored as "int".
template<class T>
struct SerializeTraits<T, std::enable_if_t<std::is_enum_v<T>>>
{
    static_assert(sizeof(T) == 4, "a stored enumeration must be 4 bytes wide");
    static const char* GetTypeString(const void*) { return "int"; }
    static constexpr bool kIsBasicType = true;
    template<class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        SInt32 value = static_cast<SInt32>(data);
        transfer.TransferBasicData(value);
        data = static_cast<T>(value);
    }
};

// The stored forms of the math value types belong with every pass.
#include "Runtime/Serialize/TransferMathTypes.h"
