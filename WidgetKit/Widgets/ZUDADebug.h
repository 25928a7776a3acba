// ZUDADebug: the kit's on-screen debug overlay (the last lines logged through it, or the hierarchy path of the
// object under the pointer while ray-cast debugging is on) and a bounds outline for the scene view.
#pragma once

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/List.h"
#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/Component.h"

namespace kit
{
class ZUDADebug : public api::DuruZizezodov
{
public:
    // The overlay shows at most this many lines; each line past them pushes out the oldest.
    static constexpr int32_t kMaxLines = 21;

    static void Describe(zx::ClassBuilder<ZUDADebug>& b);

    static bool get_debugRaycast() { return mRayDebug; }
    // Only while playing: sets the flag, and switching it on creates the overlay.
    static void set_debugRaycast(bool value);
    // Creates the overlay object once ("_ZUDA Debug", kept across level loads).
    static void CreateInstance();
    // Appends a line to the overlay while playing; otherwise writes the text to the console. (The name is
    // parenthesised so that the engine's log macro of the same name, where a test sees it, leaves it alone.)
    static void(LogString)(zx::Ref<zx::String> text);
    // The values' texts joined with ", " (a missing value reads "null"), passed to LogString.
    static void Log(zx::Ref<zx::Array<zx::Ref<zx::Object>>> objs);
    static void Clear();
    // Outlines b's x-y rectangle at its centre's z in red, for one frame.
    static void DrawBounds(api::Bounds b);

    void OnGUI();
    // "Last Hit: " and the hovered object's path while ray-cast debugging is on during play; null otherwise.
    static zx::Ref<zx::String> LastHitLabel();

    static void ResetForTests();

    static inline bool mRayDebug;
    static inline zx::Ref<zx::List<zx::Ref<zx::String>>> mLines;
    static inline zx::Ref<ZUDADebug> mInstance;

private:
    static zx::Ref<zx::List<zx::Ref<zx::String>>> Lines();
};
} // namespace kit
