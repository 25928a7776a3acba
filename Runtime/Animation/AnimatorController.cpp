// AnimatorController: the transfer routine with the checks every read constant gets, the binding table
// built at load, and the class registration.
#include "Runtime/Animation/AnimatorController.h"

#include "Runtime/Animation/CopyBlob.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Serialize/NameConversion.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

using kinemor::animation::ControllerConstant;

namespace
{
// The constant takes more memory than its stored form (offset pointers, padding); a stored size beyond
// this many times the bytes left cannot be genuine, and is not reserved.
constexpr size_t kMaxControllerSizePerStoredByte = 8;
constexpr size_t kControllerSizeSlack = 4096;

void ForwardClipChange(Object* receiver, int, MessageData&)
{
    static_cast<AnimatorController*>(receiver)->NotifyObjectUsers(kDidModifyAnimatorController);
}
} // namespace

AnimatorController::AnimatorController(ObjectMemLabel label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode)
{
}

AnimatorController::~AnimatorController()
{
    NotifyObjectUsers(kDidModifyAnimatorController);
    m_TOS.clear();
    ClearConstant();
    m_AnimationClips.clear();
}

void AnimatorController::ClearConstant()
{
    // The binding table lives in the same allocator.
    m_AnimationSetBindings = nullptr;
    m_Controller = nullptr;
    m_Allocator.Reset();
}

void AnimatorController::InitializeClass()
{
    // Older data named a state's path hash "m_ID".
    RegisterAllowNameConversion("StateConstant", "m_ID", "m_PathID");
    Velto::GameObject::RegisterMessageHandler(kAnimatorControllerClassID, kDidModifyMotion, &ForwardClipChange, 0);
}

std::string AnimatorController::StringFromID(uint32_t id) const
{
    const TOSMap::const_iterator found = m_TOS.find(id);
    return found == m_TOS.end() ? std::string() : found->second;
}

void AnimatorController::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (m_AnimationSetBindings != nullptr || m_Controller == nullptr)
        return;
    RegisterAnimationClips();
    m_AnimationSetBindings = CreateAnimationSetBindings(m_Controller, GetAnimationClips(), m_Allocator);
}

void AnimatorController::SetAsset(ControllerConstant* constant)
{
    ClearConstant();
    m_ControllerSize = 0;
    if (constant == nullptr)
        return;
    // Every pass gives a missing part a default, so the stored size must count those parts too: fill
    // them in on a scratch copy (describing allocates them) before the final copy is measured.
    kinemor::memory::ChainedAllocator scratch(kBlockSize);
    size_t size = 0;
    ControllerConstant* filled = kinemor::memory::CopyBlob(*constant, scratch, size);
    if (filled == nullptr)
        return;
    TypeTree tree;
    ProxyTransfer describe(tree, 0, nullptr, 0);
    describe.SetUserData(static_cast<kinemor::memory::Allocator*>(&scratch));
    describe.Transfer(*filled, "m_Controller");
    m_Controller = kinemor::memory::CopyBlob(*filled, m_Allocator, size);
    m_ControllerSize = static_cast<uint32_t>(size);
}

template<class TransferFunction>
const char* AnimatorController::TransferConstant(TransferFunction& transfer)
{
    bool plausibleSize = true;
    if constexpr (TransferFunction::IsReading())
    {
        // A fresh constant per read: the old one's memory (and binding table) goes back first.
        ClearConstant();
        const size_t bytesLeft = transfer.GetCachedReader().GetBytesLeft();
        plausibleSize = m_ControllerSize <= bytesLeft * kMaxControllerSizePerStoredByte + kControllerSizeSlack;
        if (plausibleSize)
            m_Allocator.Reserve(m_ControllerSize);
        m_Controller = m_Allocator.Construct<ControllerConstant>(16);
    }
    else if (m_Controller == nullptr)
        m_Controller = m_Allocator.Construct<ControllerConstant>(16);

    void* previousUserData = transfer.GetUserData();
    transfer.SetUserData(static_cast<kinemor::memory::Allocator*>(&m_Allocator));
    if (m_Controller)
        transfer.Transfer(*m_Controller, "m_Controller");
    else
    {
        // No memory for the constant: read or describe a scratch one so the stream stays in step.
        kinemor::memory::ChainedAllocator scratchAllocator(kBlockSize);
        transfer.SetUserData(static_cast<kinemor::memory::Allocator*>(&scratchAllocator));
        ControllerConstant scratch;
        transfer.Transfer(scratch, "m_Controller");
    }
    transfer.SetUserData(previousUserData);

    if constexpr (TransferFunction::IsReading())
    {
        if (!plausibleSize)
            return "its stored size is beyond what the data can hold";
        if (m_Controller == nullptr)
            return "no memory for the constant";
    }
    (void)plausibleSize;
    return nullptr;
}

template<class TransferFunction>
void AnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    // The constant holds no object references: the remap pass sees the clips only.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_ControllerSize, "m_ControllerSize");
    }
    const char* damage = nullptr;
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        damage = TransferConstant(transfer);
        transfer.Transfer(m_TOS, "m_TOS");
    }
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.GetCachedReader().IsOutOfBounds())
            damage = "the data ends early";
        if (damage == nullptr && m_Controller)
            damage = kinemor::animation::FindControllerConstantDamage(*m_Controller,
                                                                      static_cast<uint32_t>(m_AnimationClips.size()));
        if (damage)
        {
            // GetAsset answers null, so animators stay unprepared rather than follow a bad index.
            VELTO_LOG(Format("AnimatorController '%s' is corrupted (%s); it holds no controller constant", GetName(),
                             damage),
                      kError, GetInstanceID());
            ClearConstant();
        }
    }
    (void)damage;
}

IMPLEMENT_OBJECT_SERIALIZE(AnimatorController)

void RegisterClass_AnimatorController()
{
    RegisterInitializeClassCallback(kAnimatorControllerClassID, &RegisterClassWithSuper<AnimatorController>,
                                    &AnimatorController::InitializeClass, nullptr, nullptr);
}
