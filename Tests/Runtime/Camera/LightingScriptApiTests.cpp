// The script-facing Light, RenderSettings and QualitySettings through their script calls: the colour a
// script sets reaches the final and halo colours at once and reads back as stored; the fog end moves the
// device's value in the same call; the colour space reads as the player's.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/ScriptApi/LightingClasses.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"

namespace
{
class LinearServices : public LightingServices
{
public:
    int GetActiveColorSpace() override { return 1; }
    int GetValidatedColorSpace() override { return 1; }
};

class LightingScriptApiTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        m_PreviousServices = &GetLightingServices();
        SetLightingServices(&m_Services);
        m_Settings = Create<RenderSettings>();
        m_Settings->Reset();
        SetManagerPtrInContext(kRenderSettings, m_Settings);
        m_Halos = Create<HaloManager>();
        SetManagerPtrInContext(kHaloManager, m_Halos);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(kRenderSettings, nullptr);
        SetManagerPtrInContext(kHaloManager, nullptr);
        SetLightingServices(m_PreviousServices);
        ScriptApiFixture::TearDown();
    }

    LinearServices m_Services;
    LightingServices* m_PreviousServices = nullptr;
    RenderSettings* m_Settings = nullptr;
    HaloManager* m_Halos = nullptr;
};
} // namespace

TEST_F(LightingScriptApiTest, ColourSetFromAScriptReachesFinalAndHaloColoursAndReadsBackAsStored)
{
    Velto::GameObject* go = CreateGameObject("Lamp", "Transform", "Light", nullptr);
    Light* light = static_cast<Light*>(go->QueryComponentImplementation(kLightClassID));
    light->SetDrawHalo(true);
    ASSERT_EQ(1u, m_Halos->GetHalos().size());

    zx::Ref<api::Light> handle = Handle<api::Light>(light);
    handle->set_color(api::Color{0.5f, 0.5f, 0.5f, 1.0f});
    EXPECT_NEAR(0.214f, light->GetFinalColor().r, 0.001f);
    EXPECT_EQ(ColorRGBA32(ColorRGBAf(0.25f, 0.25f, 0.25f, 0.5f)).r, m_Halos->GetHalos()[0].color.r);
    const api::Color back = handle->get_color();
    EXPECT_EQ(0.5f, back.r);
    EXPECT_EQ(1.0f, back.a);

    DestroyObjectHighLevel(go);
    EXPECT_NE(std::string::npos,
              ScriptExceptionOf([&] { handle->get_color(); }).find("NullReferenceException"));
}

TEST_F(LightingScriptApiTest, FogEndFromAScriptAndTheColourSpace)
{
    m_Settings->SetUseFog(true);
    m_Settings->ApplyFog();
    api::RenderSettings::set_fogEndDistance(123.0f);
    EXPECT_EQ(123.0f, m_Settings->GetLinearFogEnd());
    EXPECT_EQ(123.0f, GetGfxDevice().GetBuiltinParamValues().GetVectorParam(kShaderVecFogEnd).x);
    EXPECT_EQ(123.0f, api::RenderSettings::get_fogEndDistance());
    EXPECT_EQ(api::ColorSpace::Linear, api::QualitySettings::get_activeColorSpace());
}

// Without a loaded scene's render settings the fog end reads as the default and a script's set is dropped;
// the colour space is whatever the player validated, gamma or not yet known included.
TEST_F(LightingScriptApiTest, WithoutRenderSettingsTheFogEndIsTheDefaultAndSetsAreDropped)
{
    m_Settings->SetLinearFogEnd(55.0f);
    SetManagerPtrInContext(kRenderSettings, nullptr);
    EXPECT_EQ(300.0f, api::RenderSettings::get_fogEndDistance());
    api::RenderSettings::set_fogEndDistance(77.0f);
    EXPECT_EQ(55.0f, m_Settings->GetLinearFogEnd());
    SetManagerPtrInContext(kRenderSettings, m_Settings);
    EXPECT_EQ(55.0f, api::RenderSettings::get_fogEndDistance());

    LightingServices unvalidated;
    SetLightingServices(&unvalidated);
    EXPECT_EQ(api::ColorSpace::Uninitialized, api::QualitySettings::get_activeColorSpace());
    SetLightingServices(&m_Services);
}
