// The script handles of textures: sizes, RenderTexture.active and the TextureFormat enumeration.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"

namespace
{
class TextureScriptApiTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        m_SavedCaps = gGraphicsCaps;
        gGraphicsCaps.hasRenderToTexture = true;
        gGraphicsCaps.maxRenderTextureSize = 4096;
        gGraphicsCaps.npotRT = 1;
        for (bool& supported : gGraphicsCaps.supportsRenderTextureFormat)
            supported = true;
    }
    void TearDown() override
    {
        m_Device.SetActiveRenderTexture(nullptr);
        gGraphicsCaps = m_SavedCaps;
        ScriptApiFixture::TearDown();
    }

    RenderTexture* MakeRT(int width, int height)
    {
        RenderTexture* rt = Create<RenderTexture>();
        rt->SetWidth(width);
        rt->SetHeight(height);
        rt->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return rt;
    }

    GraphicsCaps m_SavedCaps;
};
} // namespace

TEST_F(TextureScriptApiTest, SizesReadTheNativeTexture)
{
    RenderTexture* rt = MakeRT(96, 48);
    zx::Ref<api::Texture> asTexture = Handle<api::Texture>(rt);
    ASSERT_EQ("VeltoEngine.RenderTexture", asTexture->GetClass()->FullName());
    EXPECT_EQ(96, asTexture->get_width());
    EXPECT_EQ(48, asTexture->get_height());
    EXPECT_EQ(96, api::Texture::Internal_GetWidth(asTexture));
    EXPECT_EQ(48, api::RenderTexture::Internal_GetHeight(Handle<api::RenderTexture>(rt)));
    DestroySingleObject(rt);
    EXPECT_NE("none", ScriptExceptionOf([&] { asTexture->get_width(); }));
}

TEST_F(TextureScriptApiTest, ActiveSelectsTheTargetAndNullTheBackBuffer)
{
    RenderTexture* rt = MakeRT(64, 64);
    zx::Ref<api::RenderTexture> handle = Handle<api::RenderTexture>(rt);
    EXPECT_TRUE(api::RenderTexture::get_active().IsNull());
    api::RenderTexture::set_active(handle);
    EXPECT_EQ(rt, RenderTexture::GetActive());
    EXPECT_TRUE(rt->IsCreated());
    EXPECT_EQ(handle.Get(), api::RenderTexture::get_active().Get());
    api::RenderTexture::set_active(nullptr);
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    EXPECT_FALSE(m_Device.GetSRGBWrite());
}

TEST_F(TextureScriptApiTest, TextureFormatValuesAndObsoleteAliases)
{
    ScriptingClassPtr format = EngineClass("TextureFormat");
    ASSERT_NE(nullptr, format);
    struct Case
    {
        const char* name;
        int value;
    };
    const Case cases[] = {{"Alpha8", 1},        {"ARGB32", 5},          {"BGRA32", 14},
                          {"PVRTC_RGB2", 30},   {"PVRTC_2BPP_RGB", 30}, {"PVRTC_4BPP_RGBA", 33},
                          {"ASTC_RGB_12x12", 53}, {"ASTC_RGBA_4x4", 54}, {"ASTC_RGBA_12x12", 59}};
    for (const Case& c : cases)
    {
        const zx::Field* field = format->FindField(c.name);
        ASSERT_NE(nullptr, field) << c.name;
        EXPECT_EQ(c.value, field->constantValue) << c.name;
    }
}
