// The avatar recipes: a rig is a table of bones (name, parent, human bone or finger bone), turned into
// skeleton records, joined into a constant and copied into an avatar as one block.
#include "Tools/DataBuilder/AvatarData.h"

#include <string>
#include <vector>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/kinemor/Crc32.h"
#include "Tools/DataBuilder/DataFileBuilder.h"

using namespace kinemor;

namespace
{
// Builds two avatars in code and places them in level files. A rig is first listed as rows of
// bones, and those rows are turned into skeletons and poses whose records all come from one
// allocator local to the maker. The records are joined into a constant, which must be complete
// before NewAvatar copies it into the avatar, because the allocator ends with the maker. A bone's
// path ties everything together: its CRC32 is the node's ID in each skeleton and the key of the
// avatar's path table. The level recipes then wrap the avatars, or an animator using one, in game
// objects for the builder.
constexpr int kNone = -1;

struct Bone
{
    std::string name;
    int parent;      // row of the parent, -1 for the root
    int humanBone;   // kinemor::human::Bones, or kNone
    int fingerBone;  // 0..14 on the left hand, 15..29 on the right, or kNone
    // Negative values point down, as in the legs and the tail.
    float length;    // offset along the parent's y axis
    // Names from the root joined by slashes, such as "Root/Body/Neck".
    std::string path;
};

class Rig
{
public:
    // Returns the new bone's row, which the caller passes as the parent of later bones. A parent
    // must therefore be added before its children; its path is already complete when the child's
    // is built from it.
    int Add(const std::string& name, int parent, float length, int humanBone = kNone, int fingerBone = kNone)
    {
        const std::string path = parent < 0 ? name : m_Bones[parent].path + "/" + name;
        m_Bones.push_back(Bone{name, parent, humanBone, fingerBone, length, path});
        return static_cast<int>(m_Bones.size()) - 1;
    }
    const std::vector<Bone>& Bones() const { return m_Bones; }

private:
    std::vector<Bone> m_Bones;
};

// Records of one rig, all from one allocator.
class RecordBuilder
{
public:
    // Keeps references only, so the rig and the allocator must outlive the builder. The rig should
    // have all its bones by the time records are made.
    RecordBuilder(const Rig& rig, memory::Allocator& alloc) : m_Rig(rig), m_Alloc(alloc) {}

    // The skeleton of the given rows (parents before children); human and finger bones get axes when
    // `withAxes` is set.
    skeleton::Skeleton* MakeSkeleton(const std::vector<int>& rows, bool withAxes)
    {
        const std::vector<Bone>& bones = m_Rig.Bones();
        const uint32_t count = static_cast<uint32_t>(rows.size());
        skeleton::Skeleton* result = m_Alloc.Construct<skeleton::Skeleton>(16);
        skeleton::Node* nodes = m_Alloc.ConstructArray<skeleton::Node>(count);
        uint32_t* ids = m_Alloc.ConstructArray<uint32_t>(count);
        std::vector<math::Axes> axes;
        for (uint32_t n = 0; n < count; ++n)
        {
            const Bone& bone = bones[rows[n]];
            ids[n] = ComputeCRC32(bone.path);
            // Parent IDs are positions within `rows`, not rows of the rig, so the parent is looked
            // up among the nodes already placed. This is why parents must come first. A root, or a
            // bone whose parent is not in `rows`, finds no match and keeps the node's default
            // parent.
            for (uint32_t p = 0; p < n; ++p)
                if (rows[p] == bone.parent)
                    nodes[n].m_ParentId = static_cast<int32_t>(p);
            if (withAxes && (bone.humanBone != kNone || bone.fingerBone != kNone))
            {
                math::Axes axis;
                axis.m_Length = bone.length;
                axis.m_Limit.m_Min = math::float4(-0.5f, -0.5f, -0.5f, 0);
                axis.m_Limit.m_Max = math::float4(0.5f, 0.5f, 0.5f, 0);
                // The index the axis is about to take in the list; nodes without axes keep their
                // default.
                nodes[n].m_AxesId = static_cast<int32_t>(axes.size());
                axes.push_back(axis);
            }
        }
        result->m_Count = count;
        result->m_Node = nodes;
        result->m_ID = ids;
        // The number of axes is known only after the loop, so they are gathered in a vector and
        // then copied into the allocator, where the other records live.
        math::Axes* axesArray = m_Alloc.ConstructArray<math::Axes>(axes.size());
        for (size_t i = 0; i < axes.size(); ++i)
            axesArray[i] = axes[i];
        result->m_AxesCount = static_cast<uint32_t>(axes.size());
        result->m_AxesArray = axesArray;
        return result;
    }

    // One transform for each row, in the order given, so a pose fits only a skeleton made from the
    // same rows. Just the translation is set, as the bone's offset from its parent along y; the
    // rest keeps its defaults.
    skeleton::SkeletonPose* MakePose(const std::vector<int>& rows)
    {
        skeleton::SkeletonPose* pose = m_Alloc.Construct<skeleton::SkeletonPose>(16);
        math::xform* x = m_Alloc.ConstructArray<math::xform>(rows.size());
        for (size_t n = 0; n < rows.size(); ++n)
            x[n].t = math::float4(0, m_Rig.Bones()[rows[n]].length, 0, 0);
        pose->m_Count = static_cast<uint32_t>(rows.size());
        pose->m_X = x;
        return pose;
    }

private:
    const Rig& m_Rig;
    memory::Allocator& m_Alloc;
};

std::vector<int> AllRows(const Rig& rig)
{
    std::vector<int> rows(rig.Bones().size());
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<int>(i);
    return rows;
}

// Wraps a finished constant in a new avatar object. The path table is filled from the whole rig,
// so it also names bones that the human skeleton leaves out, and lets a node's hash be turned back
// into its path.
Avatar* NewAvatar(const char* name, animation::AvatarConstant* constant, const Rig& rig)
{
    Avatar* avatar = static_cast<Avatar*>(Object::Produce(kAvatarClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    avatar->SetName(name);
    avatar->SetAsset(constant);
    for (const Bone& bone : rig.Bones())
        avatar->GetTOS()[ComputeCRC32(bone.path)] = bone.path;
    return avatar;
}

// Five fingers of three phalanges under `hand`; finger bones numbered from `firstFingerBone`.
void AddHand(Rig& rig, int hand, const char* side, int firstFingerBone)
{
    static const char* const kFingers[] = {"Thumb", "Index", "Middle", "Ring", "Little"};
    for (int finger = 0; finger < 5; ++finger)
    {
        int parent = hand;
        // Each phalanx becomes the parent of the next, while the outer loop starts every finger at
        // the hand again. The second phalanx of the middle finger is 0 + 2 * 3 + 1 = 7 on the left
        // and 15 + 7 = 22 on the right.
        for (int phalanx = 0; phalanx < 3; ++phalanx)
            parent = rig.Add(std::string(side) + kFingers[finger] + std::to_string(phalanx + 1), parent, 0.03f,
                             kNone, firstFingerBone + finger * 3 + phalanx);
    }
}

void AddLeg(Rig& rig, int hips, const char* side, int upper, int lower, int foot, int toes)
{
    const int upperLeg = rig.Add(std::string(side) + "UpperLeg", hips, -0.1f, upper);
    const int lowerLeg = rig.Add(std::string(side) + "LowerLeg", upperLeg, -0.45f, lower);
    const int footRow = rig.Add(std::string(side) + "Foot", lowerLeg, -0.45f, foot);
    rig.Add(std::string(side) + "Toes", footRow, 0.1f, toes);
}

// Returns the hand's row, so the caller can hang the fingers, and on the right side the sword,
// from it.
int AddArm(Rig& rig, int chest, const char* side, int shoulder, int upper, int lower, int hand)
{
    const int shoulderRow = rig.Add(std::string(side) + "Shoulder", chest, 0.2f, shoulder);
    const int upperArm = rig.Add(std::string(side) + "UpperArm", shoulderRow, 0.15f, upper);
    const int lowerArm = rig.Add(std::string(side) + "LowerArm", upperArm, 0.3f, lower);
    return rig.Add(std::string(side) + "Hand", lowerArm, 0.25f, hand);
}
} // namespace

Avatar* MakeGenericRigAvatar()
{
    // A creature with a tail: no human; the body carries root motion.
    Rig rig;
    const int root = rig.Add("Root", -1, 0);
    const int body = rig.Add("Body", root, 0.5f);
    const int neck = rig.Add("Neck", body, 0.3f);
    rig.Add("Head", neck, 0.2f);
    const int tail = rig.Add("Tail1", body, -0.2f);
    rig.Add("Tail2", tail, -0.2f);

    memory::ChainedAllocator alloc(Avatar::kBlockSize);
    RecordBuilder records(rig, alloc);
    const std::vector<int> rows = AllRows(rig);
    skeleton::Skeleton* skeleton = records.MakeSkeleton(rows, false);
    // The root motion skeleton holds only the chain from the root to the body, as a reduced copy
    // with its own node numbering.
    skeleton::Skeleton* rootMotion = records.MakeSkeleton({root, body}, false);
    math::xform bodyX;
    // Matches the Body bone's offset of 0.5 above a root at 0; change both together.
    bodyX.t = math::float4(0, 0.5f, 0, 0);
    // `body` is a row of the rig, and it serves as a node index here because the skeleton was made
    // from all rows in order. The null argument is the human, which this rig lacks.
    animation::AvatarConstant* constant =
        animation::CreateAvatarConstant(skeleton, records.MakePose(rows), records.MakePose(rows), nullptr, rootMotion,
                                        body, bodyX, alloc);
    // The pose uses the same two rows as the root motion skeleton, so the two line up node by
    // node.
    constant->m_RootMotionSkeletonPose = records.MakePose({root, body});
    return NewAvatar("Generic Rig", constant, rig);
}

Avatar* MakeHumanoidRigAvatar()
{
    using namespace kinemor::human;
    Rig rig;
    const int root = rig.Add("Root", -1, 0);
    const int hips = rig.Add("Hips", root, 1.0f, kHips);
    AddLeg(rig, hips, "Left", kLeftUpperLeg, kLeftLowerLeg, kLeftFoot, kLeftToes);
    AddLeg(rig, hips, "Right", kRightUpperLeg, kRightLowerLeg, kRightFoot, kRightToes);
    const int spine = rig.Add("Spine", hips, 0.1f, kSpine);
    const int chest = rig.Add("Chest", spine, 0.2f, kChest);
    const int neck = rig.Add("Neck", chest, 0.25f, kNeck);
    const int head = rig.Add("Head", neck, 0.1f, kHead);
    rig.Add("LeftEye", head, 0.1f, kLeftEye);
    rig.Add("RightEye", head, 0.1f, kRightEye);
    rig.Add("Jaw", head, 0.02f, kJaw);
    const int leftHand = AddArm(rig, chest, "Left", kLeftShoulder, kLeftUpperArm, kLeftLowerArm, kLeftHand);
    AddHand(rig, leftHand, "Left", 0);
    const int rightHand = AddArm(rig, chest, "Right", kRightShoulder, kRightUpperArm, kRightLowerArm, kRightHand);
    AddHand(rig, rightHand, "Right", hand::kLastFingerBone);
    // A prop the rig carries: an avatar node the human skeleton leaves out.
    rig.Add("Sword", rightHand, 0.1f);

    memory::ChainedAllocator alloc(Avatar::kBlockSize);
    RecordBuilder records(rig, alloc);
    const std::vector<int> rows = AllRows(rig);
    // The human skeleton is numbered by position in this list. The sword is the last row, so
    // leaving it out shifts no other bone.
    std::vector<int> humanRows;
    for (int row : rows)
        if (rig.Bones()[row].name != "Sword")
            humanRows.push_back(row);

    Human* human = alloc.Construct<Human>(16);
    // Only the human skeleton gets axes; the avatar's full skeleton further down is made without
    // them.
    human->m_Skeleton = records.MakeSkeleton(humanRows, true);
    human->m_SkeletonPose = records.MakePose(humanRows);
    hand::Hand* hands[2] = {alloc.Construct<hand::Hand>(16), alloc.Construct<hand::Hand>(16)};
    for (size_t n = 0; n < humanRows.size(); ++n)
    {
        const Bone& bone = rig.Bones()[humanRows[n]];
        // The tables map a human bone to its node in the human skeleton, hence `n` and not the
        // rig's row. Bones the rig lacks keep the default entry.
        if (bone.humanBone != kNone)
            human->m_HumanBoneIndex[bone.humanBone] = static_cast<int32_t>(n);
        // Dividing by the 15 finger bones of a hand picks the hand, and the remainder picks the
        // slot: 22 / 15 = 1 is the right hand, 22 % 15 = 7 its middle finger's second phalanx.
        if (bone.fingerBone != kNone)
            hands[bone.fingerBone / hand::kLastFingerBone]->m_HandBoneIndex[bone.fingerBone % hand::kLastFingerBone] =
                static_cast<int32_t>(n);
    }
    human->m_LeftHand = hands[0];
    human->m_RightHand = hands[1];
    human->m_HasLeftHand = human->m_HasRightHand = true;

    // Two body colliders and a handle at the right hand.
    math::Collider* colliders = alloc.ConstructArray<math::Collider>(2);
    colliders[1].m_Type = 2;
    colliders[1].m_MaxLimitX = 0.25f;
    human->m_ColliderArray = colliders;
    human->m_ColliderCount = 2;
    // Entries are indexed by human bone and hold a position in the collider array, so they must
    // stay below m_ColliderCount.
    human->m_ColliderIndex[kHips] = 0;
    human->m_ColliderIndex[kHead] = 1;
    Handle* handle = alloc.Construct<Handle>(16);
    handle->m_ParentHumanIndex = kRightHand;
    // Hashed from the bare name, unlike the node IDs, which come from full paths.
    handle->m_ID = ComputeCRC32("Grip");
    human->m_Handles = handle;
    human->m_HandlesCount = 1;

    // This skeleton covers all rows, the sword included, so it has one node more than the human's.
    skeleton::Skeleton* skeleton = records.MakeSkeleton(rows, false);
    animation::AvatarConstant* constant = animation::CreateAvatarConstant(
        skeleton, records.MakePose(rows), records.MakePose(rows), human, nullptr, -1, math::xform(), alloc);
    // The path hashes the transform bindings match.
    uint32_t* names = alloc.ConstructArray<uint32_t>(rows.size());
    // Copied in node order, so entry i belongs to node i of the full skeleton. This has to happen
    // before NewAvatar takes the constant.
    for (size_t i = 0; i < rows.size(); ++i)
        names[i] = skeleton->m_ID[i];
    constant->m_SkeletonNameIDArray = names;
    constant->m_SkeletonNameIDCount = static_cast<uint32_t>(rows.size());
    return NewAvatar("Humanoid Rig", constant, rig);
}

// Needs the object registry up, since the avatars and the stage are produced as engine objects.
// The transform is attached before the stage is activated, and object and component are each added
// to the file.
void DescribeAvatarTestLevel(DataFileBuilder& builder, const std::string& levelFile)
{
    builder.AddObject(levelFile, *MakeGenericRigAvatar());
    builder.AddObject(levelFile, *MakeHumanoidRigAvatar());
    Velto::GameObject* stage = static_cast<Velto::GameObject*>(
        Object::Produce(kGameObjectClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    stage->SetName("Avatar Stage");
    Transform* transform = static_cast<Transform*>(Object::Produce(kTransformClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    Velto::GameObject::AddComponentInternal(*stage, *transform);
    stage->Activate();
    builder.AddObject(levelFile, *stage);
    builder.AddObject(levelFile, *transform);
}

// The avatar is only referred to here and not added to the level, so that is left to the caller.
void DescribeUnresolvedAnimator(DataFileBuilder& builder, const std::string& levelFile, Avatar* avatar)
{
    // The game's case: no controller class is in the class list, so the stored controller reference
    // names a location of the shared asset file where no object is.
    constexpr int kMissingControllerInstanceID = 0x7FFF0001;
    // Ties the instance ID to a file and local identifier without adding an object there, so the
    // reference can be written but leads to nothing. The ID must not belong to a real object, or
    // the animator would point at that one.
    builder.AddDanglingLocation(kMissingControllerInstanceID, "sharedassets0.assets", kMissingControllerLocalIdentifier);
    Velto::GameObject* hero = static_cast<Velto::GameObject*>(
        Object::Produce(kGameObjectClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    hero->SetName("Animated Hero");
    Transform* transform = static_cast<Transform*>(Object::Produce(kTransformClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    Velto::GameObject::AddComponentInternal(*hero, *transform);
    Animator* animator = static_cast<Animator*>(Object::Produce(kAnimatorClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    // Defaults go in first, so that the avatar and controller set next are not overwritten.
    animator->Reset();
    animator->SetAvatar(avatar);
    // The reference is built from the ID alone, as there is no controller object to point to.
    animator->SetRuntimeAnimatorController(PPtr<RuntimeAnimatorController>::FromInstanceID(kMissingControllerInstanceID));
    Velto::GameObject::AddComponentInternal(*hero, *animator);
    hero->Activate();
    builder.AddObject(levelFile, *hero);
    builder.AddObject(levelFile, *transform);
    builder.AddObject(levelFile, *animator);
}
