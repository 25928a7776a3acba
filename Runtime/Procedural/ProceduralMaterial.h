// ProceduralMaterial: a material whose textures a procedural package generates from named inputs. Not on
// the player's class list: the procedural kit is absent on this platform, so packing always fails and
// the material is marked unusable. The stored layout and the input rules hold for when it is registered.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/SerializeTraitsFwd.h"

class ProceduralTexture;
class SubstanceArchive;
class Texture2D;
namespace substance
{
struct Handle;
}

struct SubstanceValue
{
    DECLARE_SERIALIZE(SubstanceValue)
    float scalar[4] = {0, 0, 0, 0};
    PPtr<Texture2D> texture;
};

struct SubstanceEnumItem
{
    DECLARE_SERIALIZE(SubstanceEnumItem)
    int value = 0;
    std::string text;
};

struct SubstanceInput
{
    DECLARE_SERIALIZE(SubstanceInput)

    // `flags` bits: 0x10 clamp to [minimum, maximum]; 2 changed; 8 needs pushing to a new handle.
    static constexpr unsigned kFlagChanged = 2;
    static constexpr unsigned kFlagReset = 8;
    static constexpr unsigned kFlagClamp = 0x10;

    std::string name;
    std::string label;
    std::string group;
    int type = 0;
    SubstanceValue value;
    int internalType = 0;
    unsigned internalIndex = 0;
    unsigned internalIdentifier = 0;
    std::vector<std::string> componentLabels;
    float minimum = 0.0f;
    float maximum = 0.0f;
    float step = 0.0f;
    unsigned flags = 0;
    std::set<unsigned> alteredTexturesUID;
    std::vector<SubstanceEnumItem> enumValues;
};

// Components of an input's internal type: 0-3 floats of 1-4, 4 one integer, 5 an image, 6 and 7 none,
// 8-10 integers of 2-4.
int GetSubstanceInputComponentCount(int internalType);
bool IsSubstanceInputInteger(int internalType);

class ProceduralMaterial : public Velto::Material
{
public:
    typedef Velto::Material Super;
    DECLARE_OBJECT_SERIALIZE()

    // `m_Flags` bits used at run time.
    enum Flags : unsigned
    {
        kFlagAnimated = 0x4,
        kFlagCloneRebuild = 0x8,
        kFlagFixedOutputSizeAndSeed = 0x20,
        kFlagQueuedWhilePlaying = 0x40,
        kFlagClone = 0x80,
        kFlagBroken = 0x800,
        kFlagKeepCPUCopy = 0x1000,
        kFlagDestructionReported = 0x4000,
        kFlagInputsChanged = 0x10000,
    };
    // Input types as stored in `type`.
    static constexpr int kInputTypeEnumeration = 7;
    static constexpr int kInputTypeImage = 8;

    ProceduralMaterial(ObjectMemLabel label, ObjectCreationMode mode);
    ~ProceduralMaterial() override;

    static constexpr int GetClassIDStatic() { return kProceduralMaterialClassID; }
    int GetClassIDVirtualInternal() const override { return kProceduralMaterialClassID; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override;

    // Resolves the package, the image inputs' textures and the outputs; marks the material unusable when
    // a dependency is missing.
    void AwakeDependencies(bool threaded);
    // A copy sharing the package's kept binary; its textures are cloned at the next rebuild.
    ProceduralMaterial* Clone();
    void RebuildClone();
    void RebuildTextures();
    // Waits for the queue, then unloads or re-uploads every procedural texture and rebuilds.
    static void ReloadAll(bool unload, bool reload);
    void UpdateAnimation(float time);
    // Queues a value for an input that exists.
    void SetSubstanceVector(const std::string& name, const Vector4f& value);
    void Callback_SetSubstanceInput(const std::string& name, const SubstanceValue& value);
    SubstanceInput* FindSubstanceInput(const std::string& name);
    substance::Handle* GetSubstanceHandle() const;
    // Releases the shared handle and the linked data; every input is marked for a new handle.
    void Clean();
    // Links the packages of `materials` into one handle; with the kit absent, every material ends unusable.
    static void PackSubstances(std::vector<ProceduralMaterial*>& materials);
    // Points texture properties that name `from` at `to` (a clone's texture taking over).
    void ReplaceTextureReferences(ProceduralTexture& from, ProceduralTexture& to);

    unsigned GetFlags() const { return m_Flags; }
    void SetFlags(unsigned flags) { m_Flags = flags; }
    bool IsFlagSet(unsigned flag) const { return (m_Flags & flag) != 0; }
    void EnableFlag(unsigned flag, bool on = true) { m_Flags = on ? (m_Flags | flag) : (m_Flags & ~flag); }
    int GetLoadingBehavior() const { return m_LoadingBehavior; }
    void SetLoadingBehavior(int behavior) { m_LoadingBehavior = behavior; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    bool GetGenerateMipmaps() const { return m_GenerateMipmaps; }
    int GetAnimationUpdateRate() const { return m_AnimationUpdateRate; }
    void SetAnimationUpdateRate(int milliseconds) { m_AnimationUpdateRate = milliseconds; }
    const std::string& GetPrototypeName() const { return m_PrototypeName; }
    void SetPrototypeName(const std::string& name) { m_PrototypeName = name; }
    std::vector<SubstanceInput>& GetInputs() { return m_Inputs; }
    std::vector<PPtr<ProceduralTexture>>& GetTextures() { return m_Textures; }
    const std::vector<ProceduralTexture*>& GetPingedTextures() const { return m_PingedTextures; }
    void SetSubstancePackage(SubstanceArchive* package);
    SubstanceArchive* GetPingedPackage() const { return m_PingedPackage; }
    Hash128& GetHash() { return m_Hash; }

    // The one lock every input change of every procedural material takes.
    static std::mutex& GetInputMutex();

private:
    struct SharedHandle;
    void ApplyInputChange(SubstanceInput& input);
    void FixAlphaSourceUIDs();
    void QueueAfterWaking(bool threaded);
    void ReleaseHandle();

    int m_Width = 9;
    int m_Height = 9;
    bool m_GenerateMipmaps = true;
    std::vector<PPtr<ProceduralTexture>> m_Textures;
    unsigned m_Flags = 0;
    int m_LoadingBehavior = 0;
    PPtr<SubstanceArchive> m_SubstancePackage;
    std::vector<SubstanceInput> m_Inputs;
    std::string m_PrototypeName;
    int m_AnimationUpdateRate = 42;
    Hash128 m_Hash;

    // Resolved at wake-up: the package, one slot per image input, the outputs.
    SubstanceArchive* m_PingedPackage = nullptr;
    std::vector<Texture2D*> m_PingedInputs;
    std::vector<ProceduralTexture*> m_PingedTextures;
    SharedHandle* m_Handle = nullptr;
    double m_LastAnimationUpdate = -1.0;
    ProceduralMaterial* m_Prototype = nullptr;
};

// Adds the class to the registry; the player's class list never calls it (tests do).
void RegisterClass_ProceduralMaterial();
