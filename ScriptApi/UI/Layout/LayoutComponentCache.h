// The components the layout passes ask of each rect transform, taken from the engine once and kept while nothing
// a component query can see changes. Inside a scope (a rebuild), the components of a rect's object, with the
// layout interfaces each implements and whether it is a disabled behaviour, are kept until any component
// anywhere is added, removed or reordered, a behaviour is enabled or disabled, or an object is activated or
// deactivated (the engine counts such changes); after one, the next query asks the engine again, so every step
// sees what the engine holds at that moment.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Export/ScriptApi/Component.h"
#include "ScriptApi/UI/Layout/LayoutInterfaces.h"
#include "ScriptApi/UI/Utilities.h"

namespace api::ui
{
class LayoutComponentCache
{
public:
    // The layout interfaces a component implements, as bits.
    enum Kind : uint8_t
    {
        kElement = 1,
        kController = 2,
        kGroup = 4,
        kSelfController = 8,
        kIgnorer = 16,
    };

    // Queries inside a scope use the cache; outside every scope they ask the engine each time. What the cache
    // holds is kept from one scope to the next while the engine's count stays the same.
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    struct Item
    {
        zx::Object* component;
        ILayoutElement* element;       // the component as a layout element, or null
        ILayoutController* controller; // the component as a layout controller, or null
        uint8_t kinds;
        int8_t disabled; // -1 until asked at the entry's count
    };
    struct Entry
    {
        zx::Object* key;
        zx::Ref<ComponentList> components;
        size_t first; // the entry's items in the shared item list
        int32_t count; // the list's length, kept here so that a query need not read the list
        uint32_t version;
    };

    // One object's components in component order, as they were when taken. The owner must not be destroyed.
    class Snapshot
    {
    public:
        explicit Snapshot(zx::Ref<api::Component> owner);
        ~Snapshot();
        Snapshot(const Snapshot&) = delete;
        Snapshot& operator=(const Snapshot&) = delete;

        int32_t Count() const { return m_Count; }
        zx::Ref<api::Component> At(int32_t i) const { return (*m_Components)[i]; }
        bool Is(int32_t i, Kind kind) const { return (ItemAt(i).kinds & kind) != 0; }
        ILayoutElement* Element(int32_t i) const { return ItemAt(i).element; }
        ILayoutController* Controller(int32_t i) const { return ItemAt(i).controller; }
        // Whether the i-th component is a behaviour that is disabled or not active and enabled, now.
        bool IsDisabled(int32_t i) const;
        // To be called after script code ran (a layout element's getter): until then the engine's count read
        // when the snapshot was taken still stands, and IsDisabled need not read it again.
        void ScriptCodeMayHaveRun() const { m_CountRead = false; }

    private:
        // Read through the list each time: a nested query may append to the shared list and move it.
        Item& ItemAt(int32_t i) const { return (*m_Items)[m_First + size_t(i)]; }

        zx::Ref<ComponentList> m_Components;
        std::vector<Item>* m_Items; // the shared list, or m_OwnItems
        size_t m_First;
        int32_t m_Count;
        Entry* m_Entry; // null when the list was taken for this snapshot alone
        mutable bool m_CountRead; // the entry's count was read and nothing has run since
        mutable std::vector<Item> m_OwnItems;
    };

    // The objects whose components the cache holds now (each keeps its owner from being collected).
    static size_t CachedOwnerCount();

    static void ResetForTests();
};
} // namespace api::ui
