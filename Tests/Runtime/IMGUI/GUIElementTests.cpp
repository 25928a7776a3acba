// GUI elements on a camera's GUI layer: the nine-slice geometry GUI textures and DrawGUITexture write into
// the device's dynamic buffer, the snapping, the draw order and the hit test with their layer rules.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/GUI/GUIElement.h"
#include "Runtime/GUI/GUIText.h"
#include "Runtime/GUI/GUITexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/DrawGUITexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Camera/CameraFixture.h"
#include "Tests/Runtime/IMGUI/BuiltinResourceObject.h"
#include "Tests/Runtime/Serialize/SerializeTestTypes.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class GUIElementTest : public CameraFixture
{
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        m_Texture = Create<Texture2D>();
        m_Texture->InitTexture(256, 128, kTexFormatARGB32);
    }

    std::vector<GUIVertex> ChunkVertices()
    {
        const NullDynamicVBO& vbo = m_Device.GetNullDynamicVBO();
        std::vector<GUIVertex> vertices(vbo.GetChunkVertexCount());
        std::memcpy(vertices.data(), vbo.GetVertices().data(), vertices.size() * sizeof(GUIVertex));
        return vertices;
    }

    GUITexture* MakeTexture(const char* name, Vector3f position, Vector3f scale, int layer = 0)
    {
        Velto::GameObject* go = CreateGameObject(name, "Transform", "GUITexture", nullptr);
        go->GetTransform().SetLocalPosition(position);
        go->GetTransform().SetLocalScale(scale);
        go->SetLayer(layer);
        auto* element = static_cast<GUITexture*>(go->QueryComponentImplementation(kGUITextureClassID));
        element->SetTexture(m_Texture);
        return element;
    }

    GUILayer* MakeLayerCamera()
    {
        Velto::GameObject* go = CreateGameObject("GUI camera", "Transform", "Camera", "GUILayer", nullptr);
        m_Camera = static_cast<Camera*>(go->QueryComponentImplementation(kCameraClassID));
        return static_cast<GUILayer*>(go->QueryComponentImplementation(kGUILayerClassID));
    }

    Texture2D* m_Texture = nullptr;
    Camera* m_Camera = nullptr;
};

TEST_F(GUIElementTest, TheElementWritesItsNineSliceWithUnstretchedBorders)
{
    GUITexture* element = MakeTexture("Sliced", Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    element->m_LeftBorder = 10;
    element->m_RightBorder = 20;
    element->m_TopBorder = 5;
    element->m_BottomBorder = 15;
    element->DrawGUITexture(Rectf(0, 0, 100, 50));
    ASSERT_EQ(54u, m_Device.GetNullDynamicVBO().GetChunkIndexCount());
    const std::vector<GUIVertex> v = ChunkVertices();
    ASSERT_EQ(16u, v.size());
    const float xs[4] = {0, 10, 80, 100}, ys[4] = {0, 15, 45, 50};
    const float us[4] = {0, 0.0390625f, 0.921875f, 1}, vs[4] = {0, 0.1171875f, 0.9609375f, 1};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            const GUIVertex& vertex = v[4 * r + c];
            EXPECT_FLOAT_EQ(xs[c], vertex.position.x) << r << "," << c;
            EXPECT_FLOAT_EQ(ys[r], vertex.position.y) << r << "," << c;
            EXPECT_FLOAT_EQ(us[c], vertex.u) << r << "," << c;
            EXPECT_FLOAT_EQ(vs[r], vertex.v) << r << "," << c;
        }
    // The default tint, half grey at half alpha, as bytes.
    EXPECT_EQ(128, v[0].color.r);
    EXPECT_EQ(128, v[0].color.a);
    EXPECT_EQ(std::vector<uint16_t>(kNineSliceIndices, kNineSliceIndices + 54), m_Device.GetNullDynamicVBO().GetIndices());
}

TEST_F(GUIElementTest, TheElementDrawsUnderAnIdentityViewAndRestoresTheCamerasAfter)
{
    GUITexture* element = MakeTexture("Viewed", Vector3f(0.5f, 0.5f, 0), Vector3f(1, 1, 1));
    Matrix4x4f cameraView;
    cameraView.SetTranslate(Vector3f(5, 6, 7));
    m_Device.SetViewMatrix(cameraView.GetPtr());
    m_Device.ClearCallLog();
    element->RenderGUIElement(Rectf(0, 0, 128, 128));
    // A camera's view would move the pixel-space quad off its place.
    EXPECT_EQ((std::vector<std::string>{"SetViewMatrix 0 0 0", "SetViewMatrix 5 6 7"}),
              m_Device.GetCalls("SetViewMatrix"));
}

// A texture taken away draws nothing; one without mipmaps is not rebuilt when the master texture limit is
// raised, one with them is.
TEST_F(GUIElementTest, ATextureTakenAwayDrawsNothingAndOnlyMipmapsFollowTheMasterLimit)
{
    GUITexture* element = MakeTexture("Changing", Vector3f(0.5f, 0.5f, 0), Vector3f(1, 1, 1));
    element->SetTexture(nullptr);
    EXPECT_EQ(nullptr, element->GetTexture());
    m_Device.ClearCallLog();
    element->RenderGUIElement(Rectf(0, 0, 128, 128));
    EXPECT_TRUE(m_Device.GetCalls("SetViewMatrix").empty());

    Texture2D* mipmapped = Create<Texture2D>();
    mipmapped->InitTexture(256, 128, kTexFormatARGB32, kTextureInitMipMap);
    ASSERT_TRUE(mipmapped->HasMipMap());
    ASSERT_FALSE(m_Texture->HasMipMap());
    // The limit is process-wide: put back whatever happens below.
    struct LimitBack
    {
        int limit = Texture::GetMasterTextureLimit();
        ~LimitBack() { Texture::SetMasterTextureLimit(limit, false); }
    } limitBack;
    // Set while the limit is 1: the mipless texture's sheet is already right for it.
    Texture::SetMasterTextureLimit(1, false);
    element->SetTexture(m_Texture);
    int builds = element->GetSheetBuildCount();
    element->RenderGUIElement(Rectf(0, 0, 128, 128));
    EXPECT_EQ(builds, element->GetSheetBuildCount());
    // Set while the limit is 0, drawn at 1: the mipmapped texture's sheet is made again.
    Texture::SetMasterTextureLimit(0, false);
    element->SetTexture(mipmapped);
    Texture::SetMasterTextureLimit(1, false);
    builds = element->GetSheetBuildCount();
    element->RenderGUIElement(Rectf(0, 0, 128, 128));
    EXPECT_EQ(builds + 1, element->GetSheetBuildCount());
}

// GUI textures draw with one hidden material, made once and again only after it was destroyed.
TEST_F(GUIElementTest, GUITexturesShareOneHiddenMaterialMadeAgainOnlyOnceItIsGone)
{
    const auto materials = [] {
        std::vector<Object*> found;
        Object::FindObjectsOfType(kMaterialClassID, &found, false);
        return found;
    };
    // The built-in shader where the built-in table expects it.
    const BuiltinResourceObject shader(kShaderClassID, "Internal-GUITexture.shader");
    ASSERT_NE(0, shader.GetTableID());

    GUITexture* first = MakeTexture("First", Vector3f(0.5f, 0.5f, 0), Vector3f(1, 1, 1));
    first->RenderGUIElement(Rectf(0, 0, 128, 128));
    const std::vector<Object*> made = materials();
    ASSERT_FALSE(made.empty());
    MakeTexture("Second", Vector3f(0.2f, 0.2f, 0), Vector3f(1, 1, 1))->RenderGUIElement(Rectf(0, 0, 128, 128));
    first->RenderGUIElement(Rectf(0, 0, 128, 128));
    EXPECT_EQ(made, materials());

    for (Object* material : made)
        DestroySingleObject(material);
    first->RenderGUIElement(Rectf(0, 0, 128, 128));
    EXPECT_EQ(1u, materials().size());
}

TEST_F(GUIElementTest, CoordinatesSnapToTheNearestPixelWithHalvesUp)
{
    const struct
    {
        float in, out;
    } cases[] = {{10.5f, 11}, {10.49f, 10}, {-0.5f, 0}, {-0.6f, -1}, {-1.5f, -1}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.out, SnapGUICoordinate(c.in)) << c.in;
}

TEST_F(GUIElementTest, TheDrawingFunctionWritesAQuadOrTheFullGrid)
{
    DrawGUITexture(Rectf(0, 0, 40, 20), m_Texture, ColorRGBA32(255, 0, 0, 255), nullptr);
    EXPECT_EQ(4u, m_Device.GetNullDynamicVBO().GetChunkVertexCount());
    EXPECT_EQ(std::vector<uint16_t>({0, 2, 1, 1, 2, 3}), m_Device.GetNullDynamicVBO().GetIndices());
    // The first vertex is the top-left corner with the source's first corner.
    EXPECT_FLOAT_EQ(20.0f, ChunkVertices()[0].position.y);
    EXPECT_FLOAT_EQ(0.0f, ChunkVertices()[0].v);

    DrawGUITexture(Rectf(0, 0, 40, 20), m_Texture, 0, 0, 3, 0, ColorRGBA32(255, 0, 0, 255), nullptr);
    EXPECT_EQ(16u, m_Device.GetNullDynamicVBO().GetChunkVertexCount());
    EXPECT_EQ(54u, m_Device.GetNullDynamicVBO().GetChunkIndexCount());

    // Borders wider than the rectangle cross their cells; nothing clamps them.
    DrawGUITexture(Rectf(0, 0, 10, 10), m_Texture, 8, 8, 0, 0, ColorRGBA32(255, 0, 0, 255), nullptr);
    const std::vector<GUIVertex> crossed = ChunkVertices();
    EXPECT_GT(crossed[1].position.x, crossed[2].position.x);

    LogCapture log;
    DrawGUITexture(Rectf(0, 0, 40, 20), nullptr, ColorRGBA32(255, 0, 0, 255), nullptr);
    EXPECT_EQ(1u, log.CountContaining("DrawGUITexture: texture is null"));
}

TEST_F(GUIElementTest, TheDrawBoxFollowsTheTransformAndThePixelInset)
{
    GUITexture* element = MakeTexture("Box", Vector3f(0.5f, 0.5f, 0), Vector3f(0, 0, 1));
    element->m_PixelInset = Rectf(-32, -32, 64, 64);
    const Rectf box = element->CalculateDrawBox(Rectf(0, 0, 128, 128));
    EXPECT_FLOAT_EQ(32.0f, box.x);
    EXPECT_FLOAT_EQ(32.0f, box.y);
    EXPECT_FLOAT_EQ(64.0f, box.width);
    EXPECT_FLOAT_EQ(64.0f, box.height);
    // A scale of (1, 1) at the middle fills the camera.
    element->m_PixelInset = Rectf(0, 0, 0, 0);
    element->GetGameObject().GetTransform().SetLocalScale(Vector3f(1, 1, 1));
    const Rectf full = element->CalculateDrawBox(Rectf(0, 0, 128, 128));
    EXPECT_FLOAT_EQ(0.0f, full.x);
    EXPECT_FLOAT_EQ(128.0f, full.width);
}

TEST_F(GUIElementTest, TheDeeperElementDrawsLastAndIsTheOneHit)
{
    GUILayer* layer = MakeLayerCamera();
    GUITexture* front = MakeTexture("Front", Vector3f(0.5f, 0.5f, 1), Vector3f(0.5f, 0.5f, 1));
    GUITexture* back = MakeTexture("Back", Vector3f(0.6f, 0.6f, 0), Vector3f(0.5f, 0.5f, 1));
    // Before the first draw pass the queue is not applied: nothing is hit.
    EXPECT_EQ(nullptr, layer->HitTest(Vector2f(64, 64)));
    layer->RenderGUILayer();
    // The last chunk is the front element's (its box starts at 32, the back one's at 45).
    EXPECT_FLOAT_EQ(32.0f, ChunkVertices()[0].position.x);
    EXPECT_EQ(front, layer->HitTest(Vector2f(64, 64)));
    EXPECT_EQ(back, layer->HitTest(Vector2f(100, 100)));
    // The right and top edges of the viewport hit nothing.
    EXPECT_EQ(nullptr, layer->HitTest(Vector2f(128, 64)));
    EXPECT_EQ(nullptr, layer->HitTest(Vector2f(64, 128)));
    // An element's left and lower edges are inside it, its right and upper ones outside (here on the back).
    EXPECT_EQ(front, layer->HitTest(Vector2f(32, 64)));
    EXPECT_EQ(front, layer->HitTest(Vector2f(64, 32)));
    EXPECT_EQ(back, layer->HitTest(Vector2f(96, 64)));
    EXPECT_EQ(back, layer->HitTest(Vector2f(64, 96)));

    // Disabled after the draw, it stays hit-testable until the next one.
    front->SetEnabled(false);
    EXPECT_EQ(front, layer->HitTest(Vector2f(64, 64)));
    layer->RenderGUILayer();
    EXPECT_EQ(back, layer->HitTest(Vector2f(64, 64)));

    // The viewport's left and lower edges are inside it.
    GUITexture* full = MakeTexture("Full", Vector3f(0.5f, 0.5f, 2), Vector3f(1, 1, 1));
    layer->RenderGUILayer();
    EXPECT_EQ(full, layer->HitTest(Vector2f(0, 64)));
    EXPECT_EQ(full, layer->HitTest(Vector2f(64, 0)));
    // An element reaching past the viewport is hit up to the viewport's right and top edges, not on them.
    GUITexture* wide = MakeTexture("Wide", Vector3f(0.5f, 0.5f, 3), Vector3f(2, 2, 1));
    layer->RenderGUILayer();
    EXPECT_EQ(wide, layer->HitTest(Vector2f(127.5f, 64)));
    EXPECT_EQ(nullptr, layer->HitTest(Vector2f(128, 64)));
    EXPECT_EQ(wide, layer->HitTest(Vector2f(64, 127.5f)));
    EXPECT_EQ(nullptr, layer->HitTest(Vector2f(64, 128)));
}

TEST_F(GUIElementTest, LayerTwoDrawsButIsNeverHitAndCulledLayersDoNeither)
{
    GUILayer* layer = MakeLayerCamera();
    MakeTexture("Ignored", Vector3f(0.5f, 0.5f, 0), Vector3f(1, 1, 1), 2);
    layer->RenderGUILayer();
    EXPECT_EQ(16u, m_Device.GetNullDynamicVBO().GetChunkVertexCount());
    EXPECT_EQ(nullptr, layer->HitTest(Vector2f(64, 64)));

    m_Camera->SetCullingMask(~(1u << 5));
    GUITexture* culled = MakeTexture("Culled", Vector3f(0.5f, 0.5f, 0), Vector3f(1, 1, 1), 5);
    culled->m_PixelInset = Rectf(0, 0, 7, 0);
    layer->RenderGUILayer();
    // The last chunk is still the layer-2 element's: the culled one is not drawn.
    EXPECT_FLOAT_EQ(128.0f, ChunkVertices()[3].position.x);
    EXPECT_EQ(nullptr, layer->HitTest(Vector2f(64, 64)));
}

TEST_F(GUIElementTest, OnlyACameraWithAnEnabledLayerDrawsItsElements)
{
    GUILayer* layer = MakeLayerCamera();
    MakeTexture("Shown", Vector3f(0.5f, 0.5f, 0), Vector3f(1, 1, 1));
    layer->SetEnabled(false);
    RenderCameraGUILayer(*m_Camera);
    EXPECT_EQ(0u, m_Device.GetNullDynamicVBO().GetChunkVertexCount());
    layer->SetEnabled(true);
    RenderCameraGUILayer(*m_Camera);
    EXPECT_EQ(16u, m_Device.GetNullDynamicVBO().GetChunkVertexCount());
}

TEST_F(GUIElementTest, AnEmptyTextIsNeverHitAndTextDefaultsFollowReset)
{
    Velto::GameObject* go = CreateGameObject("Text", "Transform", "GUIText", nullptr);
    auto* text = static_cast<GUIText*>(go->QueryComponentImplementation(kGUITextClassID));
    EXPECT_TRUE(text->m_PixelCorrect);
    EXPECT_FLOAT_EQ(4.0f, text->m_TabSize);
    EXPECT_EQ(255, text->m_Color.a);
    const Rectf r = text->GetScreenRect(Rectf(0, 0, 128, 128));
    EXPECT_FLOAT_EQ(0.0f, r.width);
    EXPECT_FLOAT_EQ(0.0f, r.height);
}
TEST_F(GUIElementTest, TextureAndTextStoreTheirFieldsInOrderAndReadThemBack)
{
    GUITexture* texture = MakeTexture("Stored", Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    texture->m_PixelInset = Rectf(1, 2, 3, 4);
    texture->m_LeftBorder = 5;
    texture->m_RightBorder = 6;
    texture->m_TopBorder = 7;
    texture->m_BottomBorder = 8;
    const std::vector<uint8_t> bytes = WriteToBytes(*texture);
    // The stored form ends with the colour, the inset and the four borders.
    ASSERT_GE(bytes.size(), 48u);
    float tail[12];
    std::memcpy(tail, bytes.data() + bytes.size() - 48, 32);
    int32_t borders[4];
    std::memcpy(borders, bytes.data() + bytes.size() - 16, 16);
    EXPECT_EQ((std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f, 1, 2, 3, 4}), std::vector<float>(tail, tail + 8));
    EXPECT_EQ((std::vector<int32_t>{5, 6, 7, 8}), std::vector<int32_t>(borders, borders + 4));
    GUITexture* textureBack = Create<GUITexture>();
    ReadFromBytes(*textureBack, bytes);
    EXPECT_EQ(bytes, WriteToBytes(*textureBack));

    Velto::GameObject* go = CreateGameObject("Text", "Transform", "GUIText", nullptr);
    auto* text = static_cast<GUIText*>(go->QueryComponentImplementation(kGUITextClassID));
    text->m_Text = "Hi";
    text->m_Color = ColorRGBA32(1, 2, 3, 4);
    text->m_RichText = false;
    const std::vector<uint8_t> textBytes = WriteToBytes(*text);
    // The colour as one word of bytes r, g, b, a, then pixel correction and rich text, padded to 4.
    ASSERT_GE(textBytes.size(), 8u);
    const uint8_t* end = textBytes.data() + textBytes.size();
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4, 1, 0, 0, 0}), std::vector<uint8_t>(end - 8, end));
    GUIText* textBack = Create<GUIText>();
    ReadFromBytes(*textBack, textBytes);
    EXPECT_EQ("Hi", textBack->m_Text);
    EXPECT_EQ(textBytes, WriteToBytes(*textBack));
}
} // namespace
