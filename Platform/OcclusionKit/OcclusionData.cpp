// The occlusion data's byte image: the loader's checks and the builder's writer share one record layout.
#include "Platform/OcclusionKit/OcclusionData.h"

#include <cmath>
#include <cstring>

namespace Occlusion
{
namespace
{
// Record sizes in the byte image: a box is six 4-byte floats, a portal adds two cells and a gate
// (36 bytes), an object adds its ID (28). They must match what Build writes and loadFromBuffer
// reads.
constexpr size_t kBoxBytes = 24;
constexpr size_t kCellBytes = kBoxBytes;
constexpr size_t kPortalBytes = 12 + kBoxBytes;
constexpr size_t kGateBytes = 4;
constexpr size_t kOccluderBytes = kBoxBytes;
constexpr size_t kObjectBytes = 4 + kBoxBytes;

// Reads values in sequence without checking bounds, so the caller must know beforehand that enough
// bytes follow. The memcpy allows any alignment and takes the host's byte order.
class Reader
{
public:
    explicit Reader(const uint8_t* bytes) : m_Bytes(bytes) {}
    uint32_t U32()
    {
        uint32_t v;
        std::memcpy(&v, m_Bytes + m_At, 4);
        m_At += 4;
        return v;
    }
    float F32()
    {
        float v;
        std::memcpy(&v, m_Bytes + m_At, 4);
        m_At += 4;
        return v;
    }
    // False for a box with a non-finite corner or a minimum above its maximum.
    bool ReadBox(Box& box)
    {
        // All six floats are consumed before any test, so the position is at the next field even
        // for a bad box.
        float v[6];
        for (float& f : v)
            f = F32();
        box.min = Vector3f(v[0], v[1], v[2]);
        box.max = Vector3f(v[3], v[4], v[5]);
        // Finiteness needs its own test because comparisons with NaN are false. Equal corners
        // pass, so flat boxes are valid.
        for (int i = 0; i < 3; ++i)
            if (!std::isfinite(v[i]) || !std::isfinite(v[i + 3]) || v[i] > v[i + 3])
                return false;
        return true;
    }

private:
    const uint8_t* m_Bytes;
    size_t m_At = 0;
};

// Counterpart of Reader: appends values in the same byte order and the same order of fields,
// minimum corner before maximum.
class Writer
{
public:
    void U32(uint32_t v)
    {
        const size_t at = m_Bytes.size();
        m_Bytes.resize(at + 4);
        std::memcpy(m_Bytes.data() + at, &v, 4);
    }
    void F32(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    void WriteBox(const Box& box)
    {
        for (float f : {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z})
            F32(f);
    }
    // Mutable access, so that Build can patch the header once the records are written.
    std::vector<uint8_t>& Bytes() { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

} // namespace

uint32_t TomeChecksum(const uint8_t* bytes, size_t size)
{
    uint32_t hash = 2166136261u;
    // The first 16 bytes hold magic, version, size and the checksum itself, which cannot cover its
    // own value. Counts and records are covered.
    for (size_t i = 16; i < size; ++i)
        hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

// Returns a Tome even for refused input, with the reason in its status, so callers must check that
// status. The Tome is released with freeTome.
Tome* TomeLoader::loadFromBuffer(const uint8_t* bytes, size_t size)
{
    Tome* tome = new Tome();
    // A refused image keeps none of the records read before the bad one.
    auto refuse = [tome](int status, const char* why) {
        tome->m_Status = status;
        tome->m_StatusText = why;
        tome->m_Cells.clear();
        tome->m_Portals.clear();
        tome->m_GateUserIDs.clear();
        tome->m_Occluders.clear();
        tome->m_Objects.clear();
        return tome;
    };
    // Has to precede the header reads, as Reader would run past a shorter buffer.
    if (bytes == nullptr || size < kTomeHeaderSize)
        return refuse(kTomeNotOcclusionData, "too short for occlusion data");
    Reader header(bytes);
    // Each U32 call moves on by one word, so these tests must stay in the order Build writes the
    // fields.
    if (header.U32() != kTomeMagic)
        return refuse(kTomeNotOcclusionData, "not occlusion data of this kit");
    if (header.U32() != kTomeVersion)
        return refuse(kTomeUnsupportedVersion, "unsupported occlusion data version");
    if (header.U32() != size)
        return refuse(kTomeDamaged, "occlusion data size does not match its header");
    if (header.U32() != TomeChecksum(bytes, size))
        return refuse(kTomeDamaged, "occlusion data checksum does not match");
    // Counts of cells, portals, gates, occluders and objects, in that order. The cap limits what
    // the resizes below can allocate.
    uint32_t counts[5];
    for (uint32_t& c : counts)
    {
        c = header.U32();
        if (c > kTomeMaxRecords)
            return refuse(kTomeDamaged, "occlusion data record count out of range");
    }
    // Computed in 64 bits so that large counts do not wrap. The exact match is what lets the
    // second Reader run unchecked: 2 cells, 1 portal, 1 gate and 3 objects need 48 + 36 + 4 + 84 =
    // 172 bytes after the header.
    const uint64_t expected = kTomeHeaderSize + uint64_t(counts[0]) * kCellBytes + uint64_t(counts[1]) * kPortalBytes +
                              uint64_t(counts[2]) * kGateBytes + uint64_t(counts[3]) * kOccluderBytes +
                              uint64_t(counts[4]) * kObjectBytes;
    if (expected != size)
        return refuse(kTomeDamaged, "occlusion data records do not fill it");

    Reader in(bytes + kTomeHeaderSize);
    tome->m_Cells.resize(counts[0]);
    for (Cell& cell : tome->m_Cells)
        if (!in.ReadBox(cell.bounds))
            return refuse(kTomeBadRecord, "occlusion cell with a bad box");
    tome->m_Portals.resize(counts[1]);
    for (Portal& portal : tome->m_Portals)
    {
        portal.cellA = in.U32();
        portal.cellB = in.U32();
        portal.gate = int32_t(in.U32());
        const bool boxOk = in.ReadBox(portal.bounds);
        // Gates are checked against their count, since their IDs are read only after the portals.
        // A gate of -1 means none; the sign test comes first so that -1 is not compared as a huge
        // unsigned index.
        if (!boxOk || portal.cellA >= counts[0] || portal.cellB >= counts[0] || portal.gate < -1 ||
            (portal.gate >= 0 && uint32_t(portal.gate) >= counts[2]))
            return refuse(kTomeBadRecord, "occlusion portal with a bad cell, gate or box");
    }
    tome->m_GateUserIDs.resize(counts[2]);
    for (uint32_t& id : tome->m_GateUserIDs)
        id = in.U32();
    tome->m_Occluders.resize(counts[3]);
    for (Occluder& occluder : tome->m_Occluders)
        if (!in.ReadBox(occluder.bounds))
            return refuse(kTomeBadRecord, "occluder with a bad box");
    tome->m_Objects.resize(counts[4]);
    for (ObjectRecord& object : tome->m_Objects)
    {
        object.userID = in.U32();
        if (!in.ReadBox(object.bounds))
            return refuse(kTomeBadRecord, "occlusion object with a bad box");
    }
    // Only an image that passed all checks is kept as a copy.
    tome->m_Bytes.assign(bytes, bytes + size);
    return tome;
}

void TomeLoader::freeTome(const Tome* tome)
{
    delete tome;
}

// Returns the index of the new cell, which is what AddPortal takes as cellA and cellB.
int TomeBuilder::AddCell(const Box& bounds)
{
    m_Cells.push_back({bounds});
    return int(m_Cells.size()) - 1;
}

int TomeBuilder::AddPortal(int cellA, int cellB, const Box& bounds, int64_t gateUserID)
{
    Portal portal;
    portal.cellA = uint32_t(cellA);
    portal.cellB = uint32_t(cellB);
    portal.bounds = bounds;
    // A negative ID means no gate and leaves the portal's default value; the 64-bit parameter
    // leaves room for that beside all 32-bit IDs. Each gated portal gets a new gate entry, even
    // when the ID was used before.
    if (gateUserID >= 0)
    {
        portal.gate = int32_t(m_GateUserIDs.size());
        m_GateUserIDs.push_back(uint32_t(gateUserID));
    }
    m_Portals.push_back(portal);
    return portal.gate;
}

void TomeBuilder::AddOccluder(const Box& bounds)
{
    m_Occluders.push_back({bounds});
}

void TomeBuilder::AddObject(uint32_t userID, const Box& bounds)
{
    m_Objects.push_back({userID, bounds});
}

// Writes header, counts and records in the order loadFromBuffer expects. Boxes and cell indices
// are not validated here; the loader refuses bad ones.
std::vector<uint8_t> TomeBuilder::Build() const
{
    Writer out;
    out.U32(kTomeMagic);
    out.U32(kTomeVersion);
    out.U32(0);  // size and checksum are filled in last
    out.U32(0);
    for (size_t count : {m_Cells.size(), m_Portals.size(), m_GateUserIDs.size(), m_Occluders.size(), m_Objects.size()})
        out.U32(uint32_t(count));
    for (const Cell& cell : m_Cells)
        out.WriteBox(cell.bounds);
    for (const Portal& portal : m_Portals)
    {
        out.U32(portal.cellA);
        out.U32(portal.cellB);
        out.U32(uint32_t(portal.gate));
        out.WriteBox(portal.bounds);
    }
    for (uint32_t id : m_GateUserIDs)
        out.U32(id);
    for (const Occluder& occluder : m_Occluders)
        out.WriteBox(occluder.bounds);
    for (const ObjectRecord& object : m_Objects)
    {
        out.U32(object.userID);
        out.WriteBox(object.bounds);
    }
    std::vector<uint8_t>& bytes = out.Bytes();
    const uint32_t size = uint32_t(bytes.size());
    // Offset 8 follows magic and version, and offset 12 holds the checksum. The size is known only
    // now, and the checksum must wait until all records are in place.
    std::memcpy(bytes.data() + 8, &size, 4);
    const uint32_t checksum = TomeChecksum(bytes.data(), bytes.size());
    std::memcpy(bytes.data() + 12, &checksum, 4);
    return bytes;
}
} // namespace Occlusion
