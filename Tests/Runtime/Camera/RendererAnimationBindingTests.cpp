// Renderer curve bindings: path parsing, per-renderer material-property animation through the property
// block (shared materials untouched), reads falling back to the materials, and material-slot swaps.
#include <gtest/gtest.h>

#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Animation/RendererAnimationBinding.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Tests/Runtime/Shaders/MaterialFixture.h"

using VeltoEngine::Animation::BoundCurve;
using VeltoEngine::Animation::GenericBinding;

namespace
{
// The tests drive the two bindings directly, with no clip or animator between. A curve takes three
// steps: GenerateBinding turns a path into a GenericBinding, BindValue ties that to one renderer
// through a BoundCurve, and the get and set calls then need only the BoundCurve.
class RendererAnimationBindingTest : public MaterialFixture
{
protected:
    void SetUp() override
    {
        MaterialFixture::SetUp();
        m_Shader = MakeShader(kLitShaderText);
    }

    // Builds a renderer with one slot for each entry. A null entry becomes instance ID 0, an empty
    // slot, which the fallback test relies on.
    Renderer* MakeRenderer(std::initializer_list<Velto::Material*> materials)
    {
        auto* renderer = static_cast<Renderer*>(
            Object::Produce(kMeshRendererClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        // The count goes first, since SetMaterial below fills slots by index and the bindings
        // treat an index past the count as no slot.
        renderer->SetMaterialCount(int(materials.size()));
        int slot = 0;
        for (Velto::Material* material : materials)
            renderer->SetMaterial(PPtr<Velto::Material>::FromInstanceID(material ? material->GetInstanceID() : 0),
                                  slot++);
        return renderer;
    }

    // The material-property curve on the path bound to the renderer; false when the path gives no binding.
    bool BindProperty(const char* path, Renderer& renderer, BoundCurve& bound)
    {
        GenericBinding binding {};
        if (!m_Properties.GenerateBinding(path, false, binding))
            return false;
        // Resetting drops whatever an earlier bind left in the caller's curve. The target is set
        // before BindValue, as the later get and set calls receive no renderer of their own.
        bound = BoundCurve();
        bound.targetObject = &renderer;
        // Colour components and plain floats alike bind as kBindFloat: one curve carries one
        // number, never a whole colour.
        EXPECT_EQ(VeltoEngine::Animation::kBindFloat, m_Properties.BindValue(renderer, binding, bound));
        return true;
    }

    RendererMaterialAnimationBinding m_Properties;
    RendererAnimationBinding m_Slots;
    Shader* m_Shader = nullptr;
};
} // namespace

TEST_F(RendererAnimationBindingTest, PathParsing)
{
    struct Case
    {
        const char* path;
        bool pptr;
        bool binds;
        // The slot table further down reuses this field for the whole attribute, which there is
        // simply the slot index.
        uint32_t kindAndComponent;  // bits 28-31
    };
    // The top two bits hold the kind and the next two the component. "_Color.a" has kind 1 and
    // component 3, so 0x70000000; "_Dir.z" has kind 0 and component 2, so 0x20000000; a name with
    // no suffix has kind 2, so 0x80000000. An empty name still binds, while a suffix of two
    // letters or an unknown letter is refused.
    const Case properties[] = {
        {"material._Color.a", false, true, (1u << 30) | (3u << 28)},
        {"material._Dir.z", false, true, (0u << 30) | (2u << 28)},
        {"material._Shininess", false, true, 2u << 30},
        {"material.", false, true, 2u << 30},
        {"material._Color.rg", false, false, 0},
        {"material._Color.s", false, false, 0},
        {"material._Color", true, false, 0},
        {"materials._Color.r", false, false, 0},
    };
    for (const Case& c : properties)
    {
        GenericBinding binding {};
        EXPECT_EQ(c.binds, m_Properties.GenerateBinding(c.path, c.pptr, binding)) << c.path;
        // A refused path has no attribute to compare, so the 0 in those rows is only a filler.
        if (c.binds) {
            EXPECT_EQ(c.kindAndComponent, binding.attribute & 0xF0000000u) << c.path;
        }
    }
    // The low 28 bits are the hash of the property name without its "material." prefix. Both sides
    // are masked because the top four bits carry kind and component.
    GenericBinding shininess {};
    ASSERT_TRUE(m_Properties.GenerateBinding("material._Shininess", false, shininess));
    EXPECT_EQ(Tintforge::GenerateFastPropertyName28BitHash("_Shininess") & 0x0FFFFFFFu,
              shininess.attribute & 0x0FFFFFFFu);

    // Slot curves hold object references, so the same path with pptr false is refused. 2147483648
    // is one past the largest signed 32-bit value and the twenty-digit index overflows even 64
    // bits; both must be refused, not wrapped round to some valid slot.
    const Case slots[] = {
        {"m_Materials.Array.data[2]", true, true, 2},
        {"m_Materials.Array.data[0]", false, false, 0},
        {"m_Materials.Array.data[-1]", true, false, 0},
        {"m_Materials.Array.data[2147483648]", true, false, 0},
        {"m_Materials.Array.data[99999999999999999999]", true, false, 0},
        {"m_Materials.Array.data[]", true, false, 0},
        {"m_Materials.Array.data[1x]", true, false, 0},
        {"m_Materials.Array.data2", true, false, 0},
        {"", true, false, 0},
    };
    for (const Case& c : slots)
    {
        GenericBinding binding {};
        EXPECT_EQ(c.binds, m_Slots.GenerateBinding(c.path, c.pptr, binding)) << c.path;
        if (c.binds) {
            EXPECT_EQ(c.kindAndComponent, binding.attribute) << c.path;
        }
    }
}

TEST_F(RendererAnimationBindingTest, PropertyWritesStayInEachRenderersBlock)
{
    Velto::Material* shared = MakeMaterial(m_Shader);
    shared->SetColor(Name("_Color"), ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    Renderer* first = MakeRenderer({shared});
    Renderer* second = MakeRenderer({shared});
    // Two curves share one property on the first renderer, and the third drives the same property
    // on another renderer with the same material.
    BoundCurve red1, red2, green1;
    ASSERT_TRUE(BindProperty("material._Color.r", *first, red1));
    ASSERT_TRUE(BindProperty("material._Color.r", *second, red2));
    ASSERT_TRUE(BindProperty("material._Color.g", *first, green1));

    // Before any write the material answers.
    EXPECT_FLOAT_EQ(0.5f, m_Properties.GetFloatValue(green1));
    // Still 0 after the read above: reading a curve must not create custom properties on the
    // renderer.
    EXPECT_EQ(0u, first->GetCustomPropertiesHash());
    m_Properties.SetFloatValue(red1, 0.9f);
    m_Properties.SetFloatValue(red2, 0.1f);
    // Green is written after red into the same colour, so the write has to keep the other
    // components; red must still read 0.9 below.
    m_Properties.SetFloatValue(green1, 0.3f);
    EXPECT_FLOAT_EQ(0.9f, m_Properties.GetFloatValue(red1));
    EXPECT_FLOAT_EQ(0.1f, m_Properties.GetFloatValue(red2));
    EXPECT_FLOAT_EQ(0.3f, m_Properties.GetFloatValue(green1));
    EXPECT_NE(0u, first->GetCustomPropertiesHash());
    EXPECT_NE(first->GetCustomPropertiesHash(), second->GetCustomPropertiesHash());
    ColorRGBAf drawn;
    // Looks into the block itself, not through the binding, to show that the value is where
    // drawing code would find it.
    ASSERT_TRUE(first->GetCustomProperties()->GetColor(Name("_Color"), drawn));
    EXPECT_FLOAT_EQ(0.9f, drawn.r);
    EXPECT_TRUE(Near(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), shared->GetColor(Name("_Color"))));

    // A float property through the block as well.
    BoundCurve cutoff;
    // The material's 0.5 answers until the write, and the material must still hold 0.5 afterwards.
    ASSERT_TRUE(BindProperty("material._Cutoff", *first, cutoff));
    EXPECT_FLOAT_EQ(0.5f, m_Properties.GetFloatValue(cutoff));
    m_Properties.SetFloatValue(cutoff, 0.2f);
    EXPECT_FLOAT_EQ(0.2f, m_Properties.GetFloatValue(cutoff));
    EXPECT_FLOAT_EQ(0.5f, shared->GetFloat(Name("_Cutoff")));
}

TEST_F(RendererAnimationBindingTest, ReadsFallBackThroughTheSlots)
{
    Shader* plain = MakeShader("Shader \"Plain\" { Properties { _Other (\"o\", Float) = 1 } SubShader { Pass { } } }");
    Velto::Material* without = MakeMaterial(plain);
    Velto::Material* with = MakeMaterial(m_Shader);
    with->SetColor(Name("_Color"), ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    // Slot 0 is empty and slot 1 has a shader without _Color, so the read has to pass over both
    // and take alpha 0.4 from slot 2.
    Renderer* renderer = MakeRenderer({nullptr, without, with});
    BoundCurve alpha, unknown;
    ASSERT_TRUE(BindProperty("material._Color.a", *renderer, alpha));
    EXPECT_FLOAT_EQ(0.4f, m_Properties.GetFloatValue(alpha));
    // Binding does not check that a property exists, so an unknown name still gives a curve; its
    // read finds no material to answer and yields 0.
    ASSERT_TRUE(BindProperty("material._NoSuchPropertyAnywhere", *renderer, unknown));
    EXPECT_EQ(0.0f, m_Properties.GetFloatValue(unknown));
}

TEST_F(RendererAnimationBindingTest, SlotCurvesSwapOnlyExistingSlots)
{
    Velto::Material* a = MakeMaterial(m_Shader);
    Velto::Material* b = MakeMaterial(m_Shader);
    Velto::Material* swap = MakeMaterial(m_Shader);
    Renderer* two = MakeRenderer({a, b});
    Renderer* one = MakeRenderer({a});
    GenericBinding binding {};
    // One binding serves both renderers: index 1 is the last slot of the first and one past the
    // end of the second.
    ASSERT_TRUE(m_Slots.GenerateBinding("m_Materials.Array.data[1]", true, binding));
    for (Renderer* renderer : {two, one})
    {
        BoundCurve bound;
        bound.targetObject = renderer;
        // 21 is also the number under which the slot binding is registered in the cache, as the
        // last test checks.
        EXPECT_EQ(21, m_Slots.BindValue(*renderer, binding, bound));
        m_Slots.SetPPtrValue(bound, swap->GetInstanceID());
    }
    EXPECT_EQ(a->GetInstanceID(), two->GetMaterial(0).GetInstanceID());
    EXPECT_EQ(swap->GetInstanceID(), two->GetMaterial(1).GetInstanceID());
    // The write to the absent slot must neither add a slot nor land in slot 0.
    ASSERT_EQ(1, one->GetMaterialCount());
    EXPECT_EQ(a->GetInstanceID(), one->GetMaterial(0).GetInstanceID());
    BoundCurve missing;
    missing.targetObject = one;
    m_Slots.BindValue(*one, binding, missing);
    // Reading a slot that is not there gives instance ID 0, the same as no object.
    EXPECT_EQ(0, m_Slots.GetPPtrValue(missing));
}

TEST_F(RendererAnimationBindingTest, RegisteredWithTheBindingCache)
{
    // Records whether the interface was already set up before this test. Only then is it left
    // standing at the end; otherwise the test cleans up what it initialized, so other tests find
    // the state unchanged.
    const bool mine = GetRendererAnimationBinding() == nullptr;
    InitializeRendererAnimationBindingInterface();
    auto& cache = VeltoEngine::Animation::GetGenericAnimationBindingCache();
    EXPECT_EQ(GetRendererAnimationBinding(), cache.GetCustomBinding(21));
    EXPECT_EQ(GetRendererMaterialAnimationBinding(), cache.GetCustomBinding(22));
    if (mine)
        CleanupRendererAnimationBindingInterface();
}
