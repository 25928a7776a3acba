// Fixture for sprite tests: a scene with the engine's classes, a recording device that notes every
// dynamic batch and the colours its sprites carry, capabilities a test may change, and helpers that make
// RGBA textures, sprites of a given number of quads and sprite renderers.
#pragma once

#include <functional>
#include <vector>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Tests/Runtime/BaseClasses/SceneFixture.h"

// Writes down the sizes, index counts and colours of each batch and then passes the call on to the
// null device, so a test can look at these notes and also at the vertex chunk the base class
// keeps. The fence calls work differently: they are answered from nextFence and waited and do not
// reach the base class.
class SpriteBatchRecordingDevice : public NullGfxDevice
{
public:
    struct Batch
    {
        // The sizes announced when the batch was opened, not a count of what was drawn into it
        // afterwards.
        size_t maxVertices = 0, maxIndices = 0;
        // One entry for each sprite in draw order; colors runs parallel to it.
        std::vector<unsigned> spriteIndexCounts;
        std::vector<ColorRGBA32> colors;
    };

    void BeginDynamicBatching(const ChannelAssigns& channels, unsigned channelsInVBO, size_t maxVertices,
                              size_t maxIndices, GfxPrimitiveType topology) override
    {
        batches.push_back(Batch{maxVertices, maxIndices, {}, {}});
        NullGfxDevice::BeginDynamicBatching(channels, channelsInVBO, maxVertices, maxIndices, topology);
    }
    void DynamicBatchSprite(const Matrix4x4f* matrix, const SpriteVertex* vertices, unsigned vertexCount,
                            const uint16_t* indices, unsigned indexCount, const ColorRGBA32& color) override
    {
        // Adds to the batch opened last, so BeginDynamicBatching must have run before: back()
        // needs a non-empty list.
        batches.back().spriteIndexCounts.push_back(indexCount);
        batches.back().colors.push_back(color);
        NullGfxDevice::DynamicBatchSprite(matrix, vertices, vertexCount, indices, indexCount, color);
    }
    // Tells the number the next insert will hand out without using it up. With nextFence at 41
    // this gives 41, InsertCPUFence then gives 41 as well and leaves 42.
    uint32_t GetNextCPUFence() override { return nextFence; }
    uint32_t InsertCPUFence() override { return nextFence++; }
    // Returns at once and notes the fence, so that a test can count the waits.
    void WaitOnCPUFence(uint32_t fence) override { waited.push_back(fence); }
    void SetMaterialProperties(const MaterialPropertyBlock& block) override
    {
        ++propertyBlocksSet;
        NullGfxDevice::SetMaterialProperties(block);
    }

    std::vector<Batch> batches;
    uint32_t nextFence = 7;
    std::vector<uint32_t> waited;
    int propertyBlocksSet = 0;
};

// Swaps three pieces of global state for the length of a test (the graphics capabilities, the
// current device and the linear colour space query) and puts them back in TearDown.
class SpriteFixture : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // Saved as a whole, so a test may change any capability without restoring it itself.
        m_SavedCaps = gGraphicsCaps;
        gGraphicsCaps.maxTextureSize = 4096;
        gGraphicsCaps.npot = 2;
        gGraphicsCaps.npotRestrictedFlag = false;
        // Kept for TearDown: m_Device is a member and dies with the fixture, so it must not stay
        // the current device.
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        m_SavedLinearQuery = GetModuleHooks().engineQueries[kEngineQueryActiveColorSpaceIsLinear];
        // The flag is static and outlives the fixture, so a test that turned it on would otherwise
        // pass it to the next one.
        Linear() = false;
        GetModuleHooks().engineQueries[kEngineQueryActiveColorSpaceIsLinear] = [] { return Linear(); };
    }
    void TearDown() override
    {
        // The scene goes first, while the recording device and the changed capabilities are still
        // in force for whatever its objects do on their way out.
        SceneFixture::TearDown();
        GetModuleHooks().engineQueries[kEngineQueryActiveColorSpaceIsLinear] = m_SavedLinearQuery;
        SetGfxDevice(m_Previous);
        gGraphicsCaps = m_SavedCaps;
    }

    // Handed out by reference so that tests can assign to it, and static so that the lambda in the
    // query table reads it without capturing the fixture.
    static bool& Linear()
    {
        static bool s_Linear = false;
        return s_Linear;
    }

    // An RGBA32 texture whose alpha is 255 where `solid` answers true, else 0; colour (x * 8, y * 8, 200).
    Texture2D* MakeTexture(int width, int height, const std::function<bool(int, int)>& solid)
    {
        Texture2D* texture = Create<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1));
        uint8_t* data = texture->GetRawImageData();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // Rows follow each other without gaps, four bytes a texel: in a texture 16 wide,
                // texel (3, 2) starts at (2 * 16 + 3) * 4 = 140.
                uint8_t* texel = data + (size_t(y) * width + x) * 4;
                // The cast wraps at 256, so red repeats every 32 texels.
                texel[0] = uint8_t(x * 8);
                texel[1] = uint8_t(y * 8);
                texel[2] = 200;
                texel[3] = solid(x, y) ? 255 : 0;
            }
        return texture;
    }

    // A sprite covering the whole texture (pivot in the centre) whose render data is `quads` unit quads
    // (4 vertices, 6 indices each), with UVs computed from positions.
    Sprite* MakeSprite(Texture2D* texture, unsigned quads, float ppu = 100.0f)
    {
        Sprite* sprite = Create<Sprite>();
        // Without a texture the sprite counts as 16 x 16 pixels.
        const float w = texture ? float(texture->GetDataWidth()) : 16.0f;
        const float h = texture ? float(texture->GetDataHeight()) : 16.0f;
        sprite->m_Rect = Rectf(0, 0, w, h);
        sprite->m_PixelsToUnits = ppu;
        SpriteRenderData& rd = sprite->GetRenderData();
        rd.texture = texture;
        rd.textureRect = sprite->m_Rect;
        rd.settingsRaw = kSpriteGenerateUVs;
        // Scale and offset for x, then for y, taking centred positions back to pixels. At 64
        // pixels and 100 pixels per unit the left edge, -0.32, gives -32 + 32 = 0 and the right
        // edge gives 64.
        rd.uvTransform = Vector4f(ppu, w * 0.5f, ppu, h * 0.5f);
        const float hx = w * 0.5f / ppu, hy = h * 0.5f / ppu;
        for (unsigned q = 0; q < quads; ++q)
        {
            // Taken before the four corners are added. All quads lie on the same spot; the second
            // has base 4 and the indices 4, 5, 6, 4, 6, 7.
            const uint16_t base = uint16_t(rd.vertices.size());
            rd.vertices.push_back(SpriteVertex{{-hx, -hy, 0}, {0, 0}});
            rd.vertices.push_back(SpriteVertex{{hx, -hy, 0}, {0, 0}});
            rd.vertices.push_back(SpriteVertex{{hx, hy, 0}, {0, 0}});
            rd.vertices.push_back(SpriteVertex{{-hx, hy, 0}, {0, 0}});
            for (uint16_t i : {0, 1, 2, 0, 2, 3})
                rd.indices.push_back(uint16_t(base + i));
        }
        // Comes last, because the UVs are computed here from the vertices, transform and texture
        // set above.
        sprite->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return sprite;
    }

    // A sprite whose render data is exactly `indexCount` indices over 3 vertices.
    Sprite* MakeSpriteWithIndices(unsigned indexCount)
    {
        // The count need not be a multiple of three, and 0 gives a sprite with vertices but
        // nothing to draw. Indices cycle through 0, 1, 2 and so stay within the three vertices.
        Sprite* sprite = Create<Sprite>();
        sprite->m_Rect = Rectf(0, 0, 16, 16);
        SpriteRenderData& rd = sprite->GetRenderData();
        rd.vertices = {SpriteVertex{{0, 0, 0}, {0, 0}}, SpriteVertex{{1, 0, 0}, {0, 0}}, SpriteVertex{{0, 1, 0}, {0, 0}}};
        for (unsigned i = 0; i < indexCount; ++i)
            rd.indices.push_back(uint16_t(i % 3));
        sprite->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return sprite;
    }

    SpriteRenderer* MakeRenderer(Sprite* sprite, const char* name = "SpriteObject")
    {
        Velto::GameObject* go = MakeGameObject(name);
        SpriteRenderer* renderer = AddComponent<SpriteRenderer>(go);
        renderer->SetMaterialCount(1);
        // Null is allowed and gives a renderer without a sprite.
        renderer->SetSprite(sprite);
        return renderer;
    }

    // Position, colour and the first UV set make a vertex of 12 + 4 + 8 = 24 bytes, with the
    // colour at byte 12.
    static ChannelAssigns SpriteChannels()
    {
        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        channels.Bind(kShaderChannelColor, kVertexCompColor);
        channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
        return channels;
    }

    static BatchInstanceData Instance(SpriteRenderer* renderer)
    {
        Matrix4x4f m;
        m.SetIdentity();
        return BatchInstanceData{m, renderer, 0, kTransformTypeNonUniformScale};
    }

    // The test framework builds a new fixture object for each test, so the recorded batches,
    // fences and counts start afresh.
    SpriteBatchRecordingDevice m_Device;
    GraphicsCaps m_SavedCaps;
    GfxDevice* m_Previous = nullptr;
    PlayerLoopQueryCallback m_SavedLinearQuery = nullptr;
};
