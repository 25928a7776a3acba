// Avatar: the asset that hands a rig's baked description (the avatar constant) to the animation runtime.
// The whole constant lives in the avatar's own chained allocator; users hear kDidModifyAvatar when it
// changes or goes away.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/UserList.h"
#include "Runtime/kinemor/animation/AvatarConstant.h"

class Avatar : public NamedObject
{
public:
    typedef NamedObject Super;
    typedef std::map<uint32_t, std::string> TOSMap;
    static constexpr size_t kBlockSize = 4096;

    Avatar(ObjectMemLabel label, ObjectCreationMode mode);
    ~Avatar() override;

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kAvatarClassID; }
    int GetClassIDVirtualInternal() const override { return kAvatarClassID; }

    static void InitializeClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Rebuilds a human index array whose length differs from the human skeleton's node count.
    void CheckConsistency() override;

    const kinemor::animation::AvatarConstant* GetAsset() const { return m_Avatar; }
    bool IsHuman() const { return m_Avatar != nullptr && m_Avatar->IsHuman(); }
    // Takes a copy of `constant` (any tree of records, missing parts given their defaults) as the
    // avatar's one block, and its size as the stored size; the builder's way in. Null clears the avatar.
    void SetAsset(kinemor::animation::AvatarConstant* constant);
    uint32_t GetAvatarSize() const { return m_AvatarSize; }

    TOSMap& GetTOS() { return m_TOS; }
    UserList& GetUserList() { return m_UserList; }
    const kinemor::memory::ChainedAllocator& GetAllocator() const { return m_Allocator; }

private:
    // The constant's part of the routine; when reading, what is wrong with what was read (null: nothing).
    template<class TransferFunction>
    const char* TransferConstant(TransferFunction& transfer);
    // Reserves the stored size when the bytes left make it plausible (false otherwise) and makes an
    // empty constant.
    template<class TransferFunction>
    bool BeginReadConstant(TransferFunction& transfer);
    void ClearConstant();

    uint32_t m_AvatarSize = 0;
    kinemor::memory::ChainedAllocator m_Allocator{kBlockSize};
    kinemor::animation::AvatarConstant* m_Avatar = nullptr;
    TOSMap m_TOS;
    UserList m_UserList;
};

void RegisterClass_Avatar();
