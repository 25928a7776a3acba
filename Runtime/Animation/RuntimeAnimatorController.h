// RuntimeAnimatorController: the abstract controller asset an animator plays. It keeps the objects that
// play or wrap it (they hear kDidModifyAnimatorController) and registers itself with the clips it plays.
#pragma once

#include <string>

#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/UserList.h"

class MessageIdentifier;

class RuntimeAnimatorController : public NamedObject
{
public:
    typedef NamedObject Super;
    RuntimeAnimatorController(ObjectMemLabel label, ObjectCreationMode mode);
    ~RuntimeAnimatorController() override;

    static constexpr int GetClassIDStatic() { return kRuntimeAnimatorControllerClassID; }
    int GetClassIDVirtualInternal() const override { return kRuntimeAnimatorControllerClassID; }

    virtual const kinemor::animation::ControllerConstant* GetAsset() = 0;
    virtual AnimationSetBindings* GetAnimationSetBindings() = 0;
    virtual AnimationClipVector GetAnimationClips() const = 0;
    // GetAnimationClips()[index] without the copy where the list is at hand; false past its end.
    virtual bool GetAnimationClipAt(size_t index, PPtr<AnimationClip>& clip) const;
    // The name a hash stands for; "" when unknown.
    virtual std::string StringFromID(uint32_t id) const = 0;
    // Registers this controller as a user of every clip to register that resolves.
    virtual void RegisterAnimationClips();
    virtual AnimationClipVector GetAnimationClipsToRegister() const = 0;

    void NotifyObjectUsers(const MessageIdentifier& message) { m_ObjectUsers.SendMessage(message); }
    UserList& GetObjectUsers() { return m_ObjectUsers; }
    const UserList& GetClipDependencies() const { return m_ClipDependencies; }

private:
    UserList m_ObjectUsers;
    UserList m_ClipDependencies;
};

void RegisterClass_RuntimeAnimatorController();
