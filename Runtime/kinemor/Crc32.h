// CRC-32 keys: every name the animation runtime compares at run time is compared as the CRC-32 of its
// bytes (the zlib checksum), and the reserved binding keywords are looked up by index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kinemor
{
// The reflected CRC-32 table of polynomial 0x04C11DB7.
struct crc32_table_t
{
    uint32_t crc_table[256];
    bool initialized;

    // Fills the table (again: the result is always the same) and sets the flag.
    void init_table();
};

// The filled table. It is complete before the first key is computed, whoever asks first.
const crc32_table_t& GetCRC32Table();

// The key of a byte string: the zlib CRC-32 of its bytes; 0 for the empty string.
uint32_t ComputeCRC32(const void* bytes, size_t length);
inline uint32_t ComputeCRC32(std::string_view text) { return ComputeCRC32(text.data(), text.size()); }

// The reserved keywords, in index order.
enum eString
{
    eT, eQ, eS, eA, eB, eC, eD, eE, eX, eY, eZ, eW, eResult, eMin, eMax, eValue, eMinMin, eMinMax, eMaxMin, eMaxMax,
    eIn, eOut, eRangeA, eRangeB, eRangeC, eRangeD, eRangeE, eWeightA, eWeightB, eWeightC, eWeightD, eWeightE, eOutA,
    eOutB, eOutC, eOutD, eOutE, eNum, eDen, eRem, eDampTime, eDeltaTime, ePreviousValue, eGravityWeight, eSrcRefX,
    eDstRefX, eSrcPivotX, eDstPivotX, eRefWeight, ePivotWeight, eXI, eXO, eCondition, eStateTime, eStateSpeed,
    eStateExitTime, eDoTransition, eNextStateStartTime, eTransitionDuration, eTransitionOffset, eTransitionStartTime,
    eStateMachineWeight, eTransitionTime, eBlendWeight, eStateWeight, eStabilizeFeet, eRootX, eLeftFootWeightT,
    eLeftFootWeightR, eRightFootWeightT, eRightFootWeightR, eComputeSource, eLookAt, eLeftFootX, eRightFootX,
    eLeftFootSpeedT, eLeftFootSpeedQ, eRightFootSpeedT, eRightFootSpeedQ, eLeftFootStableT, eLeftFootStableQ,
    eRightFootStableT, eRightFootStableQ, eRootSpeedT, eRootSpeedQ, eRootStableT, eRootStableQ, eLeftFootProjX,
    eRightFootProjX, ePlantFeet, eLeftFootSafeX, eRightFootSafeX, ePositionX, ePositionY, ePositionZ, eQuaternionX,
    eQuaternionY, eQuaternionZ, eQuaternionW, eScaleX, eScaleY, eScaleZ, eDynamicCurve,
    eLastString
};
static_assert(eGravityWeight == 43 && ePositionX == 92 && eLastString == 103, "keyword indices are fixed");

struct KeywordEntry
{
    uint32_t key;
    const char* keyword;
};

// The keyword table (eLastString entries), built on the first call.
const KeywordEntry* ReserveKeywordTable();
// The key of keyword `index`; 0 for an index outside the table.
uint32_t CRCKey(int index);
} // namespace kinemor
