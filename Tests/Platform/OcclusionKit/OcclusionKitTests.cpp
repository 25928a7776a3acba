// The occlusion kit: its byte image (round trip, a table of refused images), the portal-visibility query
// over two rooms joined by a gated doorway (walls hide, a closed gate hides the far room, nothing seen is
// ever left out), a corridor of three rooms seen through portals alone, the gate bits, the occlusion-buffer
// box test, error code 5 and the shadow culler.
#include <cmath>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "Platform/OcclusionKit/OcclusionQuery.h"

using namespace Occlusion;

namespace
{
Box MakeBox(float x0, float y0, float z0, float x1, float y1, float z1)
{
    return {Vector3f(x0, y0, z0), Vector3f(x1, y1, z1)};
}

Box Around(const Vector3f& c, float half)
{
    return {c - Vector3f(half, half, half), c + Vector3f(half, half, half)};
}

// A GL perspective from `eye`, looking down -z turned by `yaw` degrees about y (positive towards -x), then
// `pitch` degrees up.
Matrix4x4f Perspective(const Vector3f& eye, float yaw = 0.0f, float pitch = 0.0f, float fovDegrees = 60.0f,
                       float nearClip = 0.3f, float farClip = 100.0f)
{
    const float kRadians = 3.14159265f / 180.0f;
    const float f = 1.0f / std::tan(fovDegrees * kRadians * 0.5f);
    const float cy = std::cos(yaw * kRadians), sy = std::sin(yaw * kRadians);
    const float cp = std::cos(pitch * kRadians), sp = std::sin(pitch * kRadians);
    // The view's rows: right, up and back (the camera looks down -back).
    const Vector3f right(cy, 0.0f, -sy), up(sy * sp, cp, cy * sp), back(sy * cp, -sp, cy * cp);
    const float a = (farClip + nearClip) / (nearClip - farClip), b = 2.0f * farClip * nearClip / (nearClip - farClip);
    Matrix4x4f m;
    const Vector3f rows[3] = {right, up, back};
    for (int column = 0; column < 3; ++column)
    {
        m[4 * column + 0] = f * right[column];
        m[4 * column + 1] = f * up[column];
        m[4 * column + 2] = a * back[column];
        m[4 * column + 3] = -back[column];
    }
    const float tx = -Dot(rows[0], eye), ty = -Dot(rows[1], eye), tz = -Dot(rows[2], eye);
    m[12] = f * tx;
    m[13] = f * ty;
    m[14] = a * tz + b;
    m[15] = -tz;
    return m;
}

// A camera at `eye` with that perspective.
CameraTransform CameraAt(const Vector3f& eye, float yaw = 0.0f, float pitch = 0.0f)
{
    CameraTransform camera;
    camera.set(Perspective(eye, yaw, pitch), eye);
    return camera;
}

// Room A (z from -10 to 10) holds the eye; room B (z from -30 to -10) lies behind a wall at z = -10 with
// a doorway (x from -1 to 1, y up to 2) whose portal has gate user ID 7.
struct TwoRooms
{
    std::vector<Box> occluders = {MakeBox(-10, -5, -10.2f, -1, 5, -9.8f), MakeBox(1, -5, -10.2f, 10, 5, -9.8f),
                                  MakeBox(-1, 2, -10.2f, 1, 5, -9.8f)};
    Box doorway = MakeBox(-1, -5, -10.2f, 1, 2, -9.8f);
    // 0: in room A; 1: through the doorway; 2, 3: behind the wall left and right; 4: behind the lintel.
    std::vector<Box> objects = {Around(Vector3f(2, 0, -5), 0.5f), Around(Vector3f(0, -3, -20), 0.5f),
                                Around(Vector3f(-6, 0, -20), 0.5f), Around(Vector3f(6, 0, -20), 0.5f),
                                Around(Vector3f(0, 4, -20), 0.5f)};

    std::vector<uint8_t> Bake() const
    {
        TomeBuilder builder;
        builder.AddCell(MakeBox(-10, -5, -10, 10, 5, 10));
        builder.AddCell(MakeBox(-10, -5, -30, 10, 5, -10));
        builder.AddPortal(0, 1, doorway, 7);
        for (const Box& b : occluders)
            builder.AddOccluder(b);
        for (size_t i = 0; i < objects.size(); ++i)
            builder.AddObject(uint32_t(100 + i), objects[i]);
        return builder.Build();
    }
};

bool RayHitsBox(const Vector3f& from, const Vector3f& to, const Box& box)
{
    float enter = 0.0f, leave = 1.0f;
    for (int a = 0; a < 3; ++a)
    {
        const float d = to[a] - from[a];
        if (std::fabs(d) < 1e-9f)
        {
            if (from[a] < box.min[a] || from[a] > box.max[a])
                return false;
            continue;
        }
        float t0 = (box.min[a] - from[a]) / d, t1 = (box.max[a] - from[a]) / d;
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave)
            return false;
    }
    return true;
}

class OcclusionQueryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::vector<uint8_t> bytes = m_Rooms.Bake();
        m_Tome = TomeLoader::loadFromBuffer(bytes.data(), bytes.size());
        ASSERT_EQ(kTomeOk, m_Tome->getStatus()) << m_Tome->getStatusText();
        m_Gates.assign(m_Tome->getGateStateSize(), 0);
        m_Query.reset(new QueryExt(m_Tome));
        m_GateVector.reset(new GateStateVector(m_Gates.data(), m_Tome->getGateCount()));
        m_GateVector->setState(0, true);
        m_Query->setGateStates(m_GateVector.get());
        m_Output.assign(size_t(m_Tome->getObjectCount()), -1);
        m_List = IndexList(m_Output.data(), int(m_Output.size()));
        m_Visibility.setOutputObjects(&m_List);
    }
    void TearDown() override { TomeLoader::freeTome(m_Tome); }

    std::vector<int> Visible(const Vector3f& eye, float yaw = 0.0f, float pitch = 0.0f)
    {
        const CameraTransform camera = CameraAt(eye, yaw, pitch);
        m_Last = camera;
        EXPECT_EQ(kErrorOk, m_Query->queryPortalVisibility(2, m_Visibility, camera, 0.0f, -1.0f, nullptr, 0, 1));
        return std::vector<int>(m_List.getPtr(), m_List.getPtr() + m_List.getSize());
    }

    TwoRooms m_Rooms;
    Tome* m_Tome = nullptr;
    std::vector<uint8_t> m_Gates;
    std::unique_ptr<QueryExt> m_Query;
    std::unique_ptr<GateStateVector> m_GateVector;
    std::vector<int32_t> m_Output;
    IndexList m_List;
    Visibility m_Visibility;
    CameraTransform m_Last;
};
} // namespace

TEST(OcclusionData, TheByteImageRoundTripsWithItsCountsAndIdentifiers)
{
    const std::vector<uint8_t> bytes = TwoRooms().Bake();
    Tome* tome = TomeLoader::loadFromBuffer(bytes.data(), bytes.size());
    ASSERT_EQ(kTomeOk, tome->getStatus());
    EXPECT_EQ(bytes.size(), tome->getSize());
    EXPECT_EQ(0, std::memcmp(bytes.data(), tome->getBytes(), bytes.size()));
    EXPECT_EQ(5, tome->getObjectCount());
    EXPECT_EQ(103u, tome->getObjectUserID(3));
    ASSERT_EQ(1, tome->getGateCount());
    EXPECT_EQ(7u, tome->getGateUserID(0));
    EXPECT_EQ(1u, tome->getGateStateSize());
    EXPECT_EQ(2u, tome->GetCells().size());
    EXPECT_EQ(3u, tome->GetOccluders().size());
    TomeLoader::freeTome(tome);
}

// Every portal given a gate user ID of 0 or more gets a gate, numbered in order, with its ID kept; one given
// a negative ID stays open for good and takes no gate.
TEST(OcclusionData, PortalsWithAGateIDFrom0GetTheirGatesInOrder)
{
    TomeBuilder builder;
    builder.AddCell(MakeBox(-10, -5, -10, 10, 5, 10));
    builder.AddCell(MakeBox(-10, -5, -30, 10, 5, -10));
    const Box doorway = MakeBox(-1, -5, -10.2f, 1, 2, -9.8f);
    EXPECT_EQ(0, builder.AddPortal(0, 1, doorway, 0));
    EXPECT_EQ(-1, builder.AddPortal(0, 1, doorway, -1));
    EXPECT_EQ(1, builder.AddPortal(0, 1, doorway, 9));
    builder.AddObject(100, MakeBox(-0.5f, -3.5f, -20.5f, 0.5f, -2.5f, -19.5f));
    const std::vector<uint8_t> bytes = builder.Build();
    Tome* tome = TomeLoader::loadFromBuffer(bytes.data(), bytes.size());
    ASSERT_EQ(kTomeOk, tome->getStatus());
    ASSERT_EQ(2, tome->getGateCount());
    EXPECT_EQ(0u, tome->getGateUserID(0));
    EXPECT_EQ(9u, tome->getGateUserID(1));
    TomeLoader::freeTome(tome);
}

TEST(OcclusionData, DamagedAndForeignImagesAreRefusedWithTheirStatus)
{
    const std::vector<uint8_t> good = TwoRooms().Bake();
    // Re-seals the checksum, so the later checks are reached.
    const auto sealed = [](std::vector<uint8_t> b) {
        const uint32_t sum = TomeChecksum(b.data(), b.size());
        std::memcpy(b.data() + 12, &sum, 4);
        return b;
    };
    const auto withWord = [&](size_t at, uint32_t value, bool seal) {
        std::vector<uint8_t> b = good;
        std::memcpy(b.data() + at, &value, 4);
        return seal ? sealed(b) : b;
    };
    const float nan = std::nanf("");
    uint32_t nanBits;
    std::memcpy(&nanBits, &nan, 4);
    const size_t firstPortal = kTomeHeaderSize + 2 * 24;
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        int status;
    };
    const Case cases[] = {
        {"empty", {}, kTomeNotOcclusionData},
        {"shorter than the header", std::vector<uint8_t>(good.begin(), good.begin() + 20), kTomeNotOcclusionData},
        {"foreign magic", withWord(0, 0x12345678u, false), kTomeNotOcclusionData},
        {"a later version", withWord(4, 2, false), kTomeUnsupportedVersion},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 4), kTomeDamaged},
        {"one flipped byte", [&] { auto b = good; b[good.size() - 3] ^= 0x40; return b; }(), kTomeDamaged},
        {"a huge count", withWord(16, 0xFFFFFFF0u, true), kTomeDamaged},
        {"counts that do not fill it", withWord(16, 3, true), kTomeDamaged},
        {"a portal to a missing cell", withWord(firstPortal + 4, 9, true), kTomeBadRecord},
        {"a portal to a missing gate", withWord(firstPortal + 8, 4, true), kTomeBadRecord},
        {"a box with a NaN corner", withWord(kTomeHeaderSize, nanBits, true), kTomeBadRecord},
        {"a box turned inside out", withWord(kTomeHeaderSize, 0x41A00000u /* 20 */, true), kTomeBadRecord},
        // The last record, read after every other: nothing read before it is kept.
        {"the last object with a NaN corner", withWord(good.size() - 4, nanBits, true), kTomeBadRecord},
    };
    for (const Case& c : cases)
    {
        Tome* tome = TomeLoader::loadFromBuffer(c.bytes.data(), c.bytes.size());
        ASSERT_NE(nullptr, tome) << c.name;
        EXPECT_EQ(c.status, tome->getStatus()) << c.name;
        EXPECT_STRNE("", tome->getStatusText()) << c.name;
        EXPECT_EQ(0, tome->getObjectCount()) << c.name;
        EXPECT_EQ(0, tome->getGateCount()) << c.name;
        EXPECT_TRUE(tome->GetCells().empty() && tome->GetPortals().empty() && tome->GetOccluders().empty()) << c.name;
        TomeLoader::freeTome(tome);
    }
}

TEST_F(OcclusionQueryTest, WallsHideWhatIsBehindThemAndAClosedGateHidesTheFarRoom)
{
    const Vector3f eye(0, 0, 5);
    EXPECT_EQ((std::vector<int>{0, 1}), Visible(eye));
    m_GateVector->setState(0, false);
    EXPECT_EQ((std::vector<int>{0}), Visible(eye));
    // A box in the far room is hidden for the buffer too (the closed doorway occludes it).
    EXPECT_FALSE(m_Visibility.getOutputBuffer()->testAABBVisibility(Vector3f(-0.5f, -3.5f, -20.5f), Vector3f(0.5f, -2.5f, -19.5f)));
    m_GateVector->setState(0, true);
    EXPECT_EQ((std::vector<int>{0, 1}), Visible(eye));
    EXPECT_TRUE(m_Visibility.getOutputBuffer()->testAABBVisibility(Vector3f(-0.5f, -3.5f, -20.5f), Vector3f(0.5f, -2.5f, -19.5f)));
    // Outside the view (behind the eye) and off to the side.
    EXPECT_FALSE(m_Visibility.getOutputBuffer()->testAABBVisibility(Vector3f(-1, -1, 7), Vector3f(1, 1, 8)));
    EXPECT_FALSE(m_Visibility.getOutputBuffer()->testAABBVisibility(Vector3f(50, -1, -20), Vector3f(51, 1, -19)));
    // A box reaching behind the eye is never hidden.
    EXPECT_TRUE(m_Visibility.getOutputBuffer()->testAABBVisibility(Vector3f(-1, -1, -2), Vector3f(1, 1, 8)));
}

// A box reaching behind the eye may cover any part of the screen: it is never hidden, even when its far
// end lies behind a wall; one wholly behind the eye is.
TEST_F(OcclusionQueryTest, ABoxReachingBehindTheEyeIsNeverHiddenWhereverItsFarEndLies)
{
    const Vector3f eye(0, 0, 5);
    EXPECT_EQ((std::vector<int>{0, 1}), Visible(eye));
    const struct
    {
        Vector3f min, max;
        bool visible;
    } cases[] = {
        {Vector3f(-6, -1, -20), Vector3f(-5, 1, 8), true},    // from behind the left wall to behind the eye
        {Vector3f(5, -1, -25), Vector3f(6, 1, 9), true},      // from behind the right wall
        {Vector3f(-1, 3, -20), Vector3f(1, 4, 6), true},      // from behind the lintel
        {Vector3f(-6, -1, -20), Vector3f(-5, 1, -19), false}, // its far end alone: hidden
        {Vector3f(-1, -1, 6), Vector3f(1, 1, 9), false},      // wholly behind the eye
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.visible, m_Visibility.getOutputBuffer()->testAABBVisibility(c.min, c.max))
            << c.min.x << " " << c.min.z << " to " << c.max.x << " " << c.max.z;
}

TEST_F(OcclusionQueryTest, AnEyeOutsideEveryCellOrInTheDoorwayStillSeesEverythingUnobstructed)
{
    // Standing in the doorway's depth, the far room is in full view.
    const std::vector<int> inDoor = Visible(Vector3f(0, 0, -9.9f));
    EXPECT_NE(inDoor.end(), std::find(inDoor.begin(), inDoor.end(), 1));
    // Beyond both rooms, looking at the near side of the wall: the portal walk does not apply.
    const std::vector<int> outside = Visible(Vector3f(0, 0, 40));
    EXPECT_NE(outside.end(), std::find(outside.begin(), outside.end(), 0));
}

// Eyes all over both rooms, turned every way: a face seen at a slant spans depths, so a buffer that kept a
// face's nearest depth in place of its farthest would hide what lies just behind the face's near edge.
TEST_F(OcclusionQueryTest, NothingThatARayFromTheEyeReachesUnobstructedIsEverLeftOut)
{
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> x(-9.5f, 9.5f), y(-4.5f, 4.5f), z(-29.5f, 4.0f), size(0.05f, 1.5f);
    std::uniform_real_distribution<float> eyeX(-8, 8), eyeY(-4, 4), eyeZ(-8, 9);
    std::uniform_real_distribution<float> yaw(-75.0f, 75.0f), pitch(-40.0f, 40.0f);
    int hidden = 0, checked = 0, turned = 0;
    for (int round = 0; round < 400; ++round)
    {
        const Vector3f eye(eyeX(random), eyeY(random), eyeZ(random));
        // Every fourth round looks straight down -z, the rest turned.
        const float turnYaw = round % 4 == 0 ? 0.0f : yaw(random), turnPitch = round % 4 == 0 ? 0.0f : pitch(random);
        const bool open = round % 3 != 0;
        m_GateVector->setState(0, open);
        Visible(eye, turnYaw, turnPitch);
        std::vector<Box> blockers = m_Rooms.occluders;
        if (!open)
            blockers.push_back(m_Rooms.doorway);
        const Matrix4x4f clip = Perspective(eye, turnYaw, turnPitch);
        for (int b = 0; b < 60; ++b)
        {
            const Vector3f c(x(random), y(random), z(random));
            const float h = size(random);
            const Box box = Around(c, h);
            if (m_Visibility.getOutputBuffer()->testAABBVisibility(box.min, box.max))
                continue;
            ++hidden;
            turned += turnYaw != 0.0f ? 1 : 0;
            // Every sample of a hidden box is off screen or behind a blocker.
            int unblocked = 0;
            for (int s = 0; s < 27; ++s)
            {
                const Vector3f p(c.x + h * float(s % 3 - 1), c.y + h * float(s / 3 % 3 - 1), c.z + h * float(s / 9 - 1));
                const float cx = clip[0] * p.x + clip[4] * p.y + clip[8] * p.z + clip[12];
                const float cy = clip[1] * p.x + clip[5] * p.y + clip[9] * p.z + clip[13];
                const float cz = clip[2] * p.x + clip[6] * p.y + clip[10] * p.z + clip[14];
                const float cw = clip[3] * p.x + clip[7] * p.y + clip[11] * p.z + clip[15];
                if (!(cw > 0 && std::fabs(cx) < cw && std::fabs(cy) < cw && std::fabs(cz) < cw))
                    continue;
                bool blocked = false;
                for (const Box& blocker : blockers)
                    blocked = blocked || RayHitsBox(eye, p, blocker);
                ++checked;
                unblocked += blocked ? 0 : 1;
            }
            EXPECT_EQ(0, unblocked) << "round " << round << " eye " << eye.x << " " << eye.y << " " << eye.z << " turned "
                                    << turnYaw << " " << turnPitch << ": box at " << c.x << " " << c.y << " " << c.z
                                    << " half " << h;
        }
    }
    // The walls hide a good share of the boxes, from turned eyes too.
    EXPECT_GT(hidden, 15000);
    EXPECT_GT(turned, 10000);
    EXPECT_GT(checked, 100000);
}

// A wall a billion units wide just before the eye projects far beyond any pixel index: it still covers the
// whole buffer and hides what is behind it.
// Three rooms in a row along -z, joined by gated doorways and given no occluder boxes: the portals alone
// decide. From the first room the third is seen only through both doorways at once. The first two rooms
// have a second doorway between them, so the walk meets rooms it has already reached.
class PortalCorridorTest : public ::testing::Test
{
protected:
    // Objects: 0 in the third room in line with both doorways; 1 in the third room in line with the second
    // doorway only; 2 in the middle room beside both doorways' lines; 3 in the middle room in line with the
    // side doorway.
    void SetUp() override
    {
        TomeBuilder builder;
        builder.AddCell(MakeBox(-10, -5, -10, 10, 5, 10));
        builder.AddCell(MakeBox(-10, -5, -30, 10, 5, -10));
        builder.AddCell(MakeBox(-10, -5, -50, 10, 5, -30));
        builder.AddPortal(0, 1, MakeBox(-1, -1, -10.2f, 1, 1, -9.8f), 20);
        builder.AddPortal(1, 2, MakeBox(2, -2, -30.2f, 8, 2, -29.8f), 21);
        builder.AddPortal(0, 1, MakeBox(-4, -1, -10.2f, -3, 1, -9.8f), 22);
        builder.AddObject(1, Around(Vector3f(2.6f, 0, -40), 0.3f));
        builder.AddObject(2, Around(Vector3f(6, 0, -40), 0.5f));
        builder.AddObject(3, Around(Vector3f(6, 0, -20), 0.5f));
        builder.AddObject(4, Around(Vector3f(-5.8f, 0, -20), 0.5f));
        m_Bytes = builder.Build();
        m_Tome = TomeLoader::loadFromBuffer(m_Bytes.data(), m_Bytes.size());
        ASSERT_EQ(kTomeOk, m_Tome->getStatus()) << m_Tome->getStatusText();
        m_Gates.assign(m_Tome->getGateStateSize(), 0);
        m_GateVector.reset(new GateStateVector(m_Gates.data(), m_Tome->getGateCount()));
        m_GateVector->setState(0, true);
        m_GateVector->setState(1, true);
        m_GateVector->setState(2, true);
        m_Query.reset(new QueryExt(m_Tome));
        m_Query->setGateStates(m_GateVector.get());
    }
    void TearDown() override { TomeLoader::freeTome(m_Tome); }

    std::vector<int> Visible()
    {
        int32_t out[4];
        IndexList list(out, 4);
        Visibility visibility(&list);
        const CameraTransform camera = CameraAt(Vector3f(0, 0, 5));
        EXPECT_EQ(kErrorOk, m_Query->queryPortalVisibility(2, visibility, camera));
        return std::vector<int>(out, out + list.getSize());
    }

    std::vector<uint8_t> m_Bytes;
    Tome* m_Tome = nullptr;
    std::vector<uint8_t> m_Gates;
    std::unique_ptr<GateStateVector> m_GateVector;
    std::unique_ptr<QueryExt> m_Query;
};

TEST_F(PortalCorridorTest, TheFarRoomIsSeenOnlyThroughEveryDoorwayOnTheWay)
{
    EXPECT_EQ((std::vector<int>{0, 3}), Visible());
}

TEST_F(PortalCorridorTest, AClosedDoorOnTheWayHidesTheWholeFarRoom)
{
    // Object 0 is wider on screen than the closed door in front of it; the door alone would not hide it.
    m_GateVector->setState(1, false);
    EXPECT_EQ((std::vector<int>{3}), Visible());
    // Through the side doorway alone the far room is out of line.
    m_GateVector->setState(1, true);
    m_GateVector->setState(0, false);
    EXPECT_EQ((std::vector<int>{3}), Visible());
}

// A caster's path away from the light that only touches a receiver the camera saw still meets it: a crate
// whose top touches the seen floor's underside may cast, one a little lower may not; so for a crate
// beside the floor, touching its side.
TEST_F(OcclusionQueryTest, ACasterWhosePathOnlyTouchesASeenReceiverStillCasts)
{
    Visible(Vector3f(0, 0, 5));
    const struct
    {
        Vector3f min, max;
        bool casts;
    } cases[] = {
        {Vector3f(-1, -6, -5), Vector3f(0, -5, -4), true},          // top on the floor's underside
        {Vector3f(-1, -6.01f, -5), Vector3f(0, -5.01f, -4), false}, // a hundredth below it
        {Vector3f(3, -4, -5), Vector3f(4, -3, -4), true},           // above, its side on the floor's edge
        {Vector3f(3.01f, -4, -5), Vector3f(4, -3, -4), false},      // a hundredth past the edge
    };
    const Vector3f floor[2] = {Vector3f(-3, -5, -8), Vector3f(3, -4.8f, 0)};
    int32_t seen[1] = {0};
    const IndexList visibleDynamic(seen, 1, 1);
    const ShadowCuller culler(m_Tome, &m_Visibility, Vector3f(0, 1, 0), floor, 1, &visibleDynamic);
    for (const auto& c : cases)
        EXPECT_EQ(c.casts, culler.CastsIntoView(c.min, c.max)) << c.min.x << " " << c.min.y;
}

// A list's size stays within 0 and its capacity, and a full list takes no more.
TEST(IndexList, TheSizeStaysWithinTheCapacityAndAFullListRefusesMore)
{
    int32_t buffer[3] = {-1, -1, -1};
    IndexList list(buffer, 3);
    for (const auto& c : {std::pair<int, int>{-5, 0}, {-1, 0}, {0, 0}, {2, 2}, {3, 3}, {4, 3}, {1000, 3}})
    {
        list.setSize(c.first);
        EXPECT_EQ(c.second, list.getSize()) << c.first;
    }
    list.setSize(-1);
    EXPECT_TRUE(list.push(7));
    EXPECT_EQ(7, buffer[0]) << "an emptied list writes from its start";
    EXPECT_TRUE(list.push(8));
    EXPECT_TRUE(list.push(9));
    EXPECT_FALSE(list.push(10));
    EXPECT_EQ(3, list.getSize());
    EXPECT_EQ(9, buffer[2]);
    IndexList none;
    EXPECT_FALSE(none.push(1)) << "no buffer";
    none.setSize(2);
    EXPECT_EQ(0, none.getSize());
}

// Each of many gates opens and closes alone.
TEST(GateStates, EachGateKeepsItsOwnBit)
{
    const int kGates = 19;
    for (int closed = 0; closed < kGates; ++closed)
    {
        uint8_t buffer[3] = {};
        GateStateVector gates(buffer, kGates);
        for (int g = 0; g < kGates; ++g)
            gates.setState(g, true);
        gates.setState(closed, false);
        for (int g = 0; g < kGates; ++g)
            EXPECT_EQ(g != closed, gates.getState(g)) << "gate " << g << " with gate " << closed << " closed";
    }
    // Gates outside the vector are never open, and setting them writes nothing.
    uint8_t buffer[2] = {0, 0};
    GateStateVector gates(buffer, 9);
    gates.setState(9, true);
    gates.setState(-1, true);
    EXPECT_FALSE(gates.getState(9));
    EXPECT_FALSE(gates.getState(-1));
    EXPECT_EQ(0, buffer[1]);
    EXPECT_EQ(0, buffer[0]);
}

TEST(OcclusionBuffer, AWallReachingFarPastTheScreenHidesWhatIsBehindIt)
{
    TomeBuilder builder;
    builder.AddOccluder(MakeBox(-1e9f, -1e9f, 3.0f, 1e9f, 1e9f, 3.5f));
    builder.AddObject(1, Around(Vector3f(0, 0, -5), 0.5f));
    const std::vector<uint8_t> bytes = builder.Build();
    Tome* tome = TomeLoader::loadFromBuffer(bytes.data(), bytes.size());
    ASSERT_EQ(kTomeOk, tome->getStatus());
    QueryExt query(tome);
    int32_t out[1];
    IndexList list(out, 1);
    Visibility visibility(&list);
    const CameraTransform camera = CameraAt(Vector3f(0, 0, 5));
    ASSERT_EQ(kErrorOk, query.queryPortalVisibility(2, visibility, camera));
    EXPECT_EQ(0, list.getSize());
    EXPECT_TRUE(visibility.getOutputBuffer()->testAABBVisibility(Vector3f(-0.2f, -0.2f, 4.0f), Vector3f(0.2f, 0.2f, 4.2f)));
    // A box as wide as the wall, in front of it, projects just as far and is seen.
    EXPECT_TRUE(visibility.getOutputBuffer()->testAABBVisibility(Vector3f(-1e9f, -1e9f, 3.6f), Vector3f(1e9f, 1e9f, 3.7f)));
    // Behind the wall, a box whose projection overflows on one side only may cover any part of the screen:
    // it is seen, as is one overflowing on both.
    EXPECT_FALSE(visibility.getOutputBuffer()->testAABBVisibility(Vector3f(-0.2f, -0.2f, -5), Vector3f(1e9f, 0.2f, -4.8f)));
    for (const auto& box : {std::pair<Vector3f, Vector3f>{Vector3f(-0.2f, -0.2f, -5), Vector3f(3e38f, 0.2f, -4.8f)},
                            {Vector3f(-0.2f, -3e38f, -5), Vector3f(0.2f, 0.2f, -4.8f)},
                            {Vector3f(-3e38f, -0.2f, -5), Vector3f(3e38f, 0.2f, -4.8f)}})
        EXPECT_TRUE(visibility.getOutputBuffer()->testAABBVisibility(box.first, box.second))
            << box.first.x << " " << box.first.y << " to " << box.second.x << " " << box.second.y;
    TomeLoader::freeTome(tome);
}

TEST_F(OcclusionQueryTest, TheQueryAnswersFiveWhenItCannotRun)
{
    const CameraTransform camera = CameraAt(Vector3f(0, 0, 5));
    int32_t small[2];
    IndexList tooSmall(small, 2);
    Visibility cramped(&tooSmall);
    EXPECT_EQ(kErrorQueryFailed, m_Query->queryPortalVisibility(2, cramped, camera));
    Visibility noList;
    EXPECT_EQ(kErrorQueryFailed, m_Query->queryPortalVisibility(2, noList, camera));
    CameraTransform broken;
    Matrix4x4f bad = Perspective(Vector3f(0, 0, 5));
    bad[5] = std::nanf("");
    broken.set(bad, Vector3f(0, 0, 5));
    EXPECT_EQ(kErrorQueryFailed, m_Query->queryPortalVisibility(2, m_Visibility, broken));
    const uint8_t junk[40] = {};
    Tome* refused = TomeLoader::loadFromBuffer(junk, sizeof junk);
    Query onRefused(refused);
    EXPECT_EQ(kErrorQueryFailed, onRefused.queryPortalVisibility(2, m_Visibility, camera));
    TomeLoader::freeTome(refused);
    // A record the query never filled hides nothing.
    Visibility unfilled(&m_List);
    EXPECT_TRUE(unfilled.getOutputBuffer()->testAABBVisibility(Vector3f(50, 50, 50), Vector3f(51, 51, 51)));
}

TEST_F(OcclusionQueryTest, ShadowCastersAreThoseWhoseShadowCanFallOnWhatTheCameraSaw)
{
    Visible(Vector3f(0, 0, 5));
    // Dynamic boxes: 0 a floor the camera saw, 1 a crate above it, 2 a crate far to the side, 3 a crate
    // below the floor.
    const Vector3f boxes[] = {Vector3f(-3, -5, -8), Vector3f(3, -4.8f, 0), Vector3f(0, 2, -4), Vector3f(1, 3, -3),
                              Vector3f(40, 2, -4), Vector3f(41, 3, -3), Vector3f(0, -9, -4), Vector3f(1, -8, -3)};
    int32_t seen[1] = {0};
    const IndexList visibleDynamic(seen, 1, 1);
    const Vector3f towardsLight(0, 1, 0);
    ShadowCuller culler(m_Tome, &m_Visibility, towardsLight, boxes, 4, &visibleDynamic);
    int32_t dynamicOut[4];
    IndexList dynamicList(dynamicOut, 4);
    ASSERT_EQ(kErrorOk, m_Query->queryDynamicShadowCasters(culler, dynamicList, 0, 1));
    EXPECT_EQ((std::vector<int>{0, 1}), std::vector<int>(dynamicOut, dynamicOut + dynamicList.getSize()));
    // Object 2 (behind the left wall) casts onto nothing seen; object 0 is seen and casts onto itself.
    std::vector<int32_t> staticOut(size_t(m_Tome->getObjectCount()));
    IndexList staticList(staticOut.data(), int(staticOut.size()));
    ASSERT_EQ(kErrorOk, m_Query->queryStaticShadowCasters(culler, staticList, 0, 1));
    const std::vector<int> statics(staticOut.data(), staticOut.data() + staticList.getSize());
    EXPECT_NE(statics.end(), std::find(statics.begin(), statics.end(), 0));
    EXPECT_EQ(statics.end(), std::find(statics.begin(), statics.end(), 2));
    // Without a direction every box may cast.
    ShadowCuller sideways(m_Tome, &m_Visibility, Vector3f(0, 0, 0), boxes, 4, &visibleDynamic);
    ASSERT_EQ(kErrorOk, m_Query->queryDynamicShadowCasters(sideways, dynamicList));
    EXPECT_EQ(4, dynamicList.getSize());
}
