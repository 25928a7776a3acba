// The sprite renderer: batching runs, vertex colours in both colour spaces, bounds and their dirty flag,
// the property block, single draws, its stored form and its animation binding.
#include <gtest/gtest.h>

#include "Runtime/Animation/SpriteRendererAnimationBinding.h"
#include "Runtime/Containers/CallbackArray.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Graphics/SpriteFixture.h"

namespace
{
// Hands the renderers straight to RenderMultiple with identity matrices, without a camera or a
// render queue, and reads the split into batches back from the recording device.
class SpriteRendererTest : public SpriteFixture
{
protected:
    // Draws the renderers as one queued run; returns the index count of each batch's sprites.
    std::vector<std::vector<unsigned>> DrawRun(const std::vector<SpriteRenderer*>& renderers)
    {
        std::vector<BatchInstanceData> instances;
        for (SpriteRenderer* r : renderers)
            instances.push_back(Instance(r));
        // Forgets earlier runs, so that batches[0] in a test is the first batch of the latest run.
        m_Device.batches.clear();
        SpriteRenderer::RenderMultiple(instances.data(), instances.size(), SpriteChannels());
        std::vector<std::vector<unsigned>> result;
        for (const SpriteBatchRecordingDevice::Batch& b : m_Device.batches)
            result.push_back(b.spriteIndexCounts);
        return result;
    }
};

using Batches = std::vector<std::vector<unsigned>>;

// Looks for a property that has both the wanted name and a texture dimension; entries with
// dimension 0 are passed over. Gives a default TextureID if there is none.
TextureID TextureOf(const MaterialPropertyBlock& block, const char* name)
{
    const MaterialPropertyBlock::PropertyName property(name);
    for (const MaterialPropertyBlock::Property& p : block.GetProperties())
        if (p.nameIndex == property.index && p.texDim != 0)
            return block.GetTexture(p);
    return TextureID();
}
} // namespace

TEST_F(SpriteRendererTest, BatchesHoldUpTo2048Indices)
{
    SpriteRenderer* a = MakeRenderer(MakeSpriteWithIndices(1000));
    SpriteRenderer* b = MakeRenderer(MakeSpriteWithIndices(1000));
    SpriteRenderer* c = MakeRenderer(MakeSpriteWithIndices(1000));
    // The first two add up to 2000 indices and fit; the third would make 3000, so it opens a
    // second batch.
    EXPECT_EQ((Batches{{1000, 1000}, {1000}}), DrawRun({a, b, c}));

    SpriteRenderer* d = MakeRenderer(MakeSpriteWithIndices(1024));
    SpriteRenderer* e = MakeRenderer(MakeSpriteWithIndices(1024));
    EXPECT_EQ((Batches{{1024, 1024}}), DrawRun({d, e})); // 2048 in all: one batch
    ASSERT_EQ(1u, m_Device.batches.size());
    // The batch asks for what its sprites need together: 2 * 1024 indices and 2 * 3 vertices.
    EXPECT_EQ(2048u, m_Device.batches[0].maxIndices);
    EXPECT_EQ(6u, m_Device.batches[0].maxVertices);

    SpriteRenderer* small1 = MakeRenderer(MakeSpriteWithIndices(6));
    SpriteRenderer* big = MakeRenderer(MakeSpriteWithIndices(3000));
    SpriteRenderer* small2 = MakeRenderer(MakeSpriteWithIndices(6));
    // A sprite over the limit by itself is still drawn, in a batch of its own. The small ones
    // around it are not joined, which keeps the draw order.
    EXPECT_EQ((Batches{{6}, {3000}, {6}}), DrawRun({small1, big, small2}));
}

TEST_F(SpriteRendererTest, MissingSpritesDoNotSplitARun)
{
    SpriteRenderer* a = MakeRenderer(MakeSpriteWithIndices(600));
    SpriteRenderer* missing = MakeRenderer(nullptr);
    SpriteRenderer* empty = MakeRenderer(MakeSpriteWithIndices(0));
    SpriteRenderer* b = MakeRenderer(MakeSpriteWithIndices(600));
    // Sprites that are absent or have no indices are skipped without closing the open batch, so
    // the outer two still share one with 600 + 600 = 1200 indices.
    EXPECT_EQ((Batches{{600, 600}}), DrawRun({a, missing, empty, b}));
    // A run with nothing to draw does not even open a batch.
    EXPECT_EQ((Batches{}), DrawRun({missing, empty}));
}

TEST_F(SpriteRendererTest, BatchedSpritesRecordTheDeviceFence)
{
    Sprite* sprite = MakeSpriteWithIndices(6);
    SpriteRenderer* renderer = MakeRenderer(sprite);
    // A recognisable start value: the sprite must remember 41, the number the device hands out for
    // this batch, and not the 42 that follows.
    m_Device.nextFence = 41;
    DrawRun({renderer});
    EXPECT_EQ(42u, m_Device.nextFence); // one fence inserted after the batch
    // The batch took its first renderer's properties (the sprite's texture).
    ASSERT_NE(nullptr, renderer->GetCustomProperties());
    EXPECT_EQ(1, m_Device.propertyBlocksSet);
    // A wait for the sprite's geometry waits on that fence once.
    sprite->WaitOnRenderThreadUse();
    sprite->WaitOnRenderThreadUse();
    // The second wait adds nothing, so the sprite has let go of its fence after the first.
    EXPECT_EQ(std::vector<uint32_t>{41}, m_Device.waited);
}

TEST_F(SpriteRendererTest, VertexColourInGammaAndLinearSpace)
{
    SpriteRenderer* renderer = MakeRenderer(MakeSpriteWithIndices(6));
    renderer->SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    DrawRun({renderer});
    ASSERT_EQ(1u, m_Device.batches.size());
    // 0.5 * 255 = 127.5, which rounds up to 128.
    EXPECT_EQ(ColorRGBA32(128, 128, 128, 128), m_Device.batches[0].colors[0]);
    // The colour is not set again before the next run, so the conversion has to happen at draw
    // time and not in SetColor.
    Linear() = true;
    DrawRun({renderer});
    // 0.5 in gamma space is about 0.214 in linear space, and 0.214 * 255 rounds to 55. Alpha is
    // not a colour value and stays at 128.
    EXPECT_EQ(ColorRGBA32(55, 55, 55, 128), m_Device.batches[0].colors[0]);

    // The single draw writes the same colour into every vertex of its chunk (position, colour, uv0 layout).
    renderer->Render(0, SpriteChannels());
    const NullDynamicVBO& chunk = m_Device.GetNullDynamicVBO();
    ASSERT_EQ(6u, chunk.GetChunkIndexCount());
    ASSERT_EQ(3u, chunk.GetChunkVertexCount());
    ASSERT_EQ(24u, chunk.GetChunkStride());
    for (unsigned v = 0; v < 3; ++v)
    {
        // Steps over v whole vertices and then over the 12 bytes of position; the four bytes there
        // are red, green, blue and alpha.
        const uint8_t* color = chunk.GetVertices().data() + v * 24 + 12;
        EXPECT_EQ(ColorRGBA32(55, 55, 55, 128), ColorRGBA32(color[0], color[1], color[2], color[3]));
    }
}

TEST_F(SpriteRendererTest, ColourChangesShowInTheNextDrawOnly)
{
    SpriteRenderer* renderer = MakeRenderer(MakeSpriteWithIndices(6));
    // Brings the bounds up to date first. Setting the sprite has marked them dirty, and with that
    // mark still in place the check below would say nothing about SetColor.
    renderer->GetUpdatedTransformInfo();
    const uint32_t hash = renderer->GetCustomPropertiesHash();
    renderer->SetColor(ColorRGBAf(1, 0, 0, 1));
    EXPECT_FALSE(renderer->IsBoundsDirty());
    // The colour travels in the vertices and not in the property block, so the hash of the block
    // stays the same.
    EXPECT_EQ(hash, renderer->GetCustomPropertiesHash());
    DrawRun({renderer});
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), m_Device.batches[0].colors[0]);
}

TEST_F(SpriteRendererTest, BoundsFollowTheSprite)
{
    Texture2D* texture = MakeTexture(64, 32, [](int, int) { return true; });
    Sprite* sprite = MakeSprite(texture, 1);
    SpriteRenderer* renderer = MakeRenderer(sprite);
    const TransformInfo& info = renderer->GetUpdatedTransformInfo();
    // 64 pixels at 100 per unit are 0.64 units, half of which is 0.32; the height of 32 gives
    // 0.16.
    EXPECT_NEAR(0.32f, info.localAABB.GetExtent().x, 1e-6f);
    EXPECT_NEAR(0.16f, info.worldAABB.GetExtent().y, 1e-6f);
    EXPECT_EQ(kTransformTypeNonUniformScale, info.transformType & 3);

    // The same sprite again changes nothing.
    renderer->SetSprite(sprite);
    // The flag was cleared by GetUpdatedTransformInfo above, so it would show if SetSprite had
    // marked the bounds.
    EXPECT_FALSE(renderer->IsBoundsDirty());
    // Another one marks the bounds.
    Sprite* other = MakeSprite(MakeTexture(16, 16, [](int, int) { return true; }), 1);
    renderer->SetSprite(other);
    EXPECT_TRUE(renderer->IsBoundsDirty());
    // Asking for the updated info recomputes the box from the new sprite: 16 / 100 / 2 = 0.08.
    EXPECT_NEAR(0.08f, renderer->GetUpdatedTransformInfo().localAABB.GetExtent().x, 1e-6f);

    // None: an empty box.
    renderer->SetSprite(PPtr<Sprite>());
    EXPECT_EQ(AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)), renderer->GetUpdatedTransformInfo().localAABB);

    // A sprite without indices draws nothing but has its bounds.
    Sprite* hollow = MakeSpriteWithIndices(0);
    renderer->SetSprite(hollow);
    // The box comes from the 16 x 16 rectangle and not from the vertices, which reach out to 1.
    EXPECT_NEAR(0.08f, renderer->GetUpdatedTransformInfo().localAABB.GetExtent().x, 1e-6f);
    renderer->Render(0, SpriteChannels());
    EXPECT_EQ(0u, m_Device.GetNullDynamicVBO().GetChunkIndexCount());
    const SpriteVertex* vertices = nullptr;
    const uint16_t* indices = nullptr;
    renderer->GetGeometry(vertices, indices);
    // The sprite does have three vertices, but with an empty index list no geometry is given out
    // at all.
    EXPECT_EQ(nullptr, vertices);
    renderer->SetSprite(other);
    renderer->GetGeometry(vertices, indices);
    // The pointer leads into the sprite's own index array and not to a copy, so it holds only as
    // long as that array is left alone.
    EXPECT_EQ(other->GetRenderDataForPlayMode().indices.data(), indices);
}

TEST_F(SpriteRendererTest, TextureReachesMainTexThroughThePropertyBlock)
{
    Texture2D* texture = MakeTexture(64, 32, [](int, int) { return true; });
    SpriteRenderer* renderer = MakeRenderer(MakeSprite(texture, 1));
    const MaterialPropertyBlock* block = renderer->GetCustomProperties();
    ASSERT_NE(nullptr, block);
    const float* texel = block->FindVector(MaterialPropertyBlock::PropertyName("_MainTex_TexelSize"));
    ASSERT_NE(nullptr, texel);
    // The third and fourth components carry the width and height in texels.
    EXPECT_EQ(64.0f, texel[2]);
    EXPECT_EQ(32.0f, texel[3]);
    EXPECT_EQ(texture->GetUnscaledTextureID(), TextureOf(*block, "_MainTex"));
    EXPECT_NE(0u, renderer->GetCustomPropertiesHash());

    // Clearing the sprite leaves the block as it was.
    renderer->SetSprite(PPtr<Sprite>());
    EXPECT_EQ(texture->GetUnscaledTextureID(), TextureOf(*renderer->GetCustomProperties(), "_MainTex"));
}

TEST_F(SpriteRendererTest, CreatedWithoutShadowsAndStoredAfterTheBase)
{
    Sprite* sprite = MakeSpriteWithIndices(6);
    SpriteRenderer* renderer = MakeRenderer(sprite);
    // These are the values a renderer has straight after being added: no shadows either way, and
    // white.
    EXPECT_FALSE(renderer->GetCastShadows());
    EXPECT_FALSE(renderer->GetReceiveShadows());
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), renderer->GetColor());
    renderer->SetColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*renderer, &bytes);
    // Two words of reference and four floats are 8 + 16 = 24 bytes. Checked first, because the
    // offsets below are subtracted from the size and would wrap on a shorter buffer.
    ASSERT_GE(bytes.size(), 24u);
    // The tail: sprite reference (two words), then the four colour floats.
    EXPECT_EQ(0.25f, StoredFloat(bytes, bytes.size() - 16));
    // Alpha is the last value stored; red, green and blue lie 16, 12 and 8 bytes before the end.
    EXPECT_EQ(1.0f, StoredFloat(bytes, bytes.size() - 4));
    SpriteRenderer* copy = AddComponent<SpriteRenderer>(MakeGameObject("Copy"));
    ReadObjectFromVector(copy, bytes);
    EXPECT_EQ(sprite->GetInstanceID(), copy->GetSprite().GetInstanceID());
    EXPECT_EQ(ColorRGBAf(0.25f, 0.5f, 0.75f, 1), copy->GetColor());
}

TEST_F(SpriteRendererTest, AnimationBindingSwapsTheSprite)
{
    SpriteRendererAnimationBinding binding;
    VeltoEngine::Animation::GenericBinding generic{};
    // A marker that shows whether a refused binding has written to its output.
    generic.attribute = 99;
    // Name and flag must both fit: the right name with the wrong flag is refused, and so is
    // another name with the right flag.
    EXPECT_FALSE(binding.GenerateBinding("m_Sprite", false, generic));
    EXPECT_FALSE(binding.GenerateBinding("m_Color", true, generic));
    EXPECT_EQ(99u, generic.attribute);
    EXPECT_TRUE(binding.GenerateBinding("m_Sprite", true, generic));
    EXPECT_EQ(0u, generic.attribute);

    Sprite* first = MakeSpriteWithIndices(6);
    Sprite* second = MakeSpriteWithIndices(6);
    SpriteRenderer* renderer = MakeRenderer(first);
    VeltoEngine::Animation::BoundCurve bound;
    // The bound curve carries the renderer, so the calls for getting and setting values need
    // nothing else to find it.
    bound.targetObject = renderer;
    EXPECT_EQ(kSpriteClassID, binding.BindValue(*renderer, generic, bound));
    EXPECT_EQ(first->GetInstanceID(), binding.GetPPtrValue(bound));
    binding.SetPPtrValue(bound, second->GetInstanceID());
    EXPECT_EQ(second, renderer->GetSprite().Resolve());
    // A sprite curve has no number to give, so reading it as a float yields zero.
    EXPECT_EQ(0.0f, binding.GetFloatValue(bound));
}

TEST_F(SpriteRendererTest, DefaultMaterialComesFromTheBuiltinResourcesOnceGraphicsIsUp)
{
    // Static, so that the lookup lambda can use them without capturing anything.
    static int s_Material = 0;
    static std::string s_Asked;
    // Assigned here and not in the initialiser, so a repeated run in the same process does not
    // keep the ID of an earlier material.
    s_Material = Create<Velto::Material>()->GetInstanceID();
    SpriteRenderer::SetBuiltinResourceLookup([](int classID, const char* name) -> Object* {
        s_Asked = std::to_string(classID) + " " + name;
        return PPtr<Object>::FromInstanceID(s_Material).Resolve();
    });
    SpriteRenderer* before = AddComponent<SpriteRenderer>(MakeGameObject("Before"));
    before->SmartReset();
    // Before the graphics callback has run, a reset gives one material slot that holds an empty
    // reference.
    ASSERT_EQ(1, before->GetMaterialCount());
    EXPECT_EQ(0, before->GetMaterial(0).GetInstanceID());

    GlobalCallbacks::Get().initializedEngineGraphics.Invoke();
    // Checked before the next reset: the material is looked up by the callback itself, and
    // SmartReset afterwards uses what was found.
    EXPECT_EQ("21 Sprites-Default.mat", s_Asked);
    SpriteRenderer* after = AddComponent<SpriteRenderer>(MakeGameObject("After"));
    after->SmartReset();
    EXPECT_EQ(s_Material, after->GetMaterial(0).GetInstanceID());
    // The lookup is shared by the whole class, so it is taken out again for the tests that follow.
    SpriteRenderer::SetBuiltinResourceLookup(nullptr);
}
