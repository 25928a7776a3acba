// Two-sided user links between assets and their users.
#include "Runtime/BaseClasses/UserList.h"

#include <algorithm>

#include "Runtime/BaseClasses/GameObject.h"

// Keeps both ends of every link in step by storing, beside each partner, the position of the back
// entry there. Removal fills the gap with the last entry and corrects that entry's partner, so the
// order of entries is not stable.
void UserList::AddUser(UserListNode& node)
{
    if (node.m_List)
        node.Clear();
    node.m_List = this;
    node.m_Index = GetSize();
    m_Entries.push_back({&node, -1});
}

void UserList::AddUser(UserList& other)
{
    const int sizeBefore = GetSize();
    m_Entries.push_back({&other, other.GetSize()});
    other.m_Entries.push_back({this, sizeBefore});
}

// Drops this side only; the caller deals with the partner's end. Removing 1 of 4 entries at index
// 1 moves entry 3 there and tells its partner the new index.
void UserList::RemoveIndex(int index)
{
    if (index < 0 || index >= GetSize())
        return;
    const int last = GetSize() - 1;
    if (index != last)
    {
        const Entry moved = m_Entries[last];
        m_Entries[index] = moved;
        if (moved.indexInOther == -1)
            static_cast<UserListNode*>(moved.other)->m_Index = index;
        else
            static_cast<UserList*>(moved.other)->m_Entries[moved.indexInOther].indexInOther = index;
    }
    m_Entries.pop_back();
}

void UserList::Clear()
{
    // Entries stay in place during the walk, because a partner's RemoveIndex may rewrite
    // indexInOther in a later entry here.
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const Entry& entry = m_Entries[i];
        if (entry.indexInOther == -1)
        {
            UserListNode* node = static_cast<UserListNode*>(entry.other);
            node->m_List = nullptr;
            node->m_Index = -1;
        }
        else if (entry.other != this)  // a link to itself goes away with the entries
            static_cast<UserList*>(entry.other)->RemoveIndex(entry.indexInOther);
    }
    std::vector<Entry>().swap(m_Entries);
}

void UserListNode::Clear()
{
    if (!m_List)
        return;
    m_List->RemoveIndex(m_Index);
    m_List = nullptr;
    m_Index = -1;
}

void UserList::SendMessage(const MessageIdentifier& message)
{
    // Clamped before each step: partners may remove themselves while handling the message.
    int i = GetSize();
    while (true)
    {
        // If the current target unlinks itself, the entry moved into its place has already been
        // handled.
        i = std::min(i, GetSize());
        if (i == 0)
            break;
        --i;
        Object* target = static_cast<UserListBase*>(m_Entries[i].other)->GetTarget();
        if (!target)
            continue;
        MessageData data;
        Velto::SendMessageDirect(*target, message, data);
    }
}
