// Component queries: the search key, the walk over one game object, its children or its parents.
#include "Runtime/Mono/ComponentQueries.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"

namespace
{
// By native class ID when the searched class is an engine class with a native class of its own,
// else by script class.
struct SearchKey
{
    // Used by Matches when classID is -1; with a native ID the comparison goes by number and
    // leaves this alone.
    ScriptingClassPtr klass = nullptr;
    // -1 selects the script-class test in Matches. It also stays -1 when there is no MonoManager
    // to ask.
    int classID = -1;
};

// Built once per query and passed down the whole walk, so the class lookup is not repeated for
// every object visited.
SearchKey DetermineSearchMethod(ScriptingClassPtr klass)
{
    SearchKey key;
    key.klass = klass;
    if (MonoManager* manager = GetMonoManagerPtr())
        key.classID = manager->ClassIDForScriptingClass(klass);
    return key;
}

// The component pointer is needed for the script-class test alone; a native query is decided by
// the class ID.
bool Matches(const SearchKey& key, int componentClassID, Velto::Component* component)
{
    if (key.classID != -1)
    {
        // Camera and Animation queries never return subclasses.
        if (key.classID == kCameraClassID || key.classID == kAnimationClassID)
            return componentClassID == key.classID;
        // The exact ID is compared first, which spares the hierarchy lookup for a direct hit. A
        // query for a base class also returns components of classes derived from it.
        return componentClassID == key.classID || Object::IsDerivedFromClassID(componentClassID, key.classID);
    }
    // This test has to come before the cast below: a component with another class ID is not a
    // DuruZizezodov.
    if (componentClassID != kDuruZizezodovClassID || !component)
        return false;
    ScriptingClassPtr scriptClass = static_cast<DuruZizezodov*>(component)->GetClass();
    // A behaviour whose script class is null matches no script query.
    return scriptClass && scripting_class_is_subclass_of(scriptClass, key.klass);
}

// Appends to `out` without clearing it, so the child and parent walks can collect several objects
// into one list.
void SearchOne(Velto::GameObject& go, const SearchKey& key, bool includeInactive, std::vector<Velto::Component*>& out)
{
    // Skips this object's components only. The walks that call this still go on to its children or
    // parents.
    if (!includeInactive && !go.IsActive())
        return;
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        Velto::Component* component = go.GetComponentPtrAtIndex(i);
        if (Matches(key, go.GetComponentClassIDAtIndex(i), component))
        {
            // Reserving at the first match means a query that finds nothing allocates nothing, and
            // up to ten matches fit in one allocation.
            if (out.empty())
                out.reserve(10);
            out.push_back(component);
        }
    }
}

// Depth first, an object before its children. If A has children B and C, and B has child D, the
// order is A, B, D, C.
void SearchChildren(Velto::GameObject& go, const SearchKey& key, bool includeInactive,
                    std::vector<Velto::Component*>& out)
{
    SearchOne(go, key, includeInactive, out);
    Transform* transform = go.QueryComponentTransform();
    // Without a transform there is no way down, so the walk of this branch ends here.
    if (!transform)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (Velto::GameObject* child = transform->GetChild(i).GetGameObjectPtr())
            SearchChildren(*child, key, includeInactive, out);
}

ScriptingClassPtr EngineComponentClass()
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager ? manager->GetCommonClasses().component : nullptr;
}
} // namespace

// Queries fill a results list for every layout property of every child, each frame: hence the cache.
const ScriptingListFields& ScriptingListFieldsOf(ScriptingClassPtr listClass)
{
    // Four entries per thread, replaced in turn. The returned reference points into this table, so
    // its contents change once four further misses on the same thread reach that slot; use it
    // before looking up other list classes.
    static thread_local ScriptingListFields s_Last[4];
    static thread_local unsigned s_Next = 0;
    // Unused entries hold a null class. The extra test on listClass keeps a null argument from
    // being taken for a hit on one of them.
    for (const ScriptingListFields& known : s_Last)
        if (known.klass == listClass && listClass)
            return known;
    // Misses fill slots 0, 1, 2, 3 and then 0 again: the fifth gives 4 % 4 = 0 and replaces the
    // oldest entry.
    ScriptingListFields& fields = s_Last[s_Next++ % 4];
    fields.klass = listClass;
    fields.items = scripting_class_get_field_from_name(listClass, "_items");
    fields.size = scripting_class_get_field_from_name(listClass, "_size");
    fields.version = scripting_class_get_field_from_name(listClass, "_version");
    // A missing field also yields offset 0, so callers must test the field pointers and not the
    // offsets.
    fields.itemsOffset = fields.items ? scripting_field_get_offset(fields.items) : 0;
    fields.sizeOffset = fields.size ? scripting_field_get_offset(fields.size) : 0;
    fields.versionOffset = fields.version ? scripting_field_get_offset(fields.version) : 0;
    return fields;
}

ScriptingObjectPtr ScriptingGetComponentOfType(Velto::GameObject& gameObject, ScriptingObjectPtr typeObject, bool)
{
    if (!typeObject)
        Scripting::RaiseArgumentException("Type cannot be null.");
    return ScriptingGetComponentOfType(gameObject, scripting_class_from_systemtypeinstance(typeObject));
}

// Stops at the first match and ignores whether the game object is active, unlike SearchOne.
ScriptingObjectPtr ScriptingGetComponentOfType(Velto::GameObject& gameObject, ScriptingClassPtr klass)
{
    if (!klass)
        return nullptr;
    const SearchKey key = DetermineSearchMethod(klass);
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Velto::Component* component = gameObject.GetComponentPtrAtIndex(i);
        // The wrapper is asked for after the match, so components passed over cost no script
        // object.
        if (Matches(key, gameObject.GetComponentClassIDAtIndex(i), component))
            return Scripting::ScriptingWrapperFor(component);
    }
    return nullptr;
}

ScriptingClassPtr ScriptingGetComponentsOfType(Velto::GameObject& gameObject, ScriptingObjectPtr typeObject,
                                               bool isGenericTypeArray, bool recursive, bool includeInactive,
                                               bool reverse, std::vector<Velto::Component*>& components)
{
    ScriptingClassPtr klass = scripting_class_from_systemtypeinstance(typeObject);
    // Chosen before the null check because it is returned even when nothing is searched. A
    // non-generic query gets the engine component class whatever type was searched for.
    ScriptingClassPtr elementClass = isGenericTypeArray ? klass : EngineComponentClass();
    if (!klass)
        return elementClass;
    const SearchKey key = DetermineSearchMethod(klass);
    // `reverse` has an effect only together with `recursive`; a plain query stays on the one
    // object.
    if (!recursive)
        SearchOne(gameObject, key, includeInactive, components);
    else if (!reverse)
        SearchChildren(gameObject, key, includeInactive, components);
    else
    {
        // The upward walk includes the starting object and goes from nearest to farthest: for C
        // under B under A the order is C, B, A.
        for (Velto::GameObject* go = &gameObject; go;)
        {
            SearchOne(*go, key, includeInactive, components);
            Transform* transform = go->QueryComponentTransform();
            Transform* parent = transform ? transform->GetParent() : nullptr;
            // The loop ends at the root, or at a parent transform that has no game object.
            go = parent ? parent->GetGameObjectPtr() : nullptr;
        }
    }
    return elementClass;
}

ScriptingArrayPtr ScriptingGetComponentsOfType(Velto::GameObject& gameObject, ScriptingObjectPtr typeObject,
                                               bool isGenericTypeArray, bool recursive, bool includeInactive,
                                               bool reverse)
{
    std::vector<Velto::Component*> found;
    ScriptingClassPtr elementClass = ScriptingGetComponentsOfType(gameObject, typeObject, isGenericTypeArray, recursive,
                                                                  includeInactive, reverse, found);
    // With no type and no element class, an array of the engine component class stands in.
    if (!elementClass)
        elementClass = EngineComponentClass();
    // With no manager there is no class to build an array of, so the result is null and not an
    // empty array.
    if (!elementClass)
        return nullptr;
    // Sized exactly to the matches, so a search without any gives a zero-length array.
    ScriptingArrayPtr array = scripting_array_new(elementClass, sizeof(void*), found.size());
    for (size_t i = 0; i < found.size(); ++i)
        Scripting::SetScriptingArrayObjectElementImpl(array, static_cast<int>(i), Scripting::ScriptingWrapperFor(found[i]));
    return array;
}

void ScriptingGetComponentsOfType(Velto::GameObject& gameObject, ScriptingObjectPtr searchType,
                                  ScriptingObjectPtr listElementType, bool recursive, bool includeInactive, bool reverse,
                                  ScriptingObjectPtr resultList)
{
    if (!resultList)
        Scripting::RaiseArgumentException("The results list cannot be null");
    std::vector<Velto::Component*> found;
    // The search completes into a native vector before the script list is touched. The returned
    // element class is not needed, since the list brings its own.
    ScriptingGetComponentsOfType(gameObject, searchType, true, recursive, includeInactive, reverse, found);

    // Looked up on the list object's actual class, so the offsets are those of that particular
    // List<T>.
    const ScriptingListFields& fields = ScriptingListFieldsOf(scripting_object_get_class(resultList));
    if (!fields.items || !fields.size || !fields.version)
        Scripting::RaiseArgumentException("The results list cannot be null");
    char* list = reinterpret_cast<char*>(resultList);
    // A reference to the field inside the list object: assigning to it below replaces the list's
    // own backing array.
    ScriptingArrayPtr& items = *reinterpret_cast<ScriptingArrayPtr*>(list + fields.itemsOffset);
    const uintptr_t count = found.size();
    // An array that is large enough is kept, so a list reused every frame stops allocating once it
    // has grown to fit.
    if (GetScriptingArraySize(items) < count)
    {
        ScriptingClassPtr elementClass = scripting_class_from_systemtypeinstance(listElementType);
        items = scripting_array_new(elementClass ? elementClass : EngineComponentClass(), sizeof(void*), count);
    }
    // Read again because the array may just have been replaced.
    const uintptr_t capacity = GetScriptingArraySize(items);
    // Runs over the whole capacity, not just the matches, so old entries do not keep objects
    // alive. With capacity 8 and 3 matches, slots 0 to 2 get wrappers and 3 to 7 null. The change
    // counter raised afterwards makes running enumerators notice the new contents.
    for (uintptr_t i = 0; i < capacity; ++i)
        Scripting::SetScriptingArrayObjectElementImpl(items, static_cast<int>(i),
                                                      i < count ? Scripting::ScriptingWrapperFor(found[i]) : nullptr);
    *reinterpret_cast<int32_t*>(list + fields.sizeOffset) = static_cast<int32_t>(count);
    *reinterpret_cast<int32_t*>(list + fields.versionOffset) += 1;
}
