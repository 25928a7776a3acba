// The legacy curve binder: key hashes and the dense lookup, binding keys below an animated root, the
// classification of attributes into target kinds, and float writes into non-transform targets.
//
// Sections: keys · lookup · binding · classification · writing · the binder instance
#include "Runtime/Animation/AnimationBinder.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"
#include "Runtime/Filters/Mesh/BlendShapes.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/Material.h"

namespace
{
constexpr int32_t kMetaTreatAsBoolFlag = 0x100;
constexpr uint32_t kMaskPosition = 1, kMaskRotation = 2, kMaskScale = 8;

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}
} // namespace

// ---- keys -----------------------------------------------------------------------------------------

uint32_t ElfHash(const char* text)
{
    uint32_t h = 0;
    for (const char* c = text; *c; ++c)
    {
        h = (h << 4) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*c)));
        const uint32_t g = h & 0xF0000000u;
        if (g != 0)
            h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

void CurveID::CalculateHash()
{
    uint32_t h = ElfHash(path) ^ 4u ^ ElfHash(attribute);
    hash = h < 2 ? 2 : h;
}

bool operator==(const CurveID& a, const CurveID& b)
{
    return a.hash == b.hash && a.classID == b.classID && std::strcmp(a.path, b.path) == 0 &&
           std::strcmp(a.attribute, b.attribute) == 0 && a.script == b.script;
}

// ---- lookup ---------------------------------------------------------------------------------------

void AnimationBinder::InitCurveIDLookup(CurveIDLookup& lookup)
{
    lookup.set_empty_key(CurveID("", -1, "", nullptr, 0));
    lookup.set_deleted_key(CurveID("", -1, "", nullptr, 1));
    lookup.resize(1024);
}

uint32_t AnimationBinder::InsertCurveIDIntoLookup(CurveIDLookup& lookup, const CurveID& key)
{
    const uint32_t next = static_cast<uint32_t>(lookup.size());
    return lookup.insert(std::make_pair(key, next)).first->second;
}

// ---- binding --------------------------------------------------------------------------------------

namespace
{
void ClearTransformMarks(Transform& transform)
{
    transform.SetTemporaryFlag(false);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        ClearTransformMarks(transform.GetChild(i));
}

void CollectMarkedRoots(Transform& transform, TransformRoots& roots)
{
    if (transform.GetTemporaryFlag())
    {
        roots.push_back(&transform);
        return;
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectMarkedRoots(transform.GetChild(i), roots);
}

Object* FindTarget(Velto::GameObject& gameObject, const CurveID& key)
{
    if (key.classID == kGameObjectClassID)
        return &gameObject;
    // Material curves write into the renderer's own copy of its material.
    const int classID = key.classID == kMaterialClassID ? kRendererClassID : key.classID;
    return GetComponentWithScript(gameObject, classID, key.script);
}
} // namespace

void AnimationBinder::BindCurves(const CurveIDLookup& lookup, Transform& root, BoundCurves& outCurves,
                                 TransformRoots& outRoots, int& outTransformMask)
{
    outCurves.resize_initialized(lookup.size(), BoundCurveDeprecated());
    outRoots.clear();
    outTransformMask = 0;
    ClearTransformMarks(root);

    for (CurveIDLookup::const_iterator it = lookup.begin(); it != lookup.end(); ++it)
    {
        const CurveID& key = it->first;
        BoundCurveDeprecated& slot = outCurves[it->second];
        slot = BoundCurveDeprecated();
        Transform* transform = key.path[0] == '\0' ? &root : FindRelativeTransformWithPath(root, key.path);
        Velto::GameObject* gameObject = transform ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        Object* target = FindTarget(*gameObject, key);
        if (target == nullptr)
            continue;
        void* address = nullptr;
        uint32_t type = 0;
        int32_t property = 0;
        if (!CalculateTargetPtr(key.classID, target, key.attribute, address, type, property))
            continue;
        if (key.classID == kTransformClassID)
        {
            target->SetTemporaryFlag(true);
            if (StartsWith(key.attribute, "m_LocalRotation"))
                outTransformMask |= kMaskRotation;
            if (StartsWith(key.attribute, "m_LocalPosition"))
                outTransformMask |= kMaskPosition;
            if (StartsWith(key.attribute, "m_LocalScale"))
                outTransformMask |= kMaskScale;
        }
        slot.targetAddress = address;
        slot.targetType = type;
        slot.propertyID = property;
        slot.targetObject = target;
        slot.targetInstanceID = target->GetInstanceID();
    }
    CollectMarkedRoots(root, outRoots);
}

// ---- classification -------------------------------------------------------------------------------

namespace
{
uint32_t MaterialKindWord(int kind, int component, int32_t property)
{
    return (static_cast<uint32_t>(component) << 28) | static_cast<uint32_t>(kind) |
           ((static_cast<uint32_t>(property) << 4) & 0x0FFFFFF0u);
}

// "[slot]." prefix, property name, optional component suffix.
bool ClassifyMaterialAttribute(const char* attribute, void*& outAddress, uint32_t& outType, int32_t& outProperty)
{
    long slotIndex = 0;
    const char* text = attribute;
    if (attribute[0] == '[')
    {
        slotIndex = std::strtol(attribute + 1, nullptr, 10);
        const char* dot = std::strchr(attribute, '.');
        if (dot == nullptr)
            return false;
        text = dot + 1;
    }
    const char* dot = std::strchr(text, '.');
    int kind = kTargetMaterialFloat;
    int component = 0;
    std::string name;
    if (dot == nullptr)
        name = text;
    else
    {
        name.assign(text, dot);
        const char c = dot[1];
        const size_t length = std::strlen(attribute);
        const char last = length ? attribute[length - 1] : '\0';
        kind = kTargetMaterialColorComponent;
        switch (c)
        {
        case 'r':
            if (dot + 2 != attribute + length)
                return false;
            component = 0;
            break;
        case 'g': component = 1; break;
        case 'b': component = 2; break;
        case 'a': component = 3; break;
        case 'x': component = 0; break;
        case 'y': component = 1; break;
        case 'z': component = 2; break;
        case 'w': component = 3; break;
        case 's':
            kind = kTargetMaterialScaleOffsetComponent;
            component = last == 'x' ? 0 : 1;
            break;
        case 'o':
            kind = kTargetMaterialScaleOffsetComponent;
            component = last == 'x' ? 2 : 3;
            break;
        default:
            return false;
        }
    }
    Tintforge::FastPropertyName property;
    property.Init(name.c_str());
    outProperty = property.index;
    outType = MaterialKindWord(kind, component, property.index);
    outAddress = reinterpret_cast<void*>(static_cast<intptr_t>(slotIndex));
    return true;
}
} // namespace

bool AnimationBinder::CalculateTargetPtr(int classID, Object* target, const char* attribute, void*& outAddress,
                                         uint32_t& outType, int32_t& outPropertyID)
{
    outAddress = nullptr;
    outType = kTargetUnbound;
    outPropertyID = 0;
    if (target == nullptr)
        return false;
    if (classID == kSkinnedMeshRendererClassID && StartsWith(attribute, "blendShape."))
    {
        SkinnedMeshRenderer& renderer = *static_cast<SkinnedMeshRenderer*>(target);
        Mesh* mesh = renderer.GetMesh();
        const int channel = mesh ? GetChannelIndex(mesh->GetBlendShapeData(), attribute + 11) : -1;
        if (channel >= 0)
        {
            outAddress = target;
            outType = kTargetBlendShape | (static_cast<uint32_t>(channel) << 4);
            return true;
        }
    }
    else if (classID == kGameObjectClassID && std::strcmp(attribute, "m_IsActive") == 0)
    {
        outAddress = target;
        outType = kTargetGameObjectActive;
        return true;
    }
    else if (classID == kTransformClassID)
    {
        Transform& transform = *static_cast<Transform*>(target);
        if (std::strcmp(attribute, "m_LocalPosition") == 0)
        {
            outAddress = const_cast<Vector3f*>(&transform.GetLocalPosition());
            outType = kTargetTransformPosition;
            return true;
        }
        if (std::strcmp(attribute, "m_LocalScale") == 0)
        {
            outAddress = const_cast<Vector3f*>(&transform.GetLocalScale());
            outType = kTargetTransformScale;
            return true;
        }
        if (std::strcmp(attribute, "m_LocalRotation") == 0)
        {
            outAddress = const_cast<Quaternionf*>(&transform.GetLocalRotation());
            outType = kTargetTransformRotation;
            return true;
        }
    }
    else if (classID == kMaterialClassID)
        return ClassifyMaterialAttribute(attribute, outAddress, outType, outPropertyID);
    return CalculateFieldTarget(classID, *target, attribute, outAddress, outType);
}

bool AnimationBinder::CalculateFieldTarget(int classID, Object& target, const char* attribute, void*& outAddress,
                                           uint32_t& outType)
{
    const bool script = classID == kDuruZizezodovClassID;
    ScriptingObjectPtr instance = nullptr;
    ScriptingClassPtr klass = nullptr;
    if (script)
    {
        DuruZizezodov& behaviour = static_cast<DuruZizezodov&>(target);
        instance = behaviour.GetInstance();
        klass = instance ? behaviour.GetClass() : nullptr;
        if (instance == nullptr || klass == nullptr)
            return false;
    }
    // A script component's layout depends on its script: its tree is made per bind.
    TypeTree* tree = nullptr;
    TypeTree scriptTree;
    if (script)
    {
        GenerateTypeTree(target, &scriptTree);
        tree = &scriptTree;
    }
    else
    {
        // Keyed by the target's own class: a key names a base class (25) whose derived classes lay out
        // their own fields differently, and an offset from another class's tree could point past this object.
        TypeTree*& cached = m_Trees[target.GetClassID()];
        if (cached == nullptr)
        {
            cached = VELTO_NEW(TypeTree, kMemAnimation)();
            GenerateTypeTree(target, cached);
        }
        tree = cached;
    }

    const TypeTree* node = FindAttributeInTypeTreeNoArrays(*tree, attribute);
    if (node == nullptr)
        return false;
    if (script)
    {
        const uintptr_t difference =
            reinterpret_cast<uintptr_t>(node->m_DirectData) - reinterpret_cast<uintptr_t>(instance);
        const bool inside = node->m_DirectData != nullptr &&
                            difference < static_cast<uintptr_t>(scripting_class_instance_size(klass));
        if (!inside && node->m_ByteOffset == -1)
            return false;
    }
    else if (node->m_ByteOffset == -1)
        return false;

    int kind = kTargetUnbound;
    if (node->m_TypeName == "float")
        kind = kTargetFloat;
    else if (node->m_TypeName == "bool")
        kind = kTargetBool;
    else if (node->m_TypeName == "UInt8" && (node->m_MetaFlags & kMetaTreatAsBoolFlag))
        kind = kTargetBool;
    else if (node->m_TypeName == "PPtr<Material>")
        kind = kTargetMaterialReference;
    else if (node->m_TypeName == "PPtr<Sprite>")
        kind = kTargetSpriteReference;
    if (kind == kTargetUnbound)
        return false;
    outAddress = node->m_ByteOffset != -1 ? reinterpret_cast<char*>(&target) + node->m_ByteOffset : node->m_DirectData;
    outType = static_cast<uint32_t>(kind);
    return true;
}

// ---- writing --------------------------------------------------------------------------------------

namespace
{
bool IsOnValue(float value)
{
    return value > 0.001f || value < -0.001f;
}
} // namespace

bool AnimationBinder::SetFloatValue(const BoundCurveDeprecated& bound, float value)
{
    switch (bound.GetKind())
    {
    case kTargetFloat:
        *static_cast<float*>(bound.targetAddress) = value;
        return true;
    case kTargetBool:
        *static_cast<uint8_t*>(bound.targetAddress) = IsOnValue(value) ? 1 : 0;
        return true;
    case kTargetBlendShape:
        static_cast<SkinnedMeshRenderer*>(bound.targetObject)->SetBlendShapeWeight(static_cast<int>(bound.targetType >> 4),
                                                                                   value);
        return true;
    case kTargetGameObjectActive:
        static_cast<Velto::GameObject*>(bound.targetObject)->SetSelfActive(IsOnValue(value));
        return true;
    case kTargetMaterialFloat:
    case kTargetMaterialColorComponent:
    case kTargetMaterialScaleOffsetComponent:
    {
        Renderer& renderer = *static_cast<Renderer*>(bound.targetObject);
        const intptr_t slot = reinterpret_cast<intptr_t>(bound.targetAddress);
        if (slot < 0 || slot >= renderer.GetMaterialCount())
            return false;
        Velto::Material* material = renderer.GetAndAssignInstantiatedMaterial(static_cast<int>(slot), true);
        if (material == nullptr)
            return false;
        Tintforge::FastPropertyName property;
        property.index = bound.propertyID;
        const int component = static_cast<int>(bound.targetType >> 28);
        if (bound.GetKind() == kTargetMaterialFloat)
            material->SetFloat(property, value);
        else if (bound.GetKind() == kTargetMaterialColorComponent)
            material->SetColorIndexed(property, component, value);
        else
            material->SetTextureScaleAndOffsetIndexed(property, component, value);
        return true;
    }
    default:
        return false;
    }
}

// ---- the binder instance --------------------------------------------------------------------------

namespace
{
AnimationBinder* s_AnimationBinder = nullptr;
}

AnimationBinder::~AnimationBinder()
{
    for (auto& entry : m_Trees)
        VELTO_DELETE(entry.second, kMemAnimation);
}

void AnimationBinder::StaticInitialize()
{
    if (s_AnimationBinder == nullptr)
        s_AnimationBinder = VELTO_NEW(AnimationBinder, kMemAnimation)();
}

void AnimationBinder::StaticDestroy()
{
    if (s_AnimationBinder)
        VELTO_DELETE(s_AnimationBinder, kMemAnimation);
    s_AnimationBinder = nullptr;
}

AnimationBinder& GetAnimationBinder()
{
    // Made on first use too, for programs that run no runtime initialisation.
    AnimationBinder::StaticInitialize();
    return *s_AnimationBinder;
}

static RegisterRuntimeInitializeAndCleanup s_AnimationBinderCallbacks(&AnimationBinder::StaticInitialize,
                                                                      &AnimationBinder::StaticDestroy);
