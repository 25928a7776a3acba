// Motion: the common base of everything an animator state can play; keeps the list of its users.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/UserList.h"

class MessageIdentifier;

class Motion : public NamedObject
{
public:
    typedef NamedObject Super;
    Motion(ObjectMemLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_UserList(this) {}
    ~Motion() override = default;

    static constexpr int GetClassIDStatic() { return kMotionClassID; }
    int GetClassIDVirtualInternal() const override { return kMotionClassID; }

    // Links the user's list with the motion's own.
    virtual void AddUser(UserList& user) { m_UserList.AddUser(user); }
    void NotifyObjectUsers(const MessageIdentifier& message) { m_UserList.SendMessage(message); }
    UserList& GetUserList() { return m_UserList; }

private:
    UserList m_UserList;
};

void RegisterClass_Motion();
