// Lightmap settings (the 254 limit, dual lightmaps in forward, the stored form, the identifier table) and
// the probe light renderers remember and take from a small hand-built set.
#include <cstring>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Graphics/LightProbeCells.h"
#include "Tests/Runtime/Camera/CameraFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class LightmapSettingsTest : public CameraFixture
{
};

// Builds the whole warning so the tests can match both numbers: how many lightmaps were asked for
// and how many still fitted.
std::string LimitMessage(int asked, int appended)
{
    return "Can't append " + std::to_string(asked) + " lightmaps, since that would exceed the 254 lightmaps limit. "
           "Appending only " + std::to_string(appended) + " lightmaps. Objects that use lightmaps past that limit "
           "won't get proper lightmaps.";
}
} // namespace

TEST_F(LightmapSettingsTest, AppendingStopsAtTheLimit)
{
    LightmapSettings* settings = Create<LightmapSettings>();
    // With 250 of the 254 places taken, a request for 10 can add 4. The rest are dropped and the
    // warning names both numbers.
    settings->SetLightmaps(std::vector<LightmapData>(250));
    settings->Rebuild();
    {
        LogCapture log;
        settings->AppendLightmaps(std::vector<LightmapData>(10));
        EXPECT_TRUE(log.Contains(LimitMessage(10, 4))) << log.All();
    }
    EXPECT_EQ(254u, settings->GetLightmaps().size());
    EXPECT_EQ(254, settings->GetTextureIDLightmapCount());
    {
        LogCapture log;
        // With no room left nothing is added, but the request is still reported, with 0 as the
        // appended number.
        settings->AppendLightmaps(std::vector<LightmapData>(5));
        EXPECT_TRUE(log.Contains(LimitMessage(5, 0))) << log.All();
    }
    EXPECT_EQ(254u, settings->GetLightmaps().size());
    LogCapture quiet;
    LightmapSettings* small = Create<LightmapSettings>();
    small->AppendLightmaps(std::vector<LightmapData>(3));
    // Rebuild is not called on this object, so appending must bring the count up to date by
    // itself.
    EXPECT_EQ(3, small->GetTextureIDLightmapCount());
    EXPECT_EQ(0u, quiet.Count());
}

TEST_F(LightmapSettingsTest, DualLightmapsInForwardOnlyInDualModeWithTheFlag)
{
    LightmapSettings* settings = Create<LightmapSettings>();
    for (int mode = 0; mode < 3; ++mode)
        for (bool flag : {false, true})
        {
            settings->SetLightmapsMode(mode);
            settings->SetUseDualLightmapsInForward(flag);
            // The getter answers true only for mode 1, dual lightmaps, with the flag set. In the
            // other modes the flag has no effect.
            EXPECT_EQ(mode == 1 && flag, settings->GetUseDualLightmapsInForward()) << mode << flag;
        }
}

TEST_F(LightmapSettingsTest, StoredFormRoundTripsAndDamagedFormsDoNotCrash)
{
    LightmapSettings* source = Create<LightmapSettings>();
    source->SetLightmaps(std::vector<LightmapData>(2));
    // Mode 0 hides the flag, as the getter answers false there. Switching the copy to mode 1 below
    // shows that the flag was stored in its own right and not as the getter's answer.
    source->SetLightmapsMode(0);
    source->SetUseDualLightmapsInForward(true);
    std::vector<uint8_t> stored;
    WriteObjectToVector(*source, &stored);
    // Probe reference, count, two pairs of references, mode, colour space, flag padded to 4.
    EXPECT_EQ(0u, stored.size() % 4);
    LightmapSettings* copy = Create<LightmapSettings>();
    ReadObjectFromVector(copy, stored);
    EXPECT_EQ(2u, copy->GetLightmaps().size());
    EXPECT_EQ(0, copy->GetLightmapsMode());
    copy->SetLightmapsMode(1);
    EXPECT_TRUE(copy->GetUseDualLightmapsInForward());

    std::vector<uint8_t> cut(stored.begin(), stored.begin() + long(stored.size() / 2));
    LogCapture log;
    LightmapSettings* damaged = Create<LightmapSettings>();
    ReadObjectFromVector(damaged, cut);
    // Waking runs on whatever was read before the data ended, so it has to cope with a partly
    // filled object.
    damaged->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_GT(log.Count(), 0u);
    // A damaged form may give fewer lightmaps than were stored, but not more.
    EXPECT_LE(damaged->GetLightmaps().size(), 2u);
}

// ---- Light probes ----------------------------------------------------------------------------------------

TEST_F(LightmapSettingsTest, RendererRemembersItsTetrahedronAndNoProbesGiveZero)
{
    LightProbes probes;
    probes.data = TwoCells();
    auto* renderer = static_cast<Renderer*>(
        Object::Produce(kMeshRendererClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    float sh[27], weights[4], t = 0;
    // An index of -1 names no starting cell, which leaves the choice to the cell the renderer
    // remembers. The call writes back the cell where the walk ended.
    int index = -1;
    probes.GetInterpolatedLightProbe(Vector3f(0.5f, 0.5f, 0.5f), renderer, sh, index, weights, t);
    EXPECT_EQ(1, renderer->GetLastLightProbeTetIndex());
    // The next walk starts there: no moves for a point in the same cell.
    index = -1;
    probes.GetInterpolatedLightProbe(Vector3f(0.6f, 0.5f, 0.5f), renderer, sh, index, weights, t);
    EXPECT_EQ(1, index);

    LightProbes empty;
    // The outputs are filled with stale values and the index set to 3, so the zeros and the -1
    // below must have been written by the call.
    std::fill(std::begin(sh), std::end(sh), 7.0f);
    index = 3;
    empty.GetInterpolatedLightProbe(Vector3f(0, 0, 0), renderer, sh, index, weights, t);
    EXPECT_EQ(-1, index);
    for (float value : sh)
        EXPECT_EQ(0.0f, value);
    for (float weight : weights)
        EXPECT_EQ(0.0f, weight);
    // A set of a single tetrahedron interpolates inside it.
    LightProbes single;
    single.data = TwoCells();
    single.data.tetrahedra.resize(1);
    // The second cell is gone, so this face is marked as having no neighbour. A link left to it
    // would lead the walk outside the array.
    single.data.tetrahedra[0].neighbors[3] = -1;
    index = -1;
    single.GetInterpolatedLightProbe(Vector3f(0.2f, 0.3f, 0.1f), nullptr, sh, index, weights, t);
    EXPECT_EQ(0, index);
    // The probe field is 1 + 2x + 3y + 5z, so at (0.2, 0.3, 0.1) it is 1 + 0.4 + 0.9 + 0.5 = 2.8.
    EXPECT_NEAR(1 + 0.4f + 0.9f + 0.5f, sh[0], 1e-5f);
    // A walk leaving the tetrahedra gives zero as well.
    index = 0;
    // The walk starts in cell 0 and the point is far outside both cells, so it runs out of
    // neighbours. The caller gets zeros and not the last cell's values.
    probes.GetInterpolatedLightProbe(Vector3f(-5, -5, -5), nullptr, sh, index, weights, t);
    for (float value : sh)
        EXPECT_EQ(0.0f, value);
}

TEST_F(LightmapSettingsTest, ForwardSelectionAddsTheProbeCoefficientsOfProbeLitRenderers)
{
    LightProbes probes;
    probes.data = TwoCells();
    LightmapSettings* settings = Create<LightmapSettings>();
    SetManagerPtrInContext(kLightmapSettings, settings);
    auto* renderer = static_cast<Renderer*>(
        Object::Produce(kMeshRendererClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    VisibleNode node;
    node.renderer = renderer;
    node.worldAABB = AABB(Vector3f(0.5f, 0.5f, 0.5f), Vector3f(0.1f, 0.1f, 0.1f));
    const ActiveLights none;
    dynamic_array<uint8_t> data(kMemTempAlloc);
    const ColorRGBAf ambient(0.1f, 0.0f, 0.0f, 0.0f);
    // The block returned lies inside data, which each call clears and fills again, so a reference
    // from one call must not be used after the next.
    auto select = [&](bool vertexOnly) -> const ForwardLightsBlock& {
        data.clear();
        LightManager::FindForwardLightsForObject(data, nullptr, 0, none, node, false, false, vertexOnly, 4, false,
                                                 ambient);
        return *reinterpret_cast<const ForwardLightsBlock*>(data.data());
    };
    const float ambientSH = 0.1f * 3.5449078f;

    // The field at the bounds' centre (1 + 2x + 3y + 5z = 6) joins the ambient term; its double lands in
    // the last blue coefficient; the renderer remembers the cell.
    struct Case
    {
        const char* name;
        bool probeSet, useProbes;
        float first, last;
    };
    // Either switch turned off leaves just the ambient term, about 0.354. With both on, the probe
    // value is added to it, giving about 6.354. The ambient colour is pure red, so the last blue
    // coefficient comes from the probes alone.
    const Case cases[] = {
        {"no probe set", false, true, ambientSH, 0.0f},
        {"probes off on the renderer", true, false, ambientSH, 0.0f},
        {"probe lit", true, true, ambientSH + 6.0f, 12.0f},
    };
    for (const Case& c : cases)
    {
        settings->SetLightProbes(c.probeSet ? &probes : nullptr);
        renderer->SetUseLightProbes(c.useProbes);
        const ForwardLightsBlock& block = select(false);
        EXPECT_NEAR(c.first, block.sh[0][0], 1e-4f) << c.name;
        EXPECT_NEAR(c.last, block.sh[8][2], 1e-4f) << c.name;
    }
    EXPECT_EQ(1, renderer->GetLastLightProbeTetIndex());
    // A vertex-lit pass takes no SH at all.
    EXPECT_EQ(0.0f, select(true).sh[0][0]);
    // The settings point at probes that live on this test's stack, so they leave the slot before
    // the test returns.
    SetManagerPtrInContext(kLightmapSettings, nullptr);
}

// Filling up to the limit exactly is quiet; each mode has its name and anything else is "Unknown".
TEST_F(LightmapSettingsTest, AppendingUpToTheLimitIsQuietAndModesHaveNames)
{
    LightmapSettings* settings = Create<LightmapSettings>();
    settings->SetLightmaps(std::vector<LightmapData>(250));
    settings->Rebuild();
    LogCapture log;
    // 250 + 4 fills the last place exactly. Adding an empty list to a full one loses nothing
    // either, so neither call may warn.
    settings->AppendLightmaps(std::vector<LightmapData>(4));
    settings->AppendLightmaps({});
    EXPECT_EQ(0u, log.Count()) << log.All();
    EXPECT_EQ(254u, settings->GetLightmaps().size());
    EXPECT_EQ(254, settings->GetTextureIDLightmapCount());

    const std::pair<int, const char*> names[] = {{0, "Single Lightmaps"}, {1, "Dual Lightmaps"},
                                                 {2, "Directional Lightmaps"}, {3, "RNM"},
                                                 {4, "Unknown"}, {-1, "Unknown"}};
    for (const auto& [mode, name] : names)
        EXPECT_STREQ(name, LightmapSettings::GetLightmapsModeName(mode)) << mode;
}

// The level's probes count only while the level's lightmap settings hold a set with cells.
TEST_F(LightmapSettingsTest, TheLevelsProbesNeedSettingsAndCells)
{
    EXPECT_EQ(nullptr, GetLevelLightProbes());
    LightmapSettings* settings = Create<LightmapSettings>();
    SetManagerPtrInContext(kLightmapSettings, settings);
    EXPECT_EQ(nullptr, GetLevelLightProbes());
    LightProbes probes;
    // The settings keep a pointer to the probes, so the tetrahedron added below counts without
    // setting them again.
    settings->SetLightProbes(&probes);
    EXPECT_EQ(nullptr, GetLevelLightProbes()) << "no tetrahedra yet";
    // A single tetrahedron is enough for the set to count; its contents are not looked at here.
    probes.data.tetrahedra.resize(1);
    EXPECT_EQ(&probes, GetLevelLightProbes());
    // Other settings, without probes, in the slot give none.
    SetManagerPtrInContext(kLightmapSettings, Create<LightmapSettings>());
    EXPECT_EQ(nullptr, GetLevelLightProbes());
    SetManagerPtrInContext(kLightmapSettings, nullptr);
}
