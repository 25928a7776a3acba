// IntermediateUsers: the intrusive list a mesh or sprite keeps of the one-frame renderers drawing it, so
// deleting the asset (or changing its bounds) reaches them without the asset knowing their class.
#pragma once

class IntermediateUser
{
public:
    enum NotificationKind
    {
        kAssetDeleted = 0,
        kAssetBoundsChanged = 1,
    };

    virtual void OnAssetDeleted() = 0;
    virtual void OnAssetBoundsChanged() = 0;

    bool IsInList() const { return m_Prev != nullptr; }
    // Unlinks from whatever list holds this user.
    void RemoveFromList()
    {
        if (m_Prev == nullptr)
            return;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = m_Next = nullptr;
    }

protected:
    IntermediateUser() = default;
    virtual ~IntermediateUser() { RemoveFromList(); }
    IntermediateUser(const IntermediateUser&) = delete;
    IntermediateUser& operator=(const IntermediateUser&) = delete;

    friend class IntermediateUsers;
    IntermediateUser* m_Prev = nullptr;
    IntermediateUser* m_Next = nullptr;
};

class IntermediateUsers
{
public:
    IntermediateUsers() { m_Root.m_Prev = m_Root.m_Next = &m_Root; }
    ~IntermediateUsers() { UnlinkAll(); }
    IntermediateUsers(const IntermediateUsers&) = delete;
    IntermediateUsers& operator=(const IntermediateUsers&) = delete;

    void Add(IntermediateUser& user)
    {
        user.RemoveFromList();
        user.m_Prev = m_Root.m_Prev;
        user.m_Next = &m_Root;
        m_Root.m_Prev->m_Next = &user;
        m_Root.m_Prev = &user;
    }

    bool IsEmpty() const { return m_Root.m_Next == &m_Root; }

    // Kind 0: every user forgets the asset (and leaves the list); kind 1: bounds changed.
    void Notify(int kind)
    {
        IntermediateUser* user = m_Root.m_Next;
        while (user != &m_Root)
        {
            IntermediateUser* next = user->m_Next;
            if (kind == IntermediateUser::kAssetDeleted)
                user->OnAssetDeleted();
            else
                user->OnAssetBoundsChanged();
            user = next;
        }
    }

private:
    struct Root : IntermediateUser
    {
        void OnAssetDeleted() override {}
        void OnAssetBoundsChanged() override {}
        ~Root() override { m_Prev = m_Next = nullptr; }
    };

    void UnlinkAll()
    {
        while (!IsEmpty())
            m_Root.m_Next->RemoveFromList();
    }

    Root m_Root;
};
