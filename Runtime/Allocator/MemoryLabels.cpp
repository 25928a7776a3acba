// Printable names of the memory labels.
#include "Runtime/Allocator/MemoryLabels.h"

namespace
{
// The table is built from the same macro list as the enum, so each label value indexes its own
// name.
const char* const kMemLabelNames[kMemLabelCount] = {
#define VELTO_LABEL_NAME(name) #name,
    VELTO_MEMORY_LABELS(VELTO_LABEL_NAME)
#undef VELTO_LABEL_NAME
};
} // namespace

const char* GetMemLabelName(MemLabelId label)
{
    return label.label < kMemLabelCount ? kMemLabelNames[label.label] : "Custom";
}
