// Behaviour managers: enrolled behaviours in lists ordered by execution order, called once per step;
// adding and removing during the walk is safe (a safe iterator moves nodes through a private list).
#pragma once

#include <map>

class Behaviour;

// An intrusive list node; a behaviour embeds one per manager it joins. Unlinked nodes have null links.
class ListNode
{
public:
    explicit ListNode(Behaviour* data = nullptr) : m_Prev(nullptr), m_Next(nullptr), m_Data(data) {}
    ~ListNode() { RemoveFromList(); }
    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;

    bool IsInList() const { return m_Prev != nullptr; }
    void RemoveFromList();
    void InsertInList(ListNode* before);
    Behaviour* GetData() const { return m_Data; }
    void SetData(Behaviour* data) { m_Data = data; }
    ListNode* GetNext() const { return m_Next; }
    ListNode* GetPrev() const { return m_Prev; }

private:
    friend class BehaviourList;
    ListNode* m_Prev;
    ListNode* m_Next;
    Behaviour* m_Data;
};

// A circular list around a root node that holds no behaviour.
class BehaviourList
{
public:
    BehaviourList();
    ~BehaviourList() { clear(); }
    BehaviourList(const BehaviourList&) = delete;
    BehaviourList& operator=(const BehaviourList&) = delete;

    bool empty() const { return m_Root.m_Next == &m_Root; }
    void push_back(ListNode& node) { node.InsertInList(&m_Root); }
    ListNode* front() { return empty() ? nullptr : m_Root.m_Next; }
    // Unlinks every node.
    void clear();
    // Moves every node of `other`, in order, to the end of this list.
    void append(BehaviourList& other);
    int size() const;

private:
    ListNode m_Root;
};

// Walks a list while it may change: the nodes move to a private list first and go back one by one.
class SafeIterator
{
public:
    explicit SafeIterator(BehaviourList& list);
    ~SafeIterator();
    // The next node (already back in the list), or null at the end.
    ListNode* Next();

private:
    BehaviourList& m_SourceList;
    BehaviourList m_ExecuteList;
};

class BaseBehaviourManager
{
public:
    struct Lists
    {
        BehaviourList active;
        BehaviourList pending;
    };
    typedef std::map<int, Lists*> ListMap;

    BaseBehaviourManager() = default;
    virtual ~BaseBehaviourManager();
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    virtual void Update() = 0;

    // Appends to the order's pending list: called from the manager's next update on.
    void AddBehaviour(ListNode& node, int executionOrder);
    void RemoveBehaviour(ListNode& node) { node.RemoveFromList(); }
    void IntegrateLists();
    const ListMap& GetLists() const { return m_Lists; }

protected:
    enum Kind
    {
        kUpdate,
        kFixedUpdate,
        kLateUpdate,
    };
    void CommonUpdate(Kind kind);

private:
    ListMap m_Lists;
};

class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override { CommonUpdate(kUpdate); }
};

class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override { CommonUpdate(kFixedUpdate); }
};

class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override { CommonUpdate(kLateUpdate); }
};

class UpdateManager : public BaseBehaviourManager
{
public:
    void Update() override { CommonUpdate(kUpdate); }
};

BaseBehaviourManager& GetBehaviourManager();
BaseBehaviourManager& GetFixedBehaviourManager();
BaseBehaviourManager& GetLateBehaviourManager();
BaseBehaviourManager& GetUpdateManager();
bool BehaviourManagersExist();
void CreateBehaviourManagers();
void DestroyBehaviourManagers();
