// Avatar: its transfer routine (with the checks every read constant gets), index repair, users and the
// class registration.
#include "Runtime/Animation/Avatar.h"

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Serialize/NameConversion.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/kinemor/memory/CopyBlob.h"

namespace
{
// The constant takes more memory than its stored form (offset pointers, padding); a stored size beyond
// this many times the bytes left cannot be genuine, and is not reserved.
constexpr size_t kMaxAvatarSizePerStoredByte = 8;
constexpr size_t kAvatarSizeSlack = 4096;
} // namespace

Avatar::Avatar(ObjectMemLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_UserList(this)
{
}

Avatar::~Avatar()
{
    m_UserList.SendMessage(kDidModifyAvatar);
    m_UserList.Clear();
    ClearConstant();
}

void Avatar::ClearConstant()
{
    m_Allocator.Reset();
    m_Avatar = nullptr;
}

void Avatar::InitializeClass()
{
    // Older data named the avatar's own skeleton and pose like the human's.
    RegisterAllowNameConversion("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterAllowNameConversion("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
}

void Avatar::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_UserList.SendMessage(kDidModifyAvatar);
}

void Avatar::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_Avatar == nullptr || m_Avatar->m_Human.IsNull())
        return;
    kinemor::human::Human& human = *m_Avatar->m_Human;
    kinemor::skeleton::Skeleton* humanSkeleton = human.m_Skeleton.Get();
    const uint32_t count = humanSkeleton ? humanSkeleton->m_Count : 0;
    if (count == 0 || m_Avatar->m_HumanSkeletonIndexCount == count)
        return;
    // Without memory for the new array the old one stays, so the count never claims missing entries.
    int32_t* indices = m_Allocator.ConstructArray<int32_t>(count, 4);
    if (indices == nullptr)
        return;
    if (kinemor::skeleton::Skeleton* skeleton = m_Avatar->m_AvatarSkeleton.Get())
        kinemor::animation::MatchSkeletonNodes(*humanSkeleton, *skeleton, indices);
    else
        std::fill(indices, indices + count, -1);
    m_Avatar->m_HumanSkeletonIndexArray = indices;
    m_Avatar->m_HumanSkeletonIndexCount = count;
}

void Avatar::SetAsset(kinemor::animation::AvatarConstant* constant)
{
    ClearConstant();
    m_AvatarSize = 0;
    if (constant == nullptr)
        return;
    // Every pass gives a missing part a default, so the stored size must count those parts too: fill
    // them in on a scratch copy (describing allocates them) before the final copy is measured.
    kinemor::memory::ChainedAllocator scratch(kBlockSize);
    size_t size = 0;
    kinemor::animation::AvatarConstant* filled = kinemor::memory::CopyBlob(*constant, scratch, size);
    if (filled == nullptr)
        return;
    TypeTree tree;
    ProxyTransfer describe(tree, 0, nullptr, 0);
    describe.SetUserData(static_cast<kinemor::memory::Allocator*>(&scratch));
    describe.Transfer(*filled, "m_Avatar");
    m_Avatar = kinemor::memory::CopyBlob(*filled, m_Allocator, size);
    m_AvatarSize = static_cast<uint32_t>(size);
}

template<class TransferFunction>
bool Avatar::BeginReadConstant(TransferFunction& transfer)
{
    // A fresh constant per read: the old one's memory goes back first.
    ClearConstant();
    const size_t bytesLeft = transfer.GetCachedReader().GetBytesLeft();
    const bool plausible = m_AvatarSize <= bytesLeft * kMaxAvatarSizePerStoredByte + kAvatarSizeSlack;
    if (plausible)
        m_Allocator.Reserve(m_AvatarSize);
    m_Avatar = m_Allocator.Construct<kinemor::animation::AvatarConstant>(16);
    return plausible;
}

template<class TransferFunction>
const char* Avatar::TransferConstant(TransferFunction& transfer)
{
    bool plausibleSize = true;
    if constexpr (TransferFunction::IsReading())
        plausibleSize = BeginReadConstant(transfer);
    else if (m_Avatar == nullptr)
        m_Avatar = m_Allocator.Construct<kinemor::animation::AvatarConstant>(16);

    void* previousUserData = transfer.GetUserData();
    transfer.SetUserData(static_cast<kinemor::memory::Allocator*>(&m_Allocator));
    if (m_Avatar)
        transfer.Transfer(*m_Avatar, "m_Avatar");
    else
    {
        // No memory for the constant: read or describe a scratch one so the stream stays in step.
        kinemor::memory::ChainedAllocator scratchAllocator(kBlockSize);
        transfer.SetUserData(static_cast<kinemor::memory::Allocator*>(&scratchAllocator));
        kinemor::animation::AvatarConstant scratch;
        transfer.Transfer(scratch, "m_Avatar");
    }
    transfer.Align();
    transfer.SetUserData(previousUserData);

    if constexpr (TransferFunction::IsReading())
    {
        if (!plausibleSize)
            return "its stored size is beyond what the data can hold";
        if (m_Avatar == nullptr)
            return "no memory for the constant";
        return kinemor::animation::FindAvatarConstantDamage(*m_Avatar);
    }
    (void)plausibleSize;
    return nullptr;
}

template<class TransferFunction>
void Avatar::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The constant holds no object references, so the remap pass sees the named part only.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        transfer.Transfer(m_AvatarSize, "m_AvatarSize");
        const char* damage = TransferConstant(transfer);
        transfer.Transfer(m_TOS, "m_TOS");
        if constexpr (TransferFunction::IsReading())
        {
            if (transfer.GetCachedReader().IsOutOfBounds())
                damage = "the data ends early";
            if (damage)
            {
                // Animators of a rig without a constant build their default.
                VELTO_LOG(Format("Avatar '%s' is corrupted (%s); it holds no avatar constant", GetName(), damage),
                          kError, GetInstanceID());
                ClearConstant();
            }
            else
                CheckConsistency();
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Avatar)

void RegisterClass_Avatar()
{
    RegisterInitializeClassCallback(kAvatarClassID, &RegisterClassWithSuper<Avatar>, &Avatar::InitializeClass, nullptr,
                                    nullptr);
}
