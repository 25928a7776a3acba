// `VeltoEngine.UserAuthorizationDialog`: the window that asks the user whether the content may use the web
// camera, the microphone or both, shown alone while the platform services hold a pending request.
#pragma once

#include "Runtime/Export/ScriptApi/Component.h"
#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"
#include "Runtime/IMGUI/ScriptApi/GUISkin.h"

namespace api
{
class UserAuthorizationDialog : public DuruZizezodov
{
public:
    static constexpr int32_t width = 385;
    static constexpr int32_t height = 155;

    static void DescribeMembers(zx::ClassBuilder<UserAuthorizationDialog>& b);

    // Loads the icon, denies the request when the screen cannot hold the window, places the window in the
    // middle and builds the dialog's skin.
    void Start();
    void OnGUI();
    void OnDestroy();
    void DoUserAuthorizationDialog(int32_t windowID);

    // The message for a requested mode (1 camera, 2 microphone, 3 both); null for any other mode.
    static zx::Ref<zx::String> MessageForMode(int32_t mode);

    Rect windowRect;
    zx::Ref<Texture> warningIcon;
    // Built once in Start and destroyed with the dialog, rather than anew on every GUI event.
    zx::Ref<GUISkin> m_Skin;

private:
    zx::Ref<GUISkin> BuildSkin();
};

void RegisterScriptClasses_UserAuthorizationDialog();
} // namespace api
