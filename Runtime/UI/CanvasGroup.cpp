// UI::CanvasGroup: storage, the subtree notification and the nested alpha that canvas renderers inherit.
#include "Runtime/UI/CanvasGroup.h"

#include <algorithm>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/SerializeUtility.h"

namespace UI
{
namespace
{
// Moving the object puts its subtree under different groups, so the inherited alpha changes
// although no field of this group did. The cast relies on the handler being registered for this
// class alone.
void HandleGroupParentChanged(Object* receiver, int, MessageData&)
{
    static_cast<CanvasGroup*>(receiver)->SendCanvasGroupChanged();
}
} // namespace

CanvasGroup::CanvasGroup(ObjectMemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Alpha(1.0f), m_Interactable(true), m_BlocksRaycasts(true), m_IgnoreParentGroups(false)
{
}

CanvasGroup::~CanvasGroup() = default;

template<class TransferFunction>
void CanvasGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Alpha, "m_Alpha", TransferMetaFlags(0x800));
    transfer.Transfer(m_Interactable, "m_Interactable", TransferMetaFlags(0x800));
    transfer.Transfer(m_BlocksRaycasts, "m_BlocksRaycasts", TransferMetaFlags(0x800));
    transfer.Transfer(m_IgnoreParentGroups, "m_IgnoreParentGroups", TransferMetaFlags(0x800));
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(CanvasGroup)

void CanvasGroup::SetAlpha(float alpha)
{
    // Setting the same value again costs no broadcast through the subtree. The value is stored as
    // given; the clamp to 0..1 is in CheckConsistency.
    if (alpha == m_Alpha)
        return;
    m_Alpha = alpha;
    SendCanvasGroupChanged();
}

void CanvasGroup::SetIgnoreParentGroups(bool value)
{
    if (value == m_IgnoreParentGroups)
        return;
    m_IgnoreParentGroups = value;
    SendCanvasGroupChanged();
}

// The broadcast starts at the group's own transform, and the message data is left as constructed,
// with no alpha put into it.
void CanvasGroup::SendCanvasGroupChanged()
{
    Velto::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    MessageData data;
    gameObject->GetTransform().BroadcastMessageAny(kCanvasGroupChanged, data);
}

void CanvasGroup::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    const int loadedAndCreated = kDidLoadFromDisk | kInstantiateOrCreateFromCodeAwakeFromLoad;
    // The message is held back only when both bits are set; a mode with just one of them, or
    // neither, still sends it.
    if ((mode & loadedAndCreated) != loadedAndCreated)
        SendCanvasGroupChanged();
}

void CanvasGroup::CheckConsistency()
{
    Super::CheckConsistency();
    // Written so that a stored NaN becomes 0 as well.
    m_Alpha = m_Alpha >= 0.0f ? std::min(m_Alpha, 1.0f) : 0.0f;
}

void CanvasGroup::AddToManager()
{
    // CalculateNestedAlpha skips disabled groups, so joining and leaving both change the result
    // for the subtree, even with m_Alpha untouched.
    SendCanvasGroupChanged();
}

void CanvasGroup::RemoveFromManager()
{
    SendCanvasGroupChanged();
}

// Groups on `transform` itself count too. With alphas 0.5 on the object and 0.5 on its parent, and
// 0.8 above, the result is 0.2; if the object's group ignores its parents, it is 0.5.
float CalculateNestedAlpha(Transform* transform, Transform* stop, float alphaAbove)
{
    float alpha = 1.0f;
    for (Transform* t = transform; t != nullptr && t != stop; t = t->GetParent())
    {
        Velto::GameObject* gameObject = t->GetGameObjectPtr();
        // The loop header still moves on to the parent, so a transform without a game object does
        // not end the walk.
        if (gameObject == nullptr)
            continue;
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            if (gameObject->GetComponentClassIDAtIndex(i) != kCanvasGroupClassID)
                continue;
            auto* group = static_cast<CanvasGroup*>(gameObject->GetComponentPtrAtIndex(i));
            if (group == nullptr || !group->GetEnabled())
                continue;
            alpha *= group->GetAlpha();
            // Returns at once, so components later on the same object are not looked at either.
            if (group->GetIgnoreParentGroups())
                return alpha;
        }
    }
    return alpha * alphaAbove;
}

void CanvasGroup::InitializeClass()
{
    // SetAlpha and the other senders do not run on a change of parent; this handler covers that
    // case.
    Velto::GameObject::RegisterMessageHandler(kCanvasGroupClassID, kTransformParentChanged, &HandleGroupParentChanged, 0);
}

void RegisterClass_CanvasGroup()
{
    RegisterInitializeClassCallback(kCanvasGroupClassID, &RegisterClassWithSuper<CanvasGroup>,
                                    &CanvasGroup::InitializeClass, nullptr, nullptr);
}
} // namespace UI
