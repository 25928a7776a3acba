// The endless level generator: while a game runs it spawns platform prefabs one above the other, each as
// soon as the tracked piece of the last one is done, chosen by difficulty levels that follow each other in
// time windows; it scores the pieces the quavel has passed, keeps the camera and the hazard on target,
// decides the rises, scatters pickups, asks for share captures and keeps at most `maxCnt` prefabs alive.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/List.h"
#include "Runtime/Audio/ScriptApi/AudioClasses.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"
#include "WidgetKit/Widgets/UILabel.h"

namespace game
{

class DeathSomething;
class Move;

class Generator : public api::DuruZizezodov
{
public:
    using Prefabs = zx::Array<zx::Ref<api::GameObject>>;
    using Objects = zx::List<zx::Ref<api::GameObject>>;

    // A group of prefabs a level draws from, in order or at random.
    class Set : public zx::Object
    {
    public:
        static void Describe(zx::ClassBuilder<Set>& b);
        void Ctor();

        zx::Ref<zx::String> name;
        zx::Ref<Prefabs> prefabs;
        bool inSequence;
        int32_t spawnNumberMin;
        int32_t spawnNumberMax;
        int32_t recycleIn;
        float moveUpProbability;
        int32_t spawnNumber;
        int32_t recycleCounter;
        float minDoneDistance;
        float maxDoneDistance;
        float minDelay;
        float maxDelay;
    };

    // A difficulty level: its time window, its chances and its sets.
    class DifficultyLevel : public zx::Object
    {
    public:
        static void Describe(zx::ClassBuilder<DifficultyLevel>& b);
        void Ctor();

        zx::Ref<zx::String> name;
        bool enabled;
        int32_t priority;
        int32_t count;
        float duration;
        float moveUpProbability;
        float collectableProbablity;
        float collectableUpTimeMin;
        float collectableUpTimeMax;
        zx::Ref<zx::Array<zx::Ref<Set>>> sets;
        float time;
        zx::Ref<Set> currentSet;
        bool canBeCanceled;
    };
    using Levels = zx::Array<zx::Ref<DifficultyLevel>>;

    static void Describe(zx::ClassBuilder<Generator>& b);
    void Ctor();

    // The scene's generator, set when it is enabled.
    static inline zx::Ref<Generator> This;
    static api::Vector3 get_startPosition() { return This->startPoint; }
    // The game proper begins above `position`, after `headStarts` bought head starts.
    static void OnGameStarted(api::Vector3 position, int32_t headStarts);
    // The next prefab for the level; null when none can be given.
    zx::Ref<api::GameObject> FetchPrefab(zx::Ref<DifficultyLevel> level);
    void OnDeath();

    // The levels' windows from the game's start, and the level current now (null before the first).
    zx::Ref<DifficultyLevel> UpdateDifficulty();
    // Orders the levels by priority, equal ones keeping their stored order.
    void SortDifficulty();

    void OnEnable();
    void Start();
    void Update();
    void OnDestroy();

    zx::Ref<DeathSomething> death;
    zx::Ref<api::Material> newRecordMaterial;
    float fadeInTime;
    zx::Ref<api::GameObject> collectable;
    zx::Ref<api::GameObject> mutatorSlowmo;
    zx::Ref<zx::Array<zx::Ref<api::AudioClip>>> newRecord;
    int32_t maxCnt;
    float moveUpTimeMin;
    float moveUpTimeMax;
    float screenShotDelayMin;
    float screenShotDelayMax;
    zx::Ref<Levels> difficulty;
    zx::Ref<kit::UILabel> currentDifficulty;
    zx::Ref<kit::UILabel> currentSet;
    zx::Ref<kit::UILabel> currentPlatform;
    zx::Ref<kit::UILabel> prevPlatform;
    api::Vector3 startPoint;
    zx::Ref<Move> lastMovable;
    zx::Ref<api::GameObject> lastObject;
    bool highScoreReached;
    int32_t startPriority;
    zx::Ref<Objects> generated;
    zx::Ref<Objects> collectables;
    float nextMoveUpTime;
    float nextCollectableTime;
    float nextScreenShotTime;
    bool dead;
    bool lastTimeSlowmo;

private:
    void ScorePassedPieces();
    // False when no prefab could be placed this frame.
    bool SpawnNext(zx::Ref<DifficultyLevel> level);
    void PlacePickup(zx::Ref<DifficultyLevel> level);
};

void RegisterGeneratorClasses(const char* image);

} // namespace game
