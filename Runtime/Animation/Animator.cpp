// Animator: stored form, data set building and dropping, manager membership, messages, visibility culling.
#include "Runtime/Animation/Animator.h"

#include <algorithm>

#include "Runtime/Animation/AnimationPathHash.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/AnimatorManager.h"
#include "Runtime/Animation/AvatarPlayback.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Animation/KinemorAnimation.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/NameConversion.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/kinemor/Crc32.h"
#include "Runtime/kinemor/animation/AvatarConstant.h"
#include "Runtime/kinemor/animation/ClipMuscle.h"
#include "Runtime/kinemor/animation/ControllerBinding.h"
#include "Runtime/kinemor/skeleton/SkeletonPoseOps.h"

using namespace VeltoEngine::Animation;
namespace ka = kinemor::animation;

namespace
{
constexpr int kOnAnimatorMoveMessageBit = 0x40;
// Meta flag bit 23 of the two stored bools that animation never drives.
constexpr TransferMetaFlags kMetaNotAnimatable = static_cast<TransferMetaFlags>(0x800000u);

// The message's integer is the change mask that selects which parts of the transform are copied.
void HandleTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Animator*>(receiver)->TransformChanged(data.GetInt());
}

// An asset the animator plays changed: the data set is rebuilt on the next Prepare.
void HandleAssetModified(Object* receiver, int, MessageData&)
{
    Animator* animator = static_cast<Animator*>(receiver);
    // Frees the data set at once; rebuilding is left to Prepare, so several changes in a row cost
    // one rebuild.
    animator->ClearObject();
    animator->ForgetControllerFailure();
}

void HandleDidAddComponent(Object* receiver, int, MessageData& data)
{
    static_cast<Animator*>(receiver)->OnAddComponent(reinterpret_cast<Velto::Component*>(data.data));
}

::math::float4 ToFloat4(const Vector3f& v, float w) { return ::math::float4(v.x, v.y, v.z, w); }
} // namespace

Animator::Animator(ObjectMemLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

Animator::~Animator()
{
    // An animator deleted without going through deactivation (a replaced scene) must not stay listed.
    if (m_ManagerIndex != -1 || m_FixedManagerIndex != -1)
        RemoveFromManager();
    // The renderers hold this object as callback data, so they must be released before it is gone.
    ClearContainedRenderers();
    ClearObject();
    delete m_AvatarPlayback;
}

template<class TransferFunction>
void Animator::Transfer(TransferFunction& transfer)
{
    // The order of the calls below fixes the stored layout, so a field cannot be moved without
    // changing how existing records are read.
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_CullingMode, "m_CullingMode");
    transfer.Transfer(m_UpdateMode, "m_UpdateMode");
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", kMetaNotAnimatable);
    transfer.Align();
    transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", kMetaNotAnimatable);
    transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization");
    // The repair below concerns loading only, and the reader it queries is used only by reading
    // transfers.
    if constexpr (TransferFunction::IsReading())
    {
        // A record that ends early (the reader has logged it) leaves the stored fields at their defaults,
        // not half read and half zero.
        if (transfer.GetCachedReader().IsOutOfBounds())
        {
            m_Avatar = PPtr<Avatar>();
            m_Controller = PPtr<RuntimeAnimatorController>();
            m_CullingMode = kCullAlwaysAnimate;
            m_UpdateMode = kUpdateNormal;
            m_ApplyRootMotion = true;
            m_HasTransformHierarchy = true;
            m_AllowConstantClipSamplingOptimization = true;
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Animator)

// ---- Class ----------------------------------------------------------------------------------------------

void Animator::InitializeClass()
{
    using Velto::GameObject;
    GameObject::RegisterMessageHandler(kAnimatorClassID, kTransformChanged, &HandleTransformChanged, kMessageInt);
    // Controller, motion and avatar changes share one handler, because each may invalidate
    // pointers or sizes held in the data set.
    GameObject::RegisterMessageHandler(kAnimatorClassID, kDidModifyAnimatorController, &HandleAssetModified, 0);
    GameObject::RegisterMessageHandler(kAnimatorClassID, kDidModifyMotion, &HandleAssetModified, 0);
    GameObject::RegisterMessageHandler(kAnimatorClassID, kDidModifyAvatar, &HandleAssetModified, 0);
    GameObject::RegisterMessageHandler(kAnimatorClassID, kDidAddComponent, &HandleDidAddComponent, 0);
    AnimatorManager::InitializeClass();
    KinemorAnimation::InitializeClass();
    RegisterAllowNameConversion("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterAllowNameConversion("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
    RegisterAllowNameConversion("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterAllowNameConversion("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
    kinemor::GetCRC32Table();
    ka::InitializeMuscleClipTables();
    HumanTrait::InitializeClass();
}

void Animator::CleanupClass()
{
    AnimatorManager::CleanupClass();
    KinemorAnimation::CleanupClass();
    HumanTrait::CleanupClass();
}

void RegisterClass_Animator()
{
    RegisterInitializeClassCallback(kAnimatorClassID, &RegisterClassWithSuper<Animator>, &Animator::InitializeClass,
                                    nullptr, &Animator::CleanupClass);
}

// ---- Lifecycle ------------------------------------------------------------------------------------------

void Animator::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    const bool physics = m_UpdateMode == kUpdatePhysics;
    // Looks at the index for the list that matches the current update mode. If the mode was
    // switched to physics while the animator sat in the normal list, the fixed index is -1, so it
    // is taken out here and UpdateInManager can list it afresh.
    if ((physics ? m_FixedManagerIndex : m_ManagerIndex) == -1)
        RemoveFromManager();
    // Loading may have brought a different controller, so an earlier failure no longer counts.
    m_ControllerSetupFailed = false;
    CreateObject();
    InitializeVisibilityCulling();
    UpdateInManager();
}

void Animator::Reset()
{
    Super::Reset();
    m_CullingMode = kCullAlwaysAnimate;
    m_UpdateMode = kUpdateNormal;
    m_ApplyRootMotion = true;
    m_HasTransformHierarchy = true;
}

void Animator::Deactivate(Velto::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // An inactive animator keeps neither evaluation memory nor renderer callbacks. AwakeFromLoad
    // or the next Prepare on an active object builds the data set again.
    ClearObject();
    ClearContainedRenderers();
    m_ControllerSetupFailed = false;
}

void Animator::AddToManager()
{
    // The manager can be absent, in which case adding and removing do nothing.
    if (AnimatorManager* manager = GetAnimatorManager())
        manager->AddAnimator(*this);
}

void Animator::RemoveFromManager()
{
    if (AnimatorManager* manager = GetAnimatorManager())
        manager->RemoveAnimator(*this);
}

void Animator::UpdateInManager()
{
    // Compares the wanted membership with the actual one and acts only on a difference, so
    // repeated calls do not add the animator twice.
    const bool should = IsValid() && IsAddedToManager();
    const bool in = m_ManagerIndex != -1 || m_FixedManagerIndex != -1;
    if (in && !should)
        RemoveFromManager();
    else if (should && !in)
        AddToManager();
}

void Animator::SetAvatar(Avatar* avatar)
{
    m_Avatar = avatar;
    m_ControllerSetupFailed = false;
    // The set is dropped, not rebuilt: Prepare or GetAvatarConstant creates it on demand with the
    // new avatar.
    ClearObject();
}

void Animator::SetRuntimeAnimatorController(PPtr<RuntimeAnimatorController> controller)
{
    m_Controller = controller;
    // Without this, a failure of the previous controller could keep Prepare from trying the new
    // one.
    m_ControllerSetupFailed = false;
    ClearObject();
    UpdateInManager();
}

// ---- Data set -------------------------------------------------------------------------------------------

void Animator::CreateObject()
{
    Velto::GameObject* go = GetGameObjectPtr();
    // An inactive object gets no data set, and this returns before ClearObject, so an existing set
    // is left as it was.
    if (go == nullptr || !go->IsActive())
        return;
    // The set-up below overwrites the pointers in the data set, so the old records have to be
    // freed first.
    ClearObject();
    const ka::AvatarConstant* avatarConstant = nullptr;
    if (Avatar* avatar = m_Avatar)
    {
        avatarConstant = avatar->GetAsset();
        // ClearObject undoes this registration, as it does for the controller's user below.
        avatar->GetUserList().AddUser(m_AvatarUser);
    }
    // Runs with a null constant as well, since an animator without an avatar still needs the
    // avatar half of the set.
    SetupAvatarKinemorDataSet(avatarConstant);

    // Assigned before the early returns: a valid animator whose controller yields no constant or
    // no bindings then counts as failed, and Prepare does not repeat the whole build on each call.
    m_ControllerSetupFailed = IsValid();
    RuntimeAnimatorController* controller = m_Controller;
    if (controller == nullptr)
        return;
    controller->GetObjectUsers().AddUser(m_ControllerUser);
    const ka::ControllerConstant* constant = controller->GetAsset();
    AnimationSetBindings* bindings = controller->GetAnimationSetBindings();
    if (constant == nullptr || bindings == nullptr)
        return;
    SetupControllerKinemorDataSet(constant, bindings);
    // Replaces the provisional value with the real outcome, including a record that could not be
    // allocated.
    m_ControllerSetupFailed = !IsPrepared();
}

void Animator::SetupAvatarKinemorDataSet(const ka::AvatarConstant* constant)
{
    KinemorDataSet& d = m_DataSet;
    if (constant == nullptr)
    {
        // Without an avatar an empty constant is built from the animator's own allocator. The
        // ownership flag makes ClearObject destroy it, whereas a constant taken from an avatar
        // asset is borrowed and left alone.
        d.m_AvatarConstant = ka::CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, ::math::xform(), m_Allocator);
        d.m_OwnsAvatarConstant = d.m_AvatarConstant != nullptr;
    }
    else
        d.m_AvatarConstant = const_cast<ka::AvatarConstant*>(constant);
    // Nothing further can be sized without the constant. The avatar memory stays null, so
    // IsPrepared reports false.
    if (d.m_AvatarConstant == nullptr)
        return;
    // Zero marks avatar memory made of separate allocations; ClearObject chooses its way of
    // freeing by this value.
    d.m_AvatarMemorySize = 0;
    m_AvatarTransform = &GetGameObjectPtr()->GetTransform();
    d.m_AvatarMemory = ka::CreateAvatarMemory(d.m_AvatarConstant, m_Allocator);
    d.m_AvatarInput = ka::CreateAvatarInput(d.m_AvatarConstant, m_Allocator);
    d.m_AvatarWorkspace = ka::CreateAvatarWorkspace(d.m_AvatarConstant, m_Allocator);
    d.m_AvatarOutput = ka::CreateAvatarOutput(d.m_AvatarConstant, m_HasTransformHierarchy, m_Allocator);
    // Bindings are resolved from the avatar's root, which may lie below the animator's own
    // transform.
    Transform& root = GetAvatarRoot();
    d.m_AvatarBindings = m_HasTransformHierarchy ? CreateAvatarBindingConstant(root, d.m_AvatarConstant)
                                                 : CreateAvatarBindingConstantOpt(root, d.m_AvatarConstant);
    // Must follow the creation of the avatar memory, because the call returns without effect while
    // that is null.
    SetAvatarXFromTransform(1 | 2 | 8);
}

void Animator::SetupControllerKinemorDataSet(const ka::ControllerConstant* constant, AnimationSetBindings* bindings)
{
    KinemorDataSet& d = m_DataSet;
    d.m_ControllerConstant = constant;
    d.m_AnimationSetBindings = bindings;
    // The controller's records hang off these four avatar records, so a gap in the avatar half
    // ends the set-up here.
    if (d.m_AvatarMemory == nullptr || d.m_AvatarWorkspace == nullptr || d.m_AvatarOutput == nullptr || d.m_AvatarInput == nullptr)
        return;
    Transform& root = GetAvatarRoot();
    d.m_GenericBindings = CreateAnimatorGenericBindings(*bindings, root, d.m_AvatarConstant, constant,
                                                        m_AllowConstantClipSamplingOptimization, !m_HasTransformHierarchy,
                                                        m_Allocator);
    const ka::ControllerBindingConstant* binding = d.m_GenericBindings->controllerBindingConstant;
    const kinemor::ValueArrayConstant* values = binding ? binding->m_DynamicValuesConstant : nullptr;
    // Without a value layout no controller memory is made, which is what IsPrepared and Prepare
    // test for.
    if (values == nullptr)
        return;
    const ka::AnimationSet* set = bindings->animationSet;
    // Stored inside the avatar memory, so its lifetime is tied to it; ClearObject has to release
    // it before the avatar memory itself.
    d.m_AvatarMemory->m_ControllerMemory = ka::CreateControllerMemory(constant, d.m_AvatarConstant, set, values, m_Allocator);
    d.m_AnimationSetMemory = ka::CreateAnimationSetMemory(set, d.m_GenericBindings->constantCurvesAtDefault, m_Allocator);
    d.m_AvatarWorkspace->m_ControllerWorkspace = ka::CreateControllerWorkspace(constant, d.m_AvatarConstant, set, values, m_Allocator);
    d.m_AvatarOutput->m_Values = kinemor::CreateValueArray(values, m_Allocator);
    // One request record per layer. A controller without layers gets none, and IsPrepared then
    // does not ask for one.
    if (constant->m_LayerCount > 0)
        d.m_AvatarInput->m_GotoStateInfos =
            m_Allocator.ConstructArray<kinemor::statemachine::GotoStateInfo>(constant->m_LayerCount, 4);
}

void Animator::ClearObject()
{
    // Sent before anything is freed, so listeners are told while the data set is still whole.
    InvokeEvent(kAnimatorClearEvent);
    // The bindings the write-back walk was checked against go.
    m_WriteInJobCheckedAt = 0;
    KinemorDataSet& d = m_DataSet;
    ka::DestroyAnimationSetMemory(d.m_AnimationSetMemory, m_Allocator);
    DestroyAnimatorGenericBindings(d.m_GenericBindings, m_Allocator);
    DestroyAvatarBindingConstant(d.m_AvatarBindings);
    // The controller workspace is reached through the avatar workspace, so it has to go before the
    // avatar workspace is destroyed further down.
    if (d.m_AvatarWorkspace)
        ka::DestroyControllerWorkspace(d.m_AvatarWorkspace->m_ControllerWorkspace, m_Allocator);
    ka::DestroyAvatarOutput(d.m_AvatarOutput, m_Allocator);
    ka::DestroyAvatarInput(d.m_AvatarInput, m_Allocator);
    // Inside a blob the controller memory is part of the avatar memory's one block.
    if (d.m_AvatarMemorySize == 0 && d.m_AvatarMemory && !d.m_AvatarMemory->m_ControllerMemory.IsNull())
        ka::DestroyControllerMemory(d.m_AvatarMemory->m_ControllerMemory.Get(), m_Allocator);
    // Size 0 means the memory was built piece by piece and is taken apart the same way. Any other
    // size means a single block, which is handed back with one Deallocate.
    if (d.m_AvatarMemorySize == 0)
        ka::DestroyAvatarMemory(d.m_AvatarMemory, m_Allocator);
    else
        m_Allocator.Deallocate(d.m_AvatarMemory);
    ka::DestroyAvatarWorkspace(d.m_AvatarWorkspace, m_Allocator);
    // Comes after the records that were created from this constant. A borrowed constant belongs to
    // the avatar asset and is not touched.
    if (d.m_OwnsAvatarConstant)
        ka::DestroyAvatarConstant(d.m_AvatarConstant, m_Allocator);
    // Resets the pointers, the size and the ownership flag together, so a second call does not
    // free anything again.
    d = KinemorDataSet();
    m_ControllerUser.Clear();
    m_AvatarUser.Clear();
}

bool Animator::IsPrepared() const
{
    const KinemorDataSet& d = m_DataSet;
    // The controller memory is reached through the avatar memory, so the avatar memory is tested
    // first. This pair is also what Prepare uses to decide whether a build is missing.
    if (d.m_AvatarMemory == nullptr || d.m_AvatarMemory->m_ControllerMemory.IsNull())
        return false;
    // Every record the evaluation reaches must exist: a failed allocation anywhere makes the set unusable.
    const bool layersNeedRequests = d.m_ControllerConstant && d.m_ControllerConstant->m_LayerCount > 0;
    // The first operands guard the later ones: workspace, output and input are known to exist
    // before their members are read.
    return d.m_AvatarConstant && d.m_AvatarInput && d.m_AvatarOutput && d.m_AvatarWorkspace && d.m_ControllerConstant &&
           d.m_AnimationSetMemory && d.m_GenericBindings && d.m_AvatarBindings && d.m_AnimationSetBindings &&
           d.m_GenericBindings->controllerBindingConstant && d.m_AvatarWorkspace->m_ControllerWorkspace &&
           d.m_AvatarOutput->m_Values && (!layersNeedRequests || d.m_AvatarInput->m_GotoStateInfos);
}

bool Animator::Prepare()
{
    // Missing avatar memory leads to a build even after a recorded failure. With avatar memory
    // present but no controller memory, the build is tried only while no failure is recorded.
    const bool missing = m_DataSet.m_AvatarMemory == nullptr || m_DataSet.m_AvatarMemory->m_ControllerMemory.IsNull();
    // A controller half that could not be built is not retried until something changes.
    if (missing && (m_DataSet.m_AvatarMemory == nullptr || !m_ControllerSetupFailed))
        CreateObject();
    // Asked again after the attempt, since CreateObject reports nothing and does nothing on an
    // inactive object.
    return IsPrepared();
}

const ka::AvatarConstant* Animator::GetAvatarConstant()
{
    // Builds the set on demand, so a getter call can allocate and run the whole set-up. The result
    // can still be null, for example on an inactive object.
    if (m_DataSet.m_AvatarMemory == nullptr)
        CreateObject();
    return m_DataSet.m_AvatarConstant;
}

bool Animator::IsHuman() const
{
    Avatar* avatar = m_Avatar;
    return avatar != nullptr && avatar->IsHuman();
}

Transform& Animator::GetAvatarRoot()
{
    // The game object is used without a test, so callers need one. The animator's own transform is
    // the answer when there is no avatar, no skeleton or no match.
    Transform& own = GetGameObjectPtr()->GetTransform();
    Avatar* avatar = m_Avatar;
    const ka::AvatarConstant* constant = avatar ? avatar->GetAsset() : nullptr;
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull())
        return own;
    Transform* found = FindAvatarRoot(constant->m_AvatarSkeleton.Get(),
                                      constant->m_SkeletonNameIDArray.IsNull() ? nullptr : constant->m_SkeletonNameIDArray.Get(),
                                      own, m_HasTransformHierarchy);
    return found ? *found : own;
}

const kinemor::skeleton::SkeletonPose* Animator::GetGlobalSpaceSkeletonPose() const
{
    const KinemorDataSet& d = m_DataSet;
    // The pose counts only once an evaluation has marked it ready; before that its contents are
    // not a finished result. The returned pointer belongs to the data set and dies with
    // ClearObject.
    if (d.m_AvatarConstant == nullptr || d.m_AvatarMemory == nullptr || !d.m_AvatarMemory->m_SkeletonPoseOutputReady ||
        d.m_AvatarOutput == nullptr)
        return nullptr;
    return d.m_AvatarOutput->m_SkeletonPose;
}

void Animator::PoseNodeMatrix(const ::math::xform& x, Matrix4x4f& out)
{
    // A quaternion that is not of unit length would bring scaling into the matrix, so it is
    // normalized first.
    const ::math::float4 q = ::math::normalize(x.q);
    out.SetTRS(Vector3f(x.t.v[0], x.t.v[1], x.t.v[2]), Quaternionf(q.v[0], q.v[1], q.v[2], q.v[3]),
               Vector3f(x.s.v[0], x.s.v[1], x.s.v[2]));
}

bool Animator::CalculateWorldSpaceMatrices(Matrix4x4f* outMatrices, const uint16_t* indices, int count)
{
    // A finished pose is read directly. Otherwise the code below places the avatar's default pose
    // at the game object, so callers get usable matrices before the first evaluation.
    if (const kinemor::skeleton::SkeletonPose* pose = GetGlobalSpaceSkeletonPose())
    {
        for (int i = 0; i < count; ++i)
        {
            // An index outside the skeleton ends the call with false; matrices before it have
            // already been written, so the output is to be ignored on failure.
            if (indices[i] >= pose->m_Count)
                return false;
            PoseNodeMatrix(pose->m_X[indices[i]], outMatrices[i]);
        }
        return true;
    }
    const ka::AvatarConstant* constant = GetAvatarConstant();
    // An inactive object gets no data set, so the constant is then taken straight from the avatar
    // asset.
    if (constant == nullptr)
        if (Avatar* avatar = m_Avatar)
            constant = avatar->GetAsset();
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull() || constant->m_DefaultPose.IsNull())
        return false;
    // The default pose placed at the game object's transform.
    const kinemor::skeleton::Skeleton* skeleton = constant->m_AvatarSkeleton.Get();
    KinemorAllocator temp(kMemTempAlloc);
    kinemor::skeleton::SkeletonPose* pose = kinemor::skeleton::CreateSkeletonPose(skeleton, temp);
    if (pose == nullptr)
        return false;
    // Works on a copy, because the default pose belongs to the constant and must not change.
    kinemor::skeleton::SkeletonPoseCopy(constant->m_DefaultPose.Get(), pose);
    const Transform& t = GetGameObjectPtr()->GetTransform();
    const Quaternionf r = t.GetRotation();
    // Node 0 takes the game object's world transform, so the global pass below carries the whole
    // skeleton to that place.
    if (pose->m_Count > 0)
        pose->m_X[0] = ::math::xform(ToFloat4(t.GetPosition(), 0), ::math::float4(r.x, r.y, r.z, r.w),
                                     ToFloat4(t.GetWorldScaleLossy(), 1));
    // The same pose is input and output: local transforms are replaced by global ones in place.
    kinemor::skeleton::SkeletonPoseComputeGlobal(skeleton, pose, pose);
    bool ok = true;
    // A bad index ends the loop through the flag instead of a return, so the temporary pose is
    // still destroyed below.
    for (int i = 0; i < count && ok; ++i)
    {
        ok = indices[i] < pose->m_Count;
        if (ok)
            PoseNodeMatrix(pose->m_X[indices[i]], outMatrices[i]);
    }
    kinemor::skeleton::DestroySkeletonPose(pose, temp);
    return ok;
}

bool Animator::SupportsOnAnimatorMove() const
{
    Velto::GameObject* go = GetGameObjectPtr();
    return go != nullptr && (go->GetSupportedMessages() & kOnAnimatorMoveMessageBit) != 0;
}

void Animator::SetAvatarXFromTransform(int changeMask)
{
    Velto::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || m_DataSet.m_AvatarMemory == nullptr)
        return;
    const Transform& t = go->GetTransform();
    ::math::xform& x = m_DataSet.m_AvatarMemory->m_AvatarX;
    // Only the parts named in the mask are copied, in world space; the others keep their last
    // value.
    if (changeMask & Transform::kChangedPosition)
        x.t = ToFloat4(t.GetPosition(), 0);
    if (changeMask & Transform::kChangedRotation)
    {
        const Quaternionf q = t.GetRotation();
        x.q = ::math::float4(q.x, q.y, q.z, q.w);
    }
    if (changeMask & Transform::kChangedScale)
        x.s = ToFloat4(t.GetWorldScaleLossy(), 1);
}

void Animator::TransformChanged(int changeMask)
{
    // Nothing is lost by skipping an unprepared set, because building the avatar half reads the
    // transform anew.
    if (IsPrepared())
        SetAvatarXFromTransform(changeMask);
}

// ---- Visibility culling ---------------------------------------------------------------------------------

void Animator::OnAddComponent(Velto::Component* component)
{
    // A new renderer may alter what counts as visible, so the whole list is rebuilt instead of
    // adding one entry. Other components are ignored.
    if (component != nullptr && component->IsDerivedFrom(kRendererClassID))
        InitializeVisibilityCulling();
}

void Animator::InitializeVisibilityCulling()
{
    Velto::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return;
    // The old callbacks are removed first, or the walk below would register the same renderers a
    // second time.
    ClearContainedRenderers();
    // In the other modes the animator counts as visible and needs no renderer callbacks.
    if (m_CullingMode != kCullBasedOnRenderers)
    {
        m_Visible = true;
        return;
    }
    RecomputeContainedRenderersRecurse(go->GetTransform());
    // With no renderers no event could ever change the flag, so it is settled here. With renderers
    // the previous value stands until one of them reports a change.
    if (m_ContainedRenderers.empty())
        m_Visible = false;
}

void Animator::RecomputeContainedRenderersRecurse(Transform& transform)
{
    // Takes the one renderer the query returns per object, then descends depth first through the
    // children. Inactive children and nested animators do not stop the walk.
    if (Velto::GameObject* go = transform.GetGameObjectPtr())
        if (Velto::Component* component = go->QueryComponentImplementation(kRendererClassID))
        {
            Renderer* renderer = static_cast<Renderer*>(component);
            m_ContainedRenderers.push_back(renderer);
            // Each registration is paired with an entry in the list, which is how
            // ClearContainedRenderers knows what to unregister.
            renderer->AddEvent(&Animator::AnimatorVisibilityCallback, this);
        }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        RecomputeContainedRenderersRecurse(transform.GetChild(i));
}

void Animator::ClearContainedRenderers()
{
    for (Renderer* renderer : m_ContainedRenderers)
        renderer->RemoveEvent(&Animator::AnimatorVisibilityCallback, this);
    m_ContainedRenderers.clear();
}

bool Animator::IsAnyRendererVisible() const
{
    for (Renderer* renderer : m_ContainedRenderers)
        if (renderer->IsVisibleInScene())
            return true;
    return false;
}

void Animator::AnimatorVisibilityCallback(void* userData, void* sender, int eventType)
{
    Animator& animator = *static_cast<Animator*>(userData);
    switch (eventType)
    {
    case kBecameVisibleEvent:
        // One visible renderer is enough, so the others need not be asked.
        animator.SetVisibleRenderers(true);
        break;
    case kBecameInvisibleEvent:
        // Losing one renderer does not hide the animator while another is still in view, so the
        // whole list is checked.
        animator.SetVisibleRenderers(animator.IsAnyRendererVisible());
        break;
    case kWillDestroyEvent:
    {
        // The void pointer is cast back to Object first and then down to Renderer, so that any
        // pointer adjustment between the two classes is applied.
        Renderer* renderer = static_cast<Renderer*>(static_cast<Object*>(sender));
        dynamic_array<Renderer*>& list = animator.m_ContainedRenderers;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == renderer)
            {
                // Order in the list does not matter, so the last entry fills the gap: [A, B, C]
                // without B becomes [A, C].
                list[i] = list.back();
                list.pop_back();
                break;
            }
        renderer->RemoveEvent(&Animator::AnimatorVisibilityCallback, &animator);
        // Runs after the entry has been removed, so the renderer being destroyed is not asked for
        // its visibility.
        animator.SetVisibleRenderers(animator.IsAnyRendererVisible());
        break;
    }
    default:
        break;
    }
}

void Animator::SetVisibleRenderers(bool visible)
{
    // Has to be worked out before m_Visible is overwritten. Only the change from hidden to visible
    // in a playing world leads to an evaluation.
    const bool becameVisible = visible && !m_Visible;
    m_Visible = visible;
    if (!becameVisible || !IsWorldPlaying())
        return;
    const TimeManager* time = GetTimeManagerPtr();
    const float delta = time ? time->GetDeltaTime() : 0.0f;
    // A zero delta, or no time manager, means there is nothing to advance. Prepare comes last
    // because it may build the whole data set, which is pointless for an animator that is in no
    // manager list.
    if (delta == 0 || (m_ManagerIndex == -1 && m_FixedManagerIndex == -1) || !Prepare())
        return;
    // An animator that comes into view gets its pose written in the same frame.
    ka::AvatarMemory& memory = *m_DataSet.m_AvatarMemory;
    // Saved before the flag is overwritten, since UpdateAvatars is handed the value from before
    // this call.
    const bool firstEval = memory.m_FirstEval;
    memory.m_FirstEval = true;
    // Withdraws the previous pose, so GetGlobalSpaceSkeletonPose returns null until a new one is
    // marked ready.
    memory.m_SkeletonPoseOutputReady = false;
    Animator* self = this;
    // UpdateAvatars takes an array of animators; the local pointer forms an array of one, so the
    // manager's other animators are not evaluated here.
    UpdateAvatars(&self, 1, delta, firstEval, true, 0);
}
