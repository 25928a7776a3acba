// The script classes of sprites: Sprite's read-only members with the tight-packing checks, SpriteRenderer's
// sprite and colour, and Sprites.DataUtility's UV, padding and size queries.
#include <gtest/gtest.h>

#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Graphics/ScriptApi/Sprites.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"

namespace
{
// Builds a sprite trimmed by one pixel on each side: its rectangle is 32 x 16 at (2, 4), the part
// kept in the texture 30 x 14 at (3, 5). The two differ in each number, so a getter that reads the
// wrong rectangle shows up.
class SpriteScriptApiTest : public ScriptApiFixture
{
protected:
    Sprite* MakeSprite(uint32_t packing = 0)
    {
        Sprite* sprite = Create<Sprite>();
        sprite->m_Rect = Rectf(2, 4, 32, 16);
        sprite->m_PixelsToUnits = 50.0f;
        sprite->m_Border = Vector4f(10, 4, 6, 2);
        SpriteRenderData& rd = sprite->GetRenderData();
        rd.textureRect = Rectf(3, 5, 30, 14);
        rd.textureRectOffset = Vector2f(1, 1);
        // Stored whole, so a test can pass packing bits together with other flags.
        rd.settingsRaw = packing;
        rd.vertices = {SpriteVertex{{0, 0, 0}, {0, 0}}, SpriteVertex{{1, 0, 0}, {0, 0}}, SpriteVertex{{0, 1, 0}, {0, 0}}};
        rd.indices = {0, 1, 2};
        sprite->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return sprite;
    }
};
} // namespace

TEST_F(SpriteScriptApiTest, SpriteMembersReadTheAsset)
{
    Sprite* sprite = MakeSprite();
    zx::Ref<api::Sprite> handle = Handle<api::Sprite>(sprite);
    ASSERT_EQ(zx::ClassOf<api::Sprite>(), handle->GetClass());
    const api::Rect rect = handle->get_rect();
    EXPECT_EQ(2.0f, rect.m_XMin);
    EXPECT_EQ(16.0f, rect.m_Height);
    EXPECT_EQ(50.0f, handle->get_pixelsPerUnit());
    // No texture has been set yet, and that reaches scripts as a null reference.
    EXPECT_TRUE(handle->get_texture().IsNull());
    EXPECT_EQ(3.0f, handle->get_textureRect().m_XMin);
    EXPECT_EQ(1.0f, handle->get_textureRectOffset().x);
    EXPECT_EQ(6.0f, handle->get_border().z);

    Texture2D* texture = Create<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(64, 32, kTexFormatRGBA32, 0, 1));
    // Set behind the script object's back after it was made: the getter must read the native
    // sprite at each call and not a value kept in the handle.
    sprite->GetRenderData().texture = texture;
    // Compares the wrapper objects themselves: the getter must give the same one that the texture
    // is already known by.
    EXPECT_EQ(Scripting::ScriptingWrapperFor(texture), handle->get_texture().Get());

    DestroySingleObject(sprite);
    // The script object outlives the native sprite, and its next use has to throw. Only the first
    // 31 characters, the type and the separator, are compared, so the message text is free to
    // change.
    EXPECT_EQ("System.NullReferenceException: ", ScriptExceptionOf([&] { handle->get_rect(); }).substr(0, 31));
}

TEST_F(SpriteScriptApiTest, TightlyPackedSpritesRefuseTheirTextureRectangle)
{
    for (uint32_t packing : {0u, 2u, 3u})
    {
        zx::Ref<api::Sprite> handle = Handle<api::Sprite>(MakeSprite(packing));
        // ScriptExceptionOf answers "none" when the call does not throw.
        EXPECT_EQ("none", ScriptExceptionOf([&] { handle->get_textureRect(); })) << packing;
    }
    // A further flag is set next to the packing bits; the check has to look at the packing alone
    // and still refuse.
    zx::Ref<api::Sprite> tight = Handle<api::Sprite>(MakeSprite(kSpritePackingTight | kSpriteGenerateUVs));
    EXPECT_EQ("VeltoEngine.VeltoException: Sprite is not rectangle-packed. TextureRect is invalid.",
              ScriptExceptionOf([&] { tight->get_textureRect(); }));
    api::Vector2 offset;
    // A marker value: a refused call must leave the caller's offset untouched.
    offset.x = 77;
    EXPECT_EQ("VeltoEngine.VeltoException: Sprite is not rectangle-packed. TextureRectOffset is invalid.",
              ScriptExceptionOf([&] { api::Sprite::Internal_GetTextureRectOffset(tight, offset); }));
    EXPECT_EQ(77.0f, offset.x);
}

TEST_F(SpriteScriptApiTest, RendererSpriteAndColour)
{
    Sprite* sprite = MakeSprite();
    Velto::GameObject* go = MakeGameObject("Shown");
    SpriteRenderer* renderer = AddComponent<SpriteRenderer>(go);
    zx::Ref<api::SpriteRenderer> handle = Handle<api::SpriteRenderer>(renderer);
    handle->set_sprite(Handle<api::Sprite>(sprite));
    EXPECT_EQ(sprite, renderer->GetSprite().Resolve());
    // Needed before the plain GetTransformInfo below, since setting the sprite marks the bounds
    // without recomputing them.
    renderer->GetUpdatedTransformInfo();
    EXPECT_NE(Vector3f(0, 0, 0), renderer->GetTransformInfo().localAABB.GetExtent());

    // Null clears the sprite: nothing to draw and an empty box.
    handle->set_sprite(nullptr);
    EXPECT_TRUE(renderer->GetSprite().IsNull());
    EXPECT_EQ(Vector3f(0, 0, 0), renderer->GetUpdatedTransformInfo().localAABB.GetExtent());
    // Left without a value on purpose of the check below: GetGeometrySize must write the index
    // count even when there is no sprite.
    unsigned indices, vertices;
    renderer->GetGeometrySize(indices, vertices);
    EXPECT_EQ(0u, indices);

    api::Color color;
    color.r = 0.25f;
    color.g = 0.5f;
    color.b = 0.75f;
    color.a = 1.0f;
    handle->set_color(color);
    EXPECT_EQ(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), renderer->GetColor());
    EXPECT_EQ(0.5f, handle->get_color().g);
    // The bounds were last computed after the sprite was cleared, and changing the colour must not
    // mark them again.
    EXPECT_FALSE(renderer->IsBoundsDirty());

    DestroySingleObject(renderer);
    // Only that something is thrown matters here; the kind of exception is left open.
    EXPECT_NE("none", ScriptExceptionOf([&] { handle->get_color(); }));
}

TEST_F(SpriteScriptApiTest, DataUtilityQueries)
{
    zx::Ref<api::Sprite> handle = Handle<api::Sprite>(MakeSprite());
    const api::Vector2 minSize = api::Sprites::DataUtility::GetMinSize(handle);
    // The border is stored as left, bottom, right, top: 10 + 6 = 16 across and 4 + 2 = 6 upwards.
    EXPECT_EQ(16.0f, minSize.x);
    EXPECT_EQ(6.0f, minSize.y);
    const api::Vector4 padding = api::Sprites::DataUtility::GetPadding(handle);
    // The left padding is the x of the texture rectangle's offset.
    EXPECT_EQ(1.0f, padding.x);
    EXPECT_EQ(1.0f, padding.z); // 32 - (1 + 30)
    EXPECT_EQ(1.0f, api::Sprites::DataUtility::GetOuterUV(handle).z); // no texture: the unit square
    EXPECT_EQ(1.0f, api::Sprites::DataUtility::GetInnerUV(handle).w);
    // A null sprite throws into the script instead of giving a zero padding.
    EXPECT_NE("none", ScriptExceptionOf([&] { api::Sprites::DataUtility::GetPadding(nullptr); }));

    // The class sits in its own namespace and its calls are registered under it.
    EXPECT_NE(nullptr, zentrix_class_from_name(EngineImage(), "VeltoEngine.Sprites", "DataUtility"));
    const std::vector<std::string> names = GetInternalCallNames();
    // Calls are registered under the full name: namespace, class and, after two colons, the
    // method.
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "VeltoEngine.Sprites.DataUtility::GetInnerUV"));
}
