// ProceduralMaterial: waking up with its dependencies, the input rules, clones, animation, packing
// through the procedural kit and the stored layout.
//
//   1. Inputs and their values
//   2. Waking up and clones
//   3. Packing
//   4. Stored layout
#include "Runtime/Procedural/ProceduralMaterial.h"

#include <algorithm>
#include <cmath>

#include "Platform/Substance/SubstanceKit.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceArchive.h"
#include "Runtime/Procedural/SubstanceSystem.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

// The handle every material of one pack shares; released when the last user lets go.
struct ProceduralMaterial::SharedHandle
{
    substance::Handle* handle = nullptr;
    int users = 0;
};

// ---- 1. Inputs and their values ---------------------------------------------------------------------

int GetSubstanceInputComponentCount(int internalType)
{
    if (internalType >= 0 && internalType <= 3)
        return internalType + 1;
    if (internalType == 4)
        return 1;
    if (internalType >= 8 && internalType <= 10)
        return internalType - 6;
    return 0;
}

bool IsSubstanceInputInteger(int internalType)
{
    return internalType == 4 || (internalType >= 8 && internalType <= 10);
}

std::mutex& ProceduralMaterial::GetInputMutex()
{
    static std::mutex s_InputMutex;
    return s_InputMutex;
}

ProceduralMaterial::ProceduralMaterial(ObjectMemLabel label, ObjectCreationMode mode) : Velto::Material(label, mode)
{
}

ProceduralMaterial::~ProceduralMaterial()
{
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        system->NotifySubstanceDestruction(this);
    Clean();
}

SubstanceInput* ProceduralMaterial::FindSubstanceInput(const std::string& name)
{
    for (SubstanceInput& input : m_Inputs)
        if (input.name == name)
            return &input;
    return nullptr;
}

void ProceduralMaterial::ApplyInputChange(SubstanceInput& input)
{
    input.flags |= SubstanceInput::kFlagChanged;
    if (m_LoadingBehavior == 4 || m_LoadingBehavior == 5)
        m_Flags |= kFlagInputsChanged;
}

void ProceduralMaterial::Callback_SetSubstanceInput(const std::string& name, const SubstanceValue& value)
{
    bool repack = false;
    {
        std::lock_guard<std::mutex> lock(GetInputMutex());
        SubstanceInput* input = FindSubstanceInput(name);
        if (input == nullptr)
            return;
        SubstanceValue wanted = value;
        if (input->type == kInputTypeEnumeration && !input->enumValues.empty())
        {
            const bool known = std::any_of(input->enumValues.begin(), input->enumValues.end(),
                                           [&](const SubstanceEnumItem& item) { return float(item.value) == wanted.scalar[0]; });
            if (!known)
                wanted.scalar[0] = float(input->enumValues.front().value);
        }
        const int count = GetSubstanceInputComponentCount(input->internalType);
        const bool integer = IsSubstanceInputInteger(input->internalType);
        for (int i = 0; i < count; ++i)
        {
            if (integer)
                wanted.scalar[i] = std::trunc(wanted.scalar[i] + 0.5f);
            if (input->flags & SubstanceInput::kFlagClamp)
                wanted.scalar[i] = std::clamp(wanted.scalar[i], input->minimum, input->maximum);
        }
        if (input->type == kInputTypeImage)
        {
            input->value.texture = wanted.texture;
            ApplyInputChange(*input);
        }
        else if (!std::equal(wanted.scalar, wanted.scalar + count, input->value.scalar))
        {
            std::copy(wanted.scalar, wanted.scalar + count, input->value.scalar);
            ApplyInputChange(*input);
        }
        repack = (m_Flags & kFlagFixedOutputSizeAndSeed) && (name == "$outputsize" || name == "$randomseed");
    }
    if (repack)
    {
        // A fixed output size or seed was linked in: the material needs a link of its own.
        m_Flags &= ~kFlagFixedOutputSizeAndSeed;
        ReleaseHandle();
        std::vector<ProceduralMaterial*> alone(1, this);
        PackSubstances(alone);
    }
}

void ProceduralMaterial::SetSubstanceVector(const std::string& name, const Vector4f& value)
{
    SubstanceSystem* system = GetSubstanceSystemPtr();
    if (system == nullptr || FindSubstanceInput(name) == nullptr)
        return;
    SubstanceValue queued;
    for (int i = 0; i < 4; ++i)
        queued.scalar[i] = value[i];
    system->QueueInput(this, name, queued);
}

void ProceduralMaterial::UpdateAnimation(float time)
{
    if (m_AnimationUpdateRate <= 0)
        return;
    if (time >= m_LastAnimationUpdate && time <= m_LastAnimationUpdate + m_AnimationUpdateRate / 1000.0)
        return;
    m_LastAnimationUpdate = time;
    SubstanceValue now;
    now.scalar[0] = time;
    Callback_SetSubstanceInput("$time", now);
    RebuildTextures();
}

void ProceduralMaterial::RebuildTextures()
{
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        system->QueueSubstance(this);
}

substance::Handle* ProceduralMaterial::GetSubstanceHandle() const
{
    return m_Handle != nullptr ? m_Handle->handle : nullptr;
}

void ProceduralMaterial::ReleaseHandle()
{
    if (m_Handle == nullptr)
        return;
    if (--m_Handle->users == 0)
    {
        substance::substanceHandleRelease(m_Handle->handle);
        delete m_Handle;
    }
    m_Handle = nullptr;
}

void ProceduralMaterial::Clean()
{
    ReleaseHandle();
    for (SubstanceInput& input : m_Inputs)
        input.flags |= SubstanceInput::kFlagReset;
}

// ---- 2. Waking up and clones ------------------------------------------------------------------------

namespace
{
// A stored reference for a waking material: on the loading thread only an object already in memory and
// of the right class counts. Anything unresolved is cleared.
template<class T>
T* ResolveForWake(PPtr<T>& reference, bool threaded)
{
    T* object = nullptr;
    if (threaded)
    {
        Object* found = Object::IDToPointerThreadSafe(reference.GetInstanceID());
        if (found != nullptr && found->IsDerivedFrom(T::GetClassIDStatic()))
            object = static_cast<T*>(found);
    }
    else
    {
        object = reference.Resolve();
    }
    if (object == nullptr)
        reference = PPtr<T>();
    return object;
}
} // namespace

void ProceduralMaterial::SetSubstancePackage(SubstanceArchive* package)
{
    m_SubstancePackage = PPtr<SubstanceArchive>(package);
}

void ProceduralMaterial::AwakeDependencies(bool threaded)
{
    m_PingedTextures.clear();
    m_PingedInputs.clear();
    if (m_Textures.empty() || (m_SubstancePackage.GetInstanceID() == 0 && m_LoadingBehavior != 3))
    {
        m_Flags |= kFlagBroken;
        return;
    }
    m_PingedPackage = ResolveForWake(m_SubstancePackage, threaded);
    if (m_PingedPackage == nullptr && m_LoadingBehavior != 3)
    {
        m_Flags |= kFlagBroken;
        return;
    }
    for (SubstanceInput& input : m_Inputs)
        if (input.internalType == 5)
            m_PingedInputs.push_back(ResolveForWake(input.value.texture, threaded));
    for (PPtr<ProceduralTexture>& reference : m_Textures)
    {
        ProceduralTexture* texture = ResolveForWake(reference, threaded);
        if (texture == nullptr)
        {
            m_Flags |= kFlagBroken;
            m_PingedTextures.clear();
            return;
        }
        m_PingedTextures.push_back(texture);
    }
    for (ProceduralTexture* texture : m_PingedTextures)
        texture->SetOwner(this);
}

void ProceduralMaterial::FixAlphaSourceUIDs()
{
    for (ProceduralTexture* texture : m_PingedTextures)
    {
        if (texture->GetAlphaSource() == 0 || (texture->GetAlphaSourceUID() >> 32) != 0)
            continue;
        for (ProceduralTexture* source : m_PingedTextures)
            if (source->GetType() == texture->GetAlphaSource())
            {
                const uint64_t upper = source->GetSubstanceTextureUID() & 0xFFFFFFFF00000000ull;
                texture->SetAlphaSourceUID(upper | (texture->GetAlphaSourceUID() & 0xFFFFFFFFull));
                break;
            }
    }
}

void ProceduralMaterial::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    AwakeDependencies(true);
    if (IsFlagSet(kFlagBroken))
        return;
    FixAlphaSourceUIDs();
    if (m_LoadingBehavior == 1 || m_LoadingBehavior == 4)
        if (SubstanceSystem* system = GetSubstanceSystemPtr())
            system->QueueLoading(this);
}

void ProceduralMaterial::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    AwakeDependencies(false);
    if (IsFlagSet(kFlagBroken))
        return;
    FixAlphaSourceUIDs();
    SubstanceSystem* system = GetSubstanceSystemPtr();
    if (system == nullptr)
        return;
    if (m_LoadingBehavior != 0 && m_LoadingBehavior != 5)
        system->QueueSubstance(this);
    system->NotifySubstanceCreation(this);
}

ProceduralMaterial* ProceduralMaterial::Clone()
{
    ProceduralMaterial* clone = static_cast<ProceduralMaterial*>(
        Object::Produce(kProceduralMaterialClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    if (clone == nullptr)
        return nullptr;
    clone->SetName(GetName());
    // The clone draws like its prototype: same shader and saved values; its texture properties still name
    // the prototype's textures until RebuildClone repoints them at the clone's own copies.
    clone->SetShader(GetShader());
    clone->GetWritableSavedProperties() = GetSavedProperties();
    clone->m_SubstancePackage = m_SubstancePackage;
    clone->m_PingedPackage = m_PingedPackage;
    clone->m_PrototypeName = m_PrototypeName;
    clone->m_Width = m_Width;
    clone->m_Height = m_Height;
    clone->m_Textures = m_Textures;
    clone->m_PingedTextures = m_PingedTextures;
    clone->m_AnimationUpdateRate = m_AnimationUpdateRate;
    clone->m_Inputs = m_Inputs;
    clone->m_LoadingBehavior = m_LoadingBehavior;
    clone->m_Flags = (m_Flags | kFlagClone | kFlagCloneRebuild) & ~kFlagFixedOutputSizeAndSeed;
    clone->m_Prototype = this;
    return clone;
}

void ProceduralMaterial::RebuildClone()
{
    if (!IsFlagSet(kFlagCloneRebuild))
        return;
    m_Flags &= ~kFlagCloneRebuild;
    std::vector<ProceduralTexture*> clones;
    for (ProceduralTexture* texture : m_PingedTextures)
        if (ProceduralTexture* copy = texture->Clone(*this))
            clones.push_back(copy);
    m_PingedTextures = clones;
    m_Textures.assign(clones.begin(), clones.end());
    for (SubstanceInput& input : m_Inputs)
        input.flags |= SubstanceInput::kFlagReset;
    if (m_LoadingBehavior == 0 || m_LoadingBehavior == 5)
        m_Flags |= kFlagQueuedWhilePlaying;
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        system->QueueLoading(this);
}

void ProceduralMaterial::ReplaceTextureReferences(ProceduralTexture& from, ProceduralTexture& to)
{
    for (PPtr<ProceduralTexture>& reference : m_Textures)
        if (reference.GetInstanceID() == from.GetInstanceID())
            reference = PPtr<ProceduralTexture>(&to);
    std::replace(m_PingedTextures.begin(), m_PingedTextures.end(), &from, &to);
    for (auto& entry : GetWritableSavedProperties().m_TexEnvs)
        if (entry.second.m_Texture.GetInstanceID() == from.GetInstanceID())
            entry.second.m_Texture = PPtr<Texture>(&to);
}

void ProceduralMaterial::ReloadAll(bool unload, bool reload)
{
    SubstanceSystem* system = GetSubstanceSystemPtr();
    if (system != nullptr)
        system->WaitFinished(nullptr);
    std::vector<Object*> textures;
    Object::FindObjectsOfType(kProceduralTextureClassID, &textures, false);
    std::vector<ProceduralMaterial*> owners;
    for (Object* object : textures)
    {
        ProceduralTexture* texture = static_cast<ProceduralTexture*>(object);
        const int state = texture->GetUploadState();
        if (state != ProceduralTexture::kUploadStateBaked && state != ProceduralTexture::kUploadStateGenerated)
            continue;
        texture->Invalidate();
        if (unload)
            texture->UnloadFromGfxDevice(false);
        if (reload)
            texture->UploadToGfxDevice();
        if (texture->GetOwner() != nullptr &&
            std::find(owners.begin(), owners.end(), texture->GetOwner()) == owners.end())
            owners.push_back(texture->GetOwner());
    }
    for (ProceduralMaterial* owner : owners)
        owner->RebuildTextures();
    if (system != nullptr)
        system->WaitFinished(nullptr);
}

// ---- 3. Packing -------------------------------------------------------------------------------------

namespace
{
const unsigned kLinkerVersion = 65537;
const unsigned kLinkerPlatform = 19;

unsigned ProceduralHandleUIDConflict(substance::LinkerHandle*, int, unsigned, unsigned newUID)
{
    return newUID;
}

int GetOutputFormatCode(TextureFormat format)
{
    switch (format)
    {
        case kTexFormatDXT1: return 1;
        case kTexFormatDXT5: return 17;
        case kTexFormatPVRTC_RGB4:
        case kTexFormatPVRTC_RGBA4: return 7;
        case kTexFormatETC_RGB4: return 11;
        default: return 0;
    }
}

// Channel order handed to the linker: ARGB32 takes alpha first; a texture fed by another's alpha takes
// its alpha from that output.
substance::OutputDesc DescribeOutput(const ProceduralTexture& texture)
{
    substance::OutputDesc desc{};
    desc.outputUID = texture.GetSubstanceShuffledUID();
    desc.format = GetOutputFormatCode(texture.GetTextureFormat());
    desc.mipmaps = texture.GetMipmapsStored();
    const bool argb = texture.GetTextureFormat() == kTexFormatARGB32;
    const int order[4] = {argb ? 3 : 0, argb ? 0 : 1, argb ? 1 : 2, argb ? 2 : 3};
    std::copy(order, order + 4, desc.channelsOrder);
    if (texture.GetUsageMode() == 3 || texture.GetUsageMode() == 4)
        desc.channelsOrder[argb ? 0 : 3] = -1;
    return desc;
}

void MarkBroken(std::vector<ProceduralMaterial*>& materials)
{
    for (ProceduralMaterial* material : materials)
        material->EnableFlag(ProceduralMaterial::kFlagBroken);
}

// Pushes every material's package and outputs; false (logged) on the first failure.
bool PushMaterials(substance::LinkerHandle* linker, std::vector<ProceduralMaterial*>& materials)
{
    for (ProceduralMaterial* material : materials)
    {
        SubstanceArchive* package = material->GetPingedPackage();
        for (ProceduralTexture* texture : material->GetPingedTextures())
            texture->SetSubstanceShuffledUID(texture->GetSubstanceBaseTextureUID());
        if (package != nullptr && !package->IsPushed(material->GetPrototypeName()))
        {
            if (substance::substanceLinkerHandlePushAssemblyMemory(linker, package->GetBufferData(),
                                                                    package->GetBufferSize()) != 0)
            {
                ErrorString("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)");
                return false;
            }
            package->MarkPushed(material->GetPrototypeName());
        }
        for (ProceduralTexture* texture : material->GetPingedTextures())
        {
            const substance::OutputDesc desc = DescribeOutput(*texture);
            unsigned uid = 0;
            const int error = substance::substanceLinkerHandleCreateOutput(linker, &uid, &desc);
            if (error != 0)
            {
                ErrorString(Format("Failed to pack substance (ShuffleOutputs, %d)", error));
                return false;
            }
            texture->SetSubstanceShuffledUID(uid);
        }
        if (material->IsFlagSet(ProceduralMaterial::kFlagFixedOutputSizeAndSeed))
            for (const char* name : {"$outputsize", "$randomseed"})
                if (SubstanceInput* input = material->FindSubstanceInput(name))
                {
                    const int value[2] = {int(input->value.scalar[0]), int(input->value.scalar[1])};
                    substance::substanceLinkerConstifyInput(linker, input->internalIdentifier, value);
                }
    }
    return true;
}

// Every input but the two fixed ones must be one of the handle's.
bool InputsMatch(ProceduralMaterial& material, substance::Handle* handle)
{
    std::vector<unsigned> known;
    substance::InputDesc desc{};
    for (unsigned index = 0; substance::substanceHandleGetInputDesc(handle, index, &desc) == 0; ++index)
        known.push_back(desc.inputUID);
    const bool fixed = material.IsFlagSet(ProceduralMaterial::kFlagFixedOutputSizeAndSeed);
    for (const SubstanceInput& input : material.GetInputs())
    {
        if (fixed && (input.name == "$outputsize" || input.name == "$randomseed"))
            continue;
        if (std::find(known.begin(), known.end(), input.internalIdentifier) == known.end())
            return false;
    }
    return true;
}
} // namespace

void ProceduralMaterial::PackSubstances(std::vector<ProceduralMaterial*>& materials)
{
    substance::LinkerContext* context = nullptr;
    substance::LinkerHandle* linker = nullptr;
    if (substance::substanceLinkerContextInit(&context, kLinkerVersion, kLinkerPlatform) != 0 ||
        substance::substanceLinkerContextSetCallback(context, &ProceduralHandleUIDConflict) != 0 ||
        substance::substanceLinkerHandleInit(&linker, context) != 0)
    {
        ErrorString("Failed to initialize substance linker");
        if (context != nullptr)
            substance::substanceLinkerContextRelease(context);
        MarkBroken(materials);
        return;
    }
    const uint8_t* binary = nullptr;
    size_t binarySize = 0;
    substance::Handle* handle = nullptr;
    bool ok = PushMaterials(linker, materials);
    if (ok)
        for (ProceduralMaterial* material : materials)
            for (ProceduralTexture* texture : material->GetPingedTextures())
                if (ok && substance::substanceLinkerHandleSelectOutputs(linker, 0, texture->GetSubstanceShuffledUID()) != 0)
                {
                    ErrorString("Failed to pack substances (substanceLinkerHandleSelectOutputs)");
                    ok = false;
                }
    if (ok && substance::substanceLinkerHandleLink(linker, &binary, &binarySize) != 0)
    {
        ErrorString("Failed to pack substances (substanceLinkerHandleLink)");
        ok = false;
    }
    if (ok && substance::substanceHandleInit(&handle, binary, binarySize) != 0)
    {
        ErrorString("Failed to pack substances (substanceHandleInit)");
        ok = false;
    }
    if (ok)
    {
        SharedHandle* shared = new SharedHandle;
        shared->handle = handle;
        for (ProceduralMaterial* material : materials)
        {
            if (!InputsMatch(*material, handle))
            {
                ErrorString("Failed to pack substances (SubstanceInputDesc)");
                material->EnableFlag(kFlagBroken);
                continue;
            }
            material->ReleaseHandle();
            material->m_Handle = shared;
            ++shared->users;
        }
        if (shared->users == 0)
        {
            substance::substanceHandleRelease(handle);
            delete shared;
        }
    }
    else
    {
        MarkBroken(materials);
    }
    for (ProceduralMaterial* material : materials)
        if (SubstanceArchive* package = material->GetPingedPackage())
            package->ClearPushed();
    substance::substanceLinkerHandleRelease(linker);
    substance::substanceLinkerContextRelease(context);
}

// ---- 4. Stored layout -------------------------------------------------------------------------------

template<class TransferFunction>
void SubstanceValue::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(scalar[0], "scalar[0]");
    transfer.Transfer(scalar[1], "scalar[1]");
    transfer.Transfer(scalar[2], "scalar[2]");
    transfer.Transfer(scalar[3], "scalar[3]");
    transfer.Transfer(texture, "texture");
}

template<class TransferFunction>
void SubstanceEnumItem::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(value, "value");
    transfer.Transfer(text, "text");
}

template<class TransferFunction>
void SubstanceInput::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Align();
    transfer.Transfer(label, "label");
    transfer.Align();
    transfer.Transfer(group, "group");
    transfer.Align();
    transfer.Transfer(type, "type");
    transfer.Transfer(value, "value");
    transfer.Transfer(internalType, "internalType");
    transfer.Transfer(internalIndex, "internalIndex");
    transfer.Transfer(internalIdentifier, "internalIdentifier");
    transfer.Transfer(componentLabels, "componentLabels");
    transfer.Transfer(minimum, "minimum");
    transfer.Transfer(maximum, "maximum");
    transfer.Transfer(step, "step");
    transfer.Transfer(flags, "flags");
    transfer.Transfer(alteredTexturesUID, "alteredTexturesUID");
    transfer.Transfer(enumValues, "enumValues");
}

template<class TransferFunction>
void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_GenerateMipmaps, "m_GenerateMipmaps");
    transfer.Align();
    transfer.Transfer(m_Textures, "m_Textures");
    if constexpr (TransferFunction::IsProxyTransfer())
        m_Flags &= ~kFlagInputsChanged;
    transfer.Transfer(m_Flags, "m_Flags");
    // Bit 0 and the changed-inputs bit describe a running material, never a stored one.
    if constexpr (TransferFunction::IsReading())
        m_Flags &= ~(0x1u | kFlagInputsChanged);
    transfer.Transfer(m_LoadingBehavior, "m_LoadingBehavior");
    transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
    transfer.Transfer(m_Inputs, "m_Inputs");
    transfer.Transfer(m_PrototypeName, "m_PrototypeName");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        if (m_PrototypeName.empty())
            m_PrototypeName = GetName();
    transfer.Transfer(m_AnimationUpdateRate, "m_AnimationUpdateRate");
    transfer.Transfer(m_Hash, "m_Hash");
}

IMPLEMENT_OBJECT_SERIALIZE(ProceduralMaterial)

void RegisterClass_ProceduralMaterial()
{
    RegisterInitializeClassCallback(kProceduralMaterialClassID, &RegisterClassWithSuper<ProceduralMaterial>, nullptr,
                                    nullptr, nullptr);
}
