// The kit list's generic class record and its debug check.
#include "WidgetKit/Internal/BetterList.h"

#include <string>

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/MarkerAttributes.h"

namespace kit
{
namespace
{
// A declared member of the open list class: a record for reflection and the debugger's markers only, never
// invoked (each closed list runs its C++ members).
void DeclareListMarkerMethod(zx::Class* klass, const char* name, bool hidden)
{
    zx::Method* method = new zx::Method();
    method->name = name;
    method->parent = klass;
    method->returnType = &zx::Core().voidClass->m_Type;
    method->isGeneric = true;
    if (hidden)
        method->attributes.push_back(zx::MakeAttribute<api::DebuggerHiddenAttribute>());
    klass->m_Methods.push_back(method);
}

// The declared markers: the indexer "Item" is the default member; GetEnumerator's iterator is a generated
// class nested in the list; the enumerator, Sort, the indexer and the iterator's Current, Dispose and Reset
// are hidden from debugger stepping.
void DeclareListMarkers(zx::Image* image, zx::Class* list)
{
    api::RegisterMarkerAttributes();
    list->m_Attributes.push_back(zx::MakeAttribute<api::DefaultMemberAttribute>("Item"));
    for (const char* name : {"GetEnumerator", "Sort", "get_Item", "set_Item"})
        DeclareListMarkerMethod(list, name, true);
    zx::Class* iterator = zx::NewClass(image, "", "BetterList`1/<GetEnumerator>c__Iterator0", zx::Core().object);
    iterator->m_IsGenericDefinition = true;
    iterator->m_Attributes.push_back(zx::MakeAttribute<api::CompilerGeneratedAttribute>());
    DeclareListMarkerMethod(iterator, "MoveNext", false);
    for (const char* name : {"get_Current", "Dispose", "Reset"})
        DeclareListMarkerMethod(iterator, name, true);
}
} // namespace

zx::Class* BetterListDefinition()
{
    static zx::Class* s_Definition = [] {
        zx::Image* image = zx::GetImage(zx::kFirstpassImageName);
        zx::Class* found = image->FindClass("", "BetterList`1");
        if (found)
            return found;
        zx::Class* klass = zx::NewClass(image, "", "BetterList`1", zx::Core().object);
        klass->m_IsGenericDefinition = true;
        DeclareListMarkers(image, klass);
        return klass;
    }();
    return s_Definition;
}

void FlagSpareSlotIndex(int32_t index, int32_t size)
{
    api::Debug::LogWarning(zx::Str("BetterList: index " + std::to_string(index) + " is at or past the size " +
                                   std::to_string(size) + " (a spare slot)"));
}
} // namespace kit
