// The audio manager's member lists: circular doubly linked lists whose nodes are embedded in their
// members, so joining and leaving never allocates. Appending a linked node moves it to the end, so a
// member is at most once in a list.
#pragma once

#include <vector>

template<class T>
class AudioListNode
{
public:
    explicit AudioListNode(T* owner = nullptr) : m_Owner(owner) {}
    ~AudioListNode() { RemoveFromList(); }
    AudioListNode(const AudioListNode&) = delete;
    AudioListNode& operator=(const AudioListNode&) = delete;

    bool IsInList() const { return m_Next != nullptr; }
    T* GetOwner() const { return m_Owner; }
    void SetOwner(T* owner) { m_Owner = owner; }

    void RemoveFromList()
    {
        if (!m_Next)
            return;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = m_Next = nullptr;
    }

    // Links this node before `next` (at the end when `next` is a list's head).
    void InsertBefore(AudioListNode& next)
    {
        RemoveFromList();
        m_Next = &next;
        m_Prev = next.m_Prev;
        m_Prev->m_Next = this;
        next.m_Prev = this;
    }

private:
    template<class>
    friend class AudioList;
    AudioListNode* m_Prev = nullptr;
    AudioListNode* m_Next = nullptr;
    T* m_Owner;
};

template<class T>
class AudioList
{
public:
    AudioList() { m_Head.m_Prev = m_Head.m_Next = &m_Head; }
    ~AudioList() { clear(); }
    AudioList(const AudioList&) = delete;
    AudioList& operator=(const AudioList&) = delete;

    void push_back(AudioListNode<T>& node) { node.InsertBefore(m_Head); }
    bool empty() const { return m_Head.m_Next == &m_Head; }
    T* back() const { return empty() ? nullptr : m_Head.m_Prev->m_Owner; }
    size_t size() const
    {
        size_t count = 0;
        for (const AudioListNode<T>* n = m_Head.m_Next; n != &m_Head; n = n->m_Next)
            ++count;
        return count;
    }
    void clear()
    {
        while (!empty())
            m_Head.m_Next->RemoveFromList();
    }
    // The members first to last, taken before a walk that may move them between lists.
    std::vector<T*> Snapshot() const
    {
        std::vector<T*> members;
        for (const AudioListNode<T>* n = m_Head.m_Next; n != &m_Head; n = n->m_Next)
            members.push_back(n->m_Owner);
        return members;
    }
    template<class F>
    void ForEach(F&& f) const
    {
        for (AudioListNode<T>* n = m_Head.m_Next; n != &m_Head;)
        {
            AudioListNode<T>* next = n->m_Next;
            f(n->m_Owner);
            n = next;
        }
    }

private:
    AudioListNode<T> m_Head;
};
