// The screen and input managers a fixture needs to drive touches through the player loop, and the scene
// clean-up such fixtures share. Start before the test, Stop after it: Stop puts back the view it found and
// releases the screen manager only when Start made it.
#pragma once

#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TouchTable.h"

class TouchInputRig
{
public:
    void Start()
    {
        m_SavedView = g_ViewInfo;
        m_OwnsScreen = GetScreenManagerPtr() == nullptr;
        if (m_OwnsScreen)
            InitScreenManager();
        m_Input = static_cast<InputManager*>(
            Object::Produce(InputManager::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
        SetManagerPtrInContext(kInputManager, m_Input);
        InputInit();
    }

    void Stop()
    {
        InputShutdown();
        iphone::SetScreenSizeOverride(0, 0);
        SetManagerPtrInContext(kInputManager, nullptr);
        DestroySingleObject(m_Input);
        m_Input = nullptr;
        if (m_OwnsScreen)
            ReleaseScreenManager();
        g_ViewInfo = m_SavedView;
    }

    InputManager* Input() const { return m_Input; }

private:
    InputManager* m_Input = nullptr;
    bool m_OwnsScreen = false;
    ViewInfo m_SavedView;
};

// Destroys every game object: top objects only, as each takes its children along and none may go twice.
inline void DestroyTopGameObjects()
{
    std::vector<Object*> gameObjects;
    Object::FindObjectsOfType(kGameObjectClassID, &gameObjects, false);
    std::vector<PPtr<Object>> tops;
    for (Object* object : gameObjects)
        if (static_cast<Velto::GameObject*>(object)->GetTransform().GetParent() == nullptr)
            tops.push_back(PPtr<Object>(object));
    for (const PPtr<Object>& top : tops)
        if (Object* object = top.Resolve())
            DestroyObjectHighLevel(object);
}
