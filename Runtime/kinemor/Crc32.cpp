// CRC-32 keys: the table, the key of a byte string and the reserved keyword table.
#include "Runtime/kinemor/Crc32.h"

namespace kinemor
{
namespace
{
uint32_t Reflect(uint32_t value, int bits)
{
    uint32_t result = 0;
    for (int i = 0; i < bits; ++i)
        if (value & (1u << i))
            result |= 1u << (bits - 1 - i);
    return result;
}

const char* const kKeywords[eLastString] = {
    "T", "Q", "S", "A", "B", "C", "D", "E", "X", "Y", "Z", "W", "Result", "Min", "Max", "Value", "MinMin", "MinMax",
    "MaxMin", "MaxMax", "In", "Out", "RangeA", "RangeB", "RangeC", "RangeD", "RangeE", "WeightA", "WeightB",
    "WeightC", "WeightD", "WeightE", "OutA", "OutB", "OutC", "OutD", "OutE", "Num", "Den", "Rem", "DampTime",
    "DeltaTime", "PreviousValue", "GravityWeight", "SrcRefX", "DstRefX", "SrcPivotX", "DstPivotX", "RefWeight",
    "PivotWeight", "XI", "XO", "Condition", "StateTime", "StateSpeed", "StateExitTime", "DoTransition",
    "NextStateStartTime", "TransitionDuration", "TransitionOffset", "TransitionStartTime", "StateMachineWeight",
    "TransitionTime", "BlendWeight", "StateWeight", "StabilizeFeet", "RootX", "LeftFoot.WeightT",
    "LeftFoot.WeightR", "RightFoot.WeightT", "RightFoot.WeightR", "ComputeSource", "LookAt", "LeftFootX",
    "RightFootX", "LeftFootSpeedT", "LeftFootSpeedQ", "RightFootSpeedT", "RightFootSpeedQ", "LeftFootStableT",
    "LeftFootStableQ", "RightFootStableT", "RightFootStableQ", "RootSpeedT", "RootSpeedQ", "RootStableT",
    "RootStableQ", "LeftFootProjX", "RightFootProjX", "PlantFeet", "LeftFootSafeX", "RightFootSafeX", "PositionX",
    "PositionY", "PositionZ", "QuaternionX", "QuaternionY", "QuaternionZ", "QuaternionW", "ScaleX", "ScaleY",
    "ScaleZ", "DynamicCurve"};
} // namespace

void crc32_table_t::init_table()
{
    // Division most significant bit first with i in the top byte; the remainder, bit-reversed, belongs to
    // the bit-reversed index: the reflected table zlib uses.
    const uint32_t polynomial = 0x04C11DB7u;
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t remainder = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            remainder = (remainder & 0x80000000u) ? (remainder << 1) ^ polynomial : remainder << 1;
        crc_table[Reflect(i, 8)] = Reflect(remainder, 32);
    }
    initialized = true;
}

const crc32_table_t& GetCRC32Table()
{
    // Filled under the static-initialisation guard, so a key asked for before class initialisation
    // (or from another thread) never sees a partial table.
    static const crc32_table_t s_Table = [] {
        crc32_table_t table{};
        table.init_table();
        return table;
    }();
    return s_Table;
}

uint32_t ComputeCRC32(const void* bytes, size_t length)
{
    const uint32_t* table = GetCRC32Table().crc_table;
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i)
        crc = table[(crc ^ in[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

const KeywordEntry* ReserveKeywordTable()
{
    static const struct Table
    {
        KeywordEntry entries[eLastString];
        Table()
        {
            for (int i = 0; i < eLastString; ++i)
                entries[i] = KeywordEntry{ComputeCRC32(kKeywords[i]), kKeywords[i]};
        }
    } s_Table;
    return s_Table.entries;
}

uint32_t CRCKey(int index)
{
    return index >= 0 && index < eLastString ? ReserveKeywordTable()[index].key : 0;
}
} // namespace kinemor
