// PlayerLoopCallbacks: the fixed table of hooks through which optional modules join the player loop.
#pragma once

typedef void (*PlayerLoopCallback)();

// Each slot is filled by its module's class initialization; a null slot is skipped by the pass.
struct PlayerLoopCallbacks
{
    PlayerLoopCallback AnimatorFixedUpdateRetargetIKWrite;        // 0
    PlayerLoopCallback AnimatorUpdateRetargetIKWrite;             // 1
    PlayerLoopCallback AnimatorUpdateFKMove;                      // 2
    PlayerLoopCallback AnimatorFixedUpdateFKMove;                 // 3
    PlayerLoopCallback PhysicsFixedUpdate;                        // 4
    PlayerLoopCallback PhysicsUpdate;                             // 5
    PlayerLoopCallback PhysicsRefreshWhenPaused;                  // 6
    PlayerLoopCallback PhysicsSkinnedClothUpdate;                 // 7
    PlayerLoopCallback PhysicsResetInterpolatedTransformPosition; // 8
    PlayerLoopCallback Physics2DUpdate;                           // 9
    PlayerLoopCallback Physics2DFixedUpdate;                      // 10
    PlayerLoopCallback NavMeshUpdate;                             // 11
    PlayerLoopCallback LegacyFixedAnimationUpdate;                // 12, never called by the pass
    PlayerLoopCallback LegacyAnimationUpdate;                     // 13
    PlayerLoopCallback CanvasManagerEmitWorldGeometry;            // 14
    PlayerLoopCallback CanvasmanagerEmitScreenSpaceCameraGeometry; // 15
    PlayerLoopCallback CanvasManagerRenderOverlays;               // 16
    PlayerLoopCallback UpdateCanvasRectTransform;                 // 17
    PlayerLoopCallback AlignCanvasRectTransformWithCamera;        // 18
    PlayerLoopCallback WillRenderCanvases;                        // 19
    PlayerLoopCallback Reserved;                                  // 20, right after the time update
};

static_assert(sizeof(PlayerLoopCallbacks) == 21 * sizeof(PlayerLoopCallback), "the hook table has 21 slots");

extern PlayerLoopCallbacks gPlayerLoopCallbacks;
