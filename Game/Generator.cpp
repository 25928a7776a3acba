// The level generator: difficulty windows, prefab choice, placement, scoring and pickups.
//
// Sections: records · start and events · per frame · prefab choice
#include "Game/Generator.h"

#include "Game/GameState.h"
#include "Game/Screens/IngameUI.h"
#include "Game/Move.h"
#include "Game/Play/Avatar.h"
#include "Game/Play/CameraCtrl.h"
#include "Game/Play/Music.h"
#include "Game/Play/PlatformMoves.h"
#include "Game/Play/Scores.h"
#include "Game/Screens/Screenshot.h"
#include "Game/Showroom.h"
#include "Platform/Zentrix/DateTime.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/Filters/ScriptApi/RendererClasses.h"

namespace game
{
namespace
{
using api::Vector3;
using Level = Generator::DifficultyLevel;

// Draws of a set, and redraws of a forbidden pick, before the generator gives up and takes what it has.
constexpr int kFetchAttempts = 20;
// Limits the redraws within one set. Without a bound, a set holding nothing but forbidden prefabs
// would loop forever.
constexpr int kForbiddenRedraws = 50;

// A null array counts as empty, so callers can compare lengths without a null test of their own.
int32_t GeneratorLength(const zx::Ref<zx::Array<zx::Ref<Generator::Set>>>& sets) { return sets ? sets->GetLength() : 0; }
int32_t GeneratorLength(const zx::Ref<Generator::Prefabs>& prefabs) { return prefabs ? prefabs->GetLength() : 0; }

// Matches by exact prefab name. A null list or a null prefab forbids nothing.
bool GeneratorForbids(const zx::Ref<zx::Array<zx::Ref<zx::String>>>& forbidden, const zx::Ref<api::GameObject>& prefab)
{
    if (!forbidden || !prefab)
        return false;
    const zx::Ref<zx::String> name = prefab->get_name();
    for (int32_t i = 0; i < forbidden->GetLength(); ++i)
        if (zx::String::Equals((*forbidden)[i], name))
            return true;
    return false;
}
} // namespace

// ---- Records ----

void Generator::Set::Describe(zx::ClassBuilder<Set>& b)
{
    b.Serializable();
    b.Field("name", &Set::name).Public();
    b.Field("prefabs", &Set::prefabs).Public();
    b.Field("inSequence", &Set::inSequence).Public();
    b.Field("spawnNumberMin", &Set::spawnNumberMin).Public();
    b.Field("spawnNumberMax", &Set::spawnNumberMax).Public();
    b.Field("recycleIn", &Set::recycleIn).Public();
    b.Field("moveUpProbability", &Set::moveUpProbability).Public();
    // This counter and recycleCounter are working values that FetchPrefab changes during play, so
    // they are hidden in the inspector.
    b.Field("spawnNumber", &Set::spawnNumber).Public().HideInInspector();
    b.Field("recycleCounter", &Set::recycleCounter).Public().HideInInspector();
    b.Field("minDoneDistance", &Set::minDoneDistance).Public();
    b.Field("maxDoneDistance", &Set::maxDoneDistance).Public();
    b.Field("minDelay", &Set::minDelay).Public();
    b.Field("maxDelay", &Set::maxDelay).Public();
}

void Generator::Set::Ctor()
{
    // With both done distances at 1, the random draw in SpawnNext gives 1 until a set is
    // configured otherwise.
    moveUpProbability = 0.5f;
    minDoneDistance = 1.0f;
    maxDoneDistance = 1.0f;
}

void Generator::DifficultyLevel::Describe(zx::ClassBuilder<DifficultyLevel>& b)
{
    b.Serializable();
    b.Field("name", &DifficultyLevel::name).Public();
    b.Field("enabled", &DifficultyLevel::enabled).Public();
    b.Field("priority", &DifficultyLevel::priority).Public();
    b.Field("count", &DifficultyLevel::count).Public();
    b.Field("duration", &DifficultyLevel::duration).Public();
    b.Field("moveUpProbability", &DifficultyLevel::moveUpProbability).Public();
    b.Field("collectableProbablity", &DifficultyLevel::collectableProbablity).Public();
    b.Field("collectableUpTimeMin", &DifficultyLevel::collectableUpTimeMin).Public();
    b.Field("collectableUpTimeMax", &DifficultyLevel::collectableUpTimeMax).Public();
    b.Field("sets", &DifficultyLevel::sets).Public();
    b.Field("time", &DifficultyLevel::time).Public().HideInInspector();
    b.Field("currentSet", &DifficultyLevel::currentSet).Public().HideInInspector();
    b.Field("canBeCanceled", &DifficultyLevel::canBeCanceled).Public().HideInInspector();
}

void Generator::DifficultyLevel::Ctor()
{
    enabled = true;
    moveUpProbability = 0.5f;
    collectableProbablity = 0.5f;
    // Starts true so that UpdateDifficulty can move past the level; FetchPrefab clears it while an
    // ordered set is being played out.
    canBeCanceled = true;
}

void Generator::Describe(zx::ClassBuilder<Generator>& b)
{
    b.Static("This", &Generator::This).Public();
    b.Field("death", &Generator::death).Public();
    b.Field("newRecordMaterial", &Generator::newRecordMaterial).Public();
    b.Field("fadeInTime", &Generator::fadeInTime).Public();
    b.Field("collectable", &Generator::collectable).Public();
    b.Field("mutatorSlowmo", &Generator::mutatorSlowmo).Public();
    b.Field("newRecord", &Generator::newRecord).Public();
    b.Field("maxCnt", &Generator::maxCnt).Public();
    b.Field("moveUpTimeMin", &Generator::moveUpTimeMin).Public();
    b.Field("moveUpTimeMax", &Generator::moveUpTimeMax).Public();
    b.Field("screenShotDelayMin", &Generator::screenShotDelayMin).Public();
    b.Field("screenShotDelayMax", &Generator::screenShotDelayMax).Public();
    b.Field("difficulty", &Generator::difficulty).Public();
    b.Field("currentDifficulty", &Generator::currentDifficulty).Public();
    b.Field("currentSet", &Generator::currentSet).Public();
    b.Field("currentPlatform", &Generator::currentPlatform).Public();
    b.Field("prevPlatform", &Generator::prevPlatform).Public();
    b.Field("startPoint", &Generator::startPoint).NonSerialized();
    b.Field("lastMovable", &Generator::lastMovable).Private();
    b.Field("lastObject", &Generator::lastObject).Private();
    b.Field("highScoreReached", &Generator::highScoreReached).Private();
    b.Field("startPriority", &Generator::startPriority).Private();
    b.Field("generated", &Generator::generated).Private();
    b.Field("collectables", &Generator::collectables).Private();
    b.Field("nextMoveUpTime", &Generator::nextMoveUpTime).Private();
    b.Field("nextCollectableTime", &Generator::nextCollectableTime).Private();
    b.Field("nextScreenShotTime", &Generator::nextScreenShotTime).Private();
    b.Field("dead", &Generator::dead).Private();
    b.Field("lastTimeSlowmo", &Generator::lastTimeSlowmo).Private();
    b.Method<&Generator::get_startPosition>("get_startPosition");
    b.Method<&Generator::OnGameStarted>("OnGameStarted");
    b.Method<&Generator::FetchPrefab>("FetchPrefab");
    b.Method<&Generator::OnDeath>("OnDeath");
}

void Generator::Ctor()
{
    fadeInTime = 0.5f;
    maxCnt = 5;
    // Both lists exist from construction on, so OnDeath and Update can use them without null
    // tests.
    generated = zx::New<Objects>();
    collectables = zx::New<Objects>();
}

// ---- Start and events ----

void Generator::OnEnable() { This = zx::Ref<Generator>(this); }

void Generator::Start()
{
    lastTimeSlowmo = false;
    const float now = api::Time::get_time();
    nextMoveUpTime = now + api::Random::Range(moveUpTimeMin, moveUpTimeMax);
    // Set to the present time, so the first screenshot is due as soon as the game runs; later ones
    // are spaced at random.
    nextScreenShotTime = now;
    death = DeathSomething::This;
    Avatar::onDeath = Avatar::OnDeathDlg::Combine(Avatar::onDeath, Avatar::OnDeathDlg::Bind<&Generator::OnDeath>(zx::Ref<Generator>(this)));
    // Seconds first, then the milliseconds of a second reading: 0 whenever either is 0.
    const int32_t seconds = zx::DateTime::get_Now().get_Second();
    const int32_t milliseconds = zx::DateTime::get_Now().get_Millisecond();
    api::Random::set_seed(seconds * milliseconds);
    // Sorting has to come before the first level is read below, so that the pickup delay comes
    // from the level with the lowest priority. The array must hold at least one level.
    SortDifficulty();
    zx::Ref<Level> first = (*difficulty)[0];
    nextCollectableTime = now + api::Random::Range(first->collectableUpTimeMin, first->collectableUpTimeMax);
}

void Generator::OnDestroy()
{
    // The delegate is static and outlives this object. Removing an equal binding keeps a later
    // death from calling a destroyed generator.
    Avatar::onDeath = Avatar::OnDeathDlg::Remove(Avatar::onDeath, Avatar::OnDeathDlg::Bind<&Generator::OnDeath>(zx::Ref<Generator>(this)));
}

// Bubble sort in place, lowest priority first. UpdateDifficulty lays out its time windows in array
// order, so it relies on this order.
void Generator::SortDifficulty()
{
    Levels& levels = *difficulty;
    const int32_t n = levels.GetLength();
    // Each pass moves the highest remaining priority to the end. Only a strictly greater value is
    // swapped, so levels of equal priority keep their order; with none or one level nothing
    // happens.
    for (int32_t pass = 0; pass + 1 < n; ++pass)
        for (int32_t i = 0; i + 1 < n - pass; ++i)
            if (levels[i]->priority > levels[i + 1]->priority)
                std::swap(levels[i], levels[i + 1]);
}

void Generator::OnGameStarted(Vector3 position, int32_t headStarts)
{
    Generator& self = *This;
    const Vector3 avatar = Avatar::This->get_transform()->get_position();
    // Pieces stack in the avatar's column: x and z come from the avatar and only the height from
    // the given position.
    self.startPoint = Vector3(avatar.x, position.y, avatar.z);
    // Head starts choose the lowest priority that takes part: none gives 0, one gives 3, two give
    // 4, and three or more give 5.
    self.startPriority = headStarts <= 0 ? 0 : headStarts == 1 ? 3 : headStarts == 2 ? 4 : 5;
}

void Generator::OnDeath()
{
    // Stops further screenshots in Update. Pickups that were already destroyed are empty entries
    // and are skipped below.
    dead = true;
    for (int32_t i = 0; i < collectables->Count(); ++i)
        if (zx::Ref<api::GameObject> pickup = (*collectables)[i])
            api::Object::Destroy(pickup);
    collectables->Clear();
}

// ---- Per frame ----

zx::Ref<Level> Generator::UpdateDifficulty()
{
    // Places the levels' time windows end to end from the moment the game started, then picks the
    // latest one that has begun, unless an earlier level still holds the turn.
    const float now = api::Time::get_time();
    float t = IngameUI::get_startedTime();
    Levels& levels = *difficulty;
    for (int32_t i = 0; i < levels.GetLength(); ++i)
    {
        Level& level = *levels[i];
        level.time = t;
        // With a start at 10 and durations of 5 and 20, the windows open at 10 and 15. A disabled
        // level, or one below the start priority, takes no time and has its count cleared, so it
        // cannot hold up the search.
        if (level.enabled && level.priority >= startPriority)
            t += level.duration;
        else
            level.count = 0;
    }
    zx::Ref<Level> current;
    for (int32_t i = 0; i < levels.GetLength(); ++i)
    {
        zx::Ref<Level> level = levels[i];
        if (!level->enabled)
            continue;
        // Window starts never decrease while durations are not negative, so the first one still
        // ahead ends the search.
        if (level->time > now)
            break;
        current = level;
        // A level that still owes prefabs, or is in the middle of an ordered set, stays current
        // even after its window has passed.
        if (level->count > 0 || !level->canBeCanceled)
            break;
    }
    // Null when no enabled level has begun; Update then spawns nothing in this frame.
    return current;
}

void Generator::ScorePassedPieces()
{
    Avatar& avatar = *Avatar::This;
    // Takes the position as the avatar's centre: at y 5 with height 2 the top is at 6.
    const float avatarTop = avatar.get_transform()->get_position().y + avatar.height * 0.5f;
    for (int32_t i = 0; i < generated->Count(); ++i)
    {
        zx::Ref<api::GameObject> instance = (*generated)[i];
        if (!instance)
            continue;
        zx::Ref<zx::Array<zx::Ref<Move>>> moves = instance->GetComponentsInChildren<Move>();
        for (int32_t m = 0; m < moves->GetLength(); ++m)
        {
            Move& piece = *(*moves)[m];
            if (!(avatarTop > piece.get_transform()->get_position().y))
                continue;
            // Sent for each passed piece in each frame, before the scoring tests, so scored and
            // untouched pieces move the camera as well.
            CameraCtrl::MoveUp(piece.startPoint + Vector3::get_up() * piece.camHeight);
            // Points are given once, for a main piece the avatar has touched. An untouched piece
            // is not marked and is looked at again in the next frame.
            if (piece.scored || !piece.main || !piece.touched)
                continue;
            // Count stands first in the condition, so the points are counted even after the record
            // has been celebrated.
            if (Scores::Count(piece.points) && !highScoreReached)
                if (zx::Ref<NewRecordObject> marker = piece.GetComponentInChildren<NewRecordObject>())
                {
                    // Set only when the piece carries a marker, so a record reached on a piece
                    // without one leaves the celebration open for a later piece.
                    highScoreReached = true;
                    marker->Activate(newRecordMaterial, fadeInTime);
                    Music::PlayCommonSound(newRecord, 1.0f, 1.0f, false, 1.0f);
                }
            piece.scored = true;
        }
    }
}

void Generator::Update()
{
    if (!IngameUI::get_isRunning())
        return;
    zx::Ref<Level> level = UpdateDifficulty();
    ScorePassedPieces();
    const float now = api::Time::get_time();
    // Tracks the avatar while the current piece asks for it; a dead avatar is not followed.
    if (lastMovable && lastMovable->followAvatar && !Avatar::This->get_isDead())
        CameraCtrl::MoveTo(Avatar::This->get_transform()->get_position() + Vector3::get_up() * lastMovable->avatarOffset);
    if (now > nextScreenShotTime && !dead)
    {
        nextScreenShotTime = now + api::Random::Range(screenShotDelayMin, screenShotDelayMax);
        Screenshot::Take();
    }
    // The next piece comes when there is none yet or when the tracked one reports that it is done,
    // so one piece is in progress at a time.
    if (!lastMovable || lastMovable->hasDone)
    {
        // After a failure lastMovable is unchanged, so the same condition holds and the next frame
        // tries again.
        if (!level || !SpawnNext(level))
            return;
    }
    // Runs backwards because RemoveAt shifts the later entries; going forwards would skip the one
    // after each removal.
    for (int32_t i = collectables->Count() - 1; i >= 0; --i)
        if (!(*collectables)[i])
            collectables->RemoveAt(i);
}

// Fetches a prefab, creates it, sets up its pieces and stacks it on the previous one. It returns
// false if there is no prefab or the prefab has no tracked main piece.
bool Generator::SpawnNext(zx::Ref<Level> level)
{
    zx::Ref<api::GameObject> prefab = FetchPrefab(level);
    if (!prefab)
        return false;
    // With maxCnt at 5 and five objects present, the oldest goes before the new one is added, so
    // five remain. The test for an empty list protects index 0 when maxCnt is zero or less.
    if (generated->Count() > 0 && generated->Count() >= maxCnt)
    {
        api::Object::Destroy((*generated)[0]);
        generated->RemoveAt(0);
    }
    lastObject = zx::As<api::GameObject>(api::Object::Instantiate(prefab));
    const float now = api::Time::get_time();
    // FetchPrefab leaves currentSet filled whenever it returns a prefab, so it can be dereferenced
    // here.
    Set& set = *level->currentSet;
    const float delay = api::Random::Range(set.minDelay, set.maxDelay);
    const float done = api::Random::Range(set.minDoneDistance, set.maxDoneDistance);
    zx::Ref<Move> previous = lastMovable;
    zx::Ref<Move> tracked;
    zx::Ref<zx::Array<zx::Ref<Move>>> moves = lastObject->GetComponentsInChildren<Move>();
    for (int32_t i = 0; i < moves->GetLength(); ++i)
    {
        Move& piece = *(*moves)[i];
        // The longer wait wins: a drawn delay of 0.5 after a piece with delayToNext 0.8 gives 0.8.
        // All pieces of the object share the same drawn delay.
        piece.delay = api::Mathf::Max(previous ? previous->delayToNext : 0.0f, delay);
        if (piece.main)
        {
            piece.normalizedDoneDistance = done;
            // If several main pieces are marked for tracking, the last one found is used.
            if (piece.trackThis)
                tracked = (*moves)[i];
        }
        piece.death = death;
    }
    if (!tracked)
    {
        // Placement needs the tracked piece's height: the prefab cannot be used.
        api::Debug::LogError(zx::Str("Generator: the prefab '" + zx::ToUtf8(prefab->get_name()) +
                                     "' has no tracked main piece; it is not placed"));
        api::Object::Destroy(lastObject);
        // lastMovable still points to the earlier piece, so the stack goes on from there at the
        // next attempt.
        lastObject = nullptr;
        return false;
    }
    zx::Ref<zx::Array<zx::Ref<api::Renderer>>> renderers = lastObject->GetComponentsInChildren<api::Renderer>();
    for (int32_t i = 0; i < renderers->GetLength(); ++i)
        (*renderers)[i]->set_material(Showroom::get_platform());
    const float r = api::Random::get_value();
    // The smaller probability decides, so 0.5 for the level and 0.2 for the set give one in five.
    // The time limit must have passed as well, and each success starts a new wait.
    if (r < api::Mathf::Min(level->moveUpProbability, set.moveUpProbability) && now > nextMoveUpTime)
        nextMoveUpTime = now + api::Random::Range(moveUpTimeMin, moveUpTimeMax);
    else
    {
        // When the upward move is not granted, the prefab's own moveUpDistance is overwritten in
        // each LinearMove; when it is granted, the prefab's value stays.
        zx::Ref<zx::Array<zx::Ref<LinearMove>>> linear = lastObject->GetComponentsInChildren<LinearMove>();
        for (int32_t i = 0; i < linear->GetLength(); ++i)
            (*linear)[i]->moveUpDistance = -1.0f;
    }
    // startPoint is a running height that is never set back here. With a tracked height of 1, an
    // avatar height of 2 and a previous heightToNext of 0.5, the object goes 3.5 higher than the
    // last.
    startPoint.y += tracked->height + Avatar::This->height;
    if (previous)
        startPoint.y += previous->heightToNext;
    lastObject->get_transform()->set_position(startPoint);
    // The pieces are told after the object has moved, and each gets its startPoint before
    // OnPositionChanged is called.
    for (int32_t i = 0; i < moves->GetLength(); ++i)
    {
        (*moves)[i]->startPoint = startPoint;
        (*moves)[i]->OnPositionChanged();
    }
    lastMovable = tracked;
    generated->Add(lastObject);
    // For a piece that follows the avatar, the camera is driven each frame from Update instead.
    if (!lastMovable->followAvatar)
        CameraCtrl::MoveUp(startPoint);
    death->SetTarget(startPoint);
    death->speedMultiplier = lastMovable->deathSpeedMultiplier;
    // Has to come after lastMovable and startPoint are updated, since the pickup is placed
    // relative to both.
    PlacePickup(level);
    return true;
}

void Generator::PlacePickup(zx::Ref<Level> level)
{
    const float now = api::Time::get_time();
    // A pickup needs both a lucky draw and a finished waiting time.
    if (!(api::Random::get_value() < level->collectableProbablity && now > nextCollectableTime))
        return;
    nextCollectableTime = now + api::Random::Range(level->collectableUpTimeMin, level->collectableUpTimeMax);
    zx::Ref<api::GameObject> pickup;
    // One pickup in four may be slow motion, but not while the effect is running and not twice in
    // a row; those cases fall back to the ordinary pickup.
    if (api::Random::get_value() < 0.25f && !GameState::get_slowmoNow() && !lastTimeSlowmo)
    {
        pickup = mutatorSlowmo;
        lastTimeSlowmo = true;
    }
    else
    {
        pickup = collectable;
        lastTimeSlowmo = false;
    }
    // A level without pickup prefabs places none.
    if (!pickup)
        return;
    // Half the tracked piece's height above the start point: a piece of height 1 puts the pickup
    // 0.5 higher.
    collectables->Add(zx::As<api::GameObject>(api::Object::Instantiate(
        pickup, startPoint + Vector3::get_up() * lastMovable->height * 0.5f, api::Quaternion::get_identity())));
}

// ---- Prefab choice ----

zx::Ref<api::GameObject> Generator::FetchPrefab(zx::Ref<Level> level)
{
    // The last tracked piece names the prefabs that must not follow it; the first piece of a game
    // has no such limits.
    zx::Ref<zx::Array<zx::Ref<zx::String>>> forbidden = lastMovable ? lastMovable->forbidden : nullptr;
    zx::Ref<Set> set = level->currentSet;
    int32_t index = 0;
    bool accepted = false;
    for (int attempt = 0; attempt < kFetchAttempts && !accepted; ++attempt)
    {
        // A set stays in use until its spawnNumber is spent, and then another one is drawn.
        if (!level->currentSet || level->currentSet->spawnNumber <= 0)
        {
            zx::Ref<zx::List<zx::Ref<Set>>> candidates = zx::New<zx::List<zx::Ref<Set>>>();
            const int32_t setCount = GeneratorLength(level->sets);
            for (int32_t i = 0; i < setCount; ++i)
            {
                zx::Ref<Set> s = (*level->sets)[i];
                // A set qualifies if it was not the last one used, has prefabs and has finished
                // its recycle wait. A level's only set always qualifies, or the level would stop
                // after one round.
                if ((s != level->currentSet && GeneratorLength(s->prefabs) > 0 && s->recycleCounter < 1) || setCount <= 1)
                    candidates->Add(s);
            }
            for (int32_t i = 0; i < setCount; ++i)
                --(*level->sets)[i]->recycleCounter;
            // Every draw lowers the counters, so some set qualifies again a few frames on.
            if (candidates->Count() == 0)
                return nullptr;
            set = (*candidates)[api::Random::Range(0, candidates->Count())];
            level->currentSet = set;
            // Assigned after the counters were lowered, so the wait is kept in full: a recycleIn
            // of 3 keeps the set out of the next three draws.
            set->recycleCounter = set->recycleIn;
            // An ordered set must be played to its end, so the level cannot be left until
            // spawnNumber runs out.
            level->canBeCanceled = !set->inSequence;
            set->spawnNumber = set->inSequence ? GeneratorLength(set->prefabs)
                                               : api::Random::Range(set->spawnNumberMin, set->spawnNumberMax);
            // The random range may give 0; such a set is passed over and the next attempt draws
            // again.
            if (set->spawnNumber <= 0)
                continue;
        }
        set = level->currentSet;
        const int32_t count = GeneratorLength(set->prefabs);
        // A set without prefabs cannot give one.
        if (count == 0)
            return nullptr;
        // An ordered set walks from the front: with four prefabs, a spawnNumber of 4 gives index 0
        // and 3 gives index 1. Other sets pick at random.
        index = set->inSequence ? count - set->spawnNumber : api::Random::Range(0, count);
        index = api::Mathf::Clamp(index, 0, count - 1);
        accepted = true;
        if (!forbidden || forbidden->GetLength() == 0)
            break;
        for (int redraw = 0; redraw < kForbiddenRedraws && GeneratorForbids(forbidden, (*set->prefabs)[index]); ++redraw)
        {
            if (!set->inSequence)
            {
                index = api::Random::Range(0, count);
                continue;
            }
            // Skipping the forbidden prefab; at the end of the sequence it is given after all.
            if (--set->spawnNumber <= 0)
            {
                level->canBeCanceled = true;
                break;
            }
            // Moves on together with the lowered spawnNumber, so index stays equal to count minus
            // spawnNumber.
            index = api::Mathf::Min(index + 1, count - 1);
        }
        if (!GeneratorForbids(forbidden, (*set->prefabs)[index]) || (set->inSequence && set->spawnNumber <= 0))
            break;
        // The random redraws ran out on a forbidden pick, so the set is searched in order for the
        // first allowed prefab.
        accepted = false;
        for (int32_t i = 0; i < count && !accepted; ++i)
            if (!GeneratorForbids(forbidden, (*set->prefabs)[i]))
            {
                index = i;
                accepted = true;
            }
        // Nothing in this set is allowed. Emptying its spawnNumber makes the next attempt draw a
        // new set.
        if (!accepted)
            level->currentSet->spawnNumber = 0;
    }
    if (!set || GeneratorLength(set->prefabs) == 0)
        return nullptr;
    // count is how many more prefabs the level still owes before UpdateDifficulty may pass it by.
    if (level->count > 0)
        --level->count;
    // The test includes values below zero because skipping to the end of a sequence may already
    // have brought the counter to 0.
    if (--set->spawnNumber <= 0)
        level->canBeCanceled = true;
    return (*set->prefabs)[api::Mathf::Clamp(index, 0, GeneratorLength(set->prefabs) - 1)];
}

void RegisterGeneratorClasses(const char* image)
{
    // The nested records are registered under the outer class name and a slash, with the plain
    // object as base; only the generator itself is a component.
    zx::RegisterClass<Generator::Set, zx::Object>(image, "", "Generator/Set");
    zx::RegisterClass<Generator::DifficultyLevel, zx::Object>(image, "", "Generator/DifficultyLevel");
    zx::RegisterClass<Generator, api::DuruZizezodov>(image, "", "Generator");
}

} // namespace game
