// The loading spinner: negative styles, one instance at a time, the splash screen's style and centring.
#include <gtest/gtest.h>

#include "Classes/UI/ActivityIndicator.h"
#include "Platform/iOS/InfoDictionary.h"

namespace
{
// The indicator is one shared instance that points at its parent view. TearDown hides it while the
// fixture's views still exist, so neither the instance nor a dangling parent reaches the next
// test.
class ActivityIndicatorTest : public testing::Test
{
protected:
    void TearDown() override { HideActivityIndicator(); }
    UIViewRecord m_GLView{320.0f, 568.0f};
    UIViewRecord m_SplashView{320.0f, 480.0f};
};

TEST_F(ActivityIndicatorTest, DontShowStartsNothingAndTwoStartsNeedOneStop)
{
    ShowActivityIndicator(&m_GLView, kActivityIndicatorDontShow, 2.0f);
    EXPECT_EQ(ActivityIndicatorInstance(), nullptr);
    // Hiding with nothing shown must leave the instance null.
    HideActivityIndicator();
    EXPECT_EQ(ActivityIndicatorInstance(), nullptr);

    ShowActivityIndicator(&m_GLView, kActivityIndicatorGray, 2.0f);
    // Starts are not counted: the second one finds an indicator already up, and the single hide
    // below removes it.
    ShowActivityIndicator(&m_GLView, kActivityIndicatorGray, 2.0f);
    ASSERT_NE(ActivityIndicatorInstance(), nullptr);
    EXPECT_TRUE(ActivityIndicatorInstance()->animating);
    EXPECT_EQ(ActivityIndicatorInstance()->contentScaleFactor, 2.0f);
    HideActivityIndicator();
    EXPECT_EQ(ActivityIndicatorInstance(), nullptr);
}

TEST_F(ActivityIndicatorTest, AStartWhileTheSplashIndicatorIsUpKeepsIt)
{
    ios::InfoDictionary info;
    // Without the key in the dictionary the style reads as -1.
    EXPECT_EQ(LoadingActivityIndicatorStyle(info), -1);
    info.SetInteger("Velto_LoadingActivityIndicatorStyle", kActivityIndicatorWhite);
    ShowActivityIndicator(&m_SplashView, LoadingActivityIndicatorStyle(info), 2.0f);
    ShowActivityIndicator(&m_GLView, kActivityIndicatorGray, 2.0f);
    ASSERT_NE(ActivityIndicatorInstance(), nullptr);
    // Parent and style both differ between the two starts, so a replaced or restyled indicator
    // would fail here.
    EXPECT_EQ(ActivityIndicatorInstance()->parent, &m_SplashView);
    EXPECT_EQ(ActivityIndicatorInstance()->style, kActivityIndicatorWhite);
}

TEST_F(ActivityIndicatorTest, ReCentresWhenItsViewResizes)
{
    ShowActivityIndicator(&m_GLView, kActivityIndicatorWhiteLarge, 1.0f);
    ASSERT_NE(ActivityIndicatorInstance(), nullptr);
    // Half of each side: 320 / 2 = 160 and 568 / 2 = 284.
    EXPECT_EQ(ActivityIndicatorInstance()->centerX, 160.0f);
    EXPECT_EQ(ActivityIndicatorInstance()->centerY, 284.0f);
    // The record is overwritten in place, so the indicator's parent pointer stays valid and the
    // layout call reads the new size through it.
    m_GLView = UIViewRecord{568.0f, 320.0f};
    LayoutActivityIndicator();
    EXPECT_EQ(ActivityIndicatorInstance()->centerX, 284.0f);
    EXPECT_EQ(ActivityIndicatorInstance()->centerY, 160.0f);
}
} // namespace
