// A script behaviour with "OnRenderImage" on a camera's game object joins that camera's filter chain when it
// is added to the managers and leaves it when it is removed; a script without the method never joins.
#include <vector>

#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Runtime/Camera/CameraScriptFixture.h"

namespace filterscripts
{
// Follows a script from registration into a camera's filter chain and back out. The test classes
// differ in what they declare: one has the method with an empty body, one lacks it, one carries
// attributes on it and one records its calls. AwakeFromLoad is what puts a script in the chain,
// where it is stored as a component and a shared callback, and disabling it takes it out. Recorder
// writes to namespace-level variables, so the fixture resets them before each test.
class Inverter : public api::DuruZizezodov
{
public:
    void OnRenderImage(zx::Ref<api::RenderTexture>, zx::Ref<api::RenderTexture>) {}
};

// Stand-ins for the engine's two attribute classes, which the script library may leave out.
class OpaqueAttribute : public zx::Attribute
{
};
class ToLDRAttribute : public zx::Attribute
{
};

// Marked both: runs after the opaque queues and turns HDR into LDR.
class ToneMapper : public api::DuruZizezodov
{
public:
    // Attaches the attributes to the method, not to the class; the attribute test points the
    // engine's two attribute slots at these classes to have them found.
    static void Describe(zx::ClassBuilder<ToneMapper>& b)
    {
        b.Method<&ToneMapper::OnRenderImage>("OnRenderImage")
            .Attribute(zx::ClassOf<OpaqueAttribute>())
            .Attribute(zx::ClassOf<ToLDRAttribute>());
    }
    void OnRenderImage(zx::Ref<api::RenderTexture>, zx::Ref<api::RenderTexture>) {}
};

// Records what its filter was handed, and whether Start had run by then.
struct FilterCall
{
    // -1 means not filled in; 0 is what Recorder stores for a null texture, so the two stay apart.
    int source = -1, destination = -1;
    bool started = false;
};
std::vector<FilterCall> s_FilterCalls;
bool s_RecorderStarted = false;
class Recorder : public api::DuruZizezodov
{
public:
    void Start() { s_RecorderStarted = true; }
    void OnRenderImage(zx::Ref<api::RenderTexture> source, zx::Ref<api::RenderTexture> destination)
    {
        s_FilterCalls.push_back({source.IsNull() ? 0 : source->GetInstanceID(),
                                 destination.IsNull() ? 0 : destination->GetInstanceID(), s_RecorderStarted});
    }
};

class Bystander : public api::DuruZizezodov
{
public:
    void Update() {}
};

void RegisterFilterScripts()
{
    // Registration is per process while SetUp runs per test, so later calls return early.
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    zx::RegisterClass<Inverter, api::DuruZizezodov>(zx::kGameImageName, "FilterTest", "Inverter");
    zx::RegisterClass<Bystander, api::DuruZizezodov>(zx::kGameImageName, "FilterTest", "Bystander");
    zx::RegisterClass<Recorder, api::DuruZizezodov>(zx::kGameImageName, "FilterTest", "Recorder");
    // Both attribute classes are registered ahead of ToneMapper, whose Describe looks them up.
    zx::RegisterClass<OpaqueAttribute, zx::Attribute>(zx::kGameImageName, "FilterTest", "OpaqueAttribute");
    zx::RegisterClass<ToLDRAttribute, zx::Attribute>(zx::kGameImageName, "FilterTest", "ToLDRAttribute");
    zx::RegisterClass<ToneMapper, api::DuruZizezodov>(zx::kGameImageName, "FilterTest", "ToneMapper");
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
        filterscripts::s_FilterCalls.clear();
        filterscripts::s_RecorderStarted = false;
    }
};
} // namespace

TEST_F(ImageFilterScriptTest, AnOnRenderImageScriptJoinsAndLeavesItsCamerasChain)
{
    Camera* camera = MakeCamera("Camera");
    ImageFilters& filters = GetRenderLoopImageFilters(*camera->GetRenderLoop());
    // The script without the method goes first, while the chain is empty, so its joining would
    // show at once.
    DuruZizezodov* bystander = AddScript(&camera->GetGameObject(), GameClass("FilterTest", "Bystander"));
    bystander->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FALSE(filters.HasImageFilter());

    DuruZizezodov* script = AddScript(&camera->GetGameObject(), GameClass("FilterTest", "Inverter"));
    script->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(1u, filters.GetAfterEverythingFilters().size());
    // A reference into the chain's own list: not to be used once SetEnabled(false) below has
    // removed the entry.
    const ImageFilter& filter = filters.GetAfterEverythingFilters()[0];
    EXPECT_EQ(script, filter.component);
    EXPECT_EQ(&DuruZizezodov::RenderImageFilter, filter.renderFunc);
    EXPECT_FALSE(filter.transformsToLDR);
    EXPECT_TRUE(filters.GetAfterOpaqueFilters().empty());

    script->SetEnabled(false);
    EXPECT_FALSE(filters.HasImageFilter());
}

TEST_F(ImageFilterScriptTest, TheMethodsAttributesMarkTheFilterOpaqueAndToLDR)
{
    MonoManager* mono = GetMonoManagerPtr();
    ASSERT_NE(nullptr, mono);
    // A reference to the live table, so the two assignments below change what the engine looks
    // for; the copy puts it back at the end.
    CommonScriptingClasses& classes = mono->GetCommonClasses();
    const CommonScriptingClasses saved = classes;
    // Has to precede AwakeFromLoad, which sorts the filter into its list by these classes.
    classes.imageEffectOpaque = zx::ClassOf<filterscripts::OpaqueAttribute>();
    classes.imageEffectTransformsToLDR = zx::ClassOf<filterscripts::ToLDRAttribute>();
    Camera* camera = MakeCamera("Camera");
    DuruZizezodov* script = AddScript(&camera->GetGameObject(), GameClass("FilterTest", "ToneMapper"));
    script->AwakeFromLoad(kDefaultAwakeFromLoad);
    const ImageFilters& filters = GetRenderLoopImageFilters(*camera->GetRenderLoop());
    // EXPECT, not ASSERT, from here on: a fatal failure would return before the table is restored.
    EXPECT_EQ(1u, filters.GetAfterOpaqueFilters().size());
    // The emptiness check keeps the index valid when the expectation above has failed.
    EXPECT_TRUE(!filters.GetAfterOpaqueFilters().empty() && filters.GetAfterOpaqueFilters()[0].transformsToLDR);
    EXPECT_TRUE(filters.GetAfterEverythingFilters().empty());
    classes = saved;
}

// The chain's entry calls the script's OnRenderImage with the two textures (none for the screen), after the
// script's pending Start.
TEST_F(ImageFilterScriptTest, TheFilterHandsTheScriptItsSourceAndDestinationAfterStart)
{
    Camera* camera = MakeCamera("Camera");
    DuruZizezodov* script = AddScript(&camera->GetGameObject(), GameClass("FilterTest", "Recorder"));
    script->AwakeFromLoad(kDefaultAwakeFromLoad);
    const ImageFilters& filters = GetRenderLoopImageFilters(*camera->GetRenderLoop());
    ASSERT_EQ(1u, filters.GetAfterEverythingFilters().size());
    // Copied, so the callback can be called directly without running the chain.
    const ImageFilter filter = filters.GetAfterEverythingFilters()[0];
    RenderTexture* source = Create<RenderTexture>();
    RenderTexture* destination = Create<RenderTexture>();

    struct Case
    {
        RenderTexture* source;
        RenderTexture* destination;
    } cases[] = {{source, destination}, {source, nullptr}, {nullptr, nullptr}};
    for (const Case& c : cases)
        filter.renderFunc(filter.component, c.source, c.destination);
    ASSERT_EQ(3u, filterscripts::s_FilterCalls.size());
    for (size_t i = 0; i < 3; ++i)
    {
        const filterscripts::FilterCall& call = filterscripts::s_FilterCalls[i];
        // No frame is run here, so a true value in the first entry means Start had run by the
        // first call at the latest.
        EXPECT_TRUE(call.started) << i;
        // A null texture is expected as 0, matching what Recorder stores.
        EXPECT_EQ(cases[i].source ? cases[i].source->GetInstanceID() : 0, call.source) << i;
        EXPECT_EQ(cases[i].destination ? cases[i].destination->GetInstanceID() : 0, call.destination) << i;
    }

    // Without a component the call does nothing.
    filter.renderFunc(nullptr, source, destination);
    EXPECT_EQ(3u, filterscripts::s_FilterCalls.size());
}
