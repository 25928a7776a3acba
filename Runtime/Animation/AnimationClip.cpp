// AnimationClip: construction and destruction, consistency repair, the time range, the stored layout
// (with the compressed rotation curves and the muscle clip) and the class registration.
//
// Sections: state list · clip life cycle · range · stored layout · registration
#include "Runtime/Animation/AnimationClip.h"

#include <algorithm>
#include <limits>

#include "Runtime/Animation/CopyBlob.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Filters/Mesh/PackedBitVector.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/NameConversion.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferMathTypes.h"
#include "Runtime/Utilities/LogAssert.h"

using kinemor::animation::ClipMuscleConstant;

namespace
{
// Start at plus and end at minus infinity is the empty range: the first min and max replace both
// ends. The same pair marks m_CachedRange as not yet computed.
constexpr float kInfinityRange = std::numeric_limits<float>::infinity();
// The muscle clip takes more memory than its stored form (offset pointers, padding); a stored size
// beyond this many times the bytes left cannot be genuine, and is not reserved.
constexpr size_t kMaxMuscleSizePerStoredByte = 8;
// The slack lets small clips through: with 100 bytes left, sizes up to 100 * 8 + 4096 = 4896 are
// accepted.
constexpr size_t kMuscleSizeSlack = 4096;
// Type-tree meta flag of the two switches after the animation type.
constexpr uint32_t kMetaClipSwitch = 16;
} // namespace

AnimationClip::DidModifyClipCallback* AnimationClip::s_DidModifyClipCallback = nullptr;

// ---- state list -----------------------------------------------------------------------------------

void AnimationStateListNode::RemoveFromList()
{
    // Leaving early makes a repeated removal harmless; an unlinked node has null neighbours that
    // must not be followed.
    if (!IsInList())
        return;
    m_Prev->m_Next = m_Next;
    m_Next->m_Prev = m_Prev;
    m_Prev = m_Next = nullptr;
}

// The node may already be in a list and is then moved. The other node must be a different one that
// is already linked, because its previous neighbour is followed. Inserting before a list's root
// appends at the end, as the list is a circle.
void AnimationStateListNode::InsertBefore(AnimationStateListNode& next)
{
    RemoveFromList();
    m_Next = &next;
    m_Prev = next.m_Prev;
    m_Prev->m_Next = this;
    next.m_Prev = this;
}

AnimationStateList::AnimationStateList()
{
    // The root points at itself: an empty circle.
    m_Root.m_Prev = m_Root.m_Next = &m_Root;
}

// Unlinks the nodes without deleting them; the list does not own its members.
void AnimationStateList::clear()
{
    while (!empty())
        m_Root.GetNext()->RemoveFromList();
}

AnimationStateList::~AnimationStateList()
{
    clear();
    // The root is no member of any list; its destructor must not unlink it.
    m_Root.m_Prev = m_Root.m_Next = nullptr;
}

// ---- clip life cycle ------------------------------------------------------------------------------

AnimationClip::AnimationClip(ObjectMemLabel label, ObjectCreationMode mode) : Motion(label, mode)
{
}

// Counts the live clips that have been given events at some time. Each such clip adds one and
// takes it back in its destructor.
std::atomic<int> AnimationClip::s_ClipsThatMayHaveEvents{0};

void AnimationClip::NoteMayHaveEvents()
{
    // The flag makes a clip count once, however often events are set or loaded. Emptying the
    // events does not reset it, so the total is an upper bound on the clips that have events.
    if (m_MayHaveEvents)
        return;
    m_MayHaveEvents = true;
    // Relaxed order is enough for a plain count that publishes no other data.
    s_ClipsThatMayHaveEvents.fetch_add(1, std::memory_order_relaxed);
}

AnimationClip::~AnimationClip()
{
    if (m_MayHaveEvents)
        s_ClipsThatMayHaveEvents.fetch_sub(1, std::memory_order_relaxed);
    // A null clip tells the callback that this clip is going away. It runs while the state list is
    // still filled, so the list may only be cleared afterwards.
    if (s_DidModifyClipCallback)
        s_DidModifyClipCallback(nullptr, m_AnimationStates);
    ClearMuscleClip();
    m_MuscleClipSize = 0;
    m_ClipBindingConstant.genericBindings.clear();
    m_ClipBindingConstant.pptrCurveMapping.clear();
    NotifyObjectUsers(kDidModifyMotion);
    m_AnimationStates.clear();
}

void AnimationClip::InitializeClass()
{
    // Accepts the first name in stored data for the field that is now transferred under the
    // second.
    RegisterAllowNameConversion("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterAllowNameConversion("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
}

void AnimationClip::ClearMuscleClip()
{
    // The muscle clip lives in the allocator's memory, so the pointer must not outlast the reset.
    // Callers that drop the clip for good also set m_MuscleClipSize to 0; reading keeps it,
    // because it has just been loaded.
    m_MuscleClip = nullptr;
    m_MuscleAllocator.Reset();
}

void AnimationClip::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    NotifyObjectUsers(kDidModifyMotion);
    // Back to the marker for not computed, so the next GetRange works from the newly loaded
    // curves.
    m_CachedRange = Range(kInfinityRange, -kInfinityRange);
    if (s_DidModifyClipCallback)
        s_DidModifyClipCallback(this, m_AnimationStates);
}

void AnimationClip::CheckConsistency()
{
    Super::CheckConsistency();
    // Types 1 to 3 are accepted as they are. Any other value, for example 0 or 4, becomes 1 and
    // loses the muscle clip and its bindings, while the curve lists and events stay.
    if (m_AnimationType >= 1 && m_AnimationType <= 3)
        return;
    ClearMuscleClip();
    m_MuscleClipSize = 0;
    m_ClipBindingConstant.genericBindings.clear();
    m_ClipBindingConstant.pptrCurveMapping.clear();
    m_AnimationType = 1;
}

ClipMuscleConstant* AnimationClip::GetRuntimeAsset()
{
    // The pointer alone is not enough: reading and writing create a default muscle clip even when
    // the stored size is 0, and such a clip is reported as absent.
    return m_MuscleClip != nullptr && m_MuscleClipSize != 0 ? m_MuscleClip : nullptr;
}

void AnimationClip::SetEvents(const Events& events)
{
    if (!events.empty())
        NoteMayHaveEvents();
    m_Events = events;
    // GetRange takes the first and last event as the time limits, so the list must be ordered by
    // time. The stable sort keeps events of equal time in the order given.
    std::stable_sort(m_Events.begin(), m_Events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

void AnimationClip::SetMuscleClip(ClipMuscleConstant* muscle)
{
    // The old memory is released before the argument is copied, so the caller must not pass this
    // clip's own muscle clip. Null, or a failed copy, leaves the clip without one and with size 0.
    ClearMuscleClip();
    m_MuscleClipSize = 0;
    if (muscle == nullptr)
        return;
    // Every pass gives a missing part a default, so the stored size must count those parts too: fill
    // them in on a scratch copy (describing allocates them) before the final copy is measured.
    kinemor::memory::ChainedAllocator scratch(kMuscleBlockSize);
    size_t size = 0;
    ClipMuscleConstant* filled = kinemor::memory::CopyBlob(*muscle, scratch, size);
    if (filled == nullptr)
        return;
    // The tree itself is thrown away; the pass is run for its side effect of allocating missing
    // parts. User data carries the allocator they come from, cast to the base type because it is
    // handed on as an untyped pointer.
    TypeTree tree;
    ProxyTransfer describe(tree, 0, nullptr, 0);
    describe.SetUserData(static_cast<kinemor::memory::Allocator*>(&scratch));
    describe.Transfer(*filled, "m_MuscleClip");
    // This second copy measures the completed clip and overwrites the size from the first one.
    m_MuscleClip = kinemor::memory::CopyBlob(*filled, m_MuscleAllocator, size);
    m_MuscleClipSize = m_MuscleClip ? static_cast<uint32_t>(size) : 0;
}

// ---- range ----------------------------------------------------------------------------------------

namespace
{
template<class Curves>
void ExtendByCurves(const Curves& curves, float& start, float& end)
{
    // An empty list leaves both limits untouched, so the calls in GetRange can be chained in any
    // order.
    for (const auto& curve : curves)
    {
        const std::pair<float, float> range = curve.curve.GetRange();
        start = std::min(start, range.first);
        end = std::max(end, range.second);
    }
}
} // namespace

AnimationClip::Range AnimationClip::GetRange()
{
    // Computed on first use and then kept until the marker is restored, as AwakeFromLoad does.
    if (!(m_CachedRange.first == kInfinityRange && m_CachedRange.second == -kInfinityRange))
        return m_CachedRange;
    float start = kInfinityRange;
    float end = -kInfinityRange;
    ExtendByCurves(m_RotationCurves, start, end);
    ExtendByCurves(m_PositionCurves, start, end);
    ExtendByCurves(m_ScaleCurves, start, end);
    ExtendByCurves(m_FloatCurves, start, end);
    // An object-reference value holds for one sample period after its key.
    for (const PPtrCurve& curve : m_PPtrCurves)
        if (!curve.curve.empty())
        {
            start = std::min(start, curve.curve.front().time);
            // With a last key at 2 seconds and a sample rate of 50, the end is 2.02 seconds.
            end = std::max(end, curve.curve.back().time + 1.0f / m_SampleRate);
        }
    if (!m_Events.empty())
    {
        start = std::min(start, m_Events.front().time);
        end = std::max(end, m_Events.back().time);
    }
    // Nothing contributed a time, so the clip gets a length of one second. This also keeps the
    // marker out of the cache, which would otherwise be recomputed on each call.
    if (start == kInfinityRange && end == -kInfinityRange)
        m_CachedRange = Range(0.0f, 1.0f);
    else
        m_CachedRange = Range(start, end);
    return m_CachedRange;
}

// ---- stored layout --------------------------------------------------------------------------------

template<class TransferFunction>
void AnimationClip::QuaternionCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(curve, "curve");
    transfer.Transfer(path, "path");
}

template<class TransferFunction>
void AnimationClip::Vector3Curve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(curve, "curve");
    transfer.Transfer(path, "path");
}

template<class TransferFunction>
void AnimationClip::FloatCurve::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the stored order: the attribute comes before the path here, and
    // moving a line would misread existing data.
    transfer.Transfer(curve, "curve");
    transfer.Transfer(attribute, "attribute");
    transfer.Transfer(path, "path");
    transfer.Transfer(classID, "classID");
    transfer.Transfer(script, "script", kMetaHidden);
}

template<class TransferFunction>
void AnimationClip::PPtrCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(curve, "curve");
    transfer.Transfer(attribute, "attribute");
    transfer.Transfer(path, "path");
    transfer.Transfer(classID, "classID");
    transfer.Transfer(script, "script", kMetaHidden);
}

template<class TransferFunction>
void AnimationClip::AnimationClipBindingConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(genericBindings, "genericBindings");
    transfer.Transfer(pptrCurveMapping, "pptrCurveMapping");
}

// Outside reference remapping, the plain and the compressed list both pass through the stream, so
// the layout does not depend on m_Compressed. The result is false only when decompressing what was
// read fails.
template<class TransferFunction>
bool AnimationClip::TransferRotationCurves(TransferFunction& transfer)
{
    bool sound = true;
    std::vector<CompressedAnimationCurve> compressed;
    QuaternionCurves scratch;
    if constexpr (TransferFunction::IsReading())
    {
        if (m_Compressed)
        {
            // The plain list is read into a scratch vector just to move past it; the curves come
            // from the compressed list that follows.
            transfer.Transfer(scratch, "m_RotationCurves", kMetaHidden);
            transfer.Transfer(compressed, "m_CompressedRotationCurves", kMetaHidden);
            sound = DecompressCurves(compressed);
        }
        else
        {
            // Here the compressed list is the one read and dropped.
            transfer.Transfer(m_RotationCurves, "m_RotationCurves", kMetaHidden);
            transfer.Transfer(compressed, "m_CompressedRotationCurves", kMetaHidden);
        }
    }
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // Neither form holds a reference.
    }
    else if constexpr (std::is_same_v<TransferFunction, StreamedBinaryWrite>)
    {
        // A compressed clip writes an empty plain list, an uncompressed one an empty compressed
        // list.
        if (m_Compressed)
            CompressCurves(compressed);
        transfer.Transfer(m_Compressed ? scratch : m_RotationCurves, "m_RotationCurves", kMetaHidden);
        transfer.Transfer(compressed, "m_CompressedRotationCurves", kMetaHidden);
    }
    else
    {
        // The type tree of every clip is the same, whichever form it holds.
        transfer.Transfer(scratch, "m_RotationCurves", kMetaHidden);
        transfer.Transfer(compressed, "m_CompressedRotationCurves", kMetaHidden);
    }
    return sound;
}

// Returns null when nothing is wrong, otherwise the reason as text, which Transfer puts into its
// log message. Only reading can report damage.
template<class TransferFunction>
const char* AnimationClip::TransferMuscleClip(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return nullptr;  // the muscle clip holds no references
    else
    {
        bool plausibleSize = true;
        ClipMuscleConstant scratchMuscle;
        kinemor::memory::ChainedAllocator scratchAllocator(kMuscleBlockSize);
        ClipMuscleConstant* muscle = nullptr;
        kinemor::memory::Allocator* allocator = &m_MuscleAllocator;
        if constexpr (TransferFunction::IsReading())
        {
            // A fresh muscle clip per read: the old one's memory goes back first.
            ClearMuscleClip();
            const size_t bytesLeft = transfer.GetCachedReader().GetBytesLeft();
            // The size comes from the data, so it is checked before memory is reserved for it.
            // With 1000 bytes left the limit is 8000 + 4096 = 12096. A larger size only skips the
            // reservation here; the transfer still runs and the error is returned after it.
            plausibleSize = m_MuscleClipSize <= bytesLeft * kMaxMuscleSizePerStoredByte + kMuscleSizeSlack;
            if (plausibleSize)
                m_MuscleAllocator.Reserve(m_MuscleClipSize);
            m_MuscleClip = m_MuscleAllocator.Construct<ClipMuscleConstant>(16);
            muscle = m_MuscleClip;
        }
        else if constexpr (std::is_same_v<TransferFunction, StreamedBinaryWrite>)
        {
            // Writing a clip without a muscle clip stores a default one, which the clip keeps.
            if (m_MuscleClip == nullptr)
            {
                m_MuscleAllocator.Reserve(m_MuscleClipSize);
                m_MuscleClip = m_MuscleAllocator.Construct<ClipMuscleConstant>(16);
            }
            muscle = m_MuscleClip;
        }
        else
        {
            // The type tree comes from a default muscle clip.
            muscle = &scratchMuscle;
            allocator = &scratchAllocator;
        }
        if (muscle == nullptr)
        {
            // No memory for the muscle clip: a scratch one keeps the stream in step.
            muscle = &scratchMuscle;
            allocator = &scratchAllocator;
        }
        // User data tells the nested transfers which allocator to use for the parts they create.
        // The former value is put back so that later fields do not see this allocator, which may
        // be a local one.
        void* previousUserData = transfer.GetUserData();
        transfer.SetUserData(allocator);
        transfer.Transfer(*muscle, "m_MuscleClip");
        transfer.SetUserData(previousUserData);

        if constexpr (TransferFunction::IsReading())
        {
            if (!plausibleSize)
                return "its muscle clip size is beyond what the data can hold";
            // This test must precede the damage check, which dereferences the clip. In this case
            // the data went into the scratch clip and is discarded.
            if (m_MuscleClip == nullptr)
                return "no memory for the muscle clip";
            return kinemor::animation::FindClipMuscleConstantDamage(*m_MuscleClip);
        }
        (void)plausibleSize;
        return nullptr;
    }
}


// The call order is the stored layout. Two fields also steer what follows: m_Compressed has to be
// known before the rotation curves, and m_MuscleClipSize before the muscle clip.
template<class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_AnimationType, "m_AnimationType");
    transfer.Transfer(m_Compressed, "m_Compressed", kMetaClipSwitch);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", kMetaClipSwitch);
    // The switches above may end between alignment boundaries, so the stream is aligned before the
    // curve lists.
    transfer.Align();
    // A failure is only remembered here; the remaining fields are still read and the clip is
    // emptied at the end.
    const bool rotationsSound = TransferRotationCurves(transfer);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", kMetaHidden);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", kMetaHidden);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", kMetaHidden);
    transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", kMetaHidden);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Bounds, "m_Bounds");
    transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
    const char* damage = TransferMuscleClip(transfer);
    transfer.Transfer(m_ClipBindingConstant, "m_ClipBindingConstant");
    transfer.Transfer(m_Events, "m_Events", kMetaHidden);

    if constexpr (TransferFunction::IsReading())
    {
        // Done before the damage checks, so a clip whose events are then cleared still counts; the
        // destructor evens it out.
        if (!m_Events.empty())
            NoteMayHaveEvents();
        // The first reason found is kept, so a fault in the muscle clip is reported ahead of an
        // early end, and that ahead of a bad rotation curve.
        if (damage == nullptr && transfer.GetCachedReader().IsOutOfBounds())
            damage = "the data ends early";
        if (damage == nullptr && !rotationsSound)
            damage = "a compressed rotation curve is damaged";
        if (damage)
        {
            VELTO_LOG(Format("Animation clip '%s' is corrupted (%s); it loads empty", GetName(), damage), kError,
                      GetInstanceID());
            ClearLoadedData();
        }
    }
}

// Empties the curves, events, bindings and muscle clip, but keeps plain settings such as the
// sample rate and wrap mode. The size goes to 0 together with the muscle clip, so GetRuntimeAsset
// returns null.
void AnimationClip::ClearLoadedData()
{
    m_RotationCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_PPtrCurves.clear();
    m_Events.clear();
    m_ClipBindingConstant.genericBindings.clear();
    m_ClipBindingConstant.pptrCurveMapping.clear();
    ClearMuscleClip();
    m_MuscleClipSize = 0;
}

IMPLEMENT_OBJECT_SERIALIZE(AnimationClip)

// ---- registration ---------------------------------------------------------------------------------

void RegisterClass_Motion()
{
    RegisterInitializeClassCallback(kMotionClassID, &RegisterClassWithSuper<Motion>, nullptr, nullptr, nullptr);
}

void RegisterClass_AnimationClip()
{
    // Passing InitializeClass here is what gets the name conversions above registered; Motion
    // passes null in its place.
    RegisterInitializeClassCallback(kAnimationClipClassID, &RegisterClassWithSuper<AnimationClip>,
                                    &AnimationClip::InitializeClass, nullptr, &AnimationClip::CleanupClass);
}

void RegisterAnimationClipClasses()
{
    RegisterClass_AnimationClip();
    RegisterClass_Motion();
}
