// Two-sided links between an asset and the objects that use it: every entry knows the index of its
// back entry on the other side, so either side drops a link without searching.
#pragma once

#include <cstddef>
#include <vector>

class Object;
class MessageIdentifier;
class UserList;
class UserListNode;

class UserListBase
{
public:
    struct Entry
    {
        UserListBase* other;  // a UserList, or a UserListNode when indexInOther is -1
        int indexInOther;
    };

    explicit UserListBase(Object* target) : m_Target(target) {}
    Object* GetTarget() const { return m_Target; }

protected:
    Object* m_Target;
};

// The list side: any number of links.
class UserList : public UserListBase
{
public:
    explicit UserList(Object* target) : UserListBase(target) {}
    ~UserList() { Clear(); }
    UserList(const UserList&) = delete;
    UserList& operator=(const UserList&) = delete;

    // Links a node, unlinking it from any other list first.
    void AddUser(UserListNode& node);
    // Links two lists both ways; duplicate links are not prevented.
    void AddUser(UserList& other);
    // Moves the last entry into the index and fixes that entry's partner.
    void RemoveIndex(int index);
    // Drops every link on both sides.
    void Clear();
    void Reserve(size_t count) { m_Entries.reserve(count); }
    // Sends the message, without data, to every partner's target, last entry first.
    void SendMessage(const MessageIdentifier& message);

    int GetSize() const { return static_cast<int>(m_Entries.size()); }
    const Entry& GetEntry(int index) const { return m_Entries[index]; }

private:
    std::vector<Entry> m_Entries;
    friend class UserListNode;
};

// The user side: in at most one list.
class UserListNode : public UserListBase
{
public:
    explicit UserListNode(Object* target) : UserListBase(target) {}
    ~UserListNode() { Clear(); }
    UserListNode(const UserListNode&) = delete;
    UserListNode& operator=(const UserListNode&) = delete;

    void Clear();
    bool IsInList() const { return m_List != nullptr; }
    UserList* GetList() const { return m_List; }
    int GetIndex() const { return m_Index; }

private:
    UserList* m_List = nullptr;
    int m_Index = -1;
    friend class UserList;
};
