// ZUDATools: the kit's static toolbox. Generic members (component searches upward, children that carry a
// component, live components of a type, calling a method by name through a hierarchy) are templates here;
// the camera geometry, activity tests and plain child creation live in ZUDATools.cpp.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/String.h"
#include "Runtime/Audio/ScriptApi/AudioClasses.h"
#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Physics2D/ScriptApi/Physics2DClasses.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"

namespace kit
{
class UIPanel;
class UIAtlas;
class UISprite;
class UIWidget;

class ZUDATools : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<ZUDATools>& b);

    // (Screen.width, Screen.height) in pixels.
    static api::Vector2 get_screenSize();

    // Exists (engine null test), enabled, and its object active in the hierarchy.
    static bool GetActive(zx::Ref<api::Behaviour> b);
    static bool GetActive(zx::Ref<api::GameObject> go);
    // The former name of GetActive, marked obsolete for scripts.
    static bool IsActive(zx::Ref<api::Behaviour> mb) { return GetActive(mb); }

    // A new game object; with a parent, placed under it at zero with identity rotation, unit scale and the
    // parent's layer. `undo` is an editor notion and changes nothing in the player.
    static zx::Ref<api::GameObject> AddChild(zx::Ref<api::GameObject> parent) { return AddChild(parent, false); }
    static zx::Ref<api::GameObject> AddChild(zx::Ref<api::GameObject> parent, bool undo);

    // A copy of `prefab` placed under `parent` as AddChild places a new object; none when the copy is not a
    // game object.
    static zx::Ref<api::GameObject> AddChild(zx::Ref<api::GameObject> parent, zx::Ref<api::GameObject> prefab);

    // Active state. SetActive switches go on (and, in compatibility mode, a subtree switched off as a whole,
    // level by level) and lets its widgets find their panels; off clears go's own flag only.
    static void SetActiveSelf(zx::Ref<api::GameObject> go, bool state);
    static void SetActive(zx::Ref<api::GameObject> go, bool state) { SetActive(go, state, true); }
    static void SetActive(zx::Ref<api::GameObject> go, bool state, bool compatibilityMode);
    static void Activate(zx::Ref<api::Transform> t) { Activate(t, false); }
    static void Activate(zx::Ref<api::Transform> t, bool compatibilityMode);
    static void Deactivate(zx::Ref<api::Transform> t);
    // Makes every widget at and below t find its panel, parents first.
    static void CallCreatePanel(zx::Ref<api::Transform> t);
    static void SetActiveChildren(zx::Ref<api::GameObject> go, bool state);

    // Hierarchy and layers.
    static bool IsChild(zx::Ref<api::Transform> parent, zx::Ref<api::Transform> child);
    static void SetChildLayer(zx::Ref<api::Transform> t, int32_t layer);
    static void SetLayer(zx::Ref<api::GameObject> go, int32_t layer);
    static zx::Ref<api::GameObject> GetRoot(zx::Ref<api::GameObject> go);
    // Names from the top-most ancestor down to obj, joined by backslashes; empty for a missing object.
    static zx::Ref<zx::String> GetHierarchy(zx::Ref<api::GameObject> obj);

    // Destroys at the end of the frame while playing (a game object leaves its parent at once).
    static void Destroy(zx::Ref<api::Object> obj);
    static void DestroyImmediate(zx::Ref<api::Object> obj);
    // Sends the message to every game object, not requiring a receiver.
    static void Broadcast(zx::Ref<zx::String> funcName);
    static void Broadcast(zx::Ref<zx::String> funcName, zx::Ref<zx::Object> param);
    // obj's short type name ("Null" for none); a callback's label "Type/Method" ("<null>" for none).
    static zx::Ref<zx::String> GetTypeName(zx::Ref<zx::Object> obj);
    static zx::Ref<zx::String> GetFuncName(zx::Ref<zx::Object> obj, zx::Ref<zx::String> method);
    // Edit-time hooks: nothing in the player.
    static void SetDirty(zx::Ref<api::Object>) {}
    static void RegisterUndo(zx::Ref<api::Object>, zx::Ref<zx::String>) {}

    // Widget depths: one above the highest at and below go (0 without widgets), optionally not counting
    // children that carry colliders; and the event-order depth of go (its own widget's, else the lowest of
    // its enabled widgets', the largest int when all are disabled, 0 without any).
    static int32_t CalculateNextDepth(zx::Ref<api::GameObject> go) { return CalculateNextDepth(go, false); }
    static int32_t CalculateNextDepth(zx::Ref<api::GameObject> go, bool ignoreChildrenWithColliders);
    static int32_t CalculateRaycastDepth(zx::Ref<api::GameObject> go);
    // Fits go's box collider (3D first, else 2D) to its widget, or to the widgets below it without one.
    static void UpdateWidgetCollider(zx::Ref<api::GameObject> go) { UpdateWidgetCollider(go, false); }
    static void UpdateWidgetCollider(zx::Ref<api::GameObject> go, bool considerInactive);
    static void UpdateWidgetCollider(zx::Ref<api::BoxCollider> box, bool considerInactive);
    static void UpdateWidgetCollider(zx::Ref<api::BoxCollider2D> box, bool considerInactive);

    // Gives go a trigger box fitted to its widget (a 2D box under a 2D UI camera), or refits the box it has;
    // another kind of 3D collider is left alone.
    static void AddWidgetCollider(zx::Ref<api::GameObject> go) { AddWidgetCollider(go, false); }
    static void AddWidgetCollider(zx::Ref<api::GameObject> go, bool considerInactive);

    // Depth changes: AdjustDepth moves the panels at and below go (1), else the widgets at and below go
    // that its panel draws (2), else nothing (0). BringForward and PushBack move by 1000 and renumber.
    static int32_t AdjustDepth(zx::Ref<api::GameObject> go, int32_t adjustment);
    static void BringForward(zx::Ref<api::GameObject> go);
    static void PushBack(zx::Ref<api::GameObject> go);
    // Renumbering: distinct depths become 0, 1, 2 ... in draw order; equal depths stay equal.
    static void NormalizeDepths();
    static void NormalizeWidgetDepths();
    static void NormalizeWidgetDepths(zx::Ref<api::GameObject> go);
    static void NormalizeWidgetDepths(zx::Ref<zx::Array<zx::Ref<UIWidget>>> list);
    static void NormalizePanelDepths();

    // Snaps widgets and transforms at and below t to whole units (roots and anchors keep their own).
    static void MakePixelPerfect(zx::Ref<api::Transform> t);
    // Each component rounded to the nearest whole number, halves away from zero.
    static api::Vector3 Round(api::Vector3 v);
    static void MarkParentAsChanged(zx::Ref<api::GameObject> go);
    // Runs the widgets' and panels' start and update steps now, so draw calls exist before the next frame.
    static void ImmediatelyCreateDrawCalls(zx::Ref<api::GameObject> go);

    // Interface sounds at the volume saved under "Sound" (1 when none is saved).
    static float get_soundVolume();
    static void set_soundVolume(float value);
    static zx::Ref<api::AudioSource> PlaySound(zx::Ref<api::AudioClip> clip) { return PlaySound(clip, 1.0f, 1.0f); }
    static zx::Ref<api::AudioSource> PlaySound(zx::Ref<api::AudioClip> clip, float volume) { return PlaySound(clip, volume, 1.0f); }
    static zx::Ref<api::AudioSource> PlaySound(zx::Ref<api::AudioClip> clip, float volume, float pitch);

    // Small files in the persistent data folder. Names that are empty, absolute, hold NUL or a ".."
    // segment are refused with a logged error. Save with no bytes deletes the file.
    static bool get_fileAccess();
    static bool Save(zx::Ref<zx::String> fileName, zx::Ref<zx::Array<uint8_t>> bytes);
    static zx::Ref<zx::Array<uint8_t>> Load(zx::Ref<zx::String> fileName);

    // The system clipboard's text; setting "" leaves it as it was.
    static zx::Ref<zx::String> get_clipboard();
    static void set_clipboard(zx::Ref<zx::String> value);
    // Colour shortcuts: red, green and blue times alpha (unless alpha is 1); six hex digits of red, green
    // and blue; and the text helpers under their old names.
    static api::Color ApplyPMA(api::Color c);
    static zx::Ref<zx::String> EncodeColor(api::Color c);
    static api::Color ParseColor(zx::Ref<zx::String> text, int32_t offset);
    static zx::Ref<zx::String> StripSymbols(zx::Ref<zx::String> text);
    // A random integer from min to max, both included.
    static int32_t RandomRange(int32_t min, int32_t max);

    // The camera that draws `layer`: a UI camera's, else the main camera, else any enabled one; or none.
    static zx::Ref<api::Camera> FindCameraForLayer(int32_t layer);

    // Finds or builds an interface root on `layer` (-1: the layer named "UI", else "2D UI") with its UI
    // camera and first panel, and places trans's top object under that panel (or, when the panel already
    // lies in trans's tree, gives the top object a panel of its own). Returns the panel.
    static zx::Ref<UIPanel> CreateUI(bool advanced3D) { return CreateUI(nullptr, advanced3D, -1); }
    static zx::Ref<UIPanel> CreateUI(bool advanced3D, int32_t layer) { return CreateUI(nullptr, advanced3D, layer); }
    static zx::Ref<UIPanel> CreateUI(zx::Ref<api::Transform> trans, bool advanced3D, int32_t layer);

    // Midpoints of the left, top, right and bottom sides of the camera's view at `depth` (the middle of the
    // clip range when left out), in world space or in `relativeTo`'s local space. The result is one shared
    // array, overwritten by the next GetSides or GetWorldCorners call.
    static zx::Ref<zx::Array<api::Vector3>> GetSides(zx::Ref<api::Camera> cam);
    static zx::Ref<zx::Array<api::Vector3>> GetSides(zx::Ref<api::Camera> cam, float depth);
    static zx::Ref<zx::Array<api::Vector3>> GetSides(zx::Ref<api::Camera> cam, zx::Ref<api::Transform> relativeTo);
    static zx::Ref<zx::Array<api::Vector3>> GetSides(zx::Ref<api::Camera> cam, float depth, zx::Ref<api::Transform> relativeTo);
    // The view's corners (bottom-left, top-left, top-right, bottom-right) in the same shared array.
    static zx::Ref<zx::Array<api::Vector3>> GetWorldCorners(zx::Ref<api::Camera> cam);
    static zx::Ref<zx::Array<api::Vector3>> GetWorldCorners(zx::Ref<api::Camera> cam, float depth);
    static zx::Ref<zx::Array<api::Vector3>> GetWorldCorners(zx::Ref<api::Camera> cam, zx::Ref<api::Transform> relativeTo);
    static zx::Ref<zx::Array<api::Vector3>> GetWorldCorners(zx::Ref<api::Camera> cam, float depth, zx::Ref<api::Transform> relativeTo);

    // The first T on the object or its ancestors, or none.
    template <class T> static zx::Ref<T> FindInParents(zx::Ref<api::GameObject> go)
    {
        if (!go)
            return nullptr;
        zx::Ref<T> found = go->GetComponent<T>();
        if (found)
            return found;
        for (zx::Ref<api::Transform> t = go->get_transform()->get_parent(); t; t = t->get_parent())
        {
            found = t->get_gameObject()->GetComponent<T>();
            if (found)
                return found;
        }
        return nullptr;
    }
    template <class T> static zx::Ref<T> FindInParents(zx::Ref<api::Transform> trans)
    {
        if (!trans)
            return nullptr;
        return trans->GetComponentInParent<T>();
    }

    // T's script name without a leading "UI" or "VeltoEngine.": UILabel gives "Label", Camera "Camera".
    static zx::Ref<zx::String> GetTypeName(zx::Class* klass);
    template <class T> static zx::Ref<zx::String> GetTypeName() { return GetTypeName(zx::ClassOf<T>()); }

    // A child of `parent` named after T, carrying a new T.
    template <class T> static zx::Ref<T> AddChild(zx::Ref<api::GameObject> parent) { return AddChild<T>(parent, false); }
    template <class T> static zx::Ref<T> AddChild(zx::Ref<api::GameObject> parent, bool undo)
    {
        zx::Ref<api::GameObject> go = AddChild(parent, undo);
        go->set_name(GetTypeName<T>());
        return go->AddComponent<T>();
    }

    // A child of go named after T carrying a new widget T, 100 x 100, one depth above the widgets at and
    // below go.
    template <class T> static zx::Ref<T> AddWidget(zx::Ref<api::GameObject> go)
    {
        const int32_t depth = CalculateNextDepth(go);
        zx::Ref<T> w = AddChild<T>(go);
        w->set_width(100);
        w->set_height(100);
        w->set_depth(depth);
        return w;
    }
    // A sprite widget under go showing atlas's entry of that name, sliced when the entry has a border; made
    // even when the atlas or the entry is missing.
    static zx::Ref<UISprite> AddSprite(zx::Ref<api::GameObject> go, zx::Ref<UIAtlas> atlas, zx::Ref<zx::String> spriteName);

    // go's T, added when it has none.
    template <class T> static zx::Ref<T> AddMissingComponent(zx::Ref<api::GameObject> go)
    {
        zx::Ref<T> comp = go->GetComponent<T>();
        if (!comp)
            comp = go->AddComponent<T>();
        return comp;
    }

    // Every live, loaded, active T.
    template <class T> static zx::Ref<zx::Array<zx::Ref<T>>> FindActive()
    {
        zx::ClassOf<zx::Array<zx::Ref<T>>>(); // the engine's result gets this view's C++ type
        zx::Ref<zx::ArrayBase> found = api::Object::FindObjectsOfType(api::TypeOf<T>());
        return api::StrictArrayCast<T>(zx::Ref<zx::Object>(found.GetObject()));
    }

    // Calls the parameterless instance method `funcName` on every T of `go`, in component order. A T
    // without one is skipped; a method that needs arguments is skipped too and named once in the log.
    template <class T> static void Execute(zx::Ref<api::GameObject> go, zx::Ref<zx::String> funcName)
    {
        if (!go)
            return;
        zx::Ref<zx::Array<zx::Ref<T>>> components = go->GetComponents<T>();
        if (components.IsNull())
            return;
        const std::string name = zx::ToUtf8(funcName);
        for (int32_t i = 0; i < components->GetLength(); ++i)
            if (components->Data()[i])
                CallByName(components->Data()[i].GetObject(), name);
    }
    // Execute on `root`, then depth first on each child in index order.
    template <class T> static void ExecuteAll(zx::Ref<api::GameObject> root, zx::Ref<zx::String> funcName)
    {
        if (!root)
            return;
        Execute<T>(root, funcName);
        zx::Ref<api::Transform> t = root->get_transform();
        const int32_t count = t->get_childCount();
        for (int32_t i = 0; i < count; ++i)
            ExecuteAll<T>(t->GetChild(i)->get_gameObject(), funcName);
    }

    // Forgets the shared result array and the methods already named as skipped.
    static void ResetForTests();

private:
    static void DescribeDepthsAndServices(zx::ClassBuilder<ZUDATools>& b);
    static void CallByName(zx::Object* target, const std::string& name);
    static zx::Ref<zx::Array<api::Vector3>> Sides();
    static zx::Ref<zx::Array<api::Vector3>> ViewPoints(zx::Ref<api::Camera> cam, float depth, zx::Ref<api::Transform> relativeTo,
                                                       bool corners);
    static float MiddleDepth(zx::Ref<api::Camera> cam);

    static zx::Ref<zx::Array<api::Vector3>> mSides;

public:
    // The listener whose object plays interface sounds; the sound volume kept for the kit's sounds, and
    // whether it has been read from the preferences yet.
    static zx::Ref<api::AudioListener> mListener;
    static bool mLoaded;
    static float mGlobalVolume;
};
} // namespace kit
