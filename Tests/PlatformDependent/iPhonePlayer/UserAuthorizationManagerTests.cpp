// The user-authorization manager and the capture-authorization event: modes granted by replies, the
// waiting operation resumed once, the hidden dialog object made and destroyed with the request, and
// event 5 of the platform events completing its operation.
#include <gtest/gtest.h>

#include "PlatformDependent/iPhonePlayer/DisplayManager.h"
#include "PlatformDependent/iPhonePlayer/PlatformEvents.h"
#include "PlatformDependent/iPhonePlayer/UserAuthorizationManager.h"
#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"

namespace
{
// Tests two ways of waiting for the user's permission, by counting how often the waiting
// operation's callback runs and by checking reference counts. In one, the manager takes a request
// and a reply ends it; in the other, a pending operation is completed by the delivery of a
// platform event. Both keep state for the whole process, so the fixture resets them before and
// after each test. The operations here always report themselves done, so only the callback count
// shows a resume.
class WaitedOperation : public AsyncOperation
{
public:
    bool IsDone() override { return true; }
    float GetProgress() override { return 1.0f; }
};

int s_Resumed = 0;
void CountResume(Object*, void*)
{
    ++s_Resumed;
}

class UserAuthorizationTest : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        ObjectModelFixture::SetUp();
        GetUserAuthorizationManager().Reset();
        ResetCaptureAuthorization();
        s_Resumed = 0;
        m_Owner = Create<Velto::GameObject>();
    }
    void TearDown() override
    {
        // Reset while the owner object still exists, since a waiting operation's callback refers
        // to it.
        GetUserAuthorizationManager().Reset();
        ResetCaptureAuthorization();
        ObjectModelFixture::TearDown();
    }
    // The caller gets the operation with one reference of its own and has to release it.
    AsyncOperation* Waited()
    {
        AsyncOperation* operation = new WaitedOperation();
        operation->SetCoroutineCallback(&CountResume, m_Owner, nullptr, nullptr);
        return operation;
    }
    Object* m_Owner = nullptr;
};

TEST_F(UserAuthorizationTest, RepliesGrantTheRequestedModesAndResumeTheWaitOnce)
{
    UserAuthorizationManager& manager = GetUserAuthorizationManager();
    EXPECT_EQ(3, manager.GetGrantedModes());
    manager.ReplyToUserAuthorizationRequest(false, false);
    EXPECT_EQ(3, manager.GetGrantedModes()) << "a refusal takes nothing away";

    manager.Reset();
    AsyncOperation* operation = Waited();
    manager.RequestUserAuthorization(1, operation);
    EXPECT_EQ(1, manager.GetAuthorizationRequest());
    // One reference belongs to the test and one to the manager, which holds it until the reply;
    // the count is then back to 1.
    EXPECT_EQ(2, operation->GetRetainCount());
    manager.ReplyToUserAuthorizationRequest(true, false);
    EXPECT_EQ(0, manager.GetAuthorizationRequest());
    EXPECT_EQ(1, s_Resumed);
    EXPECT_EQ(1, operation->GetRetainCount());
    // The first reply cleared the request and let the operation go, so a second one has nothing to
    // resume.
    manager.ReplyToUserAuthorizationRequest(true, false);
    EXPECT_EQ(1, s_Resumed);
    operation->Release();
}

TEST_F(UserAuthorizationTest, TheDialogObjectLivesWhileARequestIsPending)
{
    UserAuthorizationManager& manager = GetUserAuthorizationManager();
    EXPECT_EQ(nullptr, manager.GetAuthorizationDialog());
    // The getter returns null whether or not the dialog exists, so the number of loaded objects is
    // the only sign of it.
    const size_t before = Object::GetLoadedObjectCount();
    // A request may come without an operation to resume.
    manager.RequestUserAuthorization(2, nullptr);
    // Only a Transform: no script component to hand back, but the object is there, hidden.
    EXPECT_EQ(nullptr, manager.GetAuthorizationDialog());
    EXPECT_GT(Object::GetLoadedObjectCount(), before);
    const size_t withDialog = Object::GetLoadedObjectCount();
    manager.GetAuthorizationDialog();
    EXPECT_EQ(withDialog, Object::GetLoadedObjectCount()) << "made once";
    manager.ReplyToUserAuthorizationRequest(false, false);
    EXPECT_EQ(nullptr, manager.GetAuthorizationDialog());
    // A refusal also ends the request, and every object made for the dialog is gone again.
    EXPECT_EQ(before, Object::GetLoadedObjectCount());
}

TEST_F(UserAuthorizationTest, TheCaptureEventCompletesItsWaitAtTheNextDelivery)
{
    AsyncOperation* operation = Waited();
    SetPendingCaptureAuthorization(operation);
    // Setting the operation is not enough: a delivery without a raised event leaves it waiting.
    iphone::DeliverPlatformEvents();
    EXPECT_EQ(0, s_Resumed) << "not raised";
    iphone::ShouldFireCaptureAuthorization();
    iphone::DeliverPlatformEvents();
    EXPECT_EQ(1, s_Resumed);
    EXPECT_TRUE(IsCaptureAuthorizationReplyReceived());
    EXPECT_EQ(1, operation->GetRetainCount());
    // The event can be raised again, but the operation was dropped after its first resume, so the
    // count stays at 1.
    iphone::ShouldFireCaptureAuthorization();
    iphone::DeliverPlatformEvents();
    EXPECT_EQ(1, s_Resumed);
    operation->Release();
}
} // namespace
