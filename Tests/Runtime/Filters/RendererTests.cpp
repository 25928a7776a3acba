// The renderer component: scene membership through the update pass, visibility notices, sorting order,
// subset healing and the stored form.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Filters/Mesh/MeshRendererFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A renderer whose update may destroy another renderer.
class HookRenderer : public Renderer
{
public:
    typedef Renderer Super;
    static constexpr ClassIDTableEntry kClassEntry{kDerivedRendererClassID, "HookRenderer", kRendererClassID, false};
    HookRenderer(ObjectMemLabel label, ObjectCreationMode mode) : Renderer(label, mode) {}
    static constexpr int GetClassIDStatic() { return kDerivedRendererClassID; }
    int GetClassIDVirtualInternal() const override { return kDerivedRendererClassID; }
    void UpdateRenderer() override
    {
        ++updates;
        Renderer::UpdateRenderer();
        if (victim != nullptr)
        {
            DestroySingleObject(victim);
            victim = nullptr;
        }
    }
    Renderer* victim = nullptr;
    static int updates;
};
int HookRenderer::updates = 0;

class RendererTest : public MeshRendererFixture
{
protected:
    void RegisterExtraClasses() override
    {
        RegisterInitializeClassCallback(kDerivedRendererClassID, &RegisterClassWithSuper<HookRenderer>, nullptr,
                                        nullptr, nullptr);
    }
    HookRenderer* MakeHookRenderer(const char* name)
    {
        HookRenderer::updates = 0;
        return AddComponent<HookRenderer>(MakeGameObject(name));
    }

    void SetUp() override
    {
        MeshRendererFixture::SetUp();
        // Renderers queued by earlier tests' objects are gone with them; start from an empty pass.
        Renderer::UpdateAllRenderersInternal();
    }

    static Velto::Scene& Scene() { return Velto::GetScene(); }

    // One camera frame seeing every node of the scene.
    static void SeeEverything()
    {
        Velto::Scene& scene = Scene();
        CullingOutput output;
        RendererCullData sources[kVisibleListCount];
        sources[kDynamicRenderers].rendererCount = size_t(scene.GetDynamicObjectCount());
        CreateCullingOutput(sources, output);
        IndexList& list = output.visible[kDynamicRenderers];
        for (int i = 0; i < scene.GetDynamicObjectCount(); ++i)
            list.indices[list.size++] = i;
        scene.NotifyVisible(output);
        DestroyCullingOutput(output);
    }
};
} // namespace

TEST_F(RendererTest, EnablingJoinsAtTheNextPassAndDisablingLeavesAtOnce)
{
    MeshRenderer* renderer = MakeRenderer(MakeMesh(3, kPosNormalUv));
    renderer->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_FALSE(renderer->IsInScene());
    EXPECT_TRUE(renderer->IsQueuedForUpdate());
    Renderer::UpdateAllRenderersInternal();
    ASSERT_TRUE(renderer->IsInScene());
    EXPECT_EQ(renderer, Scene().GetRendererNode(renderer->GetSceneHandle()).renderer);

    renderer->SetEnabled(false);
    EXPECT_FALSE(renderer->IsInScene());
    EXPECT_EQ(0, Scene().GetNodeCount());

    renderer->SetEnabled(true);
    EXPECT_FALSE(renderer->IsInScene());
    Renderer::UpdateAllRenderersInternal();
    EXPECT_TRUE(renderer->IsInScene());

    // An inactive game object keeps it out whatever enabled says; activating queues it.
    renderer->GetGameObject().Deactivate(Velto::kNormalDeactivate);
    EXPECT_FALSE(renderer->IsInScene());
    renderer->SetEnabled(true);
    Renderer::UpdateAllRenderersInternal();
    EXPECT_FALSE(renderer->IsInScene());
    renderer->GetGameObject().Activate();
    Renderer::UpdateAllRenderersInternal();
    EXPECT_TRUE(renderer->IsInScene());
}

TEST_F(RendererTest, DisablingASeenRendererSendsOneInvisibleNotice)
{
    MeshRenderer* seen = MakeRenderer(MakeMesh(3, kPosNormalUv), "Seen");
    Renderer::UpdateAllRenderersInternal();
    SeeEverything();
    MeshRenderer* unseen = MakeRenderer(MakeMesh(3, kPosNormalUv), "Unseen");
    Renderer::UpdateAllRenderersInternal();
    EXPECT_TRUE(seen->IsVisibleInScene());
    EXPECT_FALSE(unseen->IsVisibleInScene());
    seen->SetEnabled(false);
    EXPECT_FALSE(seen->IsVisibleInScene());
    unseen->SetEnabled(false);
    EXPECT_EQ(0, Scene().GetNodeCount());
}

TEST_F(RendererTest, UpdatePassSurvivesARendererThatDestroysTheNextQueuedOne)
{
    // Renderers run front first: the one queued last runs first and destroys the other, which leaves the
    // list; the pass must not follow the destroyed renderer's link.
    HookRenderer* first = MakeHookRenderer("First");
    HookRenderer* second = MakeHookRenderer("Second");
    first->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    second->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    second->victim = first;
    Renderer::UpdateAllRenderersInternal();
    EXPECT_EQ(1, HookRenderer::updates);
    EXPECT_TRUE(second->IsInScene());
    EXPECT_EQ(1, Scene().GetNodeCount());
}

TEST_F(RendererTest, SortingOrderKeepsItsLowSixteenBits)
{
    MeshRenderer* renderer = MakeRenderer(MakeMesh(3, kPosNormalUv));
    renderer->SetSortingOrder(int16_t(40000));
    EXPECT_EQ(-25536, renderer->GetSortingOrder());
    EXPECT_EQ(uint32_t(uint16_t(-25536)) << 16, renderer->GetGlobalLayeringData());
}

TEST_F(RendererTest, MaterialCountHealsSubsetIndices)
{
    MeshRenderer* renderer = MakeRenderer(MakeMesh(3, kPosNormalUv));
    renderer->SetMaterialCount(2);
    renderer->SetSubsetIndex(5, 1); // beyond the list: the identity list is still made
    EXPECT_EQ(2, renderer->GetSubsetIndexCount());
    EXPECT_TRUE(renderer->IsBoundsDirty());
    renderer->SetMaterialCount(4);
    EXPECT_EQ(4, renderer->GetSubsetIndexCount());
    EXPECT_EQ(3, renderer->GetSubsetIndex(3));
    renderer->SetMaterialCount(1);
    EXPECT_EQ(1, renderer->GetSubsetIndexCount());
}

TEST_F(RendererTest, StoredFormRoundTripsWithSortingAndShadowFlags)
{
    MeshRenderer* renderer = MakeRenderer(MakeMesh(3, kPosNormalUv));
    renderer->SetCastShadows(false);
    renderer->SetSortingOrder(-7);
    renderer->SetUseLightProbes(true);
    renderer->SetLightmapST(Vector4f(2, 3, 0.25f, 0.5f));
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*renderer, &bytes);
    MeshRenderer* copy = Create<MeshRenderer>();
    ReadObjectFromVector(copy, bytes);
    EXPECT_FALSE(copy->GetCastShadows());
    EXPECT_TRUE(copy->GetReceiveShadows());
    EXPECT_TRUE(copy->GetUseLightProbes());
    EXPECT_EQ(-7, copy->GetSortingOrder());
    EXPECT_FLOAT_EQ(0.5f, copy->GetLightmapST().w);
    EXPECT_EQ(1, copy->GetMaterialCount());
}

// Damaged stored forms: a cut-off object and an absurd material count are refused by the reader with its
// logged error; the renderer keeps working with what was read.
TEST_F(RendererTest, ADamagedStoredFormIsRefusedWithoutACrash)
{
    MeshRenderer* renderer = MakeRenderer(MakeMesh(3, kPosNormalUv));
    renderer->SetMaterialCount(2);
    std::vector<uint8_t> two, three;
    WriteObjectToVector(*renderer, &two);
    renderer->SetMaterialCount(3);
    WriteObjectToVector(*renderer, &three);
    // The material count is the one word that differs between the two layouts' common start.
    size_t count = 0;
    while (count + 4 <= two.size() && std::memcmp(&two[count], &three[count], 4) == 0)
        count += 4;
    ASSERT_LT(count + 4, two.size());
    uint32_t stored = 0;
    std::memcpy(&stored, &two[count], 4);
    ASSERT_EQ(2u, stored);

    std::vector<uint8_t> absurd = two;
    const uint32_t huge = 0x7FFFFFFFu;
    std::memcpy(&absurd[count], &huge, 4);
    std::vector<uint8_t> cut(two.begin(), two.begin() + std::ptrdiff_t(count + 6));
    for (const std::vector<uint8_t>* bytes : {&absurd, &cut})
    {
        LogCapture log;
        MeshRenderer* copy = Create<MeshRenderer>();
        ReadObjectFromVector(copy, *bytes);
        EXPECT_GT(log.Count(), 0u);
        EXPECT_LE(copy->GetMaterialCount(), 2);
        copy->SetMaterialCount(1);
        EXPECT_EQ(1, copy->GetMaterialCount());
    }
}
