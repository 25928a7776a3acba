// UIRoot: the top of an interface. It scales its transform to 2 / active height, so an orthographic camera
// of size 1 shows exactly that many virtual pixels; the active height follows the screen within limits or
// a design resolution. The class keeps the list of enabled roots, through which messages reach every
// interface at once.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/List.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace kit
{
class UIRoot : public api::DuruZizezodov
{
public:
    enum class Scaling : int32_t
    {
        Flexible = 0,
        Constrained = 1,
        ConstrainedOnMobiles = 2,
    };
    enum class Constraint : int32_t
    {
        Fit = 0,
        Fill = 1,
        FitWidth = 2,
        FitHeight = 3,
    };

    static void Describe(zx::ClassBuilder<UIRoot>& b);
    void Ctor();

    // The enabled roots in order of enabling (made on first use).
    static zx::List<zx::Ref<UIRoot>>& GetList();

    // `scalingStyle`, with ConstrainedOnMobiles reported as Constrained.
    Scaling get_activeScaling();
    Constraint get_constraint();
    int32_t get_activeHeight();
    // One screen pixel in virtual pixels.
    float get_pixelSizeAdjustment();
    float GetPixelSizeAdjustment(int32_t height);
    // The pixel size adjustment of the first root at or above `go`, 1 without one.
    static float GetPixelSizeAdjustment(zx::Ref<api::GameObject> go);

    // Sends `funcName` to every enabled root's objects, without requiring a receiver.
    static void Broadcast(zx::Ref<zx::String> funcName);
    // The same with an argument; a null argument is refused with an error (it would be sent as none).
    static void Broadcast(zx::Ref<zx::String> funcName, zx::Ref<zx::Object> param);

    virtual void Awake();
    virtual void OnEnable();
    virtual void OnDisable();
    virtual void Start();
    void Update();

    static void ResetForTests();

    static zx::Ref<zx::List<zx::Ref<UIRoot>>> list;

    Scaling scalingStyle;
    int32_t manualWidth;
    int32_t manualHeight;
    int32_t minimumHeight;
    int32_t maximumHeight;
    bool fitWidth;
    bool fitHeight;
    bool adjustByDPI;
    bool shrinkPortraitUI;

private:
    zx::Ref<api::Transform> mTrans;
};
} // namespace kit
