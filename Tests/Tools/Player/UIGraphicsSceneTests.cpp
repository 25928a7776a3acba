// The UI framework's graphics level end to end: velto-data's recipe run by the player host in-process,
// headless on the OpenGL ES 3.0 device, and its screenshot compared with the picture the level's rects
// predict: the texture quadrants, the odd-width image's uncovered last pixels, the half shown through the
// UV rect, the masked child only inside its mask (which draws no colour) and the nested masks' intersection.
#include "Tests/Tools/Player/LevelRunFixture.h"

#include <limits>
#include <string>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Shaders/Material.h"
#include "ScriptApi/UI/Graphic.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PictureCompare.h"
#include "Tests/Tools/Player/ScreenshotReader.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/UIGraphicsData.h"

namespace
{
class UIGraphicsSceneTest : public LevelRunFixture
{
protected:
    UIGraphicsSceneTest() : LevelRunFixture("UIGraphics") {}

    void SetUp() override
    {
        LevelRunFixture::SetUp();
        m_Data = m_Folder.Path() + "/graphics/Data";
        ASSERT_TRUE(BuildUIGraphicsFolder(m_Data));
    }
    void WatchLevelPass() override {}

    TemporaryFolder m_Folder;
    std::string m_Data;
};

// Screen pixels [x0, x1) x [y0, y1) of a rect centred `c` canvas units from the view's centre.
struct Span
{
    int x0, y0, x1, y1;
};
Span SpanOf(float cx, float cy, float width, float height)
{
    const float x = kUIGraphicsWidth / 2.0f + cx, y = kUIGraphicsHeight / 2.0f + cy;
    return {int(x - width / 2), int(y - height / 2), int(x + width / 2), int(y + height / 2)};
}
Span Intersect(const Span& a, const Span& b)
{
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}
void Paint(picture::Image& image, const Span& s, const unsigned char (&rgb)[3])
{
    const uint8_t colour[4] = {rgb[0], rgb[1], rgb[2], 255};
    image.Fill(s.x0, s.y0, s.x1, s.y1, colour);
}

TEST_F(UIGraphicsSceneTest, RawImagesAndMasksDrawWhereTheirRectsSay)
{
    const std::string shot = m_Home.Path() + "/graphics.png";
    const std::string script = WriteScript("6 screenshot " + shot + "\n");
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_Data, "--size", "320x480", "--gles", "3", "--frames", "8", "--script", script}))
        << cap.All();
    const picture::Image actual = ReadScreenshotPNG(shot);
    ASSERT_EQ(kUIGraphicsWidth, actual.width) << "no screenshot at " << shot << "\n" << cap.All();
    ASSERT_EQ(kUIGraphicsHeight, actual.height);

    picture::Image expected(kUIGraphicsWidth, kUIGraphicsHeight);
    Paint(expected, {0, 0, kUIGraphicsWidth, kUIGraphicsHeight}, kUIGraphicsBackground);
    const UIGraphicsRect& q = kUIGraphicsQuadrants;
    const Span quad = SpanOf(q.x, q.y, q.width, q.height);
    const int midX = (quad.x0 + quad.x1) / 2, midY = (quad.y0 + quad.y1) / 2;
    Paint(expected, {quad.x0, quad.y0, midX, midY}, kUIGraphicsLowerLeft);
    Paint(expected, {midX, quad.y0, quad.x1, midY}, kUIGraphicsLowerRight);
    Paint(expected, {quad.x0, midY, midX, quad.y1}, kUIGraphicsUpperLeft);
    Paint(expected, {midX, midY, quad.x1, quad.y1}, kUIGraphicsUpperRight);
    // 63 of 64 texels: the right edge stops 3.125 pixels short, so pixel centres from x1 - 3 on stay clear.
    Span odd = SpanOf(kUIGraphicsOdd.x, kUIGraphicsOdd.y, kUIGraphicsOdd.width, kUIGraphicsOdd.height);
    odd.x1 -= 3;
    Paint(expected, odd, kUIGraphicsPlain);
    const Span half = SpanOf(kUIGraphicsHalf.x, kUIGraphicsHalf.y, kUIGraphicsHalf.width, kUIGraphicsHalf.height);
    const int halfMid = (half.y0 + half.y1) / 2;
    Paint(expected, {half.x0, half.y0, half.x1, halfMid}, kUIGraphicsLowerRight);
    Paint(expected, {half.x0, halfMid, half.x1, half.y1}, kUIGraphicsUpperRight);
    const UIGraphicsRect& m = kUIGraphicsMask;
    Paint(expected, SpanOf(m.x, m.y, m.width, m.height), kUIGraphicsMasked);
    const UIGraphicsRect& o = kUIGraphicsOuterMask;
    const UIGraphicsRect& i = kUIGraphicsInnerMask;
    Paint(expected,
          Intersect(SpanOf(o.x, o.y, o.width, o.height), SpanOf(o.x + i.x, o.y + i.y, i.width, i.height)),
          kUIGraphicsNested);

    const std::string name = "es3-ui-graphics";
    const picture::Result result = picture::Compare(name, expected, actual);
    EXPECT_TRUE(result.matches) << result.message << "\n" << cap.All();
    const std::string base = picture::OutputFolder() + "/" + name;
    picture::WritePNG(base + "-actual.png", actual);
    picture::WritePNG(base + "-expected.png", expected);
    const int magick = picture::ImageMagickDifferingPixels(base + "-expected.png", base + "-actual.png", 2);
    if (magick >= 0)
    {
        EXPECT_LE(magick, kUIGraphicsWidth * kUIGraphicsHeight / 1000);
    }
}

// The runtime's clean-up leaves nothing of a run in the script images' statics (the framework's white
// texture and default material first): a second start in the same process draws the level exactly as the
// first did.
TEST_F(UIGraphicsSceneTest, ASecondStartInTheSameProcessDrawsAsTheFirst)
{
    picture::Image shots[2];
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        const std::string shot = m_Home.Path() + "/run" + std::to_string(run) + ".png";
        const std::string script = WriteScript("6 screenshot " + shot + "\n");
        LogCapture cap;
        ASSERT_EQ(0, Run({"--data", m_Data, "--size", "320x480", "--gles", "3", "--frames", "8", "--script", script}))
            << cap.All();
        EXPECT_TRUE(api::ui::Graphic::s_WhiteTexture.IsNull()) << "the clean-up keeps the white texture";
        EXPECT_TRUE(api::ui::Graphic::s_DefaultUI.IsNull()) << "the clean-up keeps the default material";
        shots[run] = ReadScreenshotPNG(shot);
        ASSERT_EQ(kUIGraphicsWidth, shots[run].width) << cap.All();
        ForgetPreviousRun();
    }
    EXPECT_EQ(0, picture::CountDiffering(shots[0], shots[1], 0));
}

api::ui::RawImage* RawImageOn(const char* name)
{
    Velto::GameObject* go = FindGameObject(name);
    if (!go)
        return nullptr;
    for (int i = 0; i < go->GetComponentCount(); ++i)
        if (auto* behaviour = dynamic_cast<DuruZizezodov*>(go->GetComponentPtrAtIndex(i)))
            if (auto* image = dynamic_cast<api::ui::RawImage*>(static_cast<zx::Object*>(behaviour->GetInstance())))
                return image;
    return nullptr;
}

template <class T> T* AnyObjectOf(int classID)
{
    std::vector<Object*> all;
    Object::FindObjectsOfType(classID, &all, false);
    return all.empty() ? nullptr : static_cast<T*>(all.front());
}

// The graphics level with damaged fields: the quadrant image's texture names a material and its material
// names a texture, as a damaged file would; the half image's colour and UV rect hold non-numbers.
void DescribeDamagedUIGraphicsData(DataFileBuilder& builder)
{
    DescribeUIGraphicsData(builder);
    api::ui::RawImage* image = RawImageOn("Quadrants");
    auto* material = AnyObjectOf<Velto::Material>(kMaterialClassID);
    auto* texture = AnyObjectOf<Texture2D>(kTexture2DClassID);
    ASSERT_TRUE(image && material && texture);
    // Deliberately mistyped: the loader must check the class before use.
    image->m_Texture = zx::Ref<api::Texture>(
        reinterpret_cast<api::Texture*>(static_cast<zx::Object*>(Scripting::ScriptingWrapperFor(material))));
    image->m_Material = zx::Ref<api::Material>(
        reinterpret_cast<api::Material*>(static_cast<zx::Object*>(Scripting::ScriptingWrapperFor(texture))));
    // Non-numbers in the half image's colour and UV rect.
    api::ui::RawImage* half = RawImageOn("Half");
    ASSERT_TRUE(half);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    half->m_Color = api::Color(nan, 0, 0, nan);
    half->m_UVRect = api::Rect(0, 0, nan, 1);
}

TEST_F(UIGraphicsSceneTest, ReferencesOfAnotherClassReadAsNone)
{
    ASSERT_TRUE(BuildDataFolder(m_Data, &DescribeDamagedUIGraphicsData));
    const std::string shot = m_Home.Path() + "/damaged.png";
    const std::string script = WriteScript("6 screenshot " + shot + "\n");
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_Data, "--size", "320x480", "--frames", "8", "--script", script})) << cap.All();
    EXPECT_LT(0u, cap.CountContaining("names an object of class 'Material', not of 'Texture'; the field is left empty"))
        << cap.All();
    EXPECT_LT(0u, cap.CountContaining("not of 'Material'; the field is left empty")) << cap.All();
    const picture::Image actual = ReadScreenshotPNG(shot);
    ASSERT_EQ(kUIGraphicsWidth, actual.width) << cap.All();
    // The damaged image draws one plain colour (the white texture in the default material) over its rect;
    // its neighbours are untouched.
    const Span quad = SpanOf(kUIGraphicsQuadrants.x, kUIGraphicsQuadrants.y, kUIGraphicsQuadrants.width,
                             kUIGraphicsQuadrants.height);
    const uint8_t* lower = actual.At(quad.x0 + 10, quad.y0 + 10);
    const uint8_t* upper = actual.At(quad.x1 - 10, quad.y1 - 10);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(lower[c], upper[c]) << c;
    // The half image with a non-number UV rect draws nothing.
    const Span half = SpanOf(kUIGraphicsHalf.x, kUIGraphicsHalf.y, kUIGraphicsHalf.width, kUIGraphicsHalf.height);
    const uint8_t* cleared = actual.At((half.x0 + half.x1) / 2, (half.y0 + half.y1) / 2);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(int(kUIGraphicsBackground[c]), int(cleared[c]), 2) << c;
    const Span odd = SpanOf(kUIGraphicsOdd.x, kUIGraphicsOdd.y, kUIGraphicsOdd.width, kUIGraphicsOdd.height);
    const uint8_t* plain = actual.At((odd.x0 + odd.x1) / 2, (odd.y0 + odd.y1) / 2);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(int(kUIGraphicsPlain[c]), int(plain[c]), 2) << c;
}
} // namespace
