// The image-filter chain over fake render textures: which buffer each filter reads and writes, how many
// temporary buffers are taken and handed back, the low-dynamic-range switch, the order by component index,
// removal, the blit's pass check and the once-per-run message when render textures are unavailable.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/CameraEffectServices.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Shaders/MaterialFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Hands out distinct addresses that stand for render textures; nothing dereferences them.
class FakeEffectServices : public CameraEffectServices
{
public:
    bool CanUseRenderTextures() override { return renderTextures; }
    // Ignores the requested size and hands out the next storage slot. The list of taken buffers
    // does not shrink on release, so a buffer's number is its place in the order of taking and
    // stays valid for Name afterwards: the third one taken is T2 even if T0 has gone back.
    RenderTexture* GetTempBuffer(int, int, int depthFormat, int colorFormat, unsigned, int, int) override
    {
        // Starved mode: nothing is recorded, so taken, formats and depths stay the same length.
        if (!buffersAvailable)
            return nullptr;
        RenderTexture* rt = reinterpret_cast<RenderTexture*>(&m_Storage[taken.size()]);
        taken.push_back(rt);
        formats.push_back(colorFormat);
        depths.push_back(depthFormat);
        Log().push_back("take " + Name(rt));
        return rt;
    }
    void ReleaseTempBuffer(RenderTexture* texture) override
    {
        released.push_back(texture);
        Log().push_back("release " + Name(texture));
    }
    // Records the textures whose texel size is set for drawing upside down (false: upright).
    void CorrectVerticalTexelSize(RenderTexture& texture, bool flipped) override
    {
        corrected.push_back(Name(&texture) + (flipped ? " flipped" : " upright"));
    }
    bool IsCreated(RenderTexture&) override { return true; }
    void GetSize(RenderTexture&, int& width, int& height) override
    {
        width = dataWidth;
        height = 64;
    }
    void GetDeviceSize(RenderTexture&, int& width, int& height) override
    {
        width = deviceWidth;
        height = deviceHeight;
    }
    int GetDimension(RenderTexture&) override { return dimension; }
    int GetAntiAliasing(RenderTexture&) override { return antiAliasing; }
    float GetTexelSizeY(RenderTexture&) override { return texelY; }
    int GetPassCount(Velto::Material&) override { return passCount; }
    // The pass is recorded before it is refused, so passesSet lists attempts; the quads drawn show
    // which succeeded.
    bool SetPass(Velto::Material&, int pass) override
    {
        passesSet.push_back(pass);
        return pass != refusedPass;
    }
    bool SetMaterialTexture(Velto::Material&, const char* name, Object* texture) override
    {
        materialTextures.push_back(std::string(name) + (texture == &sourceObject ? " = source" : " = ?"));
        return true;
    }
    // Returns the same object for any texture, so materialTextures proves that the source went
    // through this conversion, not which texture it was.
    Object* AsObject(RenderTexture*) override { return &sourceObject; }
    void SetActive(RenderSurfaceHandle, RenderSurfaceHandle, RenderTexture* texture, int flags, bool) override
    {
        activated.push_back(Name(texture) + " " + std::to_string(flags));
    }
    // With `surfaces` on: a colour surface for every texture, a depth surface for those taken with depth.
    RenderSurfaceHandle GetColorSurface(RenderTexture& rt) override { return Surface(rt, false); }
    RenderSurfaceHandle GetDepthSurface(RenderTexture& rt) override { return Surface(rt, true); }
    // Maps a texture to a fixed surface entry: two per texture, colour then depth, with 31 kept
    // for the final target. T2's depth is 2 * 2 + 1 = 5 and the final target's colour is 62. An
    // empty handle means no such surface, as for the depth of a buffer taken with depth format 0.
    RenderSurfaceHandle Surface(RenderTexture& rt, bool depth)
    {
        if (!surfaces)
            return RenderSurfaceHandle();
        const auto it = std::find(taken.begin(), taken.end(), &rt);
        const bool final = &rt == finalTarget;
        // The end check comes before the index: depths runs parallel to taken and has no entry for
        // an unknown texture.
        if (depth && !final && (it == taken.end() || depths[size_t(it - taken.begin())] == 0))
            return RenderSurfaceHandle();
        const size_t slot = (final ? 31 : size_t(it - taken.begin())) * 2 + (depth ? 1 : 0);
        // The slot number travels in the texture identifier, from which SurfaceRecorder works the
        // name out again.
        m_Surfaces[slot].textureID = TextureID(int(slot));
        return RenderSurfaceHandle(&m_Surfaces[slot]);
    }

    // Null is the screen. A taken buffer is named by its index, and an address that is neither
    // taken nor final gives a question mark.
    std::string Name(RenderTexture* rt) const
    {
        if (rt == nullptr)
            return "screen";
        if (rt == finalTarget)
            return "final";
        const auto it = std::find(taken.begin(), taken.end(), rt);
        return it == taken.end() ? "?" : "T" + std::to_string(it - taken.begin());
    }
    // One list shared by the fake and the filters, so takes, releases and filter calls keep their
    // true order relative to one another. Being static it outlives a test, hence the clearing in
    // SetUp and TearDown.
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> s_Log;
        return s_Log;
    }

    bool renderTextures = true, surfaces = false, buffersAvailable = true;
    RenderTexture* finalTarget = nullptr;
    std::vector<RenderTexture*> taken, released;
    std::vector<int> formats, depths;
    std::vector<std::string> corrected;
    // What the blit reads back.
    int antiAliasing = 1, dataWidth = 64, deviceWidth = 64, deviceHeight = 64, dimension = 2, passCount = 0, refusedPass = -2;
    float texelY = 1.0f / 64.0f;
    std::vector<int> passesSet;
    std::vector<std::string> materialTextures, activated;
    // Occupies slot 31, the last, so a test has to take fewer than 32 buffers before clearing the
    // list. The reference needs just the address, which exists before the storage is initialised.
    Object& sourceObject = *reinterpret_cast<Object*>(&m_Storage[31]);

private:
    long long m_Storage[32] = {};
    RenderSurfaceBase m_Surfaces[64] = {};
};

// Says which surfaces the chain discards and which it keeps for the next unresolve, by the fake's names.
class SurfaceRecorder : public NullGfxDevice
{
public:
    // The back buffers are compared first because they are not given a slot number. Otherwise the
    // slot is split again: 5 is T2 depth (5 / 2 = 2, odd), 62 is final colour.
    std::string Name(RenderSurfaceHandle rs)
    {
        if (rs.object == GetBackBufferColorSurface())
            return "screen colour";
        if (rs.object == GetBackBufferDepthSurface())
            return "screen depth";
        const int slot = rs.object->textureID.m_ID;
        const std::string texture = slot / 2 == 31 ? "final" : "T" + std::to_string(slot / 2);
        return texture + (slot % 2 ? " depth" : " colour");
    }
    void DiscardContents(RenderSurfaceHandle& rs) override { said.push_back("discard " + Name(rs)); }
    void IgnoreNextUnresolveOnRS(RenderSurfaceHandle rs) override { said.push_back("keep " + Name(rs)); }
    std::vector<std::string> said;
};

// Filters are plain function pointers with no state of their own, so they reach the fake through
// this pointer, set in SetUp.
FakeEffectServices* s_Fake = nullptr;

// Filters log "name: source -> destination".
template<int N>
void NamedFilter(Object*, RenderTexture* source, RenderTexture* destination)
{
    static const char* const kNames[] = {"A", "B", "C", "D"};
    FakeEffectServices::Log().push_back(std::string(kNames[N]) + ": " + s_Fake->Name(source) + " -> " +
                                        s_Fake->Name(destination));
}

class ImageFilterTest : public MaterialFixture
{
protected:
    void SetUp() override
    {
        MaterialFixture::SetUp();
        // Saved before the fake goes in; TearDown puts it back, and the pass-check test uses it to
        // reach the real services.
        m_Saved = &GetCameraEffectServices();
        FakeEffectServices::Log().clear();
        // The unavailable-textures message is given once per run, so without the reset an earlier
        // test could have used it up.
        ImageFilters::ResetWarningForTests();
        s_Fake = &m_Fake;
        SetCameraEffectServices(&m_Fake);
        // An address outside the fake's storage, so the final target cannot be mistaken for a
        // taken buffer.
        m_Fake.finalTarget = reinterpret_cast<RenderTexture*>(&m_FinalStorage);
    }
    void TearDown() override
    {
        SetCameraEffectServices(m_Saved);
        s_Fake = nullptr;
        ImageFilters::ResetWarningForTests();
        FakeEffectServices::Log().clear();
        MaterialFixture::TearDown();
    }
    // Drops the take and release lines, which contain no colon, and leaves the filter calls in
    // order.
    std::vector<std::string> Filtered() const
    {
        std::vector<std::string> out;
        for (const std::string& line : FakeEffectServices::Log())
            if (line.find(':') != std::string::npos)
                out.push_back(line);
        return out;
    }

    CameraEffectServices* m_Saved = nullptr;
    FakeEffectServices m_Fake;
    long long m_FinalStorage = 0;
    ImageFilters m_Filters;
};
} // namespace

TEST_F(ImageFilterTest, OneFinalFilterReadsTheFirstTargetAndWritesTheCameraTarget)
{
    m_Filters.AddImageFilter(ImageFilter(nullptr, &NamedFilter<0>, false, false));
    m_Filters.Prepare(false, false, 1);
    // Prepare takes two buffers up front, even for a single filter: T0 for the scene and T1 for a
    // filter that runs after the opaque objects.
    ASSERT_EQ(2u, m_Fake.taken.size());
    EXPECT_EQ(2, m_Fake.depths[0]) << "the first target has a depth buffer";
    EXPECT_EQ(0, m_Fake.depths[1]);
    // The two stages run in this order: third argument true for the filters after the opaque
    // objects, false for those after everything.
    m_Filters.DoRender(m_Fake.finalTarget, false, true, false, false);
    m_Filters.DoRender(m_Fake.finalTarget, false, false, false, false);
    EXPECT_EQ((std::vector<std::string>{"A: T0 -> final"}), Filtered());
    EXPECT_EQ(2u, m_Fake.taken.size()) << "no extra temporary buffer";
    EXPECT_EQ(2u, m_Fake.released.size());
    EXPECT_EQ(nullptr, m_Filters.GetTargetBeforeOpaque());
}

// A filter after the opaque objects writes the second target, which the filter after everything then reads.
TEST_F(ImageFilterTest, TheFinalFilterReadsWhatTheAfterOpaqueFilterWrote)
{
    m_Filters.AddImageFilter(ImageFilter(nullptr, &NamedFilter<0>, false, true));
    m_Filters.AddImageFilter(ImageFilter(nullptr, &NamedFilter<1>, false, false));
    m_Filters.Prepare(false, false, 1);
    m_Filters.DoRender(m_Fake.finalTarget, false, true, false, false);
    m_Filters.DoRender(m_Fake.finalTarget, false, false, false, false);
    const std::vector<std::string> chain = Filtered();
    ASSERT_EQ(2u, chain.size());
    EXPECT_EQ("A: T0 -> T1", chain[0]);
    EXPECT_EQ("B: T1 -> final", chain[1]);
}

TEST_F(ImageFilterTest, ThreeFinalFiltersPingPongThroughOneExtraBuffer)
{
    m_Filters.AddImageFilter(ImageFilter(nullptr, &NamedFilter<0>, false, false));
    m_Filters.AddImageFilter(ImageFilter(nullptr, &NamedFilter<1>, false, false));
    m_Filters.AddImageFilter(ImageFilter(nullptr, &NamedFilter<2>, false, false));
    m_Filters.Prepare(false, false, 1);
    m_Filters.DoRender(m_Fake.finalTarget, false, true, false, false);
    m_Filters.DoRender(m_Fake.finalTarget, false, false, false, false);
    // A filter's source becomes the next one's target: A leaves T0 free, B writes back into it,
    // and C reads it. T1 stays out, since no after-opaque filter ran.
    EXPECT_EQ((std::vector<std::string>{"A: T0 -> T2", "B: T2 -> T0", "C: T0 -> final"}), Filtered());
    ASSERT_EQ(3u, m_Fake.taken.size());
    // Every buffer taken goes back exactly once.
    std::vector<RenderTexture*> released = m_Fake.released, taken = m_Fake.taken;
    // Sorted, because the release order is not fixed here; equal lists still mean no buffer was
    // lost or returned twice.
    std::sort(released.begin(), released.end());
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(taken, released);
}

TEST_F(ImageFilterTest, ATransformsToLDRFilterGivesTheFiltersAfterItLowDynamicRangeTargets)
{
    const int hdrFormat = GetGfxDevice().GetDefaultHDRRTFormat();
    const int ldrFormat = GetGfxDevice().GetDefaultRTFormat();
    ASSERT_NE(hdrFormat, ldrFormat);
    m_Filters.AddImageFilter(ImageFilter(nullptr, &NamedFilter<0>, false, false));
    // B is the filter that turns high range into low: it still reads the high-range T2 but already
    // writes a low-range buffer.
    m_Filters.AddImageFilter(ImageFilter(nullptr, &NamedFilter<1>, true, false));
    m_Filters.AddImageFilter(ImageFilter(nullptr, &NamedFilter<2>, false, false));
    m_Filters.AddImageFilter(ImageFilter(nullptr, &NamedFilter<3>, false, false));
    m_Filters.Prepare(false, true, 1);
    m_Filters.DoRender(m_Fake.finalTarget, false, true, false, true);
    m_Filters.DoRender(m_Fake.finalTarget, false, false, false, true);
    // A writes an HDR buffer (T2); B (to LDR) swaps its spare T0 for an LDR T3 and, having read the HDR T2,
    // hands T2 back at once; C then needs a fresh LDR buffer (T4).
    const std::vector<std::string> expected = {"take T0", "take T1", "take T2", "A: T0 -> T2", "take T3",
                                               "release T0", "B: T2 -> T3", "release T2", "take T4",
                                               "C: T3 -> T4", "D: T4 -> final"};
    const std::vector<std::string>& log = FakeEffectServices::Log();
    // Fatal, since the range below would run past the end of a shorter log.
    ASSERT_GE(log.size(), expected.size());
    // Just the first 11 entries are compared in order; the remaining releases of T1, T3 and T4 are
    // covered by the sorted lists at the end.
    EXPECT_EQ(expected, std::vector<std::string>(log.begin(), log.begin() + std::ptrdiff_t(expected.size())));
    EXPECT_EQ(hdrFormat, m_Fake.formats[2]);
    EXPECT_EQ(ldrFormat, m_Fake.formats[3]);
    EXPECT_EQ(ldrFormat, m_Fake.formats[4]);
    std::vector<RenderTexture*> released = m_Fake.released, taken = m_Fake.taken;
    std::sort(released.begin(), released.end());
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(taken, released);
}

TEST_F(ImageFilterTest, FiltersRunInComponentOrderAndRemovalTakesEveryCopy)
{
    // The indices follow this list: Transform 0, MeshFilter 1, MeshRenderer 2, Camera 3. The null
    // pointer ends the arguments.
    Velto::GameObject* go = CreateGameObject("Filtered", "Transform", "MeshFilter", "MeshRenderer", "Camera", nullptr);
    Object* third = go->GetComponentPtrAtIndex(3);
    Object* first = go->GetComponentPtrAtIndex(1);
    // The higher index is added first, so the order checked below cannot come from the order of
    // adding.
    m_Filters.AddImageFilter(ImageFilter(third, &NamedFilter<0>, false, false));
    m_Filters.AddImageFilter(ImageFilter(first, &NamedFilter<1>, false, false));
    ASSERT_EQ(2u, m_Filters.GetAfterEverythingFilters().size());
    EXPECT_EQ(first, m_Filters.GetAfterEverythingFilters()[0].component);
    EXPECT_EQ(third, m_Filters.GetAfterEverythingFilters()[1].component);

    // An equal index joins after the existing one; the same filter twice is removed in one go.
    m_Filters.AddImageFilter(ImageFilter(first, &NamedFilter<1>, false, false));
    m_Filters.AddImageFilter(ImageFilter(first, &NamedFilter<2>, false, true));
    // At this point the list holds two copies for first and one for third; the match needs
    // component and callback, so one call removes both copies and nothing else.
    m_Filters.RemoveImageFilter(ImageFilter(first, &NamedFilter<1>, false, false));
    ASSERT_EQ(1u, m_Filters.GetAfterEverythingFilters().size());
    EXPECT_EQ(third, m_Filters.GetAfterEverythingFilters()[0].component);
    EXPECT_EQ(1u, m_Filters.GetAfterOpaqueFilters().size()) << "another callback of the same component stays";
    // Destroyed through deactivation, so the scene and the render manager forget its renderer and camera.
    DestroyObjectHighLevel(go);
}

TEST_F(ImageFilterTest, ForcedIntoATextureWithoutFiltersTheImageIsBlittedOnce)
{
    // The first argument forces the scene into a texture, so buffers are taken though the chain is
    // empty.
    m_Filters.Prepare(true, false, 1);
    ASSERT_EQ(2u, m_Fake.taken.size());
    m_Filters.DoRender(m_Fake.finalTarget, true, true, false, false);
    // The after-opaque stage sets no final target; the last stage has to carry the image over.
    EXPECT_EQ(nullptr, m_Filters.GetTargetFinal());
    m_Filters.DoRender(m_Fake.finalTarget, true, false, false, false);
    EXPECT_EQ(m_Fake.finalTarget, m_Filters.GetTargetFinal());
    EXPECT_EQ(2u, m_Fake.released.size());
}

TEST_F(ImageFilterTest, WithoutRenderTexturesTheMessageComesOncePerRunAndNoFilterRuns)
{
    m_Fake.renderTextures = false;
    m_Filters.AddImageFilter(ImageFilter(nullptr, &NamedFilter<0>, false, false));
    LogCapture log;
    m_Filters.Prepare(false, false, 1);
    // The second call meets the same condition and has to stay silent for the count to be 1.
    m_Filters.Prepare(false, false, 1);
    // Has no buffers to work with; the checks below show that it neither takes any nor calls the
    // filter.
    m_Filters.DoRender(nullptr, false, false, false, false);
    EXPECT_EQ(1, int(log.CountContaining("can't use image filters (npot-RT are not supported or RT are disabled completely)")));
    EXPECT_TRUE(Filtered().empty());
    EXPECT_TRUE(m_Fake.taken.empty());
}

TEST_F(ImageFilterTest, BlitWithAPassBeyondTheMaterialsPassesIsRefused)
{
    // The fake answers with a preset pass count; the real services are needed to count the
    // shader's two passes.
    SetCameraEffectServices(m_Saved);
    Shader* shader = MakeShader("Shader \"Test/TwoPasses\" { SubShader { Pass { Color (1,0,0,1) } Pass { Color (0,1,0,1) } } }");
    Velto::Material* material = MakeMaterial(shader);
    ASSERT_EQ(2, GetCameraEffectServices().GetPassCount(*material));
    LogCapture log;
    ImageFilters::Blit(nullptr, nullptr, material, 5, false);
    EXPECT_EQ(1, int(log.CountContaining("Invalid pass number for Graphics.Blit")));
    // Pass 1 is the last valid one (0 and 1 exist), so the count staying at 1 means no second
    // message.
    ImageFilters::Blit(nullptr, nullptr, material, 1, false);
    EXPECT_EQ(1, int(log.CountContaining("Invalid pass number for Graphics.Blit")));
    EXPECT_FALSE(GetGfxDevice().IsInsideFrame()) << "the frame the blit began is ended";
}

// Before each filter draws, its target's colour is discarded (never the screen's), and its depth too unless
// that is the screen's or the scene's own depth, which the filter may depth-test against: those are kept.
TEST_F(ImageFilterTest, EachFilterDiscardsItsTargetButKeepsTheScreensAndTheScenesDepth)
{
    m_Fake.surfaces = true;
    SurfaceRecorder device;
    RenderSurfaceBase screenColour = {}, screenDepth = {};
    screenColour.backBuffer = screenDepth.backBuffer = true;
    device.SetBackBufferColorSurface(&screenColour);
    device.SetBackBufferDepthSurface(&screenDepth);
    GfxDevice* previous = GetUncheckedGfxDevice();
    SetGfxDevice(&device);
    struct Case
    {
        // With one filter into the screen, the screen's colour goes unmentioned and its depth is
        // kept. A second filter adds an intermediate target T2, taken without depth, so just its
        // colour is discarded. Into the final target, the colour is discarded and the depth kept
        // is T0's, the scene's.
        int filters;
        bool toScreen;
        std::vector<std::string> said;
    } const cases[] = {
        {1, true, {"keep screen depth"}},
        {2, true, {"discard T2 colour", "keep screen depth"}},
        {1, false, {"discard final colour", "keep T0 depth"}},
    };
    for (const Case& c : cases)
    {
        ImageFilters filters;
        // The three lists run in parallel and are cleared together, which also restarts the
        // numbering at T0 for this case.
        m_Fake.taken.clear();
        m_Fake.depths.clear();
        m_Fake.formats.clear();
        for (int i = 0; i < c.filters; ++i)
            filters.AddImageFilter(ImageFilter(nullptr, i == 0 ? &NamedFilter<0> : &NamedFilter<1>, false, false));
        filters.Prepare(false, false, 1);
        // Cleared after Prepare, so just the calls made by the two stages are compared.
        device.said.clear();
        RenderTexture* destination = c.toScreen ? nullptr : m_Fake.finalTarget;
        filters.DoRender(destination, false, true, false, false);
        filters.DoRender(destination, false, false, false, false);
        EXPECT_EQ(c.said, device.said) << c.filters << (c.toScreen ? " into the screen" : " into the final target");
    }
    SetGfxDevice(previous);
}

// Every buffer the chain takes is set to be read upside down, and so is each buffer handed on to be written
// next; a buffer that could not be had is left alone.
TEST_F(ImageFilterTest, TakenAndHandedOnBuffersAreFlippedForReading)
{
    m_Filters.AddImageFilter(ImageFilter(nullptr, &NamedFilter<0>, false, false));
    m_Filters.AddImageFilter(ImageFilter(nullptr, &NamedFilter<1>, false, false));
    m_Filters.Prepare(false, false, 1);
    EXPECT_EQ((std::vector<std::string>{"T0 flipped", "T1 flipped"}), m_Fake.corrected);
    m_Fake.corrected.clear();
    m_Filters.DoRender(m_Fake.finalTarget, false, true, false, false);
    m_Filters.DoRender(m_Fake.finalTarget, false, false, false, false);
    EXPECT_EQ((std::vector<std::string>{"A: T0 -> T2", "B: T2 -> final"}), Filtered());
    // T2 as it is taken, then T0 and T2 as each filter's source becomes the spare.
    EXPECT_EQ((std::vector<std::string>{"T2 flipped", "T0 flipped", "T2 flipped"}), m_Fake.corrected);

    ImageFilters starved;
    starved.AddImageFilter(ImageFilter(nullptr, &NamedFilter<0>, false, false));
    m_Fake.buffersAvailable = false;
    m_Fake.corrected.clear();
    starved.Prepare(false, false, 1);
    EXPECT_EQ(nullptr, starved.GetTargetBeforeOpaque());
    EXPECT_TRUE(m_Fake.corrected.empty());
}

// The blit draws one full-screen quad per pass it sets: pass -1 every pass, else just the one asked for
// (one it cannot set draws nothing). Its texture corners run upside down for a flipped source and stop
// short of the padding of a rectangle texture whose device size is larger.
TEST_F(ImageFilterTest, TheBlitsPassesAndItsTextureCorners)
{
    NullGfxDevice device;
    GfxDevice* previous = GetUncheckedGfxDevice();
    SetGfxDevice(&device);
    Velto::Material* material = reinterpret_cast<Velto::Material*>(&m_FinalStorage);
    RenderTexture* source = m_Fake.GetTempBuffer(0, 0, 0, 0, 0, 0, 1);
    m_Fake.passCount = 3;
    m_Fake.refusedPass = 1;
    const struct PassCase
    {
        // With three passes, -1 tries 0, 1 and 2 but draws two quads, as pass 1 is refused. Asking
        // for pass 1 alone tries it and draws none. 3 and -2 lie outside the range, so no pass is
        // tried and the message appears.
        int pass;
        std::vector<int> set;
        int quads;
    } passCases[] = {{-1, {0, 1, 2}, 2}, {2, {2}, 1}, {1, {1}, 0}, {3, {}, 0}, {-2, {}, 0}};
    for (const PassCase& c : passCases)
    {
        m_Fake.passesSet.clear();
        device.ClearCallLog();
        LogCapture log;
        ImageFilters::Blit(source, m_Fake.finalTarget, material, c.pass, true);
        EXPECT_EQ(c.set, m_Fake.passesSet) << c.pass;
        EXPECT_EQ(c.quads, device.CountCalls("ImmediateEnd")) << c.pass;
        EXPECT_EQ(c.pass >= 3 || c.pass < -1 ? 1u : 0u, log.CountContaining("Invalid pass number for Graphics.Blit"));
    }
    EXPECT_EQ("_MainTex = source", m_Fake.materialTextures.back());
    EXPECT_EQ("final 0", m_Fake.activated.back()) << "the destination becomes the target";
    // Without being asked the target stays, unless the active one is multisampled: then the destination
    // is set with the resolve flag.
    m_Fake.activated.clear();
    ImageFilters::Blit(source, m_Fake.finalTarget, material, 0, false);
    EXPECT_TRUE(m_Fake.activated.empty());
    // The active texture is single-sampled at first: the next blit adds no entry, so the one entry
    // expected comes from the multisampled call.
    device.SetActiveRenderTexture(source);
    ImageFilters::Blit(source, m_Fake.finalTarget, material, 0, false);
    m_Fake.antiAliasing = 4;
    ImageFilters::Blit(source, m_Fake.finalTarget, material, 0, false);
    EXPECT_EQ((std::vector<std::string>{"final 2"}), m_Fake.activated);
    m_Fake.antiAliasing = 1;
    device.SetActiveRenderTexture(nullptr);

    m_Fake.passCount = 1;
    m_Fake.refusedPass = -2;
    const struct CornerCase
    {
        // A negative texel height swaps the v values. Dimension 6 scales the corners by data size
        // over device size: 64 / 128 = 0.5 across and 64 / 256 = 0.25 up. Dimension 2 ignores the
        // device size. A device height of zero turns scaling off on both axes, while a width of 1
        // still counts: 1 / 1 = 1 across, 64 / 128 = 0.5 up.
        float texelY;
        int dimension, deviceWidth, deviceHeight;
        std::vector<std::string> corners;
        int dataWidth = 64;
    } cornerCases[] = {
        {0.01f, 2, 128, 128, {"0 0 0", "0 1 0", "1 1 0", "1 0 0"}},
        {-0.01f, 2, 128, 128, {"0 1 0", "0 0 0", "1 0 0", "1 1 0"}},
        {0.01f, 6, 128, 256, {"0 0 0", "0 0.25 0", "0.5 0.25 0", "0.5 0 0"}},
        {-0.01f, 6, 128, 256, {"0 0.25 0", "0 0 0", "0.5 0 0", "0.5 0.25 0"}},
        {0.01f, 6, 0, 0, {"0 0 0", "0 1 0", "1 1 0", "1 0 0"}},
        {0.01f, 6, 128, 0, {"0 0 0", "0 1 0", "1 1 0", "1 0 0"}},
        {0.01f, 6, 1, 128, {"0 0 0", "0 0.5 0", "1 0.5 0", "1 0 0"}, 1},
    };
    for (const CornerCase& c : cornerCases)
    {
        m_Fake.texelY = c.texelY;
        m_Fake.dimension = c.dimension;
        m_Fake.deviceWidth = c.deviceWidth;
        m_Fake.deviceHeight = c.deviceHeight;
        m_Fake.dataWidth = c.dataWidth;
        device.ClearCallLog();
        ImageFilters::Blit(source, nullptr, material, 0, false);
        std::vector<std::string> corners;
        for (const std::string& call : device.GetCalls("ImmediateTexCoordAll"))
            corners.push_back(call.substr(std::string("ImmediateTexCoordAll ").size()));
        EXPECT_EQ(c.corners, corners) << c.texelY << " dimension " << c.dimension;
        // The quad's positions stay the same in the flipped and scaled cases; the texture corners
        // alone change. 0.100000001 is how the float 0.1 prints with nine digits.
        EXPECT_EQ((std::vector<std::string>{"ImmediateVertex 0 0 0.100000001", "ImmediateVertex 0 1 0.100000001",
                                            "ImmediateVertex 1 1 0.100000001", "ImmediateVertex 1 0 0.100000001"}),
                  device.GetCalls("ImmediateVertex"));
    }
    // Without a source the material's texture is left as it is and the corners are upright.
    m_Fake.materialTextures.clear();
    device.ClearCallLog();
    ImageFilters::Blit(nullptr, nullptr, material, 0, false);
    EXPECT_TRUE(m_Fake.materialTextures.empty());
    // The first corner is enough to tell upright from flipped, which would start at v = 1.
    EXPECT_EQ("ImmediateTexCoordAll 0 0 0", device.GetCalls("ImmediateTexCoordAll").front());
    // No material (its shader missing): nothing is set or drawn.
    m_Fake.passesSet.clear();
    device.ClearCallLog();
    // Both ways of choosing passes are tried, all passes and a single one, as each has to stop at
    // a null material.
    ImageFilters::Blit(source, nullptr, nullptr, -1, false);
    ImageFilters::Blit(source, nullptr, nullptr, 0, false);
    EXPECT_TRUE(m_Fake.passesSet.empty());
    EXPECT_EQ(0, device.CountCalls("ImmediateBegin"));
    // The device is a local, so the global pointer has to leave it before the test returns.
    SetGfxDevice(previous);
}
