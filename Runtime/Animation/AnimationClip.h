// AnimationClip: the animation asset. It carries the legacy curves (rotation, position, scale, float and
// object-reference curves per path), the baked muscle clip with its generic bindings for the animator,
// and the events both players fire. The muscle clip lives in the clip's own chained allocator.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/kinemor/animation/Clip.h"

class AnimationState;
class CompressedAnimationCurve;
class MonoScript;

// A node of the intrusive list of animation states that play a clip; the state embeds it.
class AnimationStateListNode
{
public:
    explicit AnimationStateListNode(AnimationState* state = nullptr) : m_State(state) {}
    ~AnimationStateListNode() { RemoveFromList(); }
    AnimationStateListNode(const AnimationStateListNode&) = delete;
    AnimationStateListNode& operator=(const AnimationStateListNode&) = delete;

    bool IsInList() const { return m_Prev != nullptr; }
    void RemoveFromList();
    // Links the node before `next` (a list's root for the end of the list).
    void InsertBefore(AnimationStateListNode& next);
    AnimationState* GetData() const { return m_State; }
    AnimationStateListNode* GetNext() const { return m_Next; }

private:
    friend class AnimationStateList;
    AnimationStateListNode* m_Prev = nullptr;
    AnimationStateListNode* m_Next = nullptr;
    AnimationState* m_State;
};

// A circular list around a root that holds no state.
class AnimationStateList
{
public:
    AnimationStateList();
    ~AnimationStateList();
    AnimationStateList(const AnimationStateList&) = delete;
    AnimationStateList& operator=(const AnimationStateList&) = delete;

    bool empty() const { return m_Root.GetNext() == &m_Root; }
    void push_back(AnimationStateListNode& node) { node.InsertBefore(m_Root); }
    // Unlinks every node.
    void clear();
    const AnimationStateListNode* root() const { return &m_Root; }
    AnimationStateListNode* begin() const { return m_Root.GetNext(); }

private:
    AnimationStateListNode m_Root;
};

class AnimationClip : public Motion
{
public:
    typedef Motion Super;
    typedef std::pair<float, float> Range;
    static constexpr size_t kMuscleBlockSize = 4096;

    struct QuaternionCurve
    {
        std::string path;
        AnimationCurveTpl<Quaternionf> curve;
        DECLARE_SERIALIZE(QuaternionCurve)
    };
    struct Vector3Curve
    {
        std::string path;
        AnimationCurveTpl<Vector3f> curve;
        DECLARE_SERIALIZE(Vector3Curve)
    };
    struct FloatCurve
    {
        std::string path;
        std::string attribute;
        int32_t classID = 0;
        PPtr<MonoScript> script;
        AnimationCurveTpl<float> curve;
        DECLARE_SERIALIZE(FloatCurve)
    };
    struct PPtrKeyframe
    {
        float time = 0;
        PPtr<Object> value;
        static const char* GetTypeString() { return "PPtrKeyframe"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(time, "time");
            transfer.Transfer(value, "value");
        }
    };
    struct PPtrCurve
    {
        std::string path;
        std::string attribute;
        int32_t classID = 0;
        PPtr<MonoScript> script;
        std::vector<PPtrKeyframe> curve;
        DECLARE_SERIALIZE(PPtrCurve)
    };
    struct AnimationClipBindingConstant
    {
        std::vector<VeltoEngine::Animation::GenericBinding> genericBindings;
        std::vector<PPtr<Object>> pptrCurveMapping;
        DECLARE_SERIALIZE(AnimationClipBindingConstant)
    };

    typedef std::vector<QuaternionCurve> QuaternionCurves;
    typedef std::vector<Vector3Curve> Vector3Curves;
    typedef std::vector<FloatCurve> FloatCurves;
    typedef std::vector<PPtrCurve> PPtrCurves;
    typedef std::vector<AnimationEvent> Events;
    // Called with the clip (null while the clip goes away) and the states that play it.
    typedef void DidModifyClipCallback(AnimationClip* clip, AnimationStateList& states);

    AnimationClip(ObjectMemLabel label, ObjectCreationMode mode);
    ~AnimationClip() override;

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kAnimationClipClassID; }
    int GetClassIDVirtualInternal() const override { return kAnimationClipClassID; }

    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Repairs an animation type other than 1, 2 or 3 to a legacy clip without muscle clip.
    void CheckConsistency() override;
    virtual bool IsAnimatorMotion() const { return m_AnimationType == 2 || m_AnimationType == 3; }

    // (start, end) in seconds, cached until the next AwakeFromLoad; (0, 1) for a clip without keys or
    // events.
    Range GetRange();
    bool HasAnimationEvents() const { return !m_Events.empty(); }
    // Whether some live clip has, or may have been given, events (counted from loading, SetEvents and
    // the writable GetEvents until the clip is destroyed). Most scenes have none, and the animators then
    // look none of their clips up to fire events.
    static bool AnyClipMayHaveEvents() { return s_ClipsThatMayHaveEvents.load(std::memory_order_relaxed) != 0; }
    static int GetClipsThatMayHaveEvents() { return s_ClipsThatMayHaveEvents.load(std::memory_order_relaxed); }
    // Fires the events crossed when playback moves from `fromTime` to `toTime`.
    void FireAnimationEvents(float fromTime, float toTime, Velto::Component& source);
    // The muscle clip when there is one of a non-zero size.
    kinemor::animation::ClipMuscleConstant* GetRuntimeAsset();

    static void SetDidModifyClipCallback(DidModifyClipCallback* callback) { s_DidModifyClipCallback = callback; }
    static DidModifyClipCallback* GetDidModifyClipCallback() { return s_DidModifyClipCallback; }

    // Between the rotation curves and their packed form; the compression logs negative key times.
    void CompressCurves(std::vector<CompressedAnimationCurve>& compressed) const;
    // False, leaving no rotation curves, when a packed curve is inconsistent.
    bool DecompressCurves(const std::vector<CompressedAnimationCurve>& compressed);

    // ---- Fields ----
    int GetAnimationType() const { return m_AnimationType; }
    void SetAnimationType(int type) { m_AnimationType = type; }
    bool GetCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }
    bool GetUseHighQualityCurve() const { return m_UseHighQualityCurve; }
    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate) { m_SampleRate = rate; }
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode) { m_WrapMode = mode; }
    const AABB& GetBounds() const { return m_Bounds; }
    void SetBounds(const AABB& bounds) { m_Bounds = bounds; }
    QuaternionCurves& GetRotationCurves() { return m_RotationCurves; }
    Vector3Curves& GetPositionCurves() { return m_PositionCurves; }
    Vector3Curves& GetScaleCurves() { return m_ScaleCurves; }
    FloatCurves& GetFloatCurves() { return m_FloatCurves; }
    PPtrCurves& GetPPtrCurves() { return m_PPtrCurves; }
    Events& GetEvents()
    {
        NoteMayHaveEvents();
        return m_Events;
    }
    // Keeps the events sorted by time, as firing and the range expect.
    void SetEvents(const Events& events);
    AnimationClipBindingConstant& GetBindingConstant() { return m_ClipBindingConstant; }
    uint32_t GetMuscleClipSize() const { return m_MuscleClipSize; }
    // The muscle clip as it is (a default one appears on the first write or read).
    kinemor::animation::ClipMuscleConstant* GetMuscleClip() { return m_MuscleClip; }
    // Takes a copy of `muscle` (any tree of records) as the clip's one block, its size as the stored
    // size; the builder's way in. Null clears the muscle clip.
    void SetMuscleClip(kinemor::animation::ClipMuscleConstant* muscle);
    const kinemor::memory::ChainedAllocator& GetMuscleAllocator() const { return m_MuscleAllocator; }
    AnimationStateList& GetAnimationStates() { return m_AnimationStates; }

private:
    void ClearMuscleClip();
    // What a damaged read leaves: no curves, events, bindings or muscle clip.
    void ClearLoadedData();
    // Fields 5 and 6; false when a read compressed curve is damaged.
    template<class TransferFunction>
    bool TransferRotationCurves(TransferFunction& transfer);
    // The muscle clip's part of the routine; when reading, what is wrong with what was read (null: nothing).
    template<class TransferFunction>
    const char* TransferMuscleClip(TransferFunction& transfer);

    int32_t m_AnimationType = 1;
    bool m_Compressed = false;
    bool m_UseHighQualityCurve = true;
    QuaternionCurves m_RotationCurves;
    Vector3Curves m_PositionCurves;
    Vector3Curves m_ScaleCurves;
    FloatCurves m_FloatCurves;
    PPtrCurves m_PPtrCurves;
    float m_SampleRate = 60;
    int32_t m_WrapMode = 0;
    AABB m_Bounds;
    uint32_t m_MuscleClipSize = 0;
    kinemor::animation::ClipMuscleConstant* m_MuscleClip = nullptr;
    AnimationClipBindingConstant m_ClipBindingConstant;
    Events m_Events;

    kinemor::memory::ChainedAllocator m_MuscleAllocator{kMuscleBlockSize};
    AnimationStateList m_AnimationStates;
    Range m_CachedRange{0.0f, 0.0f};

    static DidModifyClipCallback* s_DidModifyClipCallback;

    // Counts this clip in s_ClipsThatMayHaveEvents once.
    void NoteMayHaveEvents();
    bool m_MayHaveEvents = false;
    static std::atomic<int> s_ClipsThatMayHaveEvents;
};

void RegisterClass_AnimationClip();
// The animation module's clip classes: the clip, then the motion base, as the module's class
// registration orders them.
void RegisterAnimationClipClasses();
