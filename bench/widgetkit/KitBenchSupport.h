// What every widget-kit benchmark starts from: the engine's classes and modules, the script runtime and a
// script manager over the engine, kit and game images, with the log quiet.
#pragma once

#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Platform/Zentrix/Runtime.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Input/TouchTable.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"
#include "WidgetKit/Widgets/BMFont.h"
#include "WidgetKit/Widgets/UIFont.h"
#include "WidgetKit/Widgets/UIWidget.h"

inline bool QuietKitBench(LogType, const char*, va_list)
{
    return false;
}

inline void StartKitBenchEngine()
{
    RuntimeInitialize();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    Object::CallInitializeClass();
    Velto::GameObject::InitializeMessageIdentifiers();
    Velto::GameObject::InitializeMessageHandlers();
    SetLogEntryHandler(&QuietKitBench);
    RegisterEngineModules();
    VeltoStartScripting();
    MonoManager* manager = VELTO_NEW(MonoManager, kMemBaseObject)(kMemBaseObject, kCreateOnMainThread);
    Object::AllocateAndAssignInstanceID(manager);
    manager->GetAssemblyNames() = {"VeltoEngine.dll", zx::kFirstpassImageName, zx::kGameImageName};
    manager->AwakeFromLoad(kDidLoadFromDisk);
}

// The physics manager, made and entered in the manager context as the player's start-up does. Colliders and
// bodies register with it as they are made, so scenes with either need it before their first one (without
// it a new collider finds no manager to join and the program falls over). Call once, after
// StartKitBenchEngine.
inline PhysicsManager* StartKitBenchPhysics()
{
    ManagerContextInitializeClasses();
    auto* manager = static_cast<PhysicsManager*>(
        Object::Produce(PhysicsManager::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
    manager->Reset();
    SetManagerPtrInContext(kPhysicsManager, manager);
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    return manager;
}

// A screen of width x height pixels for cameras and the event handler's screen points, the input manager
// the UI camera reads when it wakes and the time manager whose frame count panels cache their matrices by.
// Call once, after StartKitBenchEngine.
inline void StartKitBenchScreen(int width, int height)
{
    if (!GetManagerPtrFromContext(kTimeManager))
    {
        auto* time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
        time->Reset();
        SetManagerPtrInContext(kTimeManager, time);
    }
    auto* input = static_cast<InputManager*>(
        Object::Produce(InputManager::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
    SetManagerPtrInContext(kInputManager, input);
    InputInit();
    if (!GetScreenManagerPtr())
        InitScreenManager();
    ViewInfo_OnBackbufferResized(width, height);
    GetRenderManager().SetWindowRect(Rectf(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));
    iphone::SetScreenSizeOverride(width, height);
}

// The delayed-call manager the player makes: objects destroyed while the world plays go through it. Call
// once, after StartKitBenchEngine; RunKitBenchDelayedCalls runs what is due, as the end of a frame does.
inline void StartKitBenchDelayedCalls()
{
    if (GetManagerPtrFromContext(kDelayedCallManager))
        return;
    auto* calls = static_cast<DelayedCallManager*>(
        Object::Produce(DelayedCallManager::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
    SetManagerPtrInContext(kDelayedCallManager, calls);
}

inline void RunKitBenchDelayedCalls()
{
    GetDelayedCallManager().Update(DelayedCallManager::kRunDynamicFrameRate);
}

// Glyphs for the printable ASCII codes in a 256 x 256 texture, each 8 x 12 advancing 10.
inline void FillKitBenchGlyphs(kit::BMFont& bm)
{
    bm.set_texWidth(256);
    bm.set_texHeight(256);
    for (int c = 32; c < 127; ++c)
    {
        zx::Ref<kit::BMGlyph> g = bm.GetGlyph(c, true);
        g->x = (c % 16) * 16;
        g->y = (c / 16) * 16;
        g->width = 8;
        g->height = 12;
        g->offsetX = 1;
        g->offsetY = 2;
        g->advance = 10;
    }
}

// A bitmap font on `holder`: 16-point glyphs of FillKitBenchGlyphs, with a plain material.
inline zx::Ref<kit::UIFont> MakeKitBenchFont(api::GameObject& holder)
{
    zx::Ref<kit::UIFont> font = holder.AddComponent<kit::UIFont>();
    zx::Ref<kit::BMFont> bm = font->get_bmFont();
    bm->set_charSize(16);
    FillKitBenchGlyphs(*bm);
    font->set_material(zx::New<api::Material>(zx::Str("Shader \"BenchText\" { SubShader { Pass { Color (1,1,1,1) } } }")));
    return font;
}

// A game object with a transform and its script wrapper, as the kit's scripts make one.
inline api::GameObject* NewKitBenchObject(const char* name)
{
    Velto::GameObject* native = CreateGameObject(name, "Transform", nullptr);
    ZentrixClass* klass = zentrix_class_from_name(zx::GetImage(zx::kEngineImageName), "VeltoEngine", "GameObject");
    return static_cast<api::GameObject*>(Scripting::ConnectScriptingWrapperToObject(scripting_object_new(klass), native));
}

// One white quad over the widget's corners put into its geometry, standing for a fill.
inline void AddKitBenchQuad(kit::UIWidget& w)
{
    zx::Ref<zx::Array<api::Vector3>> corners = w.get_localCorners();
    for (int v = 0; v < 4; ++v)
    {
        w.geometry->verts->Add(corners->Data()[v]);
        w.geometry->uvs->Add(api::Vector2(0, 0));
        w.geometry->cols->Add(api::Color32(255, 255, 255, 255));
    }
}
