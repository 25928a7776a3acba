// The native pop-ups' stand-in: messages up oldest first, each answered by one of its buttons.
#include <gtest/gtest.h>

#include "Platform/Services/PopUps.h"
#include "Tests/Support/LogCapture.h"

using namespace services;

namespace
{
class PopUpsTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetPopUps(); }
    void TearDown() override { ResetPopUps(); }
};

TEST_F(PopUpsTest, TheOldestMessageIsAnsweredByTheButtonChosenAndItsListenerHearsItOnceGone)
{
    std::vector<std::string> heard;
    ShowPopUp("Error", "Store is unavailable now.");
    ShowQuestion("Confirm", "Buy?", {"Cancel", "Buy"}, [&](size_t button) {
        heard.push_back(std::to_string(button) + " with " + std::to_string(PopUps().size()) + " up");
        ShowPopUp("Done", "Bought.");
    });
    ASSERT_EQ(2u, PopUps().size());
    EXPECT_EQ(std::vector<std::string>{"OK"}, PopUps().front().buttons);
    EXPECT_FALSE(AnswerPopUp(1)) << "the message has no second button";
    EXPECT_EQ(2u, PopUps().size());
    EXPECT_TRUE(DismissPopUp());
    EXPECT_FALSE(AnswerPopUp(2));
    LogCapture log;
    EXPECT_TRUE(AnswerPopUp(1));
    EXPECT_EQ(std::vector<std::string>{"1 with 0 up"}, heard);
    EXPECT_TRUE(log.Contains("Pop-up: answered Buy"));
    ASSERT_EQ(1u, PopUps().size());
    EXPECT_EQ("Done", PopUps().front().title);
    EXPECT_EQ(3u, PopUpHistory().size());

    // A question without buttons still has one to close it; the first button is the one a dismissal gives.
    ShowQuestion("Note", "", {}, nullptr);
    EXPECT_EQ(std::vector<std::string>{"OK"}, PopUps().back().buttons);
    ShowQuestion("Sure?", "", {"No", "Yes"}, [&](size_t button) { heard.push_back(std::to_string(button)); });
    while (!PopUps().empty())
        DismissPopUp();
    EXPECT_EQ("0", heard.back());
    EXPECT_FALSE(DismissPopUp());
}
} // namespace
