// Names of the values the engine itself provides to shaders (built-in vectors, matrices and
// textures, and the per-object matrices and vector a program locates) and the lookups from name to
// slot. The one table: property-name interning and the graphics device both read it.
#pragma once

#include <atomic>
#include <cstdint>

void InitializeBuiltinShaderParamNames();
void CleanupBuiltinShaderParamNames();
bool AreBuiltinShaderParamNamesInitialized();

// Exact, case-sensitive lookups; on a match the slot is stored when outSlot is not null.
bool IsVectorBuiltinParam(const char* name, int* outSlot);
bool IsMatrixBuiltinParam(const char* name, int* outSlot);
bool IsTexEnvBuiltinParam(const char* name, int* outSlot);
// The per-object values the device sets for every draw; never interned as built-ins.
bool IsShaderInstanceMatrixParam(const char* name, int* outSlot);
bool IsShaderInstanceVectorParam(const char* name, int* outSlot);

// The slot of a built-in vector a call site names on every frame, looked up at its first use only: the
// names and their order are fixed, so a table built again gives every name the slot it had (a
// function-local static: `static const BuiltinVectorSlot kTime("_Time");`). -1 for a name that is none.
class BuiltinVectorSlot
{
public:
    explicit constexpr BuiltinVectorSlot(const char* name) : m_Name(name) {}
    int Get() const
    {
        int slot = m_Slot.load(std::memory_order_relaxed);
        if (slot == kUnknown)
        {
            slot = -1;
            if (!IsVectorBuiltinParam(m_Name, &slot))
                slot = -1;
            // Every thread that looks finds the same slot.
            m_Slot.store(slot, std::memory_order_relaxed);
        }
        return slot;
    }

private:
    static constexpr int kUnknown = -2;
    const char* m_Name;
    mutable std::atomic<int> m_Slot{kUnknown};
};

// Name of a slot; null when the slot is out of range.
const char* GetBuiltinVectorParamName(int slot);
const char* GetBuiltinMatrixParamName(int slot);
const char* GetBuiltinTexEnvParamName(int slot);
const char* GetShaderInstanceMatrixParamName(int slot);
const char* GetShaderInstanceVectorParamName(int slot);

const int kBuiltinVectorParamCount = 118;
const int kBuiltinMatrixParamCount = 15;
const int kBuiltinTexEnvParamCount = 14;
const int kShaderInstanceMatrixParamCount = 15;
const int kShaderInstanceVectorParamCount = 1;

// Where one program reads the per-object built-ins: one entry per shader-instance matrix
// (glstate_matrix_mvp first), then velto_Scale. -1 marks an unset entry.
struct BuiltinShaderParamIndices
{
    struct MatrixParamData
    {
        int gpuIndex = -1;
        int16_t rows = 0;
        int16_t cols = 0;
        int cbIndex = -1;
    };
    struct VectorParamData
    {
        int gpuIndex = -1;
        int16_t dim = 0;
        int cbIndex = -1;
    };

    MatrixParamData mat[kShaderInstanceMatrixParamCount];
    VectorParamData vec[kShaderInstanceVectorParamCount];

    // When the name is a shader-instance matrix (vector), stores the values in its entry: true.
    bool CheckMatrixParam(const char* name, int gpuIndex, int rows, int cols, int cbIndex);
    bool CheckVectorParam(const char* name, int gpuIndex, int dim, int cbIndex);
};
