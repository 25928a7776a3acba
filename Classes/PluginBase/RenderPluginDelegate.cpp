// The render delegate's base and the array delegate's forwarding.
#include "Classes/PluginBase/RenderPluginDelegate.h"

#include "Platform/iOS/PlatformAssert.h"

// Passes the shell's render events on to a list of delegates. Each override in the array delegate
// gives one shared template a selector and a lambda carrying the event's arguments, and the
// template picks the elements that answer. Initialisation is the one event that also does work in
// the base class, which stores the surface and registers for the life cycle.
void RenderPluginDelegate::MainDisplayInited(VeltoDisplaySurfaceBase* surface)
{
    mainDisplaySurface = surface;
    VeltoRegisterLifeCycleListener(this);
}

// The body can stay in this source file because its callers are all here.
template<typename Send>
void RenderPluginArrayDelegate::CallSelectorOnArray(RenderPluginSelector selector, Send send)
{
    // A handler must not add to or remove from delegateArray during an event, since that can
    // invalidate this loop's iterators.
    for (ios::NSObject* element : delegateArray)
    {
        // The list holds plain NSObject pointers, so the type is established at run time for each
        // event.
        RenderPluginDelegate* delegate = dynamic_cast<RenderPluginDelegate*>(element);
        if (!delegate)
            ios::AssertionFailure("only render delegates can be added to RenderPluginArrayDelegate");
        // A nested array delegate answers every selector and so passes the event on to its own
        // list.
        if (delegate->RespondsTo(selector))
            send(delegate);
    }
}

void RenderPluginArrayDelegate::MainDisplayInited(VeltoDisplaySurfaceBase* surface)
{
    // The array delegate's own surface and registration are set before any element hears of the
    // event.
    RenderPluginDelegate::MainDisplayInited(surface);
    CallSelectorOnArray(RenderPluginSelector::MainDisplayInited,
        [surface](RenderPluginDelegate* d) { d->MainDisplayInited(surface); });
}

void RenderPluginArrayDelegate::OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params)
{
    CallSelectorOnArray(RenderPluginSelector::OnBeforeMainDisplaySurfaceRecreate,
        [params](RenderPluginDelegate* d) { d->OnBeforeMainDisplaySurfaceRecreate(params); });
}

void RenderPluginArrayDelegate::OnAfterMainDisplaySurfaceRecreate()
{
    CallSelectorOnArray(RenderPluginSelector::OnAfterMainDisplaySurfaceRecreate,
        [](RenderPluginDelegate* d) { d->OnAfterMainDisplaySurfaceRecreate(); });
}

void RenderPluginArrayDelegate::OnOrientationChange(int screenOrientation)
{
    CallSelectorOnArray(RenderPluginSelector::OnOrientationChange,
        [screenOrientation](RenderPluginDelegate* d) { d->OnOrientationChange(screenOrientation); });
}

void RenderPluginArrayDelegate::OnFrameResolved()
{
    CallSelectorOnArray(RenderPluginSelector::OnFrameResolved, [](RenderPluginDelegate* d) { d->OnFrameResolved(); });
}

// Separate from the life-cycle listener's DidBecomeActive: this event arrives by direct call, not
// through the notification centre.
void RenderPluginArrayDelegate::OnDidBecomeActive()
{
    CallSelectorOnArray(RenderPluginSelector::OnDidBecomeActive, [](RenderPluginDelegate* d) { d->OnDidBecomeActive(); });
}

void RenderPluginArrayDelegate::OnWillResignActive()
{
    CallSelectorOnArray(RenderPluginSelector::OnWillResignActive,
        [](RenderPluginDelegate* d) { d->OnWillResignActive(); });
}

void RenderPluginArrayDelegate::OnDidReceiveMemoryWarning()
{
    CallSelectorOnArray(RenderPluginSelector::OnDidReceiveMemoryWarning,
        [](RenderPluginDelegate* d) { d->OnDidReceiveMemoryWarning(); });
}

void RenderPluginArrayDelegate::OnWillTerminate()
{
    CallSelectorOnArray(RenderPluginSelector::OnWillTerminate, [](RenderPluginDelegate* d) { d->OnWillTerminate(); });
}
