// Render plug-in delegates: a native plug-in follows the shell's rendering (main surface made and
// rebuilt, orientation changes, frames resolved) through one delegate on the application delegate; the
// array delegate forwards every event to a list of them.
#pragma once

#include <vector>

#include "Classes/PluginBase/LifeCycleListener.h"
#include "Platform/iOS/NSObject.h"

struct VeltoDisplaySurfaceBase;
struct RenderingSurfaceParams;

enum class RenderPluginSelector
{
    MainDisplayInited,
    OnBeforeMainDisplaySurfaceRecreate,
    OnAfterMainDisplaySurfaceRecreate,
    OnOrientationChange,
    OnFrameResolved,
    OnDidBecomeActive,
    OnWillResignActive,
    OnDidReceiveMemoryWarning,
    OnWillTerminate,
};

// A render delegate answers `MainDisplayInited` and whatever a subclass adds to `RespondsTo`; the shell
// asks before sending anything else.
class RenderPluginDelegate : public ios::NSObject, public LifeCycleListener
{
public:
    virtual bool RespondsTo(RenderPluginSelector selector) const
    {
        return selector == RenderPluginSelector::MainDisplayInited;
    }
    using LifeCycleListener::RespondsTo;

    // Keeps the surface and starts following the life cycle.
    virtual void MainDisplayInited(VeltoDisplaySurfaceBase* surface);
    virtual void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams*) {}
    virtual void OnAfterMainDisplaySurfaceRecreate() {}
    virtual void OnOrientationChange(int /*screenOrientation*/) {}
    virtual void OnFrameResolved() {}
    virtual void OnDidBecomeActive() {}
    virtual void OnWillResignActive() {}
    virtual void OnDidReceiveMemoryWarning() {}
    virtual void OnWillTerminate() {}

    VeltoDisplaySurfaceBase* mainDisplaySurface = nullptr;
};

// Forwards every event to each object of `delegateArray` in order; an object that is not a render
// delegate is a platform assertion when an event is forwarded.
class RenderPluginArrayDelegate : public RenderPluginDelegate
{
public:
    bool RespondsTo(RenderPluginSelector) const override { return true; }
    using LifeCycleListener::RespondsTo;

    void MainDisplayInited(VeltoDisplaySurfaceBase* surface) override;
    void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override;
    void OnAfterMainDisplaySurfaceRecreate() override;
    void OnOrientationChange(int screenOrientation) override;
    void OnFrameResolved() override;
    void OnDidBecomeActive() override;
    void OnWillResignActive() override;
    void OnDidReceiveMemoryWarning() override;
    void OnWillTerminate() override;

    // Not owned.
    std::vector<ios::NSObject*> delegateArray;

private:
    // Sends the event to every element that answers it.
    template<typename Send>
    void CallSelectorOnArray(RenderPluginSelector selector, Send send);
};
