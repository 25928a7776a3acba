// The legacy curve binder: curve keys by text (path, class, attribute, script) with their hash, the dense
// lookup that numbers every distinct key of a component's clips, and the engine-wide binder that resolves
// each key below an animated root into a bound curve (target, address, kind) and writes float values.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <sparsehash/dense_hash_map>
#include <vector>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Containers/dynamic_array.h"

class MonoScript;
class Object;
class Transform;
class TypeTree;

// The text key of one curve; it borrows its strings from the clip curve it was made from.
struct CurveID
{
    const char* path = "";
    int32_t classID = -1;
    const char* attribute = "";
    MonoScript* script = nullptr;
    uint32_t hash = 0;  // 0: not yet computed

    CurveID() = default;
    CurveID(const char* p, int32_t c, const char* a, MonoScript* s, uint32_t h)
        : path(p), classID(c), attribute(a), script(s), hash(h)
    {
    }
    // ELF hash of the path XOR 4 XOR that of the attribute; never below 2 (the lookup's reserved keys).
    void CalculateHash();
};

bool operator==(const CurveID& a, const CurveID& b);

struct hash_curve
{
    size_t operator()(const CurveID& key) const { return key.hash; }
};

typedef google::dense_hash_map<CurveID, uint32_t, hash_curve> CurveIDLookup;

// The classic ELF string hash over signed bytes; 0 for an empty string.
uint32_t ElfHash(const char* text);

// Kinds of a legacy bound curve (targetType bits 0-3).
enum
{
    kTargetUnbound = 0,
    kTargetTransformPosition = 1,
    kTargetTransformRotation = 2,
    kTargetTransformScale = 3,
    kTargetFloat = 5,
    kTargetBool = 6,
    kTargetBlendShape = 7,
    kTargetGameObjectActive = 8,
    kTargetMaterialReference = 9,
    kTargetSpriteReference = 10,
    kTargetMaterialFloat = 11,
    kTargetMaterialColorComponent = 12,
    kTargetMaterialScaleOffsetComponent = 13,
    kTargetKindMask = 0xF,
};

// One bound curve slot of an animation component (32 bytes).
struct BoundCurveDeprecated
{
    int32_t targetInstanceID = 0;
    // The full property identifier of a material curve: built-in names carry flag bits that do not fit
    // the 24 bits the kind word has for it.
    int32_t propertyID = 0;
    void* targetAddress = nullptr;
    uint32_t targetType = 0;
    uint32_t stateMask = 0;  // the component's; the binder never touches it
    Object* targetObject = nullptr;

    int GetKind() const { return static_cast<int>(targetType & kTargetKindMask); }
};
static_assert(sizeof(BoundCurveDeprecated) == 32);

typedef dynamic_array<BoundCurveDeprecated> BoundCurves;
typedef std::vector<Transform*> TransformRoots;

class AnimationBinder
{
public:
    AnimationBinder() = default;
    ~AnimationBinder();
    AnimationBinder(const AnimationBinder&) = delete;
    AnimationBinder& operator=(const AnimationBinder&) = delete;

    static void StaticInitialize();
    static void StaticDestroy();

    static void InitCurveIDLookup(CurveIDLookup& lookup);
    // The key's index: the next dense one when it is new. Its hash must be computed.
    static uint32_t InsertCurveIDIntoLookup(CurveIDLookup& lookup, const CurveID& key);

    // One slot per key (unbound slots kind 0), the topmost animated transforms and which transform
    // parts are written (1 position, 2 rotation, 8 scale).
    void BindCurves(const CurveIDLookup& lookup, Transform& root, BoundCurves& outCurves, TransformRoots& outRoots,
                    int& outTransformMask);
    // Keeps unbound slots in place: every slot index stays the key's index.
    static void RemoveUnboundCurves(const CurveIDLookup&, BoundCurves&) {}

    // Classifies one attribute of one target; true when some kind was found.
    bool CalculateTargetPtr(int classID, Object* target, const char* attribute, void*& outAddress, uint32_t& outType,
                            int32_t& outPropertyID);
    // Writes a float into a bound target of a non-transform kind; true when it wrote.
    static bool SetFloatValue(const BoundCurveDeprecated& bound, float value);

    size_t GetCachedTreeCount() const { return m_Trees.size(); }

private:
    bool CalculateFieldTarget(int classID, Object& target, const char* attribute, void*& outAddress,
                              uint32_t& outType);

    std::map<int, TypeTree*> m_Trees;
};

AnimationBinder& GetAnimationBinder();
