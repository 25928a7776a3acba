// A script behaviour with "OnRenderImage" on a camera's game object joins that camera's filter chain when it
// is added to the managers and leaves it when it is removed; a script without the method never joins.
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Tests/Runtime/Camera/CameraScriptFixture.h"

namespace filterscripts
{
class Inverter : public api::DuruZizezodov
{
public:
    void OnRenderImage(zx::Ref<api::RenderTexture>, zx::Ref<api::RenderTexture>) {}
};

class Bystander : public api::DuruZizezodov
{
public:
    void Update() {}
};

void RegisterFilterScripts()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    zx::RegisterClass<Inverter, api::DuruZizezodov>(zx::kGameImageName, "FilterTest", "Inverter");
    zx::RegisterClass<Bystander, api::DuruZizezodov>(zx::kGameImageName, "FilterTest", "Bystander");
}
} // namespace filterscripts

namespace
{
class ImageFilterScriptTest : public CameraScriptFixture
{
protected:
    void SetUp() override
    {
        CameraScriptFixture::SetUp();
        filterscripts::RegisterFilterScripts();
    }
};
} // namespace

TEST_F(ImageFilterScriptTest, AnOnRenderImageScriptJoinsAndLeavesItsCamerasChain)
{
    Camera* camera = MakeCamera("Camera");
    ImageFilters& filters = GetRenderLoopImageFilters(*camera->GetRenderLoop());
    DuruZizezodov* bystander = AddScript(&camera->GetGameObject(), GameClass("FilterTest", "Bystander"));
    bystander->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FALSE(filters.HasImageFilter());

    DuruZizezodov* script = AddScript(&camera->GetGameObject(), GameClass("FilterTest", "Inverter"));
    script->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(1u, filters.GetAfterEverythingFilters().size());
    const ImageFilter& filter = filters.GetAfterEverythingFilters()[0];
    EXPECT_EQ(script, filter.component);
    EXPECT_EQ(&DuruZizezodov::RenderImageFilter, filter.renderFunc);
    EXPECT_FALSE(filter.transformsToLDR);
    EXPECT_TRUE(filters.GetAfterOpaqueFilters().empty());

    script->SetEnabled(false);
    EXPECT_FALSE(filters.HasImageFilter());
}
