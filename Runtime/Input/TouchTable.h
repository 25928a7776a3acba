// The touch table: 128 fixed finger slots merged from the platform's touch callbacks, and the per-frame
// snapshot that every reader sees unchanged between two InputProcess calls.
#pragma once

#include <atomic>
#include <cstdint>

#include "Platform/iOS/UITouchRecord.h"
#include "Runtime/Math/Vector2.h"

struct Touch
{
    int32_t fingerId;
    Vector2f position;
    Vector2f rawPosition;
    Vector2f deltaPosition;
    float deltaTime;
    int32_t tapCount;
    int32_t phase;
};

namespace iphone
{
const int kMaxTouches = 128;

struct TouchSlot : Touch
{
    const void* handle;
    uint32_t eventFrame;
    float timeStamp;
    int32_t pendingPhase;
};

extern TouchSlot gTouches[kMaxTouches];
extern uint32_t gTouchesActiveBound;
extern TouchSlot gStaticTouches[kMaxTouches];
extern uint32_t gStaticTouchesActiveBound;
// The frame whose events are being collected; the sensor thread reads it while the main thread moves it on.
extern std::atomic<uint32_t> gEventFrame;

// 0 ignores the view's touches, 1 measures them in the engine's view; anything else drops the view.
void SetTouchPolicy(const UIViewRecord* view, int policy);
void DropTouchPolicy(const UIViewRecord* view);
void OnProcessTouchEvents(const UITouchSet& changed, const UITouchSet& all);
void ResetTouches();
// The screen size in pixels, set by the shell's entry points (input sits below the screen manager). The
// engine's view is the host's unless one is set here.
void SetGLView(const UIViewRecord* view);
void SetScreenSizeOverride(int width, int height);
int GetScreenHeight();
}  // namespace iphone

void InputInit();
void InputProcess();
void InputShutdown();
void ResetInput();
void ResetInputAfterPause();

unsigned GetTouchCount();
bool GetTouch(unsigned index, Touch& touch);
unsigned GetActiveTouchCount();
// This frame's touches in one pass: how many there are, and their positions added up.
unsigned SumTouchPositions(Vector2f& sum);
// The largest tap count among this frame's first `count` touches (GetTouch's order); 0 when none.
int GetMaxTapCount(unsigned count);

// What the mouse emulation reads of the snapshot, found in one pass: GetActiveTouchCount,
// SumTouchPositions (count and sum) and GetMaxTapCount(GetActiveTouchCount()).
struct TouchSnapshotSummary
{
    unsigned activeCount = 0;
    unsigned frameTouchCount = 0;
    Vector2f positionSum;
    int maxTapCountOfActive = 0;
};
void SummarizeTouches(TouchSnapshotSummary& summary);
