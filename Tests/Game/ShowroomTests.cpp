// The showroom over player-loop frames: the row built from the save, drag, flick and tap selection, the run
// start, the tiered random skin and the crafting machine from activation to completion.
#include <cmath>
#include <map>

#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Tests/Game/ServiceStandIns.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Game/ShowroomFixture.h"

namespace
{
using SkinNames = std::vector<std::string>;

// The helpers read the live showroom, so they need MakeRoom and then a frame, in which the row is
// built.
class ShowroomTest : public ShowroomFixture
{
protected:
    // The list keeps its entries after a run start, so the reference returned may be to a
    // destroyed object, which then tests false.
    Ref<api::GameObject> Owned(int i) { return (*m_Room->availableAvatars)[i]; }
    Ref<game::Avatar> OwnedAvatar(int i) { return Owned(i)->GetComponent<game::Avatar>(); }
    Vector3 CentralVelocityOf(int i) { return OwnedAvatar(i)->mesh->get_CentralPoint()->get_Body3D()->get_velocity(); }
    ::AudioSource& Common() { return Native(m_Music->commonSource); }
    // Lists the owned skins only; the placeholder is kept in spawnedHidden and does not appear
    // here.
    SkinNames RowNames()
    {
        SkinNames names;
        for (int32_t i = 0; i < m_Room->availableAvatars->Count(); ++i)
            names.push_back(Name(Owned(i)));
        return names;
    }
    // A press and a drag whose finger ends `dx` screen pixels from where it began.
    void PressAndDrag(float dx)
    {
        // Press and drag happen with no frame between them, and the release is left to the caller,
        // who chooses how much time passes before EndDrag.
        FingerAt(80, 60);
        game::Showroom::StartDrag();
        FingerAt(80 + dx, 60);
        game::Showroom::OnDrag();
    }
};

// ---- Start-up ----

TEST_F(ShowroomTest, FreshHomeCraftsTheFirstSkinAndSavesItWhenTheCraftingCompletes)
{
    MakeRoom(4);
    RunFrames(1);
    EXPECT_EQ(SkinNames{"a(Clone)"}, RowNames());
    EXPECT_EQ(0, m_Room->selected);
    EXPECT_EQ(game::Avatar::This, OwnedAvatar(0));
    ASSERT_TRUE(game::GameState::get_availableSkins());
    EXPECT_EQ(1, game::GameState::get_availableSkins()->GetLength());
    EXPECT_EQ(SkinNames{}, SavedSkins()) << "owned in memory only until the crafting completes";
    EXPECT_TRUE(game::Showroom::get_crafting());
    EXPECT_FALSE(game::Showroom::get_canPlay());

    SetFrameRate(50);
    // The limit on game time ends the loop if the crafting never finishes, so the test then fails
    // on the checks below instead of hanging.
    while (!m_Room->currentCrafter->get_finished() && GameTime() < 20.0f)
        RunFrames(1);
    EXPECT_EQ(SkinNames{"a"}, SavedSkins());
    // The 100 coins of the new room less the price of 100.
    EXPECT_EQ(0, SavedCoins());
    EXPECT_EQ(0, game::GameState::get_collectables());
    EXPECT_TRUE(game::Showroom::get_canPlay());
    ASSERT_EQ(1, m_Room->spawnedHidden->Count());
    // The new skin stands at 0, so the placeholder takes the next place, one offset of 2.5 along.
    EXPECT_FLOAT_EQ(kOffset, (*m_Room->spawnedHidden)[0]->get_transform()->get_position().x);
}

TEST_F(ShowroomTest, OwnedSkinsStandInSavedOrderAndTheStoredSelectionPicksOne)
{
    // Against catalogue order on purpose: a row sorted by the catalogue would give "a" first. The
    // selection 1 is an index into this saved list, so it means "a".
    const SkinNames owned{"b", "a"};
    MakeRoom(4, &owned, 1);
    RunFrames(1);
    EXPECT_EQ((SkinNames{"b(Clone)", "a(Clone)"}), RowNames());
    EXPECT_FLOAT_EQ(0.0f, Owned(0)->get_transform()->get_position().x);
    EXPECT_FLOAT_EQ(kOffset, Owned(1)->get_transform()->get_position().x);
    EXPECT_EQ(1, m_Room->selected);
    EXPECT_EQ(game::Avatar::This, OwnedAvatar(1));
    EXPECT_TRUE(OwnedAvatar(0)->showRoom);
    EXPECT_FLOAT_EQ(kOffset, ViewX()) << "the view starts on the selected avatar";
    ASSERT_EQ(1, m_Room->spawnedHidden->Count());
    const Vector3 hidden = (*m_Room->spawnedHidden)[0]->get_transform()->get_position();
    // Two skins fill 0 and 2.5, which leaves 5 for the placeholder; with it, the whole row counts
    // three entries.
    EXPECT_FLOAT_EQ(2 * kOffset, hidden.x);
    EXPECT_FLOAT_EQ(kHiddenHeight, hidden.y);
    EXPECT_EQ(3, m_Room->allSpawned->Count());
    EXPECT_FALSE(game::Showroom::get_crafting());
    EXPECT_TRUE(game::Showroom::get_craftedSmth());
}

TEST_F(ShowroomTest, BadSavesFallBackToTheFirstAvatarOrToAFirstLaunch)
{
    struct Case
    {
        SkinNames owned;
        int selection;
        SkinNames row;
        bool crafts; // as on a first launch
    };
    // The selections 7 and -1 lie outside a row of two and fall back to index 0. "zz" is not in
    // the catalogue and "A" differs from "a" by case, so both are dropped and only "c" remains.
    // When no known name is left, the room behaves as on a first launch and crafts "a".
    const Case cases[] = {
        {{"b", "a"}, 7, {"b(Clone)", "a(Clone)"}, false},
        {{"b", "a"}, -1, {"b(Clone)", "a(Clone)"}, false},
        {{"zz", "c", "A"}, 0, {"c(Clone)"}, false},
        {{"zz"}, 0, {"a(Clone)"}, true},
        {{}, 0, {"a(Clone)"}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.owned.empty() ? std::string("empty") : c.owned[0]);
        // The framework has already called SetUp once, so each case tears down first. The last
        // case leaves one scene standing for the framework's own TearDown.
        TearDown();
        SetUp();
        MakeRoom(4, &c.owned, c.selection);
        RunFrames(1);
        EXPECT_EQ(c.row, RowNames());
        EXPECT_EQ(0, m_Room->selected);
        EXPECT_EQ(c.crafts, bool(m_Room->currentCrafter));
    }
}

TEST_F(ShowroomTest, WithEverySkinOwnedNothingIsLeftToCraft)
{
    const SkinNames owned{"a", "b", "c", "d"};
    MakeRoom(4, &owned, 0);
    RunFrames(1);
    EXPECT_EQ(0, m_Room->spawnedHidden->Count());
    EXPECT_FALSE(game::Showroom::get_hasSmthToCraft());
    EXPECT_FALSE(game::Showroom::get_randomNew());
    // With no placeholder to go to, the selection lands on the last owned skin.
    game::Showroom::SelectCraftQuavel();
    EXPECT_EQ(3, m_Room->selected);
    EXPECT_EQ(game::Avatar::This, OwnedAvatar(3));
    // The room's 100 coins would cover the price, so it is the lack of a skin to unlock that stops
    // this, not the balance.
    game::Showroom::SpawnRandom();
    EXPECT_FALSE(m_Room->currentCrafter) << "nothing to unlock";
}

TEST_F(ShowroomTest, ASceneLoadedToPlayKeepsOnlyTheSelectedAvatar)
{
    const SkinNames owned{"a", "b", "c"};
    MakeRoom(4, &owned, 1);
    // Set before the first frame, because the showroom reads it when it starts there.
    game::GameState::inMenu = false;
    RunFrames(2);
    // The reference is still in the list but its object is destroyed, so it tests false.
    EXPECT_FALSE(Owned(0));
    EXPECT_TRUE(Owned(1));
    EXPECT_FALSE(Owned(2));
    EXPECT_EQ(3, m_Room->availableAvatars->Count()) << "the lists keep their entries";
    ASSERT_EQ(1, m_Room->spawnedHidden->Count());
    EXPECT_FALSE((*m_Room->spawnedHidden)[0]);
    EXPECT_EQ(game::Avatar::This, OwnedAvatar(1));
    EXPECT_FLOAT_EQ(kOffset, ViewX());
}

// ---- Drag and tap ----

TEST_F(ShowroomTest, ADragFarPastTheEndStopsHalfAUnitBeyondTheLastEntry)
{
    const SkinNames owned{"a", "b", "c"};
    MakeRoom(4, &owned, 0);
    RunFrames(1);
    // The finger far to the left pulls the view to the right.
    PressAndDrag(-5000);
    // Three skins and the placeholder put the last entry at 3 * 2.5 = 7.5, and the half unit
    // beyond it makes 8.
    EXPECT_FLOAT_EQ(3 * kOffset + 0.5f, m_Room->target.x);
    // The drag only sets the target; the view needs frames to come up to it.
    RunFrames(40);
    EXPECT_NEAR(3 * kOffset + 0.5f, ViewX(), 1e-3f);
    EXPECT_TRUE(game::Showroom::EndDrag());
    EXPECT_EQ(3, m_Room->selected) << "the placeholder, last in the row";
    EXPECT_FALSE(game::Showroom::get_canPlay());
    // No owned avatar selected: a run start leaves the row as it is.
    game::Showroom::OnGameStarted();
    RunFrames(1);
    EXPECT_EQ(1, m_Room->spawnedHidden->Count());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Owned(i)) << i;
}

TEST_F(ShowroomTest, AQuickReleaseAimsWhereTheFlickWouldGoInASecond)
{
    struct Case
    {
        const char* what;
        int startAt;
        float moved;
        int frames; // of a tenth of a second between press and release
        int selected;
    };
    // The first case moves 0.4 in 0.2 s, a speed of 2 a second, so a second later the view would
    // be at 0.4 + 2 = 2.4, nearest to index 1 at 2.5. Released after 0.4 s, the same move counts
    // only for where it ended, and 0.4 is nearest to index 0. At 1.25, as far from 0 as from 2.5,
    // the lower index wins. With zero frames no time has passed to take a speed from, so the
    // selection must stay.
    const Case cases[] = {
        {"0.4 in 0.2 s: aims 2.4, nearest 2.5", 0, 0.4f, 2, 1},
        {"0.4 in 0.4 s: no flick", 0, 0.4f, 4, 0},
        {"halfway, no flick: the lower index", 0, kOffset / 2, 4, 0},
        {"released in its press's frame: no flick", 2, 0.4f, 0, 2},
        {"no move in its press's frame", 2, 0.0f, 0, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        const SkinNames owned{"a", "b", "c"};
        MakeRoom(4, &owned, c.startAt);
        RunFrames(1);
        SetFrameRate(10);
        // One pixel is enough to make the gesture a drag. How far the view really went is set by
        // hand below.
        PressAndDrag(1);
        RunFrames(c.frames);
        const float from = m_Room->posWhenDragStarted.x;
        EXPECT_FLOAT_EQ(c.startAt * kOffset, from);
        Vector3 at = m_Room->get_transform()->get_position();
        at.x = from + c.moved;
        // Placing the view directly gives the exact distance of the case, whatever the frames in
        // between have moved it.
        m_Room->get_transform()->set_position(at);
        // True even where the selection stays the same. A release without a drag on the selected
        // skin returns false, as the tap test shows.
        EXPECT_TRUE(game::Showroom::EndDrag());
        EXPECT_EQ(c.selected, m_Room->selected);
    }
}

TEST_F(ShowroomTest, TappingSelectsANeighbourAndMakesItHop)
{
    const SkinNames owned{"a", "b", "c"};
    MakeRoom(4, &owned, 1);
    RunFrames(2);
    // A tap is a press and a release with no OnDrag between them. The finger is placed again for
    // each tap, over the object meant.
    FingerOver(Owned(1)->get_transform()->get_position());
    game::Showroom::StartDrag();
    EXPECT_FALSE(game::Showroom::EndDrag()) << "the selected one";
    EXPECT_EQ(1, m_Room->selected);
    EXPECT_EQ(game::Avatar::This, OwnedAvatar(1));

    // Midway between the first two skins and 5 units up, so the finger meets none of the hit
    // boxes.
    FingerOver(Vector3(kOffset * 0.5f, 5, 0));
    game::Showroom::StartDrag();
    EXPECT_FALSE(game::Showroom::EndDrag()) << "nothing there";
    EXPECT_EQ(1, m_Room->selected);

    FingerOver(Owned(2)->get_transform()->get_position());
    game::Showroom::StartDrag();
    EXPECT_TRUE(game::Showroom::EndDrag());
    EXPECT_EQ(2, m_Room->selected);
    EXPECT_EQ(game::Avatar::This, OwnedAvatar(2));
    EXPECT_TRUE(OwnedAvatar(1)->showRoom);
    // No frame runs between the tap and this check, so the speed is still the one the hop gave,
    // before gravity acts on it.
    EXPECT_NEAR(OwnedAvatar(2)->strength * 0.3f, CentralVelocityOf(2).y, 1e-4f);

    // The placeholder is in the row too.
    FingerOver((*m_Room->spawnedHidden)[0]->get_transform()->get_position());
    game::Showroom::StartDrag();
    EXPECT_TRUE(game::Showroom::EndDrag());
    EXPECT_EQ(3, m_Room->selected);
    EXPECT_TRUE(OwnedAvatar(2)->showRoom);
}

// ---- Run start ----

TEST_F(ShowroomTest, TheRunStartPushesOffTheNearNeighboursAndRemovesTheRest)
{
    // 5 above the quavel: the highest still seen.
    for (const float height : {kHiddenHeight, 5.0f, 8.0f})
    {
        SCOPED_TRACE(height);
        TearDown();
        SetUp();
        // Nine skins with index 5 selected: 3, 4, 6 and 7 are within two places of it and are
        // pushed along z, while 0, 1, 2 and 8 are farther off and are removed.
        const SkinNames owned{"a", "b", "c", "d", "e", "f", "g", "h", "i"};
        MakeRoom(10, &owned, 5);
        RunFrames(1);
        m_Room->hiddenAvatarHeight = height;
        // The placeholder was already placed in the first frame, so it is put up again for the new
        // height to take effect.
        m_Room->UpdateHidden(false);
        RunFrames(1);
        // Taken before the start, which empties the list; afterwards this reference is the only
        // way for the test to follow the object.
        Ref<api::GameObject> hidden = (*m_Room->spawnedHidden)[0];
        SetFrameRate(10);
        // The fixture's screen controller has not been started, so the flag is set by hand.
        m_Screen->started = true;
        game::Showroom::OnGameStarted();
        EXPECT_EQ(5, game::GameState::get_selectedSkin());
        EXPECT_EQ(0, m_Room->spawnedHidden->Count());
        for (int i : {3, 4, 6, 7})
            EXPECT_NEAR(OwnedAvatar(i)->strength * 0.3f, CentralVelocityOf(i).z, 1e-4f) << i;
        // The velocities above are read before this frame and the removals after it, once the
        // destroyed objects are gone.
        RunFrames(1);
        for (int i : {0, 1, 2, 8})
            EXPECT_FALSE(Owned(i)) << i;
        for (int i : {3, 4, 5, 6, 7})
            EXPECT_TRUE(Owned(i)) << i;
        if (height > 5.0f)
        {
            EXPECT_FALSE(hidden) << "out of sight: gone at once";
            continue;
        }
        ASSERT_TRUE(hidden);
        Ref<api::Rigidbody> body = hidden->GetComponentInChildren<api::Rigidbody>();
        EXPECT_EQ(api::RigidbodyConstraints::None, body->get_constraints());
        EXPECT_NEAR(0.5f, body->get_velocity().z, 0.01f) << "an impulse of 0.5 on a body of mass 1";
        // At a tenth of a second a frame, this makes 28 frames or 2.8 s since the start, still
        // short of the 3 s. The four frames after it reach 3.2 s.
        RunFrames(27);
        EXPECT_TRUE(hidden);
        RunFrames(4);
        EXPECT_FALSE(hidden) << "gone 3 s after the start";
    }
}

// ---- Tiers ----

TEST_F(ShowroomTest, ARandomSkinComesFromTheFirstTierWithOneLeft)
{
    struct Case
    {
        std::vector<int> owned;
        std::vector<int> drawn; // each about equally often
    };
    // With tier bounds 3 and 6 and ten skins, owning 0 to 2 moves the draw on to 3, 4 and 5, and
    // owning 0 to 5 on to the last four. Owning only 1 leaves 0 and 2 in the first tier, so
    // nothing from a later tier may come up. Owning all ten leaves nothing to draw.
    const Case cases[] = {
        {{0, 1, 2}, {3, 4, 5}},
        {{0, 1, 2, 3, 4, 5}, {6, 7, 8, 9}},
        {{1}, {0, 2}},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {}},
    };
    MakeRoom(10);
    // A fixed seed makes the draws the same in each run. For a share of 1/3, 3000 draws scatter by
    // about 0.009, against an allowance of 0.017, so free seeds would fail now and then.
    api::Random::set_seed(20261219);
    const int draws = 3000;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.owned.size());
        Ref<game::Skins::Indices> owned = zx::New<game::Skins::Indices>();
        for (int i : c.owned)
            owned->Add(i);
        std::map<int, int> counts;
        for (int i = 0; i < draws; ++i)
        {
            Ref<api::GameObject> drawn = game::Skins::GetRandom(owned);
            // A draw that gives no skin is counted under -1, which is not an index of the
            // catalogue.
            ++counts[drawn ? game::Skins::NameToIndex(drawn->get_name()) : -1];
        }
        if (c.drawn.empty())
        {
            EXPECT_EQ(draws, counts[-1]);
            continue;
        }
        // Compared before the loop below, as counts[index] adds an entry for a missing key. An
        // equal size together with the shares rules out draws from outside the expected set.
        EXPECT_EQ(c.drawn.size(), counts.size());
        for (int index : c.drawn)
            EXPECT_NEAR(1.0 / double(c.drawn.size()), counts[index] / double(draws), 0.05 / double(c.drawn.size()))
                << index;
    }
}

TEST_F(ShowroomTest, AnUnlockWithoutEnoughCoinsDoesNothing)
{
    const SkinNames owned{"a"};
    MakeRoom(4, &owned, 0);
    RunFrames(1);
    // One coin short of the price, with three skins still to unlock, so only the balance can be
    // the reason.
    game::GameState::set_collectables(kCoins - 1);
    EXPECT_FALSE(game::Showroom::get_canUnlockNow());
    game::Showroom::SpawnRandom();
    EXPECT_FALSE(m_Room->currentCrafter);
    EXPECT_EQ(1, m_Room->availableAvatars->Count());
    EXPECT_EQ(1, m_Room->spawnedHidden->Count());
}

TEST_F(ShowroomTest, UnlocksReportTheFirstCraftAndThenTheCountOwned)
{
    const SkinNames owned{"a"};
    MakeRoom(4, &owned, 0);
    // Created after MakeRoom, which empties the home these services are configured to use, and
    // before the first frame, so that events are recorded from the start. It goes out of scope
    // before TearDown.
    servicetest::ServiceStandIns services(m_Home.Path());
    RunFrames(1);
    game::Showroom::SpawnRandom();
    SetFrameRate(20);
    // 140 frames at 20 a second are 7 s, which leaves time for the view to arrive and for the 4.9
    // s the machine takes.
    RunFrames(140);
    ASSERT_FALSE(game::Showroom::get_crafting());
    EXPECT_EQ(0, game::GameState::get_collectables());
    // The first unlock spent the whole balance, so the second needs new coins.
    game::GameState::set_collectables(kCoins);
    game::Showroom::SpawnRandom();
    // Matches the start of a line, because Events appends " = " and the value to an identifier
    // that has one.
    auto has = [&](const std::string& prefix) {
        for (const std::string& event : services.Events())
            if (event.rfind(prefix, 0) == 0)
                return true;
        return false;
    };
    EXPECT_TRUE(has("FirstCraft"));
    EXPECT_TRUE(has("CraftFunnel:Quavel2"));
    EXPECT_FALSE(has("CraftFunnel:Quavel1"));
}

TEST_F(ShowroomTest, AnUnlockHandsTheMainMarkFromTheFirstSkinSelectedToTheNewOne)
{
    const SkinNames owned{"a", "b"};
    MakeRoom(4, &owned, 0);
    RunFrames(1);
    ASSERT_EQ(0, m_Room->selected);
    ASSERT_EQ(game::Avatar::This, OwnedAvatar(0));
    ASSERT_TRUE(OwnedAvatar(0)->mesh->get_enabled());
    game::GameState::set_collectables(kCoins);
    game::Showroom::SpawnRandom();
    // Stops the test here if the row did not grow, since the checks below index its third entry.
    ASSERT_EQ(3, m_Room->availableAvatars->Count());
    EXPECT_EQ(2, m_Room->selected);
    EXPECT_EQ(game::Avatar::This, OwnedAvatar(2));
    EXPECT_TRUE(OwnedAvatar(2)->mesh->get_enabled());
    // The skin selected before is back in the row with its soft body off.
    EXPECT_TRUE(OwnedAvatar(0)->showRoom);
    EXPECT_FALSE(OwnedAvatar(0)->mesh->get_enabled());
}

TEST_F(ShowroomTest, ASecondUnlockBeforeThePlaceholderReturnsKeepsTheFramesQuiet)
{
    const SkinNames owned{"a"};
    MakeRoom(4, &owned, 0);
    RunFrames(1);
    // Enough for both unlocks even though the first has not been paid yet; payment comes when the
    // crafting completes.
    game::GameState::set_collectables(3 * kCoins);
    game::Showroom::SpawnRandom();
    game::Showroom::SpawnRandom();
    EXPECT_EQ(3, m_Room->availableAvatars->Count());
    EXPECT_EQ(2, m_Room->selected);
    // Opened after the unlocks, so it covers the frames alone. An exception thrown by a script
    // there is expected to show up as text in the log.
    LogCapture log;
    SetFrameRate(20);
    // 10 s of game time, long enough for the machine to finish and the placeholder to return.
    RunFrames(200);
    EXPECT_EQ(0u, log.CountContaining("Exception")) << log.All();
    EXPECT_EQ(4, m_Room->allSpawned->Count()) << "the three skins and the placeholder again";
}

// ---- The crafting machine ----

TEST_F(ShowroomTest, TheMachineStartsOnceTheViewIsNearTheEndAndSoundsOnce)
{
    const SkinNames owned{"a", "b", "c"};
    MakeRoom(4, &owned, 0);
    RunFrames(1);
    SetFrameRate(50);
    // Kept because the unlock takes the placeholder out of spawnedHidden at once.
    Ref<api::GameObject> oldPlaceholder = (*m_Room->spawnedHidden)[0];
    game::Showroom::SpawnRandom();
    // Only "d" is left to unlock, so the random draw has a single possible outcome.
    EXPECT_EQ((SkinNames{"a(Clone)", "b(Clone)", "c(Clone)", "d(Clone)"}), RowNames());
    EXPECT_EQ(3, m_Room->selected);
    EXPECT_EQ(0, m_Room->spawnedHidden->Count()) << "the placeholder falls away";
    EXPECT_TRUE(oldPlaceholder->GetComponent<game::UnknownAvatar>()->get_enabled());
    EXPECT_EQ(4, m_Room->allSpawned->Count()) << "it stays in the row until the next one stands";
    EXPECT_EQ(kCoins, game::GameState::get_collectables()) << "paid at completion";
    Ref<game::Crafter> machine = m_Room->currentCrafter;
    // The new skin's place, 7.5. The view starts at 0 and has this whole way to travel before the
    // machine may begin.
    const float end = 3 * kOffset;
    EXPECT_FLOAT_EQ(end, machine->get_transform()->get_position().x);
    float activatedAt = -1.0f, distanceThen = 0.0f;
    int soundStarts = 0;
    bool wasPlaying = false;
    // 400 frames at 50 a second give 8 s.
    for (int frame = 0; frame < 400; ++frame)
    {
        // Read before the frame, since the view moves on during it; this is the distance at the
        // beginning of the frame in which the machine starts.
        const float before = std::fabs(ViewX() - end);
        RunFrames(1);
        if (activatedAt < 0 && machine->soundStarted)
        {
            activatedAt = GameTime();
            distanceThen = before;
        }
        const bool playing = Common().IsPlaying();
        // Counts changes from silence to sound, so a sound that lasts many frames adds one and a
        // restart after a pause would add another.
        soundStarts += playing && !wasPlaying;
        wasPlaying = playing;
    }
    // Also fails when the machine never started, as the time is then still -1.
    ASSERT_GT(activatedAt, 0.5f) << "the view took its time to come";
    // The machine starts within 2 units of the end, and the extra 0.1 allows for the distance
    // being read a frame's move earlier.
    EXPECT_LT(distanceThen, 2.0f + 0.1f);
    EXPECT_GT(distanceThen, 1.5f) << "started as soon as the view was near";
    EXPECT_EQ(1, soundStarts);
}

TEST_F(ShowroomTest, TheMachineRunsItsPhasesToTheRevealAndTheCompletion)
{
    MakeRoom(4);
    SetFrameRate(100);
    RunFrames(1);
    const float startedAt = GameTime();
    Ref<game::Crafter> machine = m_Room->currentCrafter;
    // Both times count from the activation and not from the unlock, so the loop below measures
    // with `since`.
    EXPECT_FLOAT_EQ(4.4f, machine->get_quavelAppearIn());
    EXPECT_FLOAT_EQ(4.9f, machine->get_duration());
    // The new skin is in the row from the start but inactive; its becoming active is the reveal.
    Ref<api::GameObject> made = Owned(0);
    // A time of -1 means the event has not been seen yet, and each is recorded only in the first
    // frame that shows it.
    float activatedAt = -1, shownAt = -1, doneAt = -1, placeholderAt = -1, goneAt = -1, halfFill = 0;
    float highestBefore = -1e9f, restY = 0;
    bool fullBeforeFill = true, negativeAfter = false, rose = false;
    float spun = 0;
    // The last event, the machine's removal, is due about 5.9 s after the activation, so 9 s cover
    // the whole course with room to spare.
    while (GameTime() < startedAt + 9.0f)
    {
        RunFrames(1);
        const float now = GameTime();
        // Once the machine is destroyed the reference tests false, and the rest of the loop, which
        // reads its fields, must be skipped.
        if (!machine)
        {
            if (goneAt < 0)
                goneAt = now;
            continue;
        }
        if (activatedAt < 0 && machine->soundStarted)
        {
            // The start is seen only after its frame has run, so one frame of 0.01 s is taken off
            // to get the moment the phases count from.
            activatedAt = now - 0.01f;
            restY = machine->destinationPos.y;
        }
        if (activatedAt < 0)
            continue;
        const float since = now - activatedAt;
        // During the 0.8 s descent the fill still reads full; the limit stops a frame short of its
        // end.
        if (since < 0.79f)
            fullBeforeFill &= std::fabs(game::Showroom::get_fillProgress() - 1.0f) < 1e-6f;
        // Half of the 1 s fill after the 0.8 s descent. The window is half a frame to each side,
        // so it picks out the frame nearest to 1.3 s.
        if (std::fabs(since - 1.3f) < 0.005f)
            halfFill = game::Showroom::get_fillProgress();
        // Filling ends at 1.8 s and crafting at 4.1 s, and the window keeps 0.1 s clear of both.
        // Progress below zero is how the showroom says that there is no filling to show.
        if (since > 1.9f && since < 4.0f)
            negativeAfter = game::Showroom::get_fillProgress() < 0.0f;
        if (shownAt < 0 && made->get_activeSelf())
            shownAt = since;
        // Stands before the completion check, so it looks only at frames after the one that
        // completed.
        if (doneAt >= 0)
            rose |= machine->get_transform()->get_position().y > restY + 0.5f;
        if (doneAt < 0 && machine->get_finished())
        {
            doneAt = since;
            // Read now, because the machine is destroyed a second later. The payment, the save and
            // the end of crafting must all be visible in this same frame.
            spun = machine->currentRotation.y;
            EXPECT_EQ(0, game::GameState::get_collectables());
            EXPECT_EQ(SkinNames{"a"}, SavedSkins());
            EXPECT_FALSE(game::Showroom::get_crafting());
        }
        if (placeholderAt < 0 && m_Room->spawnedHidden->Count() > 0)
            placeholderAt = since;
        // The machine comes down from above, so heights in the first second are replaced by a very
        // low number and cannot win the maximum. The completion frame is left out, as doneAt is
        // already set by then.
        if (doneAt < 0)
            highestBefore = std::fmax(highestBefore, since > 1.0f ? machine->get_transform()->get_position().y : -1e9f);
    }
    ASSERT_GT(activatedAt, 0.0f);
    // The only skin stands at 0, where the view already is, so there is no way to travel first.
    EXPECT_LT(activatedAt - startedAt, 0.05f) << "the view stands at the end from the start";
    EXPECT_TRUE(fullBeforeFill);
    EXPECT_NEAR(0.5f, halfFill, 0.02f);
    EXPECT_TRUE(negativeAfter);
    EXPECT_NEAR(4.4f, shownAt, 0.08f);
    EXPECT_NEAR(4.9f, doneAt, 0.08f);
    EXPECT_NEAR(restY, highestBefore, 1e-3f) << "at rest from the end of the descent to the completion";
    EXPECT_TRUE(rose) << "it flies away";
    EXPECT_GT(spun, 360.0f) << "the rotary part spins while crafting";
    EXPECT_NEAR(doneAt + 1.0f, goneAt - activatedAt, 0.05f) << "destroyed a second after the completion";
    // Both are times of the same frame, hence the comparison without a margin.
    EXPECT_FLOAT_EQ(doneAt, placeholderAt) << "no placeholder before the crafting is done";
    ASSERT_EQ(1, m_Room->spawnedHidden->Count());
    EXPECT_FLOAT_EQ(kOffset, (*m_Room->spawnedHidden)[0]->get_transform()->get_position().x) << "behind the new skin";
    EXPECT_TRUE(game::Showroom::get_canPlay());
}

TEST_F(ShowroomTest, TheShakeFadesOutOverItsShareOfTheCraftingAndSettlesBack)
{
    // Only the holder is needed, not a room: MakeMixerPrefab parents the machine to it.
    m_Prefabs = NewObject("Prefabs");
    Ref<game::Crafter> machine = MakeMixerPrefab();
    machine->shake->sensivity = 1e6f; // reaches each target in one step: the offset shows the fade
    // The machine under the inactive holder does not wake, so the rest position that Shake works
    // from is set by hand.
    machine->initialPos = machine->shakablePart->get_localPosition();
    RunFrames(1);
    struct Case
    {
        float left; // of the 2 s crafting
        float k;    // the share of the shake that remains
    };
    // The fade covers 0.25 * 2 s = 0.5 s, and the share left is the remaining time over that, at
    // most 1: 0.25 s left gives 0.5, 0.1 s gives 0.2 and 0 gives none.
    for (const Case& c : {Case{1.9f, 1.0f}, Case{0.5f, 1.0f}, Case{0.25f, 0.5f}, Case{0.1f, 0.2f}, Case{0.0f, 0.0f}})
    {
        SCOPED_TRACE(c.left);
        machine->currentCraftTime = c.left;
        machine->shakeTime = -1.0f;
        machine->Shake();
        const float target = machine->shakeTarget.get_magnitude();
        EXPECT_GT(target, 0.0f);
        EXPECT_NEAR(c.k * target, machine->shakeOffset.get_magnitude(), 1e-5f);
        EXPECT_NEAR(c.k * machine->shakeRotationTarget.x, machine->shakeRotation.x, 1e-6f);
        EXPECT_EQ(0.0f, machine->shakeTarget.y) << "shakes sideways only";
    }
    // This call moves the part off its rest position first, so that the one after the crafting
    // time has run out has something to settle.
    machine->currentCraftTime = 0.5f;
    machine->Shake();
    machine->currentCraftTime = -1.0f;
    machine->Shake();
    EXPECT_NEAR(0.0f, (machine->shakablePart->get_localPosition() - machine->initialPos).get_magnitude(), 1e-6f);
    const api::Quaternion rest = machine->shakablePart->get_localRotation();
    // A unit quaternion with w at 1 is no rotation at all.
    EXPECT_NEAR(1.0f, rest.w, 1e-6f);
}
} // namespace
