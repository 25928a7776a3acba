// The playtest bot: plays the game inside a player host run, the way a player would, by taps alone. Each
// frame it reads the quavel and the generator's live pieces, predicts where a jump taken now would go
// (the quavel's flight against each piece's own movement rule) and taps when the jump lands on a higher
// piece, at the middle of the frames that allow it. Its taps go through the host's controls as a
// --script's do, so a --record file of the run replays it with the real player.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Game/GameImage.h"
#include "Game/GameState.h"
#include "Game/Generator.h"
#include "Game/Move.h"
#include "Game/Play/Avatar.h"
#include "Game/Play/PlatformMoves.h"
#include "Game/Play/Scores.h"
#include "Game/Play/StartPlatform.h"
#include "Game/Screens/IngameUI.h"
#include "Game/Showroom.h"
#include "Game/SoftBody/QuavelMesh.h"
#include "Game/SoftBody/ReferencePoint.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Tools/Player/PlayerHostFixture.h"
#include "Tests/Tools/Player/SeededHome.h"
#include "Tools/DataBuilder/Game/GameData.h"
#include "Tools/Player/PlayerHost.h"

namespace playtest
{
// A control command as a --script line holds it, stamped by the host when it applies.
inline ScriptedCommand HostControl(HostCommand command)
{
    ScriptedCommand scripted{};
    scripted.command = command;
    return scripted;
}

// A piece as the bot predicts it: a slab turning about z and sliding, by the rule of its movement. A slab
// hung from a hinge (a flap) turns about the hinge: its centre lies `armX` from the pivot along the turned
// slab.
struct PieceModel
{
    enum Kind { Still, Slide, Turn } kind = Still;
    float x = 0, y = 0, halfWidth = 0, halfHeight = 0;
    float angle = 0;  // degrees about z
    float pivotX = 0, pivotY = 0, armX = 0;
    // Sliding: the target, the speed, the rise after arriving (0: none) and its speed.
    float targetX = 0, targetY = 0, speed = 0, rise = 0, riseSpeed = 0;
    // Turning: the target angle and the speed in degrees per second.
    float targetAngle = 0;
    float startsIn = 0;  // seconds of game time before it moves
    bool closed = false;

    void Step(float dt)
    {
        if (startsIn > 0)
        {
            startsIn -= dt;
            return;
        }
        if (kind == Slide)
        {
            const float dx = targetX - x, dy = targetY - y;
            const float dist = std::sqrt(dx * dx + dy * dy);
            if (dist > 0)
            {
                const float move = std::min(dist, speed * dt);
                x += dx / dist * move;
                y += dy / dist * move;
            }
            if (!closed && dist <= speed * dt)
            {
                closed = true;
                if (rise > 0)
                {
                    targetY = y + rise;
                    speed = riseSpeed;
                    rise = 0;
                }
            }
        }
        else if (kind == Turn)
        {
            const float diff = targetAngle - angle;
            angle += (diff > 0 ? 1.0f : diff < 0 ? -1.0f : 0.0f) * std::min(std::fabs(diff), speed * dt);
            PlaceOnArm();
        }
    }

    // The slab's centre from the pivot and the turn.
    void PlaceOnArm()
    {
        const float rad = angle * 3.14159265f / 180.0f;
        x = pivotX + armX * std::cos(rad);
        y = pivotY + armX * std::sin(rad);
    }

    // The slab's top at the column x, when it lies flat enough to stand on; -inf otherwise.
    float TopAt(float px, float halfQuavel) const
    {
        const float a = std::fmod(std::fabs(angle), 180.0f);
        if (std::min(a, 180.0f - a) > 15.0f)
            return -1e9f;
        // The quavel's centre must stand over the slab, with some of its width on it.
        if (std::fabs(px - x) > halfWidth + halfQuavel * 0.3f)
            return -1e9f;
        return y + halfHeight;
    }

    // Whether the slab overlaps the box [x0, x1] x [y0, y1] (separating axes in the plane).
    bool Overlaps(float x0, float x1, float y0, float y1) const
    {
        const float rad = angle * 3.14159265f / 180.0f;
        const float c = std::cos(rad), s = std::sin(rad);
        const float bx = (x0 + x1) * 0.5f, by = (y0 + y1) * 0.5f;
        const float bw = (x1 - x0) * 0.5f, bh = (y1 - y0) * 0.5f;
        const float dx = bx - x, dy = by - y;
        // The box's axes.
        if (std::fabs(dx) > bw + std::fabs(c) * halfWidth + std::fabs(s) * halfHeight)
            return false;
        if (std::fabs(dy) > bh + std::fabs(s) * halfWidth + std::fabs(c) * halfHeight)
            return false;
        // The slab's axes.
        if (std::fabs(dx * c + dy * s) > halfWidth + bw * std::fabs(c) + bh * std::fabs(s))
            return false;
        if (std::fabs(-dx * s + dy * c) > halfHeight + bw * std::fabs(s) + bh * std::fabs(c))
            return false;
        return true;
    }
};

// How a game ended, as the bot saw the game's state at the death.
struct BotDeath
{
    float seconds = -1.0f;  // game time since the game proper began
    std::string window;     // the level table's window open then
    std::string piece;      // the prefab of the first piece the quavel had not landed on
    std::string contact;    // the quavel's last touch other than standing on a top, or how it stood
    float tapAfterMove = -1.0f;  // the last jump's tap, in seconds after that piece began to move; -1: none
    std::vector<std::string> windows;  // the table's windows in their order, the last one's past-end after it
};

// What the bot saw of its run.
struct BotRun
{
    int startTick = -1;   // the tick of the start tap
    int taps = 0;         // jump taps
    int deathTick = -1;
    int score = -1;       // the game's score at the death
    int tick = 0;         // the player-loop passes seen
    bool quitPosted = false;
    bool tookSlowmo = false;  // slow motion ran in this game
    std::vector<std::string> trace;  // time scale and filter changes, as logged
    BotDeath death;
};

class PlaytestBot
{
public:
    // The view's size in pixels; the taps fall on the field below the menu row.
    PlaytestBot(int width, int height) : m_TapX(float(width) * 0.5f), m_TapY(float(height) * 0.7f) {}

    // Ends the run this many ticks after the death (the finish screen is up by then); -1 never.
    int quitAfterDeath = 120;
    // Once the game's score reaches this the bot stops tapping and the hazard ends the game, or with
    // `quitAtStop` the bot ends the run there; -1 plays on.
    int stopAtScore = -1;
    bool quitAtStop = false;
    // Called once per player-loop pass after the behaviours; returns whether the bot tapped.
    bool Step()
    {
        ++m_Run.tick;
        WatchSlowMotion();
        if (!game::IngameUI::This || !game::GameState::This || !game::Generator::This)
            return false;
        game::IngameUI& ui = *game::IngameUI::This;
        if (m_Run.deathTick >= 0)
        {
            if (quitAfterDeath >= 0 && !m_Run.quitPosted && m_Run.tick - m_Run.deathTick >= quitAfterDeath)
            {
                m_Run.quitPosted = true;
                PostHostCommand(HostControl(kHostQuit));
            }
            return false;
        }
        if (!ui.started)
            return TryStart(ui);
        game::Avatar* avatar = game::Avatar::This.Get();
        if (!avatar)
            return false;
        if (avatar->get_isDead())
        {
            m_Run.deathTick = m_Run.tick;
            m_Run.score = game::Scores::get_current();
            m_Run.death = DescribeDeath();
            Log("playtest bot: died with score " + std::to_string(m_Run.score) + " at " +
                Number(m_Run.death.seconds) + " s in \"" + m_Run.death.window + "\" below " + m_Run.death.piece +
                ", " + m_Run.death.contact);
            return false;
        }
        if (game::IngameUI::get_isRunning())
            WatchContacts(*avatar);
        // The head-start offer: a tap closes it at once.
        if (ui.waitForHeadStart)
        {
            if (ui.headStartDisableTime > 0.01f && m_Run.tick - m_LastTap > 10)
                return Tap();
            return false;
        }
        if (!game::IngameUI::get_isRunning())
            return false;
        if (stopAtScore >= 0 && game::Scores::get_current() >= stopAtScore)
        {
            if (quitAtStop && !m_Run.quitPosted)
            {
                m_Run.quitPosted = true;
                m_Run.score = game::Scores::get_current();
                Log("playtest bot: stopped with score " + std::to_string(m_Run.score));
                PostHostCommand(HostControl(kHostQuit));
            }
            return false;
        }
        return MaybeJump(*avatar);
    }

    const BotRun& Run() const { return m_Run; }
    BotRun& Run() { return m_Run; }

private:
    bool TryStart(game::IngameUI& ui)
    {
        if (!game::GameState::get_isInited() || !game::GameState::inMenu || game::Showroom::get_crafting() ||
            !game::StartPlatform::This || !game::StartPlatform::get_hasDone())
            return false;
        if (ui.startTime < 0.0f || api::Time::get_time() < ui.startTime + 0.5f)
            return false;
        // A tap the menu takes for itself (a late selection) starts nothing: the bot tries again.
        if (m_Run.tick - m_LastTap < 60)
            return false;
        m_Run.startTick = m_Run.tick;
        return Tap();
    }

    bool Tap()
    {
        ScriptedCommand tap = HostControl(kHostTap);
        tap.x = m_TapX;
        tap.y = m_TapY;
        PostHostCommand(tap);
        m_LastTap = m_Run.tick;
        return true;
    }

    // Calls `visit(instance, move)` for each moving part of each piece the generator has alive.
    template <class Visit>
    static void ForEachPieceMove(Visit&& visit)
    {
        zx::Ref<game::Generator::Objects> generated = game::Generator::This->generated;
        for (int32_t i = 0; i < generated->Count(); ++i)
        {
            zx::Ref<api::GameObject> instance = (*generated)[i];
            if (!instance)
                continue;
            zx::Ref<zx::Array<zx::Ref<game::Move>>> moves = instance->GetComponentsInChildren<game::Move>();
            for (int32_t m = 0; m < moves->GetLength(); ++m)
                visit(*instance, *(*moves)[m]);
        }
    }

    // The pieces alive now, as the bot predicts them.
    std::vector<PieceModel> Pieces() const
    {
        std::vector<PieceModel> pieces;
        const float now = api::Time::get_time();
        ForEachPieceMove([&](api::GameObject&, game::Move& move) { pieces.push_back(Model(move, now)); });
        return pieces;
    }

    static PieceModel Model(game::Move& move, float now)
    {
        zx::Ref<api::Transform> transform = move.get_transform();
        // The slab is the piece's collider: on the moving object, or below it when that is a hinge.
        zx::Ref<api::BoxCollider> box = move.GetComponentInChildren<api::BoxCollider>();
        zx::Ref<api::Transform> slab = box ? box->get_transform() : transform;
        const api::Vector3 position = slab->get_position();
        const api::Vector3 scale = slab->get_lossyScale();
        PieceModel model;
        model.x = position.x;
        model.y = position.y;
        model.halfWidth = std::fabs(scale.x) * 0.5f;
        model.halfHeight = std::fabs(scale.y) * 0.5f;
        model.angle = transform->get_rotation().get_eulerAngles().z;
        if (slab != transform)
        {
            const api::Vector3 pivot = transform->get_position();
            model.pivotX = pivot.x;
            model.pivotY = pivot.y;
            model.armX = slab->get_localPosition().x;
        }
        if (auto* linear = dynamic_cast<game::LinearMove*>(&move))
        {
            model.kind = PieceModel::Slide;
            model.targetX = linear->targetPoint.x;
            model.targetY = linear->targetPoint.y;
            model.speed = linear->currentSpeed > 0 ? linear->currentSpeed : linear->speed;
            model.rise = linear->moveUpDistance > 0 ? linear->moveUpDistance : 0;
            model.riseSpeed = linear->upSpeed;
            model.closed = linear->hasClosed;
            model.startsIn = std::max(0.0f, linear->time - now);
        }
        else if (auto* angular = dynamic_cast<game::AngularMove*>(&move))
        {
            model.kind = PieceModel::Turn;
            model.angle = angular->angles.z;
            model.targetAngle = angular->targetAngle;
            model.speed = angular->currentSpeed > 0 ? angular->currentSpeed : angular->speed;
            model.startsIn = std::max(0.0f, angular->time - now);
            if (slab != transform)
                model.PlaceOnArm();
        }
        return model;
    }

    // The quavel as the prediction moves it: its points' extent about the central point, and its take-off.
    struct Body
    {
        float x = 0, y = 0;              // the central point
        float below = 0.5f, above = 0.5f, halfWidth = 0.5f;
        float takeOff = 12.0f;           // the whole body's upward speed after a jump
        float drag = 0.0f;
    };

    static Body Measure(game::Avatar& avatar)
    {
        Body body;
        game::QuavelMesh& mesh = *avatar.mesh;
        const api::Vector3 centre = mesh.get_CentralPoint()->get_GameObject()->get_transform()->get_position();
        body.x = centre.x;
        body.y = centre.y;
        float low = 0, high = 0, wide = 0, outer = 0;
        for (zx::Ref<game::ReferencePoint> point : *mesh.get_ReferencePoints())
        {
            if (point->get_IsDummy() || point == mesh.get_CentralPoint())
                continue;
            const api::Vector3 at = point->get_GameObject()->get_transform()->get_position();
            const float r = point->get_Radius();
            low = std::min(low, at.y - r - centre.y);
            high = std::max(high, at.y + r - centre.y);
            wide = std::max(wide, std::fabs(at.x - centre.x) + r);
            outer += mesh.m_Mass;
        }
        body.below = -low;
        body.above = high;
        body.halfWidth = wide;
        // The jump gives the central point the strength; the springs share its momentum with the points.
        body.takeOff = avatar.strength * mesh.m_CentralMass / (mesh.m_CentralMass + outer);
        body.drag = mesh.m_Drag;
        return body;
    }

    // Where a jump taken `wait` seconds from now ends: the height of the central point once landed on a
    // piece, or -inf when a piece strikes the quavel first. `frame` is one frame of game time: the tap
    // reaches the game a frame later.
    static float Landing(std::vector<PieceModel> pieces, const Body& body, float wait, float frame)
    {
        const float dt = 0.02f, gravity = 20.0f;
        float y = body.y, v = 0.0f;
        bool jumped = false;
        for (float t = 0.0f; t < 2.5f; t += dt)
        {
            for (PieceModel& piece : pieces)
                piece.Step(dt);
            const float before = y - body.below;
            if (!jumped && t >= wait + frame)
            {
                jumped = true;
                v = body.takeOff;
            }
            if (jumped)
            {
                v = (v - gravity * dt) * (1.0f - body.drag * dt);
                y += v * dt;
            }
            const float bottom = y - body.below;
            for (const PieceModel& piece : pieces)
            {
                // The soft body gives a little at its bottom: a graze of the slab it stands on is no strike.
                if (!piece.Overlaps(body.x - body.halfWidth, body.x + body.halfWidth, bottom + 0.1f, y + body.above))
                    continue;
                const float top = piece.TopAt(body.x, body.halfWidth);
                // Coming down onto a flat slab from above it is a landing; anything else strikes.
                if (jumped && v < 0 && before >= top - 0.15f)
                    return top + body.below;
                return -1e9f;
            }
            // Back down on what it stood on: a wasted jump, not a landing higher up.
            if (jumped && v < 0 && y <= body.y)
                return body.y;
        }
        return -1e9f;
    }

    bool MaybeJump(game::Avatar& avatar)
    {
        // Grounded only: a tap in the air is buffered for a short window, which the prediction leaves out.
        if (avatar.contactCnt == 0 || !avatar.hasContacts || m_Run.tick - m_LastTap < 12)
        {
            m_OkFrames = 0;
            return false;
        }
        const Body body = Measure(avatar);
        const std::vector<PieceModel> pieces = Pieces();
        const float frame = api::Time::get_deltaTime() > 0 ? api::Time::get_deltaTime() : 1.0f / 60.0f;
        auto rises = [&](int waitFrames) {
            return Landing(pieces, body, float(waitFrames) * frame, frame) > body.y + 0.5f;
        };
        if (!rises(0))
        {
            m_OkFrames = 0;
            return false;
        }
        // The first frame that allows it: the frames ahead that still do put the tap in the middle of them.
        if (++m_OkFrames == 1)
        {
            int ahead = 0;
            while (ahead < 90 && rises(ahead + 1))
                ++ahead;
            m_TapAfter = ahead / 2;
        }
        if (m_OkFrames - 1 < m_TapAfter)
            return false;
        m_OkFrames = 0;
        ++m_Run.taps;
        m_LastJumpTime = api::Time::get_time();
        return Tap();
    }

    // ---- What the death is put down to ----

    // The prefab an instance was made from: its name without the clone's mark.
    static std::string PrefabName(api::GameObject& instance)
    {
        std::string name = zx::ToUtf8(instance.get_name());
        const std::string mark = "(Clone)";
        if (name.size() >= mark.size() && name.compare(name.size() - mark.size(), mark.size(), mark) == 0)
            name.erase(name.size() - mark.size());
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        return name;
    }

    // Where a soft-body point of radius r touches a slab: "top", "underside", "side", or "" for no touch.
    static const char* Touch(const PieceModel& slab, float px, float py, float r)
    {
        const float rad = -slab.angle * 3.14159265f / 180.0f;
        const float c = std::cos(rad), s = std::sin(rad);
        const float lx = (px - slab.x) * c - (py - slab.y) * s, ly = (px - slab.x) * s + (py - slab.y) * c;
        const float reach = r + 0.05f;
        if (std::fabs(lx) > slab.halfWidth + reach || std::fabs(ly) > slab.halfHeight + reach)
            return "";
        if (std::fabs(lx) <= slab.halfWidth)
            return ly > 0 ? "top" : "underside";
        return "side";
    }

    // Each running frame: the quavel's touches of the pieces, by its points against the slabs, and whether a
    // point strays past the fall-off limit.
    void WatchContacts(game::Avatar& avatar)
    {
        game::QuavelMesh& mesh = *avatar.mesh;
        const float now = api::Time::get_time();
        for (zx::Ref<game::ReferencePoint> point : *mesh.get_ReferencePoints())
        {
            if (point->get_IsDummy())
                continue;
            const api::Vector3 at = point->get_GameObject()->get_transform()->get_position();
            if (std::fabs(at.x - avatar.startPos.x) > avatar.autoDeathOffset && m_StrayTime < 0)
                m_StrayTime = now;
            ForEachPieceMove([&](api::GameObject& instance, game::Move& move) {
                const std::string touch = Touch(Model(move, now), at.x, at.y, point->get_Radius());
                if (touch.empty())
                    return;
                const std::string what = touch + " of " + PrefabName(instance);
                if (touch == "top")
                    m_StoodOn = PrefabName(instance);
                else
                {
                    m_LastTouch = what;
                    m_LastTouchTime = now;
                }
            });
        }
    }

    // The window of the level table whose time it is: the last enabled level begun with a window of its own.
    // Past the last window's end its level stays on, which the name says.
    static std::string OpenWindow(float now)
    {
        zx::Ref<game::Generator::Levels> levels = game::Generator::This->difficulty;
        std::string open = "(none)";
        float ends = 0.0f;
        for (int32_t i = 0; levels && i < levels->GetLength(); ++i)
        {
            const game::Generator::DifficultyLevel& level = *(*levels)[i];
            if (level.enabled && level.duration > 0 && level.time <= now)
            {
                open = zx::ToUtf8(level.name);
                ends = level.time + level.duration;
            }
        }
        return open != "(none)" && now >= ends ? open + " (past its window)" : open;
    }

    BotDeath DescribeDeath() const
    {
        BotDeath death;
        const float now = api::Time::get_time();
        death.seconds = now - game::IngameUI::get_startedTime();
        death.window = OpenWindow(now);
        zx::Ref<game::Generator::Levels> levels = game::Generator::This->difficulty;
        for (int32_t i = 0; levels && i < levels->GetLength(); ++i)
            if ((*levels)[i]->enabled && (*levels)[i]->duration > 0)
                death.windows.push_back(zx::ToUtf8((*levels)[i]->name));
        if (!death.windows.empty())
            death.windows.push_back(death.windows.back() + " (past its window)");
        death.piece = "(none)";
        zx::Ref<game::Generator::Objects> generated = game::Generator::This->generated;
        for (int32_t i = 0; i < generated->Count() && death.piece == "(none)"; ++i)
        {
            zx::Ref<api::GameObject> instance = (*generated)[i];
            if (!instance)
                continue;
            zx::Ref<zx::Array<zx::Ref<game::Move>>> moves = instance->GetComponentsInChildren<game::Move>();
            for (int32_t m = 0; m < moves->GetLength(); ++m)
            {
                game::Move& move = *(*moves)[m];
                if (!move.main || move.touched)
                    continue;
                death.piece = PrefabName(*instance);
                float began = -1.0f;
                if (auto* linear = dynamic_cast<game::LinearMove*>(&move))
                    began = linear->time;
                else if (auto* angular = dynamic_cast<game::AngularMove*>(&move))
                    began = angular->time;
                if (began >= 0 && m_LastJumpTime >= began - 2.0f)
                    death.tapAfterMove = m_LastJumpTime - began;
                break;
            }
        }
        // A touch of a side or an underside in the last three seconds is what stopped the quavel.
        if (m_StrayTime >= 0 && (m_LastTouchTime < 0 || m_StrayTime >= m_LastTouchTime))
            death.contact = "pushed off the column";
        else if (m_LastTouchTime >= 0 && now - m_LastTouchTime < 3.0f)
            death.contact = m_LastTouch;
        else
            death.contact = m_StoodOn.empty() ? "no touch" : "stood on " + m_StoodOn;
        return death;
    }

    // Slow motion as the log shows it: the time scale and the music's low-pass filters each time they hold
    // a new value for a frame.
    void WatchSlowMotion()
    {
        const float scale = api::Time::get_timeScale();
        std::vector<Object*> found;
        Object::FindObjectsOfType(AudioLowPassFilter::GetClassIDStatic(), &found, false);
        std::string filters;
        for (Object* object : found)
        {
            auto* filter = static_cast<AudioLowPassFilter*>(object);
            if (filter->GetGameObjectPtr() == nullptr)
                continue;
            filters += (filters.empty() ? "" : ", ") + std::to_string(int(std::lround(filter->GetCutoffFrequency()))) + " Hz";
        }
        const std::string state = "time scale " + Number(scale) + ", low-pass filters: " + (filters.empty() ? "none" : filters);
        if (state == m_LastState && state != m_LoggedState && scale > 0.0f)
        {
            m_LoggedState = state;
            if (scale < 1.0f)
                m_Run.tookSlowmo = true;
            m_Run.trace.push_back(state);
            Log("playtest bot: " + state);
        }
        m_LastState = state;
    }

    static std::string Number(float value)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", std::round(value * 1000.0f) / 1000.0f);
        return text;
    }

    static void Log(const std::string& text) { printf_console("%s\n", text.c_str()); }

    float m_TapX, m_TapY;
    int m_LastTap = -1000;
    int m_OkFrames = 0;
    int m_TapAfter = 0;
    float m_LastJumpTime = -1.0f;
    std::string m_StoodOn, m_LastTouch;
    float m_LastTouchTime = -1.0f, m_StrayTime = -1.0f;
    std::string m_LastState, m_LoggedState;
    BotRun m_Run;
};

// Twenty start dates for the bot's runs: the generator seeds its choices from the seconds and milliseconds of
// the clock. The first is the date the scripted playtests of Tools/Player/playtests start from.
inline const std::array<const char*, 20> kBotClocks = {
    "2026-03-02T10:00:00", "2026-01-12T10:15:13.250", "2026-02-01T11:30:21.375", "2026-02-14T12:45:29.500",
    "2026-03-03T13:00:31.625", "2026-03-21T14:10:37.750", "2026-04-02T15:20:41.875", "2026-04-18T16:30:43.111",
    "2026-05-09T17:40:47.222", "2026-05-27T18:50:53.333", "2026-06-06T19:05:59.444", "2026-06-30T20:15:03.555",
    "2026-07-04T21:25:09.666", "2026-07-19T22:35:11.777", "2026-08-08T23:45:17.888", "2026-08-25T08:55:19.999",
    "2026-09-10T07:05:23.321", "2026-10-01T06:15:27.654", "2026-11-11T05:25:33.987", "2026-12-24T04:35:39.135"};

// The player host on the game's Data folder (built in SetUp) with the bot in Bot() stepped by the behaviour
// update, after the player's own. A fixture that watches more in that update returns its own from Played().
class BotHostFixture : public PlayerHostFixture
{
protected:
    void SetUp() override
    {
        PlayerHostFixture::SetUp();
        m_GameData = m_GameBundle.Path() + "/Data";
        ASSERT_TRUE(BuildGameFolder(m_GameData));
        game::ResetGameStatics();
    }
    void TearDown() override
    {
        PlayerHostFixture::TearDown();
        game::ResetGameStatics();
        Bot() = nullptr;
        s_BehaviourUpdate = nullptr;
    }
    void InstallHooks(ModuleHooks& hooks) override
    {
        s_BehaviourUpdate = hooks.playerLoop[kPlayerLoopHookBehaviourUpdate];
        hooks.playerLoop[kPlayerLoopHookBehaviourUpdate] = Played();
    }
    virtual PlayerLoopCallback Played() const { return &StepBot; }

    static void StepBot()
    {
        if (s_BehaviourUpdate)
            s_BehaviourUpdate();
        if (PlaytestBot* bot = Bot())
            bot->Step();
    }
    static PlaytestBot*& Bot()
    {
        static PlaytestBot* s_Bot = nullptr;
        return s_Bot;
    }

    // A fresh home and game statics for the next run, holding the save of `seed` (a seeded home) unless empty.
    void FreshHome(const std::string& seed = std::string())
    {
        ForgetPreviousRun();
        game::ResetGameStatics();
        std::filesystem::remove_all(m_Home.Path());
        std::filesystem::create_directories(m_Home.Path());
        if (!seed.empty())
            seededhome::CopySeed(seed, m_Home.Path());
    }

    // One run of `bot` from `clock` at `width` x `height`, the frames not drawn, with `more` options; the
    // player's exit code.
    int PlayBot(PlaytestBot& bot, const char* clock, int frames, int width, int height,
                std::vector<std::string> more = {})
    {
        std::vector<std::string> args = {"--data", m_GameData, "--frames", std::to_string(frames), "--size",
                                         std::to_string(width) + "x" + std::to_string(height), "--clock", clock};
        args.insert(args.end(), more.begin(), more.end());
        args.push_back("--skip-draw");
        Bot() = &bot;
        const int exitCode = Run(std::move(args));
        Bot() = nullptr;
        return exitCode;
    }

    static inline PlayerLoopCallback s_BehaviourUpdate = nullptr;
    TemporaryFolder m_GameBundle;
    std::string m_GameData;
};
} // namespace playtest
