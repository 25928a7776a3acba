// The 2D module's fixed step over 1,000 settling boxes on rigid bodies, each game object handling the
// collision messages, against the bare world stepping the same boxes; and the per-frame interpolation of
// 1,000 bodies.
#include <benchmark/benchmark.h>

#include "bench/RatioRounds.h"

#include <memory>
#include <vector>

#include "External/Box2D/Box2D/Collision/Shapes/b2PolygonShape.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"
#include "External/Box2D/Box2D/Dynamics/b2World.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// At 25 columns, 1,000 boxes make 40 rows. Both the engine scene and the bare world place their
// boxes from these numbers through BoxX and BoxY, so a change here alters both benchmarks alike.
const int kBodies = 1000;
const int kColumns = 25;
const int kSteps = 60;
// A global because the handler is a plain function with no state of its own. BM_Interpolate1000's
// steps can raise it too, so BM_ModuleFixedStep clears it before its loop.
int s_Messages = 0;

// A behaviour that counts the collision messages its game object receives.
class MessageCounter : public Behaviour
{
public:
    typedef Behaviour Super;
    MessageCounter(ObjectMemLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    // Produce gets this ID from Make, and StartEngine registers the class and its handlers under
    // the same ID; all of these must agree.
    static constexpr int GetClassIDStatic() { return kLightClassID; }
    int GetClassIDVirtualInternal() const override { return kLightClassID; }
};

void Count(Object*, int, MessageData&) { ++s_Messages; }

bool Quiet(LogType, const char*, va_list) { return false; }

// The cast is unchecked: T's class ID must already be registered to a type that is a T, which for
// MessageCounter holds only after StartEngine.
template<class T>
T* Make()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
}

// The library may call a benchmark function several times while it looks for an iteration count,
// and two benchmarks call this, so the static flag lets the setup run once per process.
void StartEngine()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    RuntimeInitialize();
    RegisterAllClasses();
    RegisterInitializeClassCallback(kLightClassID, &RegisterClassWithSuper<MessageCounter>, nullptr, nullptr, nullptr);
    Object::InitializeAllClasses();
    Velto::GameObject::InitializeMessageIdentifiers();
    Object::CallInitializeClass();
    // One handler serves all three messages, so a resting contact that sends stay messages keeps
    // adding to the count after its enter.
    for (const MessageIdentifier* m : {&kCollisionEnter2D, &kCollisionStay2D, &kCollisionExit2D})
        Velto::GameObject::RegisterMessageHandler(kLightClassID, *m, &Count, kMessageCollision2D);
    Velto::GameObject::InitializeMessageHandlers();
    SetLogEntryHandler(&Quiet);
    Physics2DSettings* settings = Make<Physics2DSettings>();
    SetManagerPtrInContext(kPhysics2DSettings, settings);
    TimeManager* time = Make<TimeManager>();
    SetManagerPtrInContext(kTimeManager, time);
    time->ResetTime();
}

float BoxX(int i) { return (i % kColumns) * 1.5f - kColumns * 0.75f; }
// Integer division gives the row: i = 999 is row 39, at about 47.8. Row 0 has its underside at
// 0.5, level with the ground's top.
float BoxY(int i) { return 1.0f + (i / kColumns) * 1.2f; }

struct Scene
{
    std::vector<Velto::GameObject*> objects;

    // With body false the object gets a collider but no Rigidbody2D, and mode goes unused; Build
    // makes the ground this way.
    Velto::GameObject* Add(float x, float y, bool body, float width, RigidbodyInterpolation2D mode)
    {
        Velto::GameObject* go = Make<Velto::GameObject>();
        go->Reset();
        Transform* transform = Make<Transform>();
        transform->Reset();
        go->AddComponentInternal(transform);
        go->Activate();
        transform->SetPosition(Vector3f(x, y, 0));
        go->AddComponentInternal(Make<MessageCounter>());
        if (body)
        {
            Rigidbody2D* rb = Make<Rigidbody2D>();
            rb->Reset();
            rb->SetInterpolation(mode);
            go->AddComponentInternal(rb);
        }
        BoxCollider2D* box = Make<BoxCollider2D>();
        box->Reset();
        go->AddComponentInternal(box);
        box->SetSize(Vector2f(width, 1.0f));
        objects.push_back(go);
        return go;
    }

    void Build(RigidbodyInterpolation2D mode)
    {
        Add(0, 0, false, kColumns * 2.0f, mode);
        for (int i = 0; i < kBodies; ++i)
            Add(BoxX(i), BoxY(i), true, 1.0f, mode);
    }

    // Every object is deactivated while all of them still exist, and only then is any destroyed.
    ~Scene()
    {
        for (Velto::GameObject* go : objects)
            go->Deactivate(Velto::kNormalDeactivate);
        for (Velto::GameObject* go : objects)
        {
            // Going from the last component down keeps the indices still to visit valid if the
            // list shrinks, and leaves the Transform, added first, until last.
            for (int i = go->GetComponentCount() - 1; i >= 0; --i)
                DestroySingleObject(go->GetComponentPtrAtIndex(i));
            DestroySingleObject(go);
        }
    }
};

void BM_ModuleFixedStep(benchmark::State& state)
{
    StartEngine();
    s_Messages = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Held by pointer so that the scene can be torn down while the timer is paused; a plain
        // local would be destroyed after ResumeTiming and be timed.
        std::unique_ptr<Scene> scene(new Scene);
        scene->Build(kInterpolateNone2D);
        state.ResumeTiming();
        for (int step = 0; step < kSteps; ++step)
            GetPhysics2DManager()->FixedUpdate();
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    // An inverted rate is time per step: 10 iterations are 600 steps, and if they take 6 seconds
    // the counter shows 0.01 s.
    state.counters["per_step"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSteps, benchmark::Counter::kIsRate |
                                                                                benchmark::Counter::kInvert);
    state.counters["messages_per_step"] = static_cast<double>(s_Messages) / (state.iterations() * kSteps);
}
BENCHMARK(BM_ModuleFixedStep)->Unit(benchmark::kMillisecond);

void BM_WorldStepAlone(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<b2World> owner(new b2World(b2Vec2(0, -9.81f)));
        b2World& world = *owner;
        b2BodyDef groundDef;
        b2Body* ground = world.CreateBody(&groundDef);
        b2PolygonShape floor;
        // SetAsBox takes half extents, so this floor is 50 by 1 and the boxes below are 1 by 1,
        // the sizes Scene::Build uses.
        floor.SetAsBox(kColumns, 0.5f);
        ground->CreateFixture(&floor, 1.0f);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        for (int i = 0; i < kBodies; ++i)
        {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(BoxX(i), BoxY(i));
            // CreateFixture clones the shape, so one box serves every body.
            world.CreateBody(&def)->CreateFixture(&box, 1.0f);
        }
        state.ResumeTiming();
        for (int step = 0; step < kSteps; ++step)
            world.Step(0.02f, 8, 3);
        state.PauseTiming();
        owner.reset();
        state.ResumeTiming();
    }
    state.counters["per_step"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSteps, benchmark::Counter::kIsRate |
                                                                                benchmark::Counter::kInvert);
}
BENCHMARK(BM_WorldStepAlone)->Unit(benchmark::kMillisecond);

void BM_Interpolate1000(benchmark::State& state)
{
    StartEngine();
    Scene scene;
    scene.Build(kInterpolate2D);
    // These steps run before timing, so that the bodies have moved by the time DynamicUpdate
    // interpolates them.
    for (int step = 0; step < 3; ++step)
        GetPhysics2DManager()->FixedUpdate();
    // Set once, outside the loop: no fixed step runs between the timed updates, so they repeat the
    // same work.
    GetTimeManager().SetTime(0.01);
    for (auto _ : state)
        GetPhysics2DManager()->DynamicUpdate();
    state.counters["bodies"] = static_cast<double>(GetPhysics2DManager()->GetInterpolationCount());
}
BENCHMARK(BM_Interpolate1000)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return bench::RunAsPlayer(argc, argv);
}
