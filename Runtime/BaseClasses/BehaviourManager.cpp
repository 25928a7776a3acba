// Behaviour managers: lists by execution order, integration of pending behaviours, the safe walk and
// the four process-wide managers.
#include "Runtime/BaseClasses/BehaviourManager.h"

#include "Runtime/BaseClasses/Behaviour.h"

namespace
{
BehaviourManager* s_BehaviourManager = nullptr;
FixedBehaviourManager* s_FixedBehaviourManager = nullptr;
LateBehaviourManager* s_LateBehaviourManager = nullptr;
UpdateManager* s_UpdateManager = nullptr;
}  // namespace

void ListNode::RemoveFromList()
{
    if (!IsInList())
        return;
    m_Prev->m_Next = m_Next;
    m_Next->m_Prev = m_Prev;
    m_Prev = m_Next = nullptr;
}

void ListNode::InsertInList(ListNode* before)
{
    RemoveFromList();
    m_Prev = before->m_Prev;
    m_Next = before;
    m_Prev->m_Next = this;
    before->m_Prev = this;
}

BehaviourList::BehaviourList()
{
    m_Root.m_Prev = m_Root.m_Next = &m_Root;
}

void BehaviourList::clear()
{
    while (!empty())
        m_Root.m_Next->RemoveFromList();
}

void BehaviourList::append(BehaviourList& other)
{
    while (!other.empty())
        push_back(*other.m_Root.m_Next);
}

int BehaviourList::size() const
{
    int count = 0;
    for (const ListNode* n = m_Root.m_Next; n != &m_Root; n = n->m_Next)
        ++count;
    return count;
}

SafeIterator::SafeIterator(BehaviourList& list) : m_SourceList(list)
{
    m_ExecuteList.append(list);
}

SafeIterator::~SafeIterator()
{
    // A walk left early returns the rest in order.
    m_SourceList.append(m_ExecuteList);
}

ListNode* SafeIterator::Next()
{
    ListNode* node = m_ExecuteList.front();
    if (node)
        m_SourceList.push_back(*node);
    return node;
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (ListMap::value_type& entry : m_Lists)
    {
        entry.second->active.clear();
        entry.second->pending.clear();
        delete entry.second;
    }
    m_Lists.clear();
}

void BaseBehaviourManager::AddBehaviour(ListNode& node, int executionOrder)
{
    Lists*& lists = m_Lists[executionOrder];
    if (!lists)
        lists = new Lists();
    node.RemoveFromList();
    lists->pending.push_back(node);
}

void BaseBehaviourManager::IntegrateLists()
{
    for (ListMap::value_type& entry : m_Lists)
        entry.second->active.append(entry.second->pending);
}

void BaseBehaviourManager::CommonUpdate(Kind kind)
{
    IntegrateLists();
    for (ListMap::value_type& entry : m_Lists)
    {
        SafeIterator it(entry.second->active);
        while (ListNode* node = it.Next())
        {
            Behaviour* behaviour = node->GetData();
            if (!behaviour)
                continue;
            if (kind == kFixedUpdate)
                behaviour->FixedUpdate();
            else if (kind == kLateUpdate)
                behaviour->LateUpdate();
            else
                behaviour->Update();
        }
    }
}

BaseBehaviourManager& GetBehaviourManager()
{
    return *s_BehaviourManager;
}

BaseBehaviourManager& GetFixedBehaviourManager()
{
    return *s_FixedBehaviourManager;
}

BaseBehaviourManager& GetLateBehaviourManager()
{
    return *s_LateBehaviourManager;
}

BaseBehaviourManager& GetUpdateManager()
{
    return *s_UpdateManager;
}

bool BehaviourManagersExist()
{
    return s_BehaviourManager != nullptr;
}

void CreateBehaviourManagers()
{
    if (s_BehaviourManager)
        return;
    s_BehaviourManager = new BehaviourManager();
    s_FixedBehaviourManager = new FixedBehaviourManager();
    s_LateBehaviourManager = new LateBehaviourManager();
    s_UpdateManager = new UpdateManager();
}

void DestroyBehaviourManagers()
{
    delete s_BehaviourManager;
    delete s_FixedBehaviourManager;
    delete s_LateBehaviourManager;
    delete s_UpdateManager;
    s_BehaviourManager = nullptr;
    s_FixedBehaviourManager = nullptr;
    s_LateBehaviourManager = nullptr;
    s_UpdateManager = nullptr;
}
