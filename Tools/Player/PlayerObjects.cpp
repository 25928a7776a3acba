// PlayerObjects: the objects a script names (tap object, locate) and their places on the screen.
#include "Tools/Player/PlayerRun.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Utilities/LogAssert.h"

const char* PlayerRun::ObjectViewPoint(const std::string& name, float& x, float& y)
{
    Transform* transform = FindActiveTransformWithPath(name.c_str());
    if (transform == nullptr)
        return "there is no active object of that name";
    Camera* camera = nullptr;
    if (RenderManager* renderer = GetRenderManagerPtr())
    {
        const uint32_t layer = transform->GetGameObject().GetLayerMask();
        for (const PPtr<Camera>& each : renderer->GetOnscreenCameras())
        {
            Camera* candidate = each;
            if (candidate != nullptr && candidate->GetEnabled() && (candidate->GetCullingMask() & layer) != 0 &&
                (camera == nullptr || candidate->GetDepth() > camera->GetDepth()))
                camera = candidate;
        }
    }
    if (camera == nullptr)
        return "no camera draws its layer";
    bool projects = false;
    const Vector3f screen = camera->WorldToScreenPoint(transform->GetPosition(), &projects);
    x = screen.x;
    y = float(m_Options.height) - screen.y;
    if (!projects || !(x >= 0.0f && y >= 0.0f && x <= float(m_Options.width) && y <= float(m_Options.height)))
        return "it lies outside the view";
    return nullptr;
}

void PlayerRun::TapObject(const ScriptedCommand& scripted)
{
    ScriptedCommand tap = scripted;
    tap.command = kHostTap;
    if (const char* problem = ObjectViewPoint(scripted.text, tap.x, tap.y))
    {
        ErrorString("velto-player: line " + std::to_string(scripted.line) + ": tap object '" + scripted.text +
                    "': " + problem);
        return;
    }
    printf_console("velto-player: tap object '%s' at %.0f %.0f\n", scripted.text.c_str(), tap.x, tap.y);
    ApplyInput(tap);
}

void PlayerRun::LocateObject(const ScriptedCommand& scripted)
{
    float x = 0.0f, y = 0.0f;
    if (const char* problem = ObjectViewPoint(scripted.text, x, y))
        printf_console("velto-player: locate '%s': %s\n", scripted.text.c_str(), problem);
    else
        printf_console("velto-player: locate '%s' at %.0f %.0f\n", scripted.text.c_str(), x, y);
}
