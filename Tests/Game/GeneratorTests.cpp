// The level generator in the play scene: prefab choice from one table on a fixed seed, the difficulty
// windows, the seed from the clock's date, placement of prefabs and pickups over quarter-second frames, the
// scoring of passed pieces, and the data builder's check of a level table.
#include "Tests/Game/PlayFixture.h"

#include <set>

#include "Game/Generator.h"
#include "Game/Play/Scores.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/GameTestsData.h"

namespace
{
using game::Generator;
using Level = Generator::DifficultyLevel;
using Set = Generator::Set;

class GeneratorTest : public PlayFixture
{
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        MakeScene();
        m_Label = NewLabel("Score Label");
        Ref<api::GameObject> scores = NewObject("Scores");
        Script<game::Scores>(scores, "Scores")->label = m_Label;
        scores->SetActive(true);
        m_GeneratorObject = NewObject("Generator");
        m_Generator = Script<Generator>(m_GeneratorObject, "Generator");
        RunFrames(1);
        api::Random::set_seed(42);
    }
    void TearDown() override
    {
        m_Generator = nullptr;
        m_GeneratorObject = nullptr;
        m_Label = nullptr;
        PlayFixture::TearDown();
    }

    // A prefab: an active object far below with one main tracked piece of height 1.
    Ref<api::GameObject> Prefab(const char* name, const std::function<void(game::Move&)>& configure = nullptr)
    {
        Ref<api::GameObject> go = NewObject(name, Vector3(0, -100, 0));
        Ref<game::Move> piece = Script<game::Move>(go, "Move");
        piece->height = 1.0f;
        if (configure)
            configure(*piece);
        go->SetActive(true);
        return go;
    }
    static Ref<Set> MakeSet(std::vector<Ref<api::GameObject>> prefabs, bool inSequence, int spawnMin = 0, int spawnMax = 0,
                            int recycleIn = 0)
    {
        Ref<Set> set = zx::New<Set>();
        set->prefabs = Generator::Prefabs::New(int32_t(prefabs.size()));
        for (size_t i = 0; i < prefabs.size(); ++i)
            (*set->prefabs)[int32_t(i)] = prefabs[i];
        set->inSequence = inSequence;
        set->spawnNumberMin = spawnMin;
        set->spawnNumberMax = spawnMax;
        set->recycleIn = recycleIn;
        return set;
    }
    static Ref<Level> MakeLevel(std::vector<Ref<Set>> sets, float duration = 10.0f, int priority = 0, int count = 0)
    {
        Ref<Level> level = zx::New<Level>();
        level->sets = zx::Array<Ref<Set>>::New(int32_t(sets.size()));
        for (size_t i = 0; i < sets.size(); ++i)
            (*level->sets)[int32_t(i)] = sets[i];
        level->duration = duration;
        level->priority = priority;
        level->count = count;
        // No rises, no pickups unless a test asks.
        level->moveUpProbability = 0.0f;
        level->collectableProbablity = 0.0f;
        return level;
    }
    void UseLevels(std::vector<Ref<Level>> levels)
    {
        m_Generator->difficulty = Generator::Levels::New(int32_t(levels.size()));
        for (size_t i = 0; i < levels.size(); ++i)
            (*m_Generator->difficulty)[int32_t(i)] = levels[i];
    }
    // The previous prefab's tracked piece, forbidding the names.
    void Forbid(std::vector<const char*> names)
    {
        Ref<game::Move> previous = Script<game::Move>(NewObject("Previous"), "Move");
        previous->forbidden = zx::Array<Ref<zx::String>>::New(int32_t(names.size()));
        for (size_t i = 0; i < names.size(); ++i)
            (*previous->forbidden)[int32_t(i)] = zx::Str(names[i]);
        m_Generator->lastMovable = previous;
    }
    std::string Fetch(const Ref<Level>& level)
    {
        Ref<api::GameObject> prefab = m_Generator->FetchPrefab(level);
        return prefab ? zx::ToUtf8(prefab->get_name()) : "(none)";
    }
    // Starts the generator on a running game that began `ago` seconds back.
    void StartGame(float ago = 0.0f)
    {
        m_Screen->startedAt = GameTime() - ago;
        m_GeneratorObject->SetActive(true);
    }
    // Lets the newest prefab's tracked piece report done, and runs a frame.
    void NextPrefab()
    {
        if (m_Generator->lastMovable)
            m_Generator->lastMovable->hasDone = true;
        RunFrames(1);
    }
    // One level of one prefab with a pickup, coin or slow motion, at every prefab; started, with the first
    // prefab placed (it comes in the generator's first frame, before any pickup is due).
    void StartWithAPickupEachPrefab()
    {
        Ref<Level> level = MakeLevel({MakeSet({Prefab("Step")}, true)});
        level->collectableProbablity = 1.0f;
        UseLevels({level});
        m_Generator->collectable = NewObject("Coin");
        m_Generator->mutatorSlowmo = NewObject("Slowmo");
        StartGame();
        RunFrames(1);
    }
    Ref<game::Move> PieceOf(int index) { return (*m_Generator->generated)[index]->GetComponent<game::Move>(); }

    Ref<kit::UILabel> m_Label;
    Ref<api::GameObject> m_GeneratorObject;
    Ref<Generator> m_Generator;
};

// ---- Prefab choice ----

TEST_F(GeneratorTest, AnInSequenceSetGivesItsPrefabsInOrderAndHoldsItsLevelPastTheWindow)
{
    Ref<Level> first = MakeLevel({MakeSet({Prefab("A"), Prefab("B"), Prefab("C"), Prefab("D")}, true)}, 1.0f);
    Ref<Level> second = MakeLevel({MakeSet({Prefab("E")}, true)}, 10.0f);
    UseLevels({first, second});
    m_Screen->startedAt = GameTime();
    EXPECT_EQ(first, m_Generator->UpdateDifficulty());
    EXPECT_EQ("A", Fetch(first));
    EXPECT_FALSE(first->canBeCanceled);
    // The window has ended, the sequence has not.
    m_Screen->startedAt = GameTime() - 5.0f;
    EXPECT_EQ(first, m_Generator->UpdateDifficulty());
    EXPECT_EQ("B", Fetch(first));
    EXPECT_EQ("C", Fetch(first));
    EXPECT_EQ(first, m_Generator->UpdateDifficulty());
    EXPECT_EQ("D", Fetch(first));
    EXPECT_TRUE(first->canBeCanceled);
    EXPECT_EQ(second, m_Generator->UpdateDifficulty());
    // The one set is drawn again and starts over.
    EXPECT_EQ("A", Fetch(first));
}

TEST_F(GeneratorTest, ARandomSetGivesFromItsMinimumUpToBelowItsMaximum)
{
    Ref<Set> set = MakeSet({Prefab("P"), Prefab("Q")}, false, 2, 4);
    Ref<Level> level = MakeLevel({set});
    std::set<int> runs;
    for (int draw = 0; draw < 40; ++draw)
    {
        ASSERT_LE(set->spawnNumber, 0);
        int given = 0;
        do
        {
            ASSERT_NE("(none)", Fetch(level));
            ++given;
        } while (set->spawnNumber > 0);
        runs.insert(given);
    }
    EXPECT_EQ((std::set<int>{2, 3}), runs);
}

TEST_F(GeneratorTest, ACoolDownKeepsAUsedSetOutOfTheFollowingDraws)
{
    for (int recycleIn : {2, 0})
    {
        SCOPED_TRACE(recycleIn);
        Ref<Level> level =
            MakeLevel({MakeSet({Prefab("X")}, true, 0, 0, recycleIn), MakeSet({Prefab("Y")}, true), MakeSet({Prefab("Z")}, true)});
        std::string names;
        for (int i = 0; i < 90; ++i)
            names += Fetch(level);
        int xs = 0, soonAgain = 0;
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == 'X')
            {
                ++xs;
                soonAgain += (i + 1 < names.size() && names[i + 1] == 'X') + (i + 2 < names.size() && names[i + 2] == 'X');
            }
        EXPECT_GT(xs, 10) << names;
        if (recycleIn == 2)
            EXPECT_EQ(0, soonAgain) << names;
        else
            EXPECT_GT(soonAgain, 0) << names; // the cool-down is what keeps it out
    }
}

TEST_F(GeneratorTest, ForbiddenNamesAreSkippedWhileTheSetHasAnotherChoice)
{
    Forbid({"F"});
    Ref<Level> random = MakeLevel({MakeSet({Prefab("F"), Prefab("G")}, false, 1, 3)});
    for (int i = 0; i < 60; ++i)
        ASSERT_EQ("G", Fetch(random));
    // In sequence the forbidden one is skipped, unless skipping reaches the end.
    Ref<Level> skipFirst = MakeLevel({MakeSet({Prefab("F"), Prefab("A")}, true)});
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ("A", Fetch(skipFirst));
    Ref<Level> forbiddenLast = MakeLevel({MakeSet({Prefab("A"), Prefab("F")}, true)});
    EXPECT_EQ("A", Fetch(forbiddenLast));
    EXPECT_FALSE(forbiddenLast->canBeCanceled);
    EXPECT_EQ("F", Fetch(forbiddenLast));
    EXPECT_TRUE(forbiddenLast->canBeCanceled);
    // Names compare exactly: "f" forbids nothing here.
    Forbid({"f"});
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i)
        seen.insert(Fetch(random));
    EXPECT_EQ((std::set<std::string>{"F", "G"}), seen);
}

// Draws that never succeed: a set that rolls no spawns on every attempt still gives its first prefab, and a
// set whose random draws keep landing on a forbidden prefab gives its first allowed one rather than
// handing over to another set (here in its cool-down, so that a hand-over would give nothing).
TEST_F(GeneratorTest, WhenEveryDrawFailsTheSetGivesItsFirstPrefabOrFirstAllowedOne)
{
    EXPECT_EQ("A", Fetch(MakeLevel({MakeSet({Prefab("A"), Prefab("B")}, false, 0, 0)})));
    Forbid({"F"});
    const Ref<api::GameObject> forbidden = Prefab("F");
    std::vector<Ref<api::GameObject>> mostlyForbidden(1000, forbidden);
    mostlyForbidden.push_back(Prefab("G"));
    mostlyForbidden.push_back(Prefab("K"));
    Ref<Set> cooling = MakeSet({Prefab("H")}, true);
    cooling->recycleCounter = 100;
    EXPECT_EQ("G", Fetch(MakeLevel({MakeSet(mostlyForbidden, false, 3, 3), cooling})));
}

TEST_F(GeneratorTest, ALevelGivesNothingWhenNoSetQualifiesOrItsSetIsEmpty)
{
    // Two sets in cool-down: the draw yields nothing until the counters come down.
    Ref<Set> a = MakeSet({Prefab("A")}, true, 0, 0, 1);
    Ref<Set> b = MakeSet({Prefab("B")}, true, 0, 0, 1);
    a->recycleCounter = 2;
    b->recycleCounter = 2;
    Ref<Level> level = MakeLevel({a, b});
    EXPECT_EQ("(none)", Fetch(level));
    EXPECT_EQ("(none)", Fetch(level));
    EXPECT_NE("(none)", Fetch(level));
    EXPECT_EQ("(none)", Fetch(MakeLevel({MakeSet({}, false, 1, 2)})));
    EXPECT_EQ("(none)", Fetch(MakeLevel({})));
}

TEST_F(GeneratorTest, AStoredCountBeyondASequenceStartsItAtItsFirstPrefab)
{
    Ref<Set> stale = MakeSet({Prefab("A"), Prefab("B")}, true);
    stale->spawnNumber = 9;
    Ref<Level> level = MakeLevel({stale});
    level->currentSet = stale;
    EXPECT_EQ("A", Fetch(level));
    EXPECT_EQ(8, stale->spawnNumber);
}

// ---- Windows ----

TEST_F(GeneratorTest, EachLevelIsCurrentForItsWindowOrWhileItStillOwesPrefabs)
{
    Ref<Level> first = MakeLevel({MakeSet({Prefab("A")}, true)}, 10.0f);
    Ref<Level> second = MakeLevel({MakeSet({Prefab("B")}, true)}, 20.0f);
    UseLevels({first, second});
    struct Case
    {
        float ago;
        int count;
        Ref<Level> current;
    } cases[] = {{-1.0f, 0, nullptr}, {0.0f, 0, first}, {9.75f, 0, first}, {10.0f, 0, second},
                 {25.0f, 0, second}, {15.0f, 2, first}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ago);
        first->count = c.count;
        m_Screen->startedAt = GameTime() - c.ago;
        EXPECT_EQ(c.current, m_Generator->UpdateDifficulty());
        EXPECT_FLOAT_EQ(GameTime() - c.ago + 10.0f, second->time);
    }
    // Each prefab fetched for the level pays one off.
    EXPECT_EQ("A", Fetch(first));
    EXPECT_EQ("A", Fetch(first));
    EXPECT_EQ(0, first->count);
    EXPECT_EQ(second, m_Generator->UpdateDifficulty());
}

TEST_F(GeneratorTest, HeadStartsSkipLowPriorityLevelsAndClearTheirCounts)
{
    struct Case
    {
        int headStarts;
        int startPriority;
    } cases[] = {{0, 0}, {1, 3}, {2, 4}, {3, 5}, {7, 5}};
    for (const Case& c : cases)
    {
        Generator::This = m_Generator;
        Generator::OnGameStarted(Vector3(5, 2, 5), c.headStarts);
        EXPECT_EQ(c.startPriority, m_Generator->startPriority) << c.headStarts;
        EXPECT_EQ(Vector3(0, 2, 0), m_Generator->startPoint);
    }
    Generator::OnGameStarted(Vector3(0, 0, 0), 1);
    std::vector<Ref<Level>> levels;
    for (int priority : {0, 2, 3, 5})
        levels.push_back(MakeLevel({MakeSet({Prefab("A")}, true)}, 10.0f, priority, 4));
    UseLevels(levels);
    const float start = GameTime();
    m_Screen->startedAt = start;
    EXPECT_EQ(levels[2], m_Generator->UpdateDifficulty());
    EXPECT_EQ(0, levels[0]->count);
    EXPECT_EQ(0, levels[1]->count);
    EXPECT_EQ(4, levels[2]->count);
    EXPECT_FLOAT_EQ(start, levels[1]->time);
    EXPECT_FLOAT_EQ(start + 10.0f, levels[3]->time);
}

TEST_F(GeneratorTest, SortingByPriorityKeepsTheStoredOrderOfEqualOnes)
{
    std::vector<Ref<Level>> levels;
    for (int priority : {2, 1, 1, 0, 1})
        levels.push_back(MakeLevel({}, 1.0f, priority));
    UseLevels(levels);
    m_Generator->SortDifficulty();
    const Ref<Level> expected[] = {levels[3], levels[1], levels[2], levels[4], levels[0]};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], (*m_Generator->difficulty)[i]) << i;
}

// ---- Start ----

TEST_F(GeneratorTest, StartSeedsTheRandomNumbersWithSecondsTimesMilliseconds)
{
    struct Case
    {
        const char* date;
        int seed;
    } cases[] = {{"2026-12-19T10:30:07.250", 7 * 250}, {"2026-12-19T10:30:59.999", 59 * 999},
                 {"2026-12-19T10:30:00.250", 0}, {"2026-12-19T10:30:07.000", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.date);
        int64_t start = 0;
        ASSERT_TRUE(ParseLocalWallDate(c.date, start));
        // The fixture's clock has run a little; its dates are its start date moved on by that.
        m_Clock.SetWallStart(0);
        m_Clock.SetWallStart(start - m_Clock.GetLocalWallMicroseconds());
        Ref<api::GameObject> go = NewObject("Seeded Generator");
        Ref<Generator> generator = Script<Generator>(go, "Generator");
        Ref<Level> level = MakeLevel({});
        level->collectableUpTimeMin = 1.0f;
        level->collectableUpTimeMax = 2.0f;
        generator->difficulty = Generator::Levels::New(1);
        (*generator->difficulty)[0] = level;
        go->SetActive(true);
        RunFrames(1);
        // After the seed, Start draws the first pickup time.
        api::Random::set_seed(c.seed);
        EXPECT_FLOAT_EQ(generator->nextCollectableTime - GameTime(), api::Random::Range(1.0f, 2.0f));
        api::Object::Destroy(go);
    }
}

// ---- Placement ----

TEST_F(GeneratorTest, PrefabsStackUpAndTheSixthDestroysTheFirst)
{
    UseLevels({MakeLevel({MakeSet({Prefab("Step", [](game::Move& m) { m.heightToNext = 0.5f; })}, true)})});
    StartGame();
    RunFrames(1);
    ASSERT_EQ(1, m_Generator->generated->Count());
    Ref<api::GameObject> first = (*m_Generator->generated)[0];
    // The tracked piece's height and the avatar's, then the previous piece's extra height.
    EXPECT_FLOAT_EQ(2.0f, first->get_transform()->get_position().y);
    EXPECT_EQ(Vector3(0, 2, 0), PieceOf(0)->startPoint);
    EXPECT_EQ(m_Hazard, PieceOf(0)->death);
    // Nothing more while the tracked piece is not done.
    RunFrames(2);
    EXPECT_EQ(1, m_Generator->generated->Count());
    for (int i = 0; i < 4; ++i)
        NextPrefab();
    ASSERT_EQ(5, m_Generator->generated->Count());
    EXPECT_FLOAT_EQ(2.0f + 4 * 2.5f, (*m_Generator->generated)[4]->get_transform()->get_position().y);
    EXPECT_TRUE(first);
    NextPrefab();
    EXPECT_EQ(5, m_Generator->generated->Count());
    EXPECT_FALSE(first);
    EXPECT_FLOAT_EQ(2.0f + 5 * 2.5f, m_Hazard->activeTarget.y);
}

TEST_F(GeneratorTest, NoSlowMotionPickupFollowsAnotherOrComesDuringSlowMotion)
{
    StartWithAPickupEachPrefab();
    std::string kinds;
    auto spawn = [&](int count) {
        for (int i = 0; i < count; ++i)
        {
            const int before = m_Generator->collectables->Count();
            NextPrefab();
            ASSERT_EQ(before + 1, m_Generator->collectables->Count());
            Ref<api::GameObject> newest = (*m_Generator->collectables)[before];
            kinds += zx::ToUtf8(newest->get_name()) == "Slowmo(Clone)" ? 'S' : 'c';
            // Half the tracked piece's height above the start point.
            EXPECT_FLOAT_EQ(m_Generator->startPoint.y + 0.5f, newest->get_transform()->get_position().y);
        }
    };
    spawn(60);
    EXPECT_NE(std::string::npos, kinds.find('S')) << kinds;
    EXPECT_EQ(std::string::npos, kinds.find("SS")) << kinds;
    // Slow motion that outlasts the spawns below, at the normal pace so the frames stay as they were.
    m_State->slowdown = 1.0f;
    m_State->slowmoduration = 1000.0f;
    kinds.clear();
    spawn(30);
    EXPECT_EQ(std::string::npos, kinds.find('S')) << kinds;
    // At the death the pickups go.
    Ref<api::GameObject> some = (*m_Generator->collectables)[0];
    m_Avatar->Kill();
    EXPECT_EQ(0, m_Generator->collectables->Count());
    RunFrames(1);
    EXPECT_FALSE(some);
}

// After a pickup the level's up time passes before the next: none in between, however many pieces come.
TEST_F(GeneratorTest, APickupWaitsTheLevelsUpTimeAfterTheLastOne)
{
    StartWithAPickupEachPrefab();
    Ref<Level> level = (*m_Generator->difficulty)[0];
    level->collectableUpTimeMin = level->collectableUpTimeMax = 0.5f;
    SetFrameRate(10);
    std::vector<float> placed;
    for (int i = 0; i < 30; ++i)
    {
        const int before = m_Generator->collectables->Count();
        NextPrefab();
        if (m_Generator->collectables->Count() > before)
            placed.push_back(GameTime());
    }
    // Three seconds of pieces, a tenth of a second apart: a pickup every 0.6 s (the first piece after the wait).
    ASSERT_GE(placed.size(), 4u);
    EXPECT_LE(placed.size(), 6u);
    for (size_t i = 1; i < placed.size(); ++i)
        EXPECT_GT(placed[i] - placed[i - 1], 0.5f) << i;
}

// A pickup is a slow-motion one a quarter of the time, never twice running: one in five over a long run.
TEST_F(GeneratorTest, AboutOnePickupInFiveSlowsTime)
{
    StartWithAPickupEachPrefab();
    // The start seeds from the clock; a fixed seed keeps the count the same from run to run.
    api::Random::set_seed(7);
    int slow = 0;
    const int kPickups = 400;
    for (int i = 0; i < kPickups; ++i)
    {
        const int before = m_Generator->collectables->Count();
        NextPrefab();
        ASSERT_EQ(before + 1, m_Generator->collectables->Count());
        slow += zx::ToUtf8((*m_Generator->collectables)[before]->get_name()) == "Slowmo(Clone)" ? 1 : 0;
    }
    EXPECT_GT(slow, kPickups * 15 / 100) << slow;
    EXPECT_LT(slow, kPickups * 25 / 100) << slow;
}

TEST_F(GeneratorTest, APrefabWithoutATrackedPieceIsRefusedWithAnError)
{
    UseLevels({MakeLevel({MakeSet({Prefab("Loose", [](game::Move& m) { m.trackThis = false; })}, true)})});
    LogCapture log;
    StartGame();
    RunFrames(2);
    EXPECT_EQ(0, m_Generator->generated->Count());
    EXPECT_TRUE(log.Contains("Generator: the prefab 'Loose' has no tracked main piece; it is not placed"));
}

// ---- Scoring ----

TEST_F(GeneratorTest, APieceScoresOnceWhenTouchedAndPassed)
{
    UseLevels({MakeLevel({MakeSet({Prefab("Step", [](game::Move& m) { m.points = 3; })}, true)})});
    Generator::This = m_Generator;
    // Pieces at y -3, -1 and 1; the avatar floats at 0 with height 1.
    Generator::OnGameStarted(Vector3(0, -5, 0), 0);
    StartGame();
    RunFrames(1);
    NextPrefab();
    NextPrefab();
    ASSERT_EQ(3, m_Generator->generated->Count());
    RunFrames(1);
    EXPECT_EQ(0, game::Scores::get_current()) << "nothing touched";
    EXPECT_FALSE(PieceOf(0)->scored);
    PieceOf(0)->touched = true;
    PieceOf(2)->touched = true;
    RunFrames(3);
    EXPECT_EQ(3, game::Scores::get_current());
    EXPECT_TRUE(PieceOf(0)->scored);
    // The third piece's y is 1: the quavel's top must rise above it.
    m_Avatar->height = 2.0f;
    RunFrames(1);
    EXPECT_EQ(3, game::Scores::get_current());
    m_Avatar->height = 2.25f;
    RunFrames(1);
    EXPECT_EQ(6, game::Scores::get_current());
    // Touched but not a main piece: never counted.
    PieceOf(1)->main = false;
    PieceOf(1)->touched = true;
    RunFrames(1);
    EXPECT_EQ(6, game::Scores::get_current());
}

TEST_F(GeneratorTest, TheNewBestMarkerShowsOnceAndThePhrasePlays)
{
    m_State->info->SetInt(zx::Str("highscore"), 2);
    auto marked = [&](game::Move& m) {
        m.points = 3;
        Ref<api::GameObject> child = NewObject("Marker");
        child->AddComponent<api::MeshFilter>();
        child->AddComponent<api::MeshRenderer>();
        Script<game::NewRecordObject>(child, "NewRecordObject");
        child->get_transform()->set_parent(m.get_transform());
        child->SetActive(true);
    };
    UseLevels({MakeLevel({MakeSet({Prefab("Marked", marked)}, true)})});
    Ref<api::AudioClip> phrase = Clip();
    m_Generator->newRecord = zx::Array<Ref<api::AudioClip>>::New(1);
    (*m_Generator->newRecord)[0] = phrase;
    m_Generator->newRecordMaterial = zx::New<api::Material>(zx::Str(
        "Shader \"Play/Marker\" { Properties { _TintColor (\"Tint\", Color) = (1,1,1,1) } SubShader { Pass { } } }"));
    Generator::This = m_Generator;
    Generator::OnGameStarted(Vector3(0, -7, 0), 0);
    StartGame();
    RunFrames(1);
    NextPrefab();
    RunFrames(1);
    ASSERT_EQ(2, m_Generator->generated->Count());
    PieceOf(0)->touched = true;
    PieceOf(1)->touched = true;
    RunFrames(1);
    EXPECT_EQ(6, game::Scores::get_current());
    EXPECT_TRUE(m_Generator->highScoreReached);
    auto markerOf = [&](int i) { return (*m_Generator->generated)[i]->GetComponentInChildren<game::NewRecordObject>(); };
    // Activated with the generator's fade time: the first marker only.
    EXPECT_FLOAT_EQ(0.5f, markerOf(0)->allTime);
    EXPECT_FLOAT_EQ(0.0f, markerOf(1)->allTime);
    EXPECT_EQ(phrase, m_Music->commonSource->get_clip());
}

} // namespace

namespace
{
// ---- The data builder's check of a level table ----

TEST_F(GeneratorTest, TheDataBuilderRefusesATableTheGeneratorCannotUse)
{
    struct Case
    {
        const char* what;
        std::function<void()> table;
        const char* error; // empty: usable
    } cases[] = {
        {"usable", [&] { UseLevels({MakeLevel({MakeSet({Prefab("A"), Prefab("B")}, true)})}); }, ""},
        {"no level", [&] { UseLevels({}); }, "'difficulty' holds no level"},
        {"no table", [&] { m_Generator->difficulty = nullptr; }, "'difficulty' holds no level"},
        {"empty set",
         [&] {
             Ref<Set> empty = MakeSet({}, false, 1, 2);
             empty->name = zx::Str("Hollow");
             Ref<Level> level = MakeLevel({MakeSet({Prefab("A")}, true), empty});
             level->name = zx::Str("Easy");
             UseLevels({level});
         },
         "level 0 ('Easy'), set 1 ('Hollow') has no prefabs"},
        {"untracked",
         [&] {
             UseLevels({MakeLevel({}),
                        MakeLevel({MakeSet({Prefab("A"), Prefab("Loose", [](game::Move& m) { m.main = false; })}, true)})});
         },
         "level 1 (''), set 0 (''), prefab 'Loose' has no tracked main piece"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.table();
        DataFileBuilder builder;
        LogCapture log;
        const bool usable = CheckGeneratorTable(builder, *m_Generator, "TestLevel");
        EXPECT_EQ(*c.error == '\0', usable);
        EXPECT_EQ(!usable, builder.IsRefused());
        if (!usable)
        {
            EXPECT_TRUE(log.Contains(std::string("velto-data: the level table of 'TestLevel' cannot be used: ") + c.error))
                << log.All();
        }
    }
    // A refused build writes nothing.
    DataFileBuilder refused;
    refused.Refuse("refused");
    EXPECT_FALSE(refused.WriteAll(m_Home.Path() + "/never"));
}
} // namespace
