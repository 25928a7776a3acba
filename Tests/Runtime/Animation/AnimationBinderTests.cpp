// The legacy curve binder: key hashes and the dense lookup, binding transforms, fields, the active flag and
// material attributes below an animated root, the topmost animated transforms, and float writes.
#include <gtest/gtest.h>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Animation/AnimationScriptFixture.h"

namespace
{
// Builds keys of path, class and attribute and checks what the binder makes of them. Add puts a
// hashed key into the lookup and returns its slot; Bind then resolves the whole lookup below one
// transform into bound curves, the topmost animated transforms and a mask of the transform parts
// touched. A slot from Add is also the index of its curve after Bind, so keys must be added before
// Bind and slots read after it. The tests then compare a curve's kind, address and object, or
// write a float through it and look at the component.
class AnimationBinderTest : public AnimationScriptFixture
{
protected:
    // The lookup has to be set up before the first Add, and the base fixture goes first so that
    // the engine state it prepares is there.
    void SetUp() override
    {
        AnimationScriptFixture::SetUp();
        AnimationBinder::InitCurveIDLookup(m_Lookup);
    }

    // The skinned renderer comes on top of the classes the base fixture registers; the blend shape
    // test adds one to a game object and binds by its class ID.
    void RegisterExtraClasses() override
    {
        AnimationScriptFixture::RegisterExtraClasses();
        RegisterInitializeClassCallback(kSkinnedMeshRendererClassID, &RegisterClassWithSuper<SkinnedMeshRenderer>,
                                        nullptr, nullptr, nullptr);
    }

    // Returns the slot of the key. Adding an equal key again gives back the earlier slot and does
    // not grow the lookup. The hash is computed by a separate call, which must come before the
    // insert.
    uint32_t Add(const char* path, int classID, const char* attribute, MonoScript* script = nullptr)
    {
        CurveID key(path, classID, attribute, script, 0);
        key.CalculateHash();
        return AnimationBinder::InsertCurveIDIntoLookup(m_Lookup, key);
    }

    // Removing the unbound curves does not shift the others: an unbound key still has its entry,
    // of kind kTargetUnbound, so slots from Add stay usable as indices.
    void Bind(Transform& root)
    {
        GetAnimationBinder().BindCurves(m_Lookup, root, m_Curves, m_Roots, m_Mask);
        AnimationBinder::RemoveUnboundCurves(m_Lookup, m_Curves);
    }

    CurveIDLookup m_Lookup;
    BoundCurves m_Curves;
    TransformRoots m_Roots;
    // Starts with all bits set, so a test expecting 1 | 2 also shows that Bind assigns the mask;
    // bits merely or-ed into -1 would leave it at -1.
    int m_Mask = -1;
};
} // namespace

TEST_F(AnimationBinderTest, KeyHashesFollowTheElfModel)
{
    // Expected values from an ELF-hash model in Python over the UTF-8 bytes taken as signed.
    struct Case
    {
        const char* path;
        const char* attribute;
        uint32_t hash;
    };
    // The last two rows can be followed by hand. The class ID 4 is xored in, so two empty strings
    // leave 4. The one-byte attribute 4 hashes to 4, and 4 ^ 4 = 0 is then raised to 2. The path
    // with bytes 0xc3 and 0xb6 is there for the sign: read as signed they are negative, and
    // unsigned reading would give another hash.
    const Case cases[] = {
        {"", "m_LocalPosition", 0x5d9be6a},
        {"Body/Arm", "m_LocalRotation", 0x4d8297},
        {"Hips/Spine/Chest/Neck/Head", "m_LocalScale", 0x47b1b35},
        {"B\xc3\xb6n", "blendShape.Smile", 0x4a4984f},
        {"", "\x04", 2},  // below 2 becomes 2
        {"", "", 4},
    };
    for (const Case& c : cases)
    {
        CurveID key(c.path, 4, c.attribute, nullptr, 0);
        key.CalculateHash();
        EXPECT_EQ(c.hash, key.hash) << c.path << " " << c.attribute;
    }

    // Keys that differ only in their script share the hash but are distinct entries.
    MonoScript* first = ScriptFor(TestClass("Animated"));
    MonoScript* second = ScriptFor(TestClass("Receiver"));
    CurveID a("", kDuruZizezodovClassID, "speed", first, 0), b("", kDuruZizezodovClassID, "speed", second, 0);
    a.CalculateHash();
    b.CalculateHash();
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_FALSE(a == b);
    // Slots are handed out in order of insertion: the first script gets 0, the second 1, and
    // repeating the first key finds 0 again, which leaves two entries.
    EXPECT_EQ(0u, Add("", kDuruZizezodovClassID, "speed", first));
    EXPECT_EQ(1u, Add("", kDuruZizezodovClassID, "speed", second));
    EXPECT_EQ(0u, Add("", kDuruZizezodovClassID, "speed", first));
    EXPECT_EQ(2u, m_Lookup.size());
}

TEST_F(AnimationBinderTest, TransformsBindByMemberAndByFieldPath)
{
    Velto::GameObject* root = MakeGameObject("Root");
    Velto::GameObject* body = MakeGameObject("Body", &root->GetTransform());
    Velto::GameObject* arm = MakeGameObject("Arm", &body->GetTransform());
    Velto::GameObject* leg = MakeGameObject("Leg", &root->GetTransform());
    AnimatedProbe* probe = AddComponent<AnimatedProbe>(leg);

    // The name of the whole member selects a transform kind whose address is the complete vector
    // or quaternion. With a component added, as in the next key, the curve becomes a plain float
    // at the address of x.
    const uint32_t rootPosition = Add("", kTransformClassID, "m_LocalPosition");
    const uint32_t bodyX = Add("Body", kTransformClassID, "m_LocalPosition.x");
    const uint32_t armRotation = Add("Body/Arm", kTransformClassID, "m_LocalRotation");
    // No object exists at this path. The key keeps its slot but has no address, no object and
    // instance ID 0, and its m_LocalScale adds no scale bit (8) to the mask checked at the end.
    const uint32_t missing = Add("Leg/Missing", kTransformClassID, "m_LocalScale");
    const uint32_t active = Add("Leg", kGameObjectClassID, "m_IsActive");
    const uint32_t locked = Add("Leg", kAnimatedProbeClassID, "m_Locked");
    const uint32_t flag = Add("Leg", kAnimatedProbeClassID, "m_Flag");
    const uint32_t count = Add("Leg", kAnimatedProbeClassID, "m_Count");
    const uint32_t rootActive = Add("", kGameObjectClassID, "m_IsActive");
    Bind(root->GetTransform());

    // One curve per key, bound or not. The table below depends on this, since it indexes m_Curves
    // with the slots returned by Add.
    ASSERT_EQ(m_Lookup.size(), m_Curves.size());
    struct Case
    {
        uint32_t slot;
        int kind;
        const void* address;
        Object* target;
    };
    // Addresses are compared as raw pointers, so a row passes only if the curve points at the very
    // member inside the component. For the active flag the address is the game object itself, not
    // a field in it.
    const Case cases[] = {
        {rootPosition, kTargetTransformPosition, &root->GetTransform().GetLocalPosition(), &root->GetTransform()},
        {bodyX, kTargetFloat, &body->GetTransform().GetLocalPosition().x, &body->GetTransform()},
        {armRotation, kTargetTransformRotation, &arm->GetTransform().GetLocalRotation(), &arm->GetTransform()},
        {missing, kTargetUnbound, nullptr, nullptr},
        {active, kTargetGameObjectActive, leg, leg},
        {locked, kTargetFloat, &probe->m_Locked, probe},  // closed to the generic cache only
        {flag, kTargetBool, &probe->m_Flag, probe},
        {count, kTargetUnbound, nullptr, nullptr},
        {rootActive, kTargetGameObjectActive, root, root},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.slot);
        const BoundCurveDeprecated& slot = m_Curves[c.slot];
        EXPECT_EQ(c.kind, slot.GetKind());
        EXPECT_EQ(c.address, slot.targetAddress);
        EXPECT_EQ(c.target, slot.targetObject);
        EXPECT_EQ(c.target ? c.target->GetInstanceID() : 0, slot.targetInstanceID);
    }
    // Both the member and its component mark position; the root is the one topmost animated transform.
    EXPECT_EQ(1 | 2, m_Mask);
    EXPECT_EQ(TransformRoots{&root->GetTransform()}, m_Roots);
}

// Body and Arm are both animated, and Arm's key is added first, yet Arm is left out because an
// animated transform lies above it. Leg is on a branch of its own and counts as a second root. The
// mask collects parts from all bound keys, including Arm: 2 for rotation, and 8 for scale, which
// the single component m_LocalScale.y sets as well.
TEST_F(AnimationBinderTest, OnlyTheTopmostAnimatedTransformsAreRoots)
{
    Velto::GameObject* root = MakeGameObject("Root");
    Velto::GameObject* body = MakeGameObject("Body", &root->GetTransform());
    MakeGameObject("Arm", &body->GetTransform());
    Velto::GameObject* leg = MakeGameObject("Leg", &root->GetTransform());
    Add("Body/Arm", kTransformClassID, "m_LocalScale");
    Add("Body", kTransformClassID, "m_LocalRotation");
    Add("Leg", kTransformClassID, "m_LocalScale.y");
    Bind(root->GetTransform());
    EXPECT_EQ((TransformRoots{&body->GetTransform(), &leg->GetTransform()}), m_Roots);
    EXPECT_EQ(2 | 8, m_Mask);

    // A second bind starts from clear marks.
    m_Lookup.clear();
    Add("Leg", kTransformClassID, "m_LocalPosition");
    Bind(root->GetTransform());
    EXPECT_EQ(TransformRoots{&leg->GetTransform()}, m_Roots);
    EXPECT_EQ(1, m_Mask);
}

TEST_F(AnimationBinderTest, MaterialAttributesNameASlotAPropertyAndAComponent)
{
    Velto::GameObject* go = MakeGameObject("Tinted");
    struct Case
    {
        const char* attribute;
        bool bound;
        int kind;
        int component;
        intptr_t slot;
        const char* property;
    };
    // An attribute is an optional slot in brackets with a dot, a property name, and an optional
    // component. Colour letters count from r = 0 to a = 3, and y in _Time.y gives 1 in the same
    // way. Scale and offset share one count: scale.y is 1 and offset.x follows on as 2. A name
    // without a component is a float property.
    const Case cases[] = {
        {"_Color.r", true, kTargetMaterialColorComponent, 0, 0, "_Color"},
        {"[1]._Color.a", true, kTargetMaterialColorComponent, 3, 1, "_Color"},
        {"_Color.red", false, 0, 0, 0, nullptr},  // r only as the last character
        {"[1_Color", false, 0, 0, 0, nullptr},    // no dot after the slot
        {"_MainTex.scale.y", true, kTargetMaterialScaleOffsetComponent, 1, 0, "_MainTex"},
        {"_MainTex.offset.x", true, kTargetMaterialScaleOffsetComponent, 2, 0, "_MainTex"},
        {"_Shininess", true, kTargetMaterialFloat, 0, 0, "_Shininess"},
        {"_Color.q", false, 0, 0, 0, nullptr},
        // A built-in name's identifier carries flag bits the kind word cannot hold.
        {"_Time.y", true, kTargetMaterialColorComponent, 1, 0, "_Time"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        void* address = nullptr;
        uint32_t type = 0;
        int32_t property = 0;
        // No renderer has been added to the object yet, so these results come from the attribute
        // text and not from a material.
        ASSERT_EQ(c.bound, GetAnimationBinder().CalculateTargetPtr(kMaterialClassID, go, c.attribute, address, type, property));
        // Rejected rows have a null property name, so they must leave the loop before a
        // FastPropertyName is built from it.
        if (!c.bound)
            continue;
        const Tintforge::FastPropertyName name(c.property);
        // The type word packs three values: the kind in bits 0 to 3, the low 24 bits of the
        // property identifier in bits 4 to 27, and the component in bits 28 to 31. For
        // [1]._Color.a the top four bits hold 3.
        EXPECT_EQ(c.kind, static_cast<int>(type & 0xF));
        EXPECT_EQ(c.component, static_cast<int>(type >> 28));
        // For material targets the address carries the material slot as a number, 1 for
        // [1]._Color.a, and must not be dereferenced.
        EXPECT_EQ(c.slot, reinterpret_cast<intptr_t>(address));
        // The full identifier is returned separately, because the type word keeps just 24 bits of
        // it and would drop the flag bits of a name such as _Time.
        EXPECT_EQ(name.index, property);
        EXPECT_EQ(static_cast<uint32_t>(name.index) & 0xFFFFFFu, (type >> 4) & 0xFFFFFFu);
    }
    // Keeps the _Time row meaningful: without the built-in flag its identifier would no longer
    // exercise the bits that the type word loses.
    EXPECT_TRUE(Tintforge::FastPropertyName("_Time").IsBuiltin());

    // Bound through the renderer; a slot beyond its materials writes nothing.
    AddComponent<MeshRenderer>(go);
    // The slot number is not checked while binding, so the curve is bound to the renderer and it
    // is the write that reports false.
    Add("", kMaterialClassID, "[2]._Color.g");
    Bind(go->GetTransform());
    ASSERT_EQ(kTargetMaterialColorComponent, m_Curves[0].GetKind());
    EXPECT_TRUE(m_Curves[0].targetObject->IsDerivedFrom(kRendererClassID));
    EXPECT_FALSE(AnimationBinder::SetFloatValue(m_Curves[0], 0.5f));
}

TEST_F(AnimationBinderTest, BoolsAndTheActiveFlagSwitchAboveAThousandth)
{
    Velto::GameObject* root = MakeGameObject("Root");
    Velto::GameObject* leg = MakeGameObject("Leg", &root->GetTransform());
    AnimatedProbe* probe = AddComponent<AnimatedProbe>(root);
    const uint32_t flag = Add("", kAnimatedProbeClassID, "m_Flag");
    const uint32_t active = Add("Leg", kGameObjectClassID, "m_IsActive");
    const uint32_t speed = Add("", kAnimatedProbeClassID, "m_Speed");
    Bind(root->GetTransform());
    // The comparison is strict and uses the magnitude: 0.001 and -0.001 switch off, 0.0011 and
    // -0.0011 switch on. The -0.001 row follows a row that is on, so it has to change the state
    // and cannot pass on a leftover value.
    const struct
    {
        float value;
        bool on;
    } cases[] = {{0.001f, false}, {0.0011f, true}, {-0.0011f, true}, {-0.001f, false}, {1.0f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_TRUE(AnimationBinder::SetFloatValue(m_Curves[flag], c.value));
        // The flag must hold exactly 1 or 0, not the written float converted in some other way.
        EXPECT_EQ(c.on ? 1 : 0, probe->m_Flag);
        EXPECT_TRUE(AnimationBinder::SetFloatValue(m_Curves[active], c.value));
        EXPECT_EQ(c.on, leg->IsSelfActive());
    }
    // A float field takes the value unchanged, with no threshold.
    EXPECT_TRUE(AnimationBinder::SetFloatValue(m_Curves[speed], 2.5f));
    EXPECT_EQ(2.5f, probe->m_Speed);
}

TEST_F(AnimationBinderTest, ScriptFieldsBindInsideTheInstance)
{
    Velto::GameObject* go = MakeGameObject("Scripted");
    DuruZizezodov* behaviour = AddScript(go, TestClass("Animated"));
    // The script instance is viewed through a native struct of the same layout, so that a bound
    // address can be compared with the address of a field inside it.
    auto* instance = reinterpret_cast<animtest::Animated*>(behaviour->GetInstance());
    MonoScript* script = ScriptFor(TestClass("Animated"));
    // The script is part of the key. speed gives a float, visible a bool, and offset.y steps into
    // the nested value to its y member, while target stays unbound. The last key has the same
    // path, class and field name as the first and differs only in its script.
    const uint32_t speed = Add("", kDuruZizezodovClassID, "speed", script);
    const uint32_t offsetY = Add("", kDuruZizezodovClassID, "offset.y", script);
    const uint32_t visible = Add("", kDuruZizezodovClassID, "visible", script);
    const uint32_t target = Add("", kDuruZizezodovClassID, "target", script);
    const uint32_t other = Add("", kDuruZizezodovClassID, "speed", ScriptFor(TestClass("Receiver")));
    Bind(go->GetTransform());
    EXPECT_EQ(kTargetFloat, m_Curves[speed].GetKind());
    EXPECT_EQ(&instance->speed, m_Curves[speed].targetAddress);
    EXPECT_EQ(&instance->offset.y, m_Curves[offsetY].targetAddress);
    EXPECT_EQ(kTargetBool, m_Curves[visible].GetKind());
    EXPECT_EQ(kTargetUnbound, m_Curves[target].GetKind());
    EXPECT_EQ(kTargetUnbound, m_Curves[other].GetKind());  // no component of that script
    EXPECT_EQ(behaviour, m_Curves[speed].targetObject);
}

TEST_F(AnimationBinderTest, BlendShapesBindByChannelName)
{
    Velto::GameObject* go = MakeGameObject("Face");
    Mesh* mesh = Create<Mesh>();
    BlendShapeChannel smile;
    smile.name = "Smile";
    // The channel name has to be on the mesh, and the mesh on the renderer, before Bind, because
    // the part of the attribute after "blendShape." is matched against the channels.
    mesh->GetWriteBlendShapeDataInternal().channels.push_back(smile);
    SkinnedMeshRenderer* renderer = AddComponent<SkinnedMeshRenderer>(go);
    renderer->SetMesh(mesh);
    renderer->SetBlendShapeCount(1);
    const uint32_t bound = Add("", kSkinnedMeshRendererClassID, "blendShape.Smile");
    const uint32_t unknown = Add("", kSkinnedMeshRendererClassID, "blendShape.Frown");
    Bind(go->GetTransform());
    ASSERT_EQ(kTargetBlendShape, m_Curves[bound].GetKind());
    // For a blend shape the bits above the kind hold the channel index. Smile is the first
    // channel, so they are 0, and the write of 40 below lands in weight 0.
    EXPECT_EQ(0u, m_Curves[bound].targetType >> 4);
    EXPECT_EQ(kTargetUnbound, m_Curves[unknown].GetKind());
    EXPECT_TRUE(AnimationBinder::SetFloatValue(m_Curves[bound], 40));
    EXPECT_EQ(40.0f, renderer->GetBlendShapeWeight(0));
}

TEST_F(AnimationBinderTest, MaterialCurvesWriteTheRenderersOwnMaterial)
{
    Velto::GameObject* go = MakeGameObject("Tinted");
    Shader* shader = Create<Shader>();
    shader->SetShaderScript("Shader \"Test/Tint\" { Properties { _Color (\"c\", Color) = (1,1,1,1) _Gloss (\"g\", "
                            "Float) = 0 _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { Color (1,1,1,1) } } }");
    Velto::Material* shared = Velto::Material::CreateMaterial(shader, 0);
    MeshRenderer* renderer = AddComponent<MeshRenderer>(go);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Velto::Material>(shared), 0);
    // The braces evaluate in order, so the four Add calls fill slots 0 to 3 here, ahead of Bind.
    // Moving this array below Bind would leave the curves without their keys.
    const struct
    {
        uint32_t slot;
        float value;
    } writes[] = {{Add("", kMaterialClassID, "_Color.g"), 0.25f},
                  {Add("", kMaterialClassID, "_Gloss"), 0.5f},
                  {Add("", kMaterialClassID, "_MainTex.offset.x"), 0.75f},
                  {Add("", kMaterialClassID, "_Time.y"), 2.0f}};
    Bind(go->GetTransform());
    for (const auto& w : writes)
        EXPECT_TRUE(AnimationBinder::SetFloatValue(m_Curves[w.slot], w.value)) << w.slot;

    // Fetched after the writes on purpose: until then the renderer was given the shared material,
    // and writing through a curve is what makes it hold one of its own.
    Velto::Material* own = renderer->GetMaterial(0).Resolve();
    ASSERT_NE(nullptr, own);
    EXPECT_NE(shared, own);
    using Name = Tintforge::FastPropertyName;
    EXPECT_EQ(0.25f, own->GetColor(Name("_Color")).g);
    EXPECT_EQ(0.5f, own->GetFloat(Name("_Gloss")));
    EXPECT_EQ(0.75f, own->GetTextureOffset(Name("_MainTex")).x);
    // The built-in name's full identifier reached the material.
    EXPECT_EQ(2.0f, own->GetColor(Name("_Time")).g);
    // The shared material still has the shader's default of 1 for green, while the renderer's own
    // has 0.25.
    EXPECT_EQ(1.0f, shared->GetColor(Name("_Color")).g);
}

TEST_F(AnimationBinderTest, FieldsOfABaseClassKeyBindByTheTargetsOwnLayout)
{
    // Both keys name class 8 (Behaviour); the components found are an animation component and a script.
    Velto::GameObject* root = MakeGameObject("Root");
    Animation* animation = AddComponent<Animation>(MakeGameObject("First", &root->GetTransform()));
    Velto::GameObject* second = MakeGameObject("Second", &root->GetTransform());
    AddScript(second, TestClass("Animated"));
    // The two keys have the same class and attribute and differ only in their path, so the
    // different outcome comes from the component found at each path. The field is looked up in the
    // class of that component and not in the class the key names.
    const uint32_t first = Add("First", kBehaviourClassID, "m_PlayAutomatically");
    const uint32_t other = Add("Second", kBehaviourClassID, "m_PlayAutomatically");
    Bind(root->GetTransform());
    EXPECT_EQ(kTargetBool, m_Curves[first].GetKind());
    EXPECT_EQ(animation, m_Curves[first].targetObject);
    EXPECT_EQ(kTargetUnbound, m_Curves[other].GetKind());  // a script behaviour has no such field
}
