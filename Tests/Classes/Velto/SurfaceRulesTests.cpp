// The surface record's rebuild rule and the target-resolution setting.
#include <gtest/gtest.h>

#include "Classes/Velto/SurfaceRules.h"

namespace
{
// Checks the rules that decide, from sizes and settings alone, which buffers of a display surface
// are rebuilt and where the engine renders. ApplySurfaceParams writes the new state into the shape
// and reports what to rebuild, the target and blit questions are then answered from that shape,
// and SurfaceNeedsRecreate compares it with the current settings without changing it. Tests of a
// change start from BuiltPortrait, already built at 640 by 1136 with default parameters, so that
// the first build's full rebuild does not hide a smaller one.
SurfaceShape BuiltPortrait()
{
    SurfaceShape shape;
    RenderingSurfaceParams params;
    ApplySurfaceParams(shape, params, 640, 1136, true);
    return shape;
}

struct RebuildCase
{
    const char* name;
    RenderingSurfaceParams params;
    float screenW, screenH;
    bool supportsMSAA;
    // The third flag is the depth buffer; the first is set in the table only when the screen size
    // changes. An empty value means no rebuild.
    SurfaceRebuild expected;
    // The count the shape holds afterwards, which is 0 where 4 samples were asked for without
    // support.
    int storedSamples;
};
} // namespace

TEST(SurfaceRules, TheFirstBuildMakesEverythingAndTheSystemSizeRendersStraightIntoTheSystemBuffer)
{
    SurfaceShape shape;
    EXPECT_EQ((SurfaceRebuild{true, true, true, true}), ApplySurfaceParams(shape, {}, 640, 1136, true));
    // No rendering size was given, so the target takes the screen's.
    EXPECT_EQ(640u, shape.targetW);
    EXPECT_EQ(1136u, shape.targetH);
    EXPECT_EQ(kSurfaceRendersToSystem, GetSurfaceEngineTarget(shape, true));
    EXPECT_FALSE(SurfaceNeedsBlit(shape));
}

TEST(SurfaceRules, EachChangeRebuildsOnlyTheBuffersItConcerns)
{
    RenderingSurfaceParams same;
    RenderingSurfaceParams depth16 = same;
    depth16.use24bitDepth = false;
    RenderingSurfaceParams samples4 = same;
    samples4.msaaSamples = 4;
    RenderingSurfaceParams colour16 = same;
    colour16.use32bitColor = false;
    RenderingSurfaceParams fixedSize = same;
    fixedSize.renderW = 640;
    fixedSize.renderH = 1136;
    RenderingSurfaceParams smaller = same;
    smaller.renderW = 480;
    smaller.renderH = 852;
    RenderingSurfaceParams cache = same;
    cache.useCVTextureCache = true;

    const RebuildCase cases[] = {
        {"unchanged", same, 640, 1136, true, {}, 0},
        {"24-bit depth wish", depth16, 640, 1136, true, {false, false, true, false}, 0},
        {"samples 0 to 4 on ES 3", samples4, 640, 1136, true, {false, true, true, true}, 4},
        {"samples on ES 2 without the extension", samples4, 640, 1136, false, {}, 0},
        {"32-bit colour alone", colour16, 640, 1136, true, {}, 0},
        {"rotation swapping the sizes", same, 1136, 640, true, {true, true, true, true}, 0},
        {"fixed size, width-only screen change", fixedSize, 600, 1136, true, {true, true, true, true}, 0},
        {"a smaller rendering size", smaller, 640, 1136, true, {false, true, true, true}, 0},
        {"the video texture cache", cache, 640, 1136, true, {false, true, false, true}, 0},
    };
    for (const RebuildCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh shape for each row, since ApplySurfaceParams changes it and the changes would
        // add up.
        SurfaceShape shape = BuiltPortrait();
        EXPECT_EQ(c.expected, ApplySurfaceParams(shape, c.params, c.screenW, c.screenH, c.supportsMSAA));
        EXPECT_EQ(c.storedSamples, shape.msaaSamples);
        EXPECT_EQ(uint32_t(c.screenW), shape.systemW);
        EXPECT_EQ(uint32_t(c.screenH), shape.systemH);
    }
}

TEST(SurfaceRules, WhereTheEngineRendersFollowsSizeAndSamples)
{
    SurfaceShape shape = BuiltPortrait();
    RenderingSurfaceParams params;
    params.renderW = 480;
    params.renderH = 852;
    ApplySurfaceParams(shape, params, 640, 1136, true);
    EXPECT_EQ(kSurfaceRendersToTarget, GetSurfaceEngineTarget(shape, true));
    EXPECT_TRUE(SurfaceNeedsBlit(shape));
    params.msaaSamples = 4;
    ApplySurfaceParams(shape, params, 640, 1136, true);
    // Samples take precedence: the size is still 480 by 852, yet the engine now renders into the
    // multisample buffer.
    EXPECT_EQ(kSurfaceRendersToMultisample, GetSurfaceEngineTarget(shape, true));
    // Back to the system size: nothing in between and nothing to blit.
    params = {};
    ApplySurfaceParams(shape, params, 640, 1136, true);
    EXPECT_EQ(kSurfaceRendersToSystem, GetSurfaceEngineTarget(shape, true));
}

TEST(SurfaceRules, TargetResolutionSettings)
{
    struct Case
    {
        int setting, generation, screenW, screenH, width, height;
    };
    // Setting 3 scales by 0.6 on the iPhone 4 (640 to 384), by 0.5 on the iPad 1 and by 0.75 on
    // generation 22 (1136 to 852); setting 4 gives 0.8, 0.75 and the full size. Rows 5 to 7 expect
    // sizes other than the screen's, while 0 and 99 return the screen size.
    const Case cases[] = {
        {3, kTargetResolutionGenerationiPhone4, 640, 960, 384, 576},
        {3, kTargetResolutionGenerationiPad1, 768, 1024, 384, 512},
        {3, 22, 640, 1136, 480, 852},
        {4, kTargetResolutionGenerationiPhone4, 640, 960, 512, 768},
        {4, kTargetResolutionGenerationiPad1, 768, 1024, 576, 768},
        {4, 22, 640, 1136, 640, 1136},
        {5, 22, 640, 1136, 320, 480},
        {6, 22, 640, 1136, 640, 960},
        {7, 22, 640, 1136, 768, 1024},
        {0, 22, 640, 1136, 640, 1136},
        {99, 22, 750, 1334, 750, 1334},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.setting);
        // A start of -1, which no row expects, shows that both outputs are written for every row.
        int width = -1, height = -1;
        QueryTargetResolution(c.setting, c.generation, c.screenW, c.screenH, &width, &height);
        EXPECT_EQ(c.width, width);
        EXPECT_EQ(c.height, height);
    }
}

TEST(SurfaceRules, ThePerFrameCheckRebuildsOnlyForAChangedSettingOrBounds)
{
    const SurfaceShape shape = BuiltPortrait();
    SurfaceSettings settings;
    settings.renderW = settings.systemW = 640;
    settings.renderH = settings.systemH = 1136;
    EXPECT_FALSE(SurfaceNeedsRecreate(shape, settings, true, false));
    // The last argument forces a rebuild although the settings match.
    EXPECT_TRUE(SurfaceNeedsRecreate(shape, settings, true, true));
    // A main-screen rendering-resolution request applies at the next check.
    SurfaceSettings requested = settings;
    requested.renderW = 480;
    requested.renderH = 852;
    EXPECT_TRUE(SurfaceNeedsRecreate(shape, requested, true, false));
    // Samples count only where multisampling exists.
    SurfaceSettings samples = settings;
    samples.desiredSamples = 4;
    EXPECT_TRUE(SurfaceNeedsRecreate(shape, samples, true, false));
    // The shape stores 0 samples without support, so counting the wish of 4 here would ask for a
    // rebuild at every check.
    EXPECT_FALSE(SurfaceNeedsRecreate(shape, samples, false, false));
    SurfaceSettings depth = settings;
    depth.use24bitDepth = false;
    EXPECT_TRUE(SurfaceNeedsRecreate(shape, depth, true, false));
    // Applying what the check saw settles it.
    SurfaceShape rebuilt = shape;
    RenderingSurfaceParams params;
    params.renderW = requested.renderW;
    params.renderH = requested.renderH;
    ApplySurfaceParams(rebuilt, params, 640, 1136, true);
    // Without this agreement a served request would rebuild the surface on each check.
    EXPECT_FALSE(SurfaceNeedsRecreate(rebuilt, requested, true, false));
}
