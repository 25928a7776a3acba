// IntrusiveList2D: the doubly linked lists of the 2D module (the depth buckets and the interpolation
// list). A node is owned by its element and sits in at most one list; unlinking is O(1).
#pragma once

template<class T>
struct ListNode2D
{
    ListNode2D* previous = nullptr;
    ListNode2D* next = nullptr;
    T* data = nullptr;

    ListNode2D() = default;
    explicit ListNode2D(T* owner) : data(owner) {}
    ~ListNode2D() { RemoveFromList(); }
    ListNode2D(const ListNode2D&) = delete;
    ListNode2D& operator=(const ListNode2D&) = delete;

    bool IsInList() const { return next != nullptr; }
    void RemoveFromList()
    {
        if (!IsInList())
            return;
        previous->next = next;
        next->previous = previous;
        previous = next = nullptr;
    }
};

// A circular list around a head node that holds no element.
template<class T>
class List2D
{
public:
    List2D() { m_Head.previous = m_Head.next = &m_Head; }
    ~List2D() { clear(); }
    List2D(const List2D&) = delete;
    List2D& operator=(const List2D&) = delete;

    bool empty() const { return m_Head.next == &m_Head; }
    void push_back(ListNode2D<T>& node)
    {
        node.RemoveFromList();
        node.previous = m_Head.previous;
        node.next = &m_Head;
        m_Head.previous->next = &node;
        m_Head.previous = &node;
    }
    // Unlinks every node.
    void clear()
    {
        while (!empty())
            m_Head.next->RemoveFromList();
    }
    ListNode2D<T>* begin() { return m_Head.next; }
    ListNode2D<T>* end() { return &m_Head; }
    size_t size() const
    {
        size_t n = 0;
        for (const ListNode2D<T>* i = m_Head.next; i != &m_Head; i = i->next)
            ++n;
        return n;
    }

private:
    ListNode2D<T> m_Head;
};
