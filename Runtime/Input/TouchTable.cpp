// The touch table: slot lookup, phase merge, the stale-touch check and the frame close.
#include "Runtime/Input/TouchTable.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Input/MouseEmulation.h"
#include "Runtime/Input/Sensors.h"
#include "Runtime/Modules/VeltoHost.h"
#include "Runtime/Utilities/LogAssert.h"

namespace iphone
{
TouchSlot gTouches[kMaxTouches];
uint32_t gTouchesActiveBound = 0;
TouchSlot gStaticTouches[kMaxTouches];
uint32_t gStaticTouchesActiveBound = 0;
std::atomic<uint32_t> gEventFrame{0};

namespace
{
// Few views ever get a policy: fixed small sets avoid allocation in the event path, and each keeps its
// views packed at the front, so the test every touch makes against an empty set costs nothing.
const int kMaxPolicyViews = 16;
struct ViewSet
{
    const UIViewRecord* views[kMaxPolicyViews];
    int count;
};
ViewSet s_IgnoredViews;
ViewSet s_GLSpaceViews;
const UIViewRecord* s_GLView = nullptr;
int s_ScreenWidth = 0, s_ScreenHeight = 0;

bool Contains(const ViewSet& set, const UIViewRecord* view)
{
    if (view == nullptr)
        return false;
    for (int i = 0; i < set.count; ++i)
        if (set.views[i] == view)
            return true;
    return false;
}

void Remove(ViewSet& set, const UIViewRecord* view)
{
    int kept = 0;
    for (int i = 0; i < set.count; ++i)
        if (set.views[i] != view)
            set.views[kept++] = set.views[i];
    set.count = kept;
}

void Add(ViewSet& set, const UIViewRecord* view)
{
    if (set.count < kMaxPolicyViews)
    {
        set.views[set.count++] = view;
        return;
    }
    ErrorString("Too many views with a touch policy; the view is left in neither set.");
}

bool IsOver(int phase)
{
    return phase == kUITouchPhaseEnded || phase == kUITouchPhaseCancelled;
}

const UIViewRecord* GLView()
{
    return s_GLView != nullptr ? s_GLView : GetVeltoHost().GetGLView();
}

// Four floats side by side; the compiler divides them in one vector step where it can.
typedef float TouchFloat4 __attribute__((vector_size(16)));

// A touch's position and its previous position, both measured in the screen: the view's point over the
// view's size, scaled to the screen, y flipped. The four quotients are taken together (each exactly as
// one division would give it); a view without size cannot be measured in, so its touches land at the
// origin instead of at infinity.
void AdaptPositions(float x, float y, float px, float py, const UIViewRecord* view, Vector2f& position,
                    Vector2f& previous)
{
    const float w = view != nullptr ? view->boundsWidth : 0.0f;
    const float h = view != nullptr ? view->boundsHeight : 0.0f;
    if (!(w > 0.0f) || !(h > 0.0f))
    {
        position = previous = Vector2f();
        return;
    }
    const float width = static_cast<float>(s_ScreenWidth), height = static_cast<float>(s_ScreenHeight);
    const TouchFloat4 points = {x, y, px, py};
    const TouchFloat4 sizes = {w, h, w, h};
    const TouchFloat4 q = points / sizes;
    position = Vector2f(width * q[0], height * (1.0f - q[1]));
    previous = Vector2f(width * q[2], height * (1.0f - q[3]));
}

void ReleaseAndTrim()
{
    const uint32_t frame = gEventFrame;
    uint32_t newBound = 0;
    for (uint32_t i = 0; i < gTouchesActiveBound; ++i)
    {
        TouchSlot& slot = gTouches[i];
        if (slot.eventFrame < frame && (slot.handle == nullptr || IsOver(slot.phase)))
            slot.handle = nullptr;
        if (slot.handle != nullptr)
            newBound = i + 1;
    }
    gTouchesActiveBound = newBound;
}

// The live slot of a handle, or a free slot for it. A handle has at most one live slot: a slot is only
// taken when none is live, and once it is over it stays so until released at the start of the next
// event pass. So the search may start anywhere; it starts at `hint`, where the shell's order of
// touches mostly puts it.
TouchSlot* FindSlot(const void* handle, uint32_t hint)
{
    const uint32_t frame = gEventFrame;
    const uint32_t bound = gTouchesActiveBound;
    for (uint32_t k = 0, i = hint < bound ? hint : 0; k < bound; ++k, i = i + 1 < bound ? i + 1 : 0)
    {
        TouchSlot& slot = gTouches[i];
        if (slot.handle == handle && !IsOver(slot.pendingPhase) && !(slot.eventFrame == frame && IsOver(slot.phase)))
            return &slot;
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(kMaxTouches); ++i)
        if (gTouches[i].handle == nullptr)
        {
            gTouches[i].handle = handle;
            if (gTouchesActiveBound < i + 1)
                gTouchesActiveBound = i + 1;
            return &gTouches[i];
        }
    return nullptr;
}

void Merge(TouchSlot& slot, const UITouchRecord& touch)
{
    const uint32_t frame = gEventFrame;
    const int p = touch.phase;
    if (p == kUITouchPhaseBegan)
    {
        slot.timeStamp = static_cast<float>(touch.timestamp);
        slot.deltaPosition = Vector2f();
        slot.deltaTime = 0.0f;
        slot.tapCount = 0;
        slot.phase = kUITouchPhaseBegan;
        slot.pendingPhase = 0;
    }
    else if (slot.eventFrame < frame)
    {
        slot.deltaPosition = Vector2f();
        slot.deltaTime = 0.0f;
        slot.tapCount = 0;
        slot.phase = p;
        slot.pendingPhase = 0;
    }
    else if (IsOver(p))
    {
        if (slot.phase == kUITouchPhaseBegan)
            slot.pendingPhase = p;
        else
            slot.phase = p;
    }
    else if (p == kUITouchPhaseMoved && slot.phase == kUITouchPhaseStationary)
        slot.phase = kUITouchPhaseMoved;

    const bool inGLSpace = Contains(s_GLSpaceViews, touch.view);
    const UIViewRecord* view = inGLSpace ? GLView() : touch.view;
    const float x = inGLSpace ? touch.glX : touch.x, y = inGLSpace ? touch.glY : touch.y;
    const float px = inGLSpace ? touch.glPreviousX : touch.previousX;
    const float py = inGLSpace ? touch.glPreviousY : touch.previousY;
    Vector2f position, previous;
    AdaptPositions(x, y, px, py, view, position, previous);
    slot.position = position;
    slot.rawPosition = Vector2f(x, y);
    slot.deltaPosition.x += position.x - previous.x;
    slot.deltaPosition.y += position.y - previous.y;
    slot.tapCount = touch.tapCount;
    const double since = touch.timestamp - static_cast<double>(slot.timeStamp);
    slot.deltaTime += since < 0.0 ? 0.0f : static_cast<float>(since);
    slot.eventFrame = frame;
    if (slot.deltaTime < 0.0f)
        slot.deltaTime = 0.0f;
    slot.timeStamp = touch.timestamp < 0.0 ? 0.0f : static_cast<float>(touch.timestamp);
}

// Starts at `hint`: the shell lists the held touches in the order they took their slots, so the
// search mostly ends at its first step.
bool SetHas(const UITouchSet& set, const void* handle, size_t hint)
{
    for (size_t k = 0, i = hint < set.count ? hint : 0; k < set.count; ++k, i = i + 1 < set.count ? i + 1 : 0)
        if (set.touches[i].identity == handle)
            return true;
    return false;
}
}  // namespace

void SetTouchPolicy(const UIViewRecord* view, int policy)
{
    DropTouchPolicy(view);
    if (view == nullptr)
        return;
    if (policy == 0)
        Add(s_IgnoredViews, view);
    else if (policy == 1)
        Add(s_GLSpaceViews, view);
}

void DropTouchPolicy(const UIViewRecord* view)
{
    Remove(s_IgnoredViews, view);
    Remove(s_GLSpaceViews, view);
}

void SetGLView(const UIViewRecord* view)
{
    s_GLView = view;
}

void SetScreenSizeOverride(int width, int height)
{
    s_ScreenWidth = width;
    s_ScreenHeight = height;
}

int GetScreenHeight()
{
    return s_ScreenHeight;
}

void OnProcessTouchEvents(const UITouchSet& changed, const UITouchSet& all)
{
    ReleaseAndTrim();
    for (size_t i = 0; i < changed.count; ++i)
    {
        const UITouchRecord& touch = changed.touches[i];
        if (touch.identity == nullptr || Contains(s_IgnoredViews, touch.view))
            continue;
        if (TouchSlot* slot = FindSlot(touch.identity, static_cast<uint32_t>(i)))
            Merge(*slot, touch);
    }
    for (uint32_t i = 0; i < gTouchesActiveBound; ++i)
    {
        TouchSlot& slot = gTouches[i];
        if (slot.handle == nullptr || IsOver(slot.phase) || IsOver(slot.pendingPhase))
            continue;
        if (all.count == 0 || !SetHas(all, slot.handle, i))
        {
            slot.phase = kUITouchPhaseCancelled;
            ErrorString("Stale touch detected!");
        }
    }
}

void ResetTouches()
{
    gTouchesActiveBound = 0;
    gStaticTouchesActiveBound = 0;
    for (int i = 0; i < kMaxTouches; ++i)
    {
        TouchSlot& slot = gTouches[i];
        slot.fingerId = i;
        slot.handle = nullptr;
        slot.eventFrame = 0;
        slot.phase = kUITouchPhaseCancelled;
        slot.pendingPhase = 0;
    }
}
}  // namespace iphone

using namespace iphone;

namespace
{
// The summary of a table of slots as a snapshot of the frame before gEventFrame.
void SummarizeTouchSlots(const TouchSlot* slots, uint32_t bound, TouchSnapshotSummary& summary)
{
    const uint32_t closed = gEventFrame - 1;
    unsigned active = 0, frameTouches = 0;
    float x = 0.0f, y = 0.0f;
    // mostAfter[k]: the largest tap count among the frame's first k touches, so that the count of active
    // touches, known only at the end, picks its answer without a second pass over the slots.
    int mostAfter[kMaxTouches + 1];
    mostAfter[0] = 0;
    for (uint32_t i = 0; i < bound; ++i)
    {
        const TouchSlot& slot = slots[i];
        if (slot.handle == nullptr)
            continue;
        if (!IsOver(slot.phase))
            ++active;
        if (slot.eventFrame != closed)
            continue;
        x += slot.position.x;
        y += slot.position.y;
        mostAfter[frameTouches + 1] = std::max(mostAfter[frameTouches], slot.tapCount);
        ++frameTouches;
    }
    summary.activeCount = active;
    summary.frameTouchCount = frameTouches;
    summary.positionSum = Vector2f(x, y);
    summary.maxTapCountOfActive = mostAfter[std::min(active, frameTouches)];
}
}  // namespace

void InputInit()
{
    gEventFrame = 1;
    ResetTouches();
    ResetAccelerations();
    ResetMouseEmulation();
}

void InputShutdown()
{
    ResetTouches();
    ResetAccelerations();
    ShutdownDeviceOrientation();
    ResetMouseEmulation();
}

void ResetInput() {}

void ResetInputAfterPause() {}

void InputProcess()
{
    const uint32_t frame = gEventFrame;
    // Held touches without news this frame: one whose end waited for its start to be seen ends now,
    // the others stand still.
    for (uint32_t i = 0; i < gTouchesActiveBound; ++i)
    {
        TouchSlot& slot = gTouches[i];
        if (slot.eventFrame < frame && slot.handle != nullptr && !IsOver(slot.phase))
        {
            if (IsOver(slot.pendingPhase))
            {
                slot.phase = slot.pendingPhase;
                slot.pendingPhase = 0;
            }
            else
                slot.phase = kUITouchPhaseStationary;
            slot.deltaPosition = Vector2f();
            slot.eventFrame = frame;
        }
    }
    gStaticTouchesActiveBound = gTouchesActiveBound;
    if (gTouchesActiveBound > 0)
        std::memcpy(static_cast<void*>(gStaticTouches), gTouches, sizeof(TouchSlot) * gTouchesActiveBound);
    gEventFrame = frame + 1;
    // The mouse emulation reads the snapshot's summary from the table it was just copied from: the same
    // values, without loads waiting on the copy's wide stores.
    TouchSnapshotSummary summary;
    SummarizeTouchSlots(gTouches, gTouchesActiveBound, summary);
    SimulateMouseInput(summary);
    GetVeltoHost().UpdateJoystickData();
}

unsigned GetTouchCount()
{
    const uint32_t closed = gEventFrame - 1;
    unsigned count = 0;
    for (uint32_t i = 0; i < gStaticTouchesActiveBound; ++i)
        if (gStaticTouches[i].handle != nullptr && gStaticTouches[i].eventFrame == closed)
            ++count;
    return count;
}

bool GetTouch(unsigned index, Touch& touch)
{
    const uint32_t closed = gEventFrame - 1;
    unsigned seen = 0;
    for (uint32_t i = 0; i < gStaticTouchesActiveBound; ++i)
    {
        const TouchSlot& slot = gStaticTouches[i];
        if (slot.handle == nullptr || slot.eventFrame != closed)
            continue;
        if (seen++ == index)
        {
            touch = static_cast<const Touch&>(slot);
            return true;
        }
    }
    return false;
}

unsigned SumTouchPositions(Vector2f& sum)
{
    const uint32_t closed = gEventFrame - 1;
    unsigned count = 0;
    // Added up in locals: through `sum` each addition would wait for the store of the one before.
    float x = 0.0f, y = 0.0f;
    for (uint32_t i = 0; i < gStaticTouchesActiveBound; ++i)
    {
        const TouchSlot& slot = gStaticTouches[i];
        if (slot.handle == nullptr || slot.eventFrame != closed)
            continue;
        x += slot.position.x;
        y += slot.position.y;
        ++count;
    }
    sum = Vector2f(x, y);
    return count;
}

int GetMaxTapCount(unsigned count)
{
    const uint32_t closed = gEventFrame - 1;
    int most = 0;
    unsigned seen = 0;
    for (uint32_t i = 0; i < gStaticTouchesActiveBound && seen < count; ++i)
    {
        const TouchSlot& slot = gStaticTouches[i];
        if (slot.handle == nullptr || slot.eventFrame != closed)
            continue;
        ++seen;
        most = std::max(most, slot.tapCount);
    }
    return most;
}

void SummarizeTouches(TouchSnapshotSummary& summary)
{
    SummarizeTouchSlots(gStaticTouches, gStaticTouchesActiveBound, summary);
}

unsigned GetActiveTouchCount()
{
    unsigned count = 0;
    for (uint32_t i = 0; i < gStaticTouchesActiveBound; ++i)
        if (gStaticTouches[i].handle != nullptr && !IsOver(gStaticTouches[i].phase))
            ++count;
    return count;
}
