// The layout passes' cache of each object's components.
#include "ScriptApi/UI/Layout/LayoutComponentCache.h"

#include <algorithm>
#include <deque>

#include "Platform/Zentrix/Collector.h"
#include "Runtime/Export/ScriptApi/GameObject.h"

namespace api::ui
{
namespace
{
using Entry = LayoutComponentCache::Entry;
using Item = LayoutComponentCache::Item;

int32_t s_Depth = 0;
// Entries stay in place until a scope opens on a changed count (until then a snapshot may still walk one that a
// change replaced, and an unchanged count keeps them valid from one rebuild to the next); the slots map an owner
// to its entry of the current count and are emptied whenever the count moves. A deque keeps entries in place.
std::deque<Entry> s_Entries;
size_t s_Used = 0;
std::vector<Item> s_Items; // every entry's items, entry after entry
struct Slot
{
    const zx::Object* key; // null: empty
    Entry* entry;
};
std::vector<Slot> s_Slots;
size_t s_Filled = 0;
uint32_t s_SlotsVersion = 0;
Entry* s_Last = nullptr; // the entry found last: a pass asks of the same rect several times in a row
bool s_Stale = false;     // some entries belong to an older count
// Holds the owners and lists of the entries, so no object an entry names is collected while it is cached.
uint32_t s_KeepHandle = 0;

using KeepList = zx::List<zx::Ref<zx::Object>>;

KeepList& Keep()
{
    zx::Object* list = zx::Collector::GetHandleTarget(s_KeepHandle);
    if (list == nullptr)
    {
        zx::Ref<KeepList> made = zx::New<KeepList>();
        s_KeepHandle = zx::Collector::NewHandle(made.Get());
        list = made.Get();
    }
    return *static_cast<KeepList*>(list);
}

uint32_t CurrentVersion() { return uint32_t(api::GameObject::Internal_GetComponentStateVersion()); }

size_t SlotOf(const zx::Object* key, size_t mask)
{
    uint64_t h = reinterpret_cast<uintptr_t>(key);
    h ^= h >> 17;
    h *= 0x9E3779B97F4A7C15ull;
    return size_t(h >> 32) & mask;
}

void ClearSlots()
{
    std::fill(s_Slots.begin(), s_Slots.end(), Slot{nullptr, nullptr});
    s_Filled = 0;
    s_Last = nullptr;
}

void ReleaseAll()
{
    for (size_t i = 0; i < s_Used; ++i)
    {
        Entry& entry = s_Entries[i];
        ComponentListPool::Release(entry.components);
        entry.components = nullptr;
        entry.key = nullptr;
    }
    s_Used = 0;
    s_Items.clear();
    s_Stale = false;
    ClearSlots();
    if (zx::Collector::GetHandleTarget(s_KeepHandle) != nullptr)
        Keep().Clear();
}

void Insert(const zx::Object* key, Entry* entry)
{
    const size_t mask = s_Slots.size() - 1;
    size_t slot = SlotOf(key, mask);
    while (s_Slots[slot].key != nullptr && s_Slots[slot].key != key)
        slot = (slot + 1) & mask;
    if (s_Slots[slot].key == nullptr)
        ++s_Filled;
    s_Slots[slot] = Slot{key, entry};
}

void Grow()
{
    std::vector<Slot> old;
    old.swap(s_Slots);
    s_Slots.assign(old.empty() ? 256 : old.size() * 2, Slot{nullptr, nullptr});
    s_Filled = 0;
    for (const Slot& slot : old)
        if (slot.key != nullptr)
            Insert(slot.key, slot.entry);
}

Entry* Find(const zx::Object* key)
{
    if (s_Slots.empty())
        return nullptr;
    const size_t mask = s_Slots.size() - 1;
    for (size_t slot = SlotOf(key, mask); s_Slots[slot].key != nullptr; slot = (slot + 1) & mask)
        if (s_Slots[slot].key == key)
            return s_Slots[slot].entry;
    return nullptr;
}

Item ItemOf(zx::Object* component)
{
    Item item{component, nullptr, nullptr, 0, -1};
    if (component == nullptr)
        return item;
    item.element = zx::DynamicAs<ILayoutElement>(component);
    if (item.element != nullptr)
        item.kinds |= LayoutComponentCache::kElement;
    item.controller = zx::DynamicAs<ILayoutController>(component);
    if (item.controller != nullptr)
        item.kinds |= LayoutComponentCache::kController;
    if (zx::DynamicAs<ILayoutGroup>(component) != nullptr)
        item.kinds |= LayoutComponentCache::kGroup;
    if (zx::DynamicAs<ILayoutSelfController>(component) != nullptr)
        item.kinds |= LayoutComponentCache::kSelfController;
    if (zx::DynamicAs<ILayoutIgnorer>(component) != nullptr)
        item.kinds |= LayoutComponentCache::kIgnorer;
    return item;
}

void DescribeAll(ComponentList& components, std::vector<Item>& items)
{
    for (int32_t i = 0; i < components.Count(); ++i)
        items.push_back(ItemOf(components[i].GetObject()));
}

bool DisabledNow(zx::Object* component)
{
    zx::Ref<api::Behaviour> behaviour = zx::As<api::Behaviour>(zx::Ref<zx::Object>(component));
    return behaviour && (!behaviour->get_enabled() || !behaviour->get_isActiveAndEnabled());
}

zx::Ref<ComponentList> TakeFromEngine(const zx::Ref<api::Component>& owner)
{
    zx::Ref<ComponentList> list = ComponentListPool::Get();
    owner->get_gameObject()->GetComponents<api::Component>(list);
    return list;
}

Entry* Fill(const zx::Ref<api::Component>& owner, uint32_t version)
{
    if (s_Used == s_Entries.size())
        s_Entries.emplace_back();
    Entry& entry = s_Entries[s_Used++];
    entry.key = owner.Get();
    entry.version = version;
    entry.components = TakeFromEngine(owner);
    entry.first = s_Items.size();
    entry.count = entry.components->Count();
    DescribeAll(*entry.components, s_Items);
    KeepList& keep = Keep();
    keep.Add(zx::Ref<zx::Object>(owner.Get()));
    keep.Add(zx::Ref<zx::Object>(entry.components.Get()));
    if ((s_Filled + 1) * 2 > s_Slots.size())
        Grow();
    Insert(entry.key, &entry);
    return &entry;
}
} // namespace

LayoutComponentCache::Scope::Scope()
{
    if (s_Depth++ != 0)
        return;
    // No snapshot is alive here, so entries of an older count can go.
    const uint32_t version = CurrentVersion();
    if (version != s_SlotsVersion || s_Stale)
    {
        ReleaseAll();
        s_SlotsVersion = version;
    }
}

LayoutComponentCache::Scope::~Scope() { --s_Depth; }

LayoutComponentCache::Snapshot::Snapshot(zx::Ref<api::Component> owner)
    : m_Items(&m_OwnItems), m_First(0), m_Count(0), m_Entry(nullptr), m_CountRead(false)
{
    if (owner.IsNull())
        return;
    if (s_Depth == 0)
    {
        m_Components = TakeFromEngine(owner);
        DescribeAll(*m_Components, m_OwnItems);
        m_Count = m_Components->Count();
        return;
    }
    const uint32_t version = CurrentVersion();
    if (version != s_SlotsVersion)
    {
        ClearSlots();
        s_SlotsVersion = version;
        s_Stale = s_Used != 0;
    }
    if (s_Last != nullptr && s_Last->key == owner.Get())
        m_Entry = s_Last;
    else if ((m_Entry = Find(owner.Get())) == nullptr)
        m_Entry = Fill(owner, version);
    s_Last = m_Entry;
    m_Components = m_Entry->components;
    m_Items = &s_Items;
    m_First = m_Entry->first;
    m_Count = m_Entry->count;
    m_CountRead = true;
}

LayoutComponentCache::Snapshot::~Snapshot()
{
    if (m_Entry == nullptr && !m_Components.IsNull())
        ComponentListPool::Release(m_Components);
}

bool LayoutComponentCache::Snapshot::IsDisabled(int32_t i) const
{
    Item& item = ItemAt(i);
    if (m_Entry == nullptr || (!m_CountRead && m_Entry->version != CurrentVersion()))
        return DisabledNow(item.component);
    if (item.disabled < 0)
        item.disabled = DisabledNow(item.component) ? 1 : 0;
    return item.disabled != 0;
}

size_t LayoutComponentCache::CachedOwnerCount() { return s_Used; }

// The depth is left alone: scopes keep it balanced, so it is back at its first value here.
void LayoutComponentCache::ResetForTests()
{
    s_Entries.clear();
    s_Used = 0;
    s_Items.clear();
    s_Slots.clear();
    s_Filled = 0;
    s_SlotsVersion = 0;
    s_Last = nullptr;
    s_Stale = false;
    s_KeepHandle = 0;
}
} // namespace api::ui
