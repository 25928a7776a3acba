/*
 * Checks that RenderPluginArrayDelegate hands each render event to the delegates in its array, in
 * array order, and only to those that answer its selector. A recording delegate writes its name
 * and the event to a log that the delegates of a test share, so comparing one vector checks both
 * content and order. The creation of the main display is sent apart from the other events, because
 * it also stores the surface and starts the delegate following the application's life cycle. That
 * registration is then followed through the notification centre until the delegate's destructor
 * ends it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Classes/PluginBase/RenderPluginDelegate.h"

namespace
{
// Answers the selectors it is given and records what it receives, with its name.
class RecordingDelegate : public RenderPluginDelegate
{
public:
    // The log is borrowed, not owned, so it has to be declared before the delegate and outlive it.
    RecordingDelegate(std::string name, std::vector<std::string>* log, std::set<RenderPluginSelector> answers,
        std::set<LifeCycleSelector> lifeCycle = {})
        : m_Name(std::move(name)), m_Log(log), m_Answers(std::move(answers)), m_LifeCycle(std::move(lifeCycle))
    {
    }
    // Without this the notification centre would go on holding a listener that no longer exists.
    // It also runs for delegates that never saw MainDisplayInited, so unregistering one that was
    // not registered has to be harmless.
    ~RecordingDelegate() override { VeltoUnregisterLifeCycleListener(this); }

    bool RespondsTo(RenderPluginSelector s) const override
    {
        // MainDisplayInited is answered whatever the set holds, so the sets passed in list only
        // the other events.
        return s == RenderPluginSelector::MainDisplayInited || m_Answers.count(s);
    }
    // The set is empty by default, so the delegates in the array tests observe no notifications.
    bool RespondsTo(LifeCycleSelector s) const override { return m_LifeCycle.count(s) != 0; }

    void MainDisplayInited(VeltoDisplaySurfaceBase* surface) override
    {
        // The base method keeps the surface and registers the life cycle listener; the surface and
        // observer checks depend on this call.
        RenderPluginDelegate::MainDisplayInited(surface);
        Record("inited");
    }
    void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams*) override { Record("before"); }
    void OnAfterMainDisplaySurfaceRecreate() override { Record("after"); }
    void OnOrientationChange(int o) override { Record("orientation " + std::to_string(o)); }
    void OnFrameResolved() override { Record("resolved"); }
    void OnDidBecomeActive() override { Record("active"); }
    void OnWillResignActive() override { Record("resign"); }
    void OnDidReceiveMemoryWarning() override { Record("memory"); }
    void OnWillTerminate() override { Record("terminate"); }
    // Logged under words of its own, so the application's notification cannot be mistaken for the
    // render event OnWillTerminate.
    void WillTerminate(const ios::Notification&) override { Record("will-terminate notification"); }

private:
    void Record(const std::string& what) { m_Log->push_back(m_Name + ": " + what); }

    std::string m_Name;
    std::vector<std::string>* m_Log;
    std::set<RenderPluginSelector> m_Answers;
    std::set<LifeCycleSelector> m_LifeCycle;
};

using S = RenderPluginSelector;
const std::set<S> kEveryEvent = {S::OnBeforeMainDisplaySurfaceRecreate, S::OnAfterMainDisplaySurfaceRecreate,
    S::OnOrientationChange, S::OnFrameResolved, S::OnDidBecomeActive, S::OnWillResignActive,
    S::OnDidReceiveMemoryWarning, S::OnWillTerminate};

void SendEveryEvent(RenderPluginArrayDelegate& array)
{
    array.OnBeforeMainDisplaySurfaceRecreate(nullptr);
    array.OnAfterMainDisplaySurfaceRecreate();
    array.OnOrientationChange(3);
    array.OnFrameResolved();
    array.OnDidBecomeActive();
    array.OnWillResignActive();
    array.OnDidReceiveMemoryWarning();
    array.OnWillTerminate();
}
} // namespace

TEST(RenderPluginArrayDelegate, ForwardsEachEventToTheFirstThenTheSecond)
{
    std::vector<std::string> log;
    RecordingDelegate first("first", &log, kEveryEvent);
    RecordingDelegate second("second", &log, kEveryEvent);
    RenderPluginArrayDelegate array;
    array.delegateArray = {&first, &second};

    // Just a distinct address to compare: the test never uses it as a surface.
    auto* surface = reinterpret_cast<VeltoDisplaySurfaceBase*>(&log);
    array.MainDisplayInited(surface);
    SendEveryEvent(array);

    // The array delegate keeps the surface for itself as well as passing it on.
    EXPECT_EQ(surface, array.mainDisplaySurface);
    EXPECT_EQ(surface, first.mainDisplaySurface);
    EXPECT_EQ(surface, second.mainDisplaySurface);
    // The names alternate because each event reaches both delegates before the next one is sent.
    const std::vector<std::string> expected = {"first: inited", "second: inited", "first: before", "second: before",
        "first: after", "second: after", "first: orientation 3", "second: orientation 3", "first: resolved",
        "second: resolved", "first: active", "second: active", "first: resign", "second: resign", "first: memory",
        "second: memory", "first: terminate", "second: terminate"};
    EXPECT_EQ(expected, log);
}

TEST(RenderPluginArrayDelegate, SendsOnlyWhatADelegateAnswers)
{
    std::vector<std::string> log;
    RecordingDelegate resolvedOnly("only", &log, {S::OnFrameResolved});
    RenderPluginArrayDelegate array;
    array.delegateArray = {&resolvedOnly};
    SendEveryEvent(array);
    array.OnFrameResolved();
    // One entry comes from SendEveryEvent and one from the direct call; the seven events the
    // delegate does not answer leave no trace.
    EXPECT_EQ((std::vector<std::string>{"only: resolved", "only: resolved"}), log);
}

TEST(RenderPluginArrayDelegateDeathTest, DiesOnAnObjectThatIsNotARenderDelegate)
{
    std::vector<std::string> log;
    RecordingDelegate fine("fine", &log, kEveryEvent);
    ios::NSObject stranger;
    RenderPluginArrayDelegate array;
    // A plain object can be put in the array; the check comes when an event is sent. The valid
    // delegate ahead of it does not prevent the failure.
    array.delegateArray = {&fine, &stranger};
    // The statement runs in a child process, so the abort does not end the test program.
    EXPECT_DEATH(array.OnFrameResolved(), "only render delegates can be added to RenderPluginArrayDelegate");
}

TEST(LifeCycleListener, ObservesOnlyTheNotificationsItAnswers)
{
    std::vector<std::string> log;
    {
        RecordingDelegate listener("listener", &log, {}, {LifeCycleSelector::WillTerminate});
        // A render delegate starts following the life cycle once the main display exists.
        listener.MainDisplayInited(nullptr);
        // Drops the "inited" entry, leaving only what the notifications cause.
        log.clear();
        ios::NotificationCenter& center = ios::NotificationCenter::Default();
        for (const char* name : {ios::kApplicationDidFinishLaunchingNotification,
                 ios::kApplicationDidBecomeActiveNotification, ios::kApplicationWillResignActiveNotification,
                 ios::kApplicationDidEnterBackgroundNotification, ios::kApplicationWillEnterForegroundNotification,
                 ios::kApplicationWillTerminateNotification})
            center.Post(name);
        // The count is exact only because every other listener has unregistered itself by now.
        EXPECT_EQ(1u, center.ObserverCount(ios::kApplicationWillTerminateNotification));
        EXPECT_EQ(0u, center.ObserverCount(ios::kApplicationDidBecomeActiveNotification));
    }
    // The inner block has destroyed the listener, while the log outside it remains to be read.
    EXPECT_EQ((std::vector<std::string>{"listener: will-terminate notification"}), log);
    EXPECT_EQ(0u, ios::NotificationCenter::Default().ObserverCount(ios::kApplicationWillTerminateNotification));
}
