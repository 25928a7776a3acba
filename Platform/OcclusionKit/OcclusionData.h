// The occlusion kit's baked data (the "tome"): cells (box volumes of space), portals joining two cells
// with an optional gate, occluder boxes and the objects the scene registers as static nodes. Stored as
// one little-endian byte image, versioned and checksummed; the loader checks every count and index
// against the image before it allocates anything, so a damaged or foreign image is refused with a status.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Math/Vector3.h"

namespace Occlusion
{
struct Box
{
    Vector3f min;
    Vector3f max;
};

struct Cell
{
    Box bounds;
};

// A doorway between two cells; `gate` indexes the gate table, -1 for an opening that is always open.
struct Portal
{
    uint32_t cellA = 0;
    uint32_t cellB = 0;
    int32_t gate = -1;
    Box bounds;
};

struct Occluder
{
    Box bounds;
};

struct ObjectRecord
{
    uint32_t userID = 0;
    Box bounds;
};

enum TomeStatus
{
    kTomeOk = 0,
    kTomeNotOcclusionData = 1,
    kTomeUnsupportedVersion = 2,
    kTomeDamaged = 3,
    kTomeBadRecord = 4,
};

// "VOCL" read as a little-endian word.
constexpr uint32_t kTomeMagic = 0x4C434F56u;
constexpr uint32_t kTomeVersion = 1;
// Magic, version, byte size, checksum, then the five counts.
constexpr size_t kTomeHeaderSize = 36;
// No level needs more of any record; a count above it is damage, refused before any allocation.
constexpr uint32_t kTomeMaxRecords = 1u << 20;

class Tome
{
public:
    int getStatus() const { return m_Status; }
    // Why the image was refused ("" when loaded).
    const char* getStatusText() const { return m_StatusText.c_str(); }
    size_t getSize() const { return m_Bytes.size(); }
    const uint8_t* getBytes() const { return m_Bytes.data(); }

    int getObjectCount() const { return int(m_Objects.size()); }
    uint32_t getObjectUserID(int object) const { return m_Objects[size_t(object)].userID; }
    const Box& getObjectBounds(int object) const { return m_Objects[size_t(object)].bounds; }
    int getGateCount() const { return int(m_GateUserIDs.size()); }
    uint32_t getGateUserID(int gate) const { return m_GateUserIDs[size_t(gate)]; }
    // Bytes of a gate-state buffer: one bit per gate.
    size_t getGateStateSize() const { return (m_GateUserIDs.size() + 7) / 8; }

    const std::vector<Cell>& GetCells() const { return m_Cells; }
    const std::vector<Portal>& GetPortals() const { return m_Portals; }
    const std::vector<Occluder>& GetOccluders() const { return m_Occluders; }

private:
    friend class TomeLoader;
    int m_Status = kTomeOk;
    std::string m_StatusText;
    std::vector<uint8_t> m_Bytes;
    std::vector<Cell> m_Cells;
    std::vector<Portal> m_Portals;
    std::vector<uint32_t> m_GateUserIDs;
    std::vector<Occluder> m_Occluders;
    std::vector<ObjectRecord> m_Objects;
};

class TomeLoader
{
public:
    // Always a tome (never null); its status says whether it can be used.
    static Tome* loadFromBuffer(const uint8_t* bytes, size_t size);
    static void freeTome(const Tome* tome);
};

// Writes a byte image; the data builder bakes levels with it.
class TomeBuilder
{
public:
    int AddCell(const Box& bounds);
    // gateUserID < 0: an opening without a gate. Answers the gate index, or -1.
    int AddPortal(int cellA, int cellB, const Box& bounds, int64_t gateUserID);
    void AddOccluder(const Box& bounds);
    void AddObject(uint32_t userID, const Box& bounds);
    std::vector<uint8_t> Build() const;

private:
    std::vector<Cell> m_Cells;
    std::vector<Portal> m_Portals;
    std::vector<uint32_t> m_GateUserIDs;
    std::vector<Occluder> m_Occluders;
    std::vector<ObjectRecord> m_Objects;
};

// FNV-1a over the bytes after the checksum word.
uint32_t TomeChecksum(const uint8_t* bytes, size_t size);
} // namespace Occlusion
