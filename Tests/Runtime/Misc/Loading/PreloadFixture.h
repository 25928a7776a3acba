// Fixture for loading-thread tests: builder-made data files in a temporary Data folder, the scene and
// manager machinery up, a clock that only the main thread moves, and test classes that record wake-ups.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Misc/Loading/PreloadManager.h"
#include "Runtime/Utilities/PlatformClock.h"
#include "Tests/Tools/DataBuilder/DataFileFixture.h"

// Time moves by a fixed step each time the main thread reads it; other threads read it unchanged. Waits
// only yield, so threads that poll for each other make progress without sleeping.
class MainThreadSteppingClock : public PlatformClock
{
public:
    uint64_t GetTicks() override
    {
        if (CurrentThreadIsMainThread())
            return m_Ticks.fetch_add(m_Step.load()) + m_Step.load();
        return m_Ticks.load();
    }
    PlatformTimebase GetTimebase() const override { return {1, 1}; }
    void Wait(double) override { std::this_thread::yield(); }

    // Nanoseconds added per main-thread reading.
    std::atomic<uint64_t> m_Step{0};

private:
    std::atomic<uint64_t> m_Ticks{0};
};

// A concrete renderer for the tests (the SpriteRenderer entry, registered after its base).
class TestMeshRenderer : public Renderer
{
public:
    typedef Renderer Super;
    TestMeshRenderer(ObjectMemLabel label, ObjectCreationMode mode) : Renderer(label, mode) {}
    static constexpr int GetClassIDStatic() { return kSpriteRendererClassID; }
    int GetClassIDVirtualInternal() const override { return kSpriteRendererClassID; }
};

// A component of its own class that runs a hook when it wakes from load.
class AwakeProbe : public Velto::Component
{
public:
    typedef Velto::Component Super;
    static constexpr ClassIDTableEntry kClassEntry{kAwakeProbeClassID, "AwakeProbe", kComponentClassID, false};
    AwakeProbe(ObjectMemLabel label, ObjectCreationMode mode) : Velto::Component(label, mode) {}
    static constexpr int GetClassIDStatic() { return kAwakeProbeClassID; }
    int GetClassIDVirtualInternal() const override { return kAwakeProbeClassID; }
    void AwakeFromLoad(AwakeFromLoadMode mode) override
    {
        Super::AwakeFromLoad(mode);
        if (Hook())
            Hook()(*this);
    }
    static std::function<void(AwakeProbe&)>& Hook()
    {
        static std::function<void(AwakeProbe&)> s_Hook;
        return s_Hook;
    }
};

// The live game object of that name, or null.
inline Velto::GameObject* FindGameObject(const char* name)
{
    std::vector<Object*> all;
    Object::FindObjectsOfType(kGameObjectClassID, &all, false);
    for (Object* o : all)
        if (std::string(o->GetName()) == name)
            return static_cast<Velto::GameObject*>(o);
    return nullptr;
}

class PreloadFixture : public DataFileFixture
{
protected:
    void SetUp() override
    {
        SetPlatformClock(&m_Clock);
        StartRegistry([] {
            RegisterClassWithSuper<AllFieldsAsset>();
            RegisterClassWithSuper<OtherAsset>();
            RecordStandIn<TestMeshRenderer>();
            RegisterInitializeClassCallback(kAwakeProbeClassID, &RegisterClassWithSuper<AwakeProbe>, nullptr, nullptr,
                                            nullptr);
        });
        Object::CallInitializeClass();
        Velto::GameObject::InitializeMessageIdentifiers();
        Velto::GameObject::InitializeMessageHandlers();
        ManagerContextInitializeClasses();
        for (int slot = 0; slot < kManagerCount; ++slot)
            SetManagerPtrInContext(slot, nullptr);
        AwakeProbe::Hook() = nullptr;
        m_PreviousDirectory = File::GetCurrentDirectory();
        File::SetCurrentDirectory(m_Folder.Path());
        InitPathNamePersistentManager();
    }

    void TearDown() override
    {
        ReleasePreloadManager();
        AwakeProbe::Hook() = nullptr;
        for (int slot = 0; slot < kManagerCount; ++slot)
            SetManagerPtrInContext(slot, nullptr);
        DestroyComponentsThenRest();
        CleanupPersistentManager();
        File::SetCurrentDirectory(m_PreviousDirectory);
        ObjectModelFixture::TearDown();
        SetPlatformClock(nullptr);
    }

    static void DestroyComponentsThenRest()
    {
        std::vector<Object*> all;
        Object::FindObjectsOfType(kObjectClassID, &all, true);
        for (Object* o : all)
            if (!o->IsDerivedFrom(kGameObjectClassID))
                DestroySingleObject(o);
        DestroyAllObjects();
    }

    // A game object with a transform under `parent`, added to `file` when one is named.
    Velto::GameObject* MakeGameObject(DataFileBuilder* builder, const char* file, const char* name,
                                      Transform* parent = nullptr)
    {
        Velto::GameObject* go = Create<Velto::GameObject>();
        go->Reset();
        go->SetName(name);
        Transform* transform = Create<Transform>();
        transform->Reset();
        go->AddComponentInternal(transform);
        if (parent)
            transform->SetParent(parent, Transform::kLocalPositionStays);
        go->Activate();
        if (builder)
        {
            builder->AddObject(file, *go);
            builder->AddObject(file, *transform);
        }
        return go;
    }

    template<class T>
    T* AddComponentTo(Velto::GameObject* go)
    {
        T* component = Create<T>();
        go->AddComponentInternal(component);
        return component;
    }

    // Writes every file the builder holds, then destroys the run-time originals.
    void WriteFiles(DataFileBuilder& builder)
    {
        ASSERT_TRUE(builder.WriteAll(m_Folder.Path()));
        DestroyComponentsThenRest();
    }

    static std::vector<LightmapData> Lightmaps(int count) { return std::vector<LightmapData>(count); }

    // Steps the main thread until the operation is done; false when it never finishes.
    bool StepUntilDone(AsyncOperation& operation, int maxFrames = 100000)
    {
        for (int frame = 0; frame < maxFrames && !operation.IsDone(); ++frame)
        {
            GetPreloadManager().UpdatePreloading();
            std::this_thread::yield();
        }
        return operation.IsDone();
    }

    static int CountLive(int classID) { return Object::FindObjectsOfType(classID, nullptr, false); }

    MainThreadSteppingClock m_Clock;
};
