// Replacement-shader rendering on the recording device: which sub-shader of the replacement shader each
// object and slot is drawn with (told apart by their pass counts), the objects left out, the default
// material for empty slots, the draw order and the inverse scale.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"
#include "Runtime/Camera/RenderMaterials.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "External/tintforge/Library/TintforgeRuntime.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Shaders/MaterialFixture.h"

namespace
{
// One record for each Render call: the renderer's name and slot as "a:0", and the inverse scale
// the device held at that moment.
struct ReplacementDraw
{
    std::string name;
    float invScale;
};

// The log outlives a single test because it is a function static, so the fixture clears it both
// before and after each one.
std::vector<ReplacementDraw>& ReplacementDraws()
{
    static std::vector<ReplacementDraw> s_Draws;
    return s_Draws;
}

// Stands in for a real renderer: it draws no geometry and only logs. Since Render runs once per
// pass, the number of equal entries in the log tells which sub-shader was used.
class ReplacementLoggingRenderer : public BaseRenderer
{
public:
    ReplacementLoggingRenderer(const char* name, const Vector3f& center, int priority = 0)
        : BaseRenderer(kRendererUnknown), m_Name(name), m_Priority(priority)
    {
        // The transform is filled in by hand and marked as up to date, and UpdateTransformInfo
        // does nothing, so these values stay as set. The 0.25 is chosen to differ from the 1 that
        // the draws are expected to see.
        m_TransformInfo.worldMatrix.SetIdentity();
        m_TransformInfo.worldAABB = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
        m_TransformInfo.invScale = 0.25f;
        m_TransformDirty = m_BoundsDirty = false;
    }
    void Render(int subset, const ChannelAssigns&) override
    {
        ReplacementDraws().push_back(
            {m_Name + ":" + std::to_string(subset), GetGfxDevice().GetBuiltinParamValues().GetInstanceVectorParam(0).w});
    }
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return 0; }
    int GetDistanceSortPriority() const override { return m_Priority; }
    int GetMaterialCount() const override { return int(materials.size()); }
    PPtr<Velto::Material> GetMaterial(int index) const override
    {
        // A null entry is reported as instance ID 0, an empty slot. The index is not checked, so
        // callers must stay below GetMaterialCount.
        return PPtr<Velto::Material>::FromInstanceID(materials[size_t(index)] ? materials[size_t(index)]->GetInstanceID()
                                                                                : 0);
    }

    // Filled by each test before rendering; the pointers are not owned here.
    std::vector<Velto::Material*> materials;

private:
    std::string m_Name;
    int m_Priority;
};

// Sub-shader 0 ("Transparent") draws two passes, 1 ("Opaque") one, 2 (also "Opaque") three.
const char* const kReplacementText =
    "Shader \"Test/Replacement\" {"
    " SubShader { Tags { \"RenderType\"=\"Transparent\" } Pass { Color (1,0,0,1) } Pass { Color (1,0,0,1) } }"
    " SubShader { Tags { \"RenderType\"=\"Opaque\" } Pass { Color (0,1,0,1) } }"
    " SubShader { Tags { \"RenderType\"=\"Opaque\" } Pass { Color (0,0,1,1) } Pass { Color (0,0,1,1) }"
    "  Pass { Color (0,0,1,1) } } }";

// Gives a shader with a single one-pass sub-shader, so its RenderType value is the only thing that
// sets one such shader apart from another.
std::string TaggedShader(const char* name, const char* renderType)
{
    return std::string("Shader \"") + name + "\" { SubShader { Tags { \"RenderType\"=\"" + renderType +
           "\" } Pass { Color (1,1,1,1) } } }";
}

class ReplacementRenderingTest : public MaterialFixture
{
protected:
    void SetUp() override
    {
        MaterialFixture::SetUp();
        ReplacementDraws().clear();
        m_Replacement = MakeShader(kReplacementText);
        m_Opaque = MakeMaterial(MakeShader(TaggedShader("Test/Opaque", "Opaque")));
        // No sub-shader of the replacement has the value TransparentCutout, so this material is
        // the one that must be left out when a tag is given.
        m_Cutout = MakeMaterial(MakeShader(TaggedShader("Test/Cutout", "TransparentCutout")));
    }
    void TearDown() override
    {
        ReplacementDraws().clear();
        MaterialFixture::TearDown();
    }
    // The node takes a copy of the transform now but keeps the renderer's address, so the renderer
    // must outlive the render call, and later changes to its transform would not reach the node.
    void AddNode(ReplacementLoggingRenderer& renderer)
    {
        VisibleNode& node = m_Nodes.push_back();
        node = VisibleNode();
        static_cast<TransformInfo&>(node) = renderer.GetTransformInfo();
        node.renderer = &renderer;
    }
    std::vector<std::string> DrawNames() const
    {
        std::vector<std::string> names;
        for (const ReplacementDraw& draw : ReplacementDraws())
            names.push_back(draw.name);
        return names;
    }

    Shader* m_Replacement = nullptr;
    Velto::Material* m_Opaque = nullptr;
    Velto::Material* m_Cutout = nullptr;
    dynamic_array<VisibleNode> m_Nodes;
};
} // namespace

TEST_F(ReplacementRenderingTest, AnEmptyTagDrawsEverySlotWithTheFirstSubShader)
{
    ReplacementLoggingRenderer a("a", Vector3f(0, 0, -5));
    a.materials = {m_Opaque, m_Cutout, nullptr};
    AddNode(a);
    // The device starts at 3 and the renderer says 0.25, so the 1 expected below can come from
    // neither: the replacement loop has to set it.
    GetGfxDevice().SetInverseScale(3.0f);
    RenderSceneShaderReplacement(m_Nodes, m_Replacement, "");
    // Two passes each, whatever the slot's own shader (the empty slot with the default material).
    EXPECT_EQ((std::vector<std::string>{"a:0", "a:0", "a:1", "a:1", "a:2", "a:2"}), DrawNames());
    for (const ReplacementDraw& draw : ReplacementDraws())
        EXPECT_EQ(1.0f, draw.invScale) << "inverse scale";
}

TEST_F(ReplacementRenderingTest, TheTagPicksTheFirstMatchingSubShaderAndSkipsUnansweredValues)
{
    ReplacementLoggingRenderer a("a", Vector3f(0, 0, -5));
    a.materials = {m_Opaque, m_Cutout, nullptr};
    AddNode(a);
    RenderSceneShaderReplacement(m_Nodes, m_Replacement, "RenderType");
    // Opaque matches sub-shader 1 with one pass and sub-shader 2 with three. A single "a:0"
    // therefore shows that the first match won, and the cutout slot adds nothing.
    std::vector<std::string> expected = {"a:0"};
    // The empty slot takes the default material's tags: drawn only when its shader has an answered value.
    RenderMaterials& materials = *GetRenderMaterials();
    Shader* defaultShader = materials.GetShader(*Velto::Material::GetDefault());
    ASSERT_NE(nullptr, defaultShader);
    const int tag = Tintforge::GetShaderTagID("RenderType");
    const int value = materials.GetShaderTag(*defaultShader, tag, true);
    // A negative value means the default shader lacks the tag, and a negative index that no
    // sub-shader answers it. Either way the loop below adds no "a:2".
    const int sub = value < 0 ? -1 : materials.GetSubShaderWithTagValue(*m_Replacement, tag, value);
    for (int pass = 0; sub >= 0 && pass < materials.GetPassCount(*m_Replacement, sub); ++pass)
        expected.push_back("a:2");
    EXPECT_EQ(expected, DrawNames());
    EXPECT_EQ(1, materials.GetSubShaderWithTagValue(*m_Replacement, tag,
                                                    materials.GetShaderTag(*m_Opaque->GetShader(), tag, true)));
}

TEST_F(ReplacementRenderingTest, NearerFirstThenTheLargerPriority)
{
    ReplacementLoggingRenderer farther("far", Vector3f(0, 0, -9)), nearer("near", Vector3f(0, 0, -2)),
        low("low", Vector3f(0, 0, -5), 1), high("high", Vector3f(0, 0, -5), 7);
    // The nodes go in as far, low, near, high, which matches the expected order nowhere, so
    // leaving the list unsorted cannot pass.
    for (ReplacementLoggingRenderer* r : {&farther, &low, &nearer, &high})
    {
        r->materials = {m_Opaque};
        AddNode(*r);
    }
    RenderSceneShaderReplacement(m_Nodes, m_Replacement, "RenderType");
    // Near at z = -2 comes before the pair at -5, and far at -9 is last. Within the pair the
    // distances are equal, so priority 7 goes before 1.
    EXPECT_EQ((std::vector<std::string>{"near:0", "high:0", "low:0", "far:0"}), DrawNames());
}

TEST(ReplacementSortTest, LayerAndOrderComeBeforeSubShaderAndDistance)
{
    // Both start zeroed, so a key the test has not set is equal on both sides and cannot decide.
    RODataReplacement a{}, b{};
    // The low 16 bits are the layer, read as signed: 0xFFFF is -1 and sorts before 1, where an
    // unsigned reading would give 65535 and put it last. The distances favour b, so the layer has
    // to outrank them.
    a.globalLayeringData = 0xFFFF; // layer -1
    b.globalLayeringData = 0x0001;
    a.distance = -100.0f;
    b.distance = 0.0f;
    EXPECT_TRUE(ROSorterReplacement(a, b));
    // With layer 0 and order 2 on both sides, the decision passes to the next keys; of the
    // sub-shader indices, 0 goes before 1.
    a.globalLayeringData = b.globalLayeringData = 0x00020000; // order 2 both
    a.subShaderIndex = 1;
    EXPECT_TRUE(ROSorterReplacement(b, a));
    // Equal indices leave it to the distance, where b's 0 is larger than a's -100.
    a.subShaderIndex = 0;
    EXPECT_TRUE(ROSorterReplacement(b, a)) << "larger distance (nearer) first";
    // Now only the priority differs, 2 against 0. Asking both ways round checks that the sorter is
    // a strict order, as a sort needs.
    a.distance = b.distance;
    a.distanceSortPriority = 2;
    EXPECT_TRUE(ROSorterReplacement(a, b));
    EXPECT_FALSE(ROSorterReplacement(b, a));
}
