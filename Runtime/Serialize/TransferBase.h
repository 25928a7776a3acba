// Instruction flags of a transfer run, meta flags of a field, and the state every transfer pass shares.
#pragma once

#include <cstdint>

typedef uint8_t UInt8;
typedef int8_t SInt8;
typedef uint16_t UInt16;
typedef int16_t SInt16;
typedef uint32_t UInt32;
typedef int32_t SInt32;
typedef uint64_t UInt64;
typedef int64_t SInt64;

// Options of one whole run; class routines may test them.
enum TransferInstructionFlags : uint32_t
{
    kNoTransferInstructionFlags = 0,
    kSerializedFileReferences = 0x1,   // references stored as file-local identifiers
    kNoIndexForDebugFields = 0x20,      // debug-only nodes take no index in the layout
    kPlayerDataRead = 0x100,            // read from a data file
    kSwapByteOrder = 0x200,             // big-endian data
    kObjectCopy = 0x4000,               // in-memory copy of one object into another
    kLoadingThreadRead = 0x800000,      // read on the loading thread
    kBuiltinResourceFile = 0x1000000,   // the file is a built-in resource file
    kBlobReduceCopy = 0x4000000,        // blob writes store identical arrays once
};

// Flags attached to one field; a child inherits its parent's.
enum TransferMetaFlags : uint32_t
{
    kNoTransferFlags = 0,
    kMetaHidden = 0x1,              // an internal part of a field
    kMetaStrongReference = 0x40,    // reference collection follows it
    kMetaDebugOnly = 0x1000,        // kept only for diagnostics
    kMetaAlignBytes = 0x4000,       // the stream is padded to 4 bytes after this field
    kMetaAnyChildAligns = 0x8000,   // some descendant aligns; never inherited
    kMetaCompactValue = 0x200000,   // a small value type (vectors, rotations, colours) shown as one unit
    kMetaEditAsMask = 0x400000,     // a bit mask
};

inline TransferMetaFlags operator|(TransferMetaFlags a, TransferMetaFlags b)
{
    return static_cast<TransferMetaFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
inline TransferInstructionFlags operator|(TransferInstructionFlags a, TransferInstructionFlags b)
{
    return static_cast<TransferInstructionFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

// The platform a write is made for; -2 is the running player.
typedef int BuildTargetPlatform;
const BuildTargetPlatform kBuildNoTargetPlatform = -2;

struct BuildTargetSelection
{
    BuildTargetPlatform platform = kBuildNoTargetPlatform;
    int subTarget = 0;
};

// State every pass holds: the run's flags and a caller-supplied context.
class TransferBase
{
public:
    explicit TransferBase(uint32_t flags = 0) : m_Flags(flags), m_UserData(nullptr) {}

    uint32_t GetFlags() const { return m_Flags; }
    void SetFlags(uint32_t flags) { m_Flags = flags; }
    bool HasFlag(uint32_t flag) const { return (m_Flags & flag) != 0; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }

    // Which pass this is; class routines may branch on these (all are compile-time constants).
    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    static constexpr bool IsProxyTransfer() { return false; }
    bool IsSerializingForGameRelease() const { return true; }

    // Version of the current field's layout and extra meta flags of the current node; only the
    // describing pass records them.
    void SetVersion(int) {}
    void AddMetaFlag(uint32_t) {}

protected:
    uint32_t m_Flags;
    void* m_UserData;
};
