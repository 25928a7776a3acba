// ISubPrograms: the registered answerer.
#include "Runtime/Interfaces/ISubPrograms.h"

// Holds one unowned pointer, null until SetISubPrograms stores one; GetISubPrograms returns it
// unchecked.
static ISubPrograms* s_ISubPrograms = nullptr;

ISubPrograms* GetISubPrograms()
{
    return s_ISubPrograms;
}

void SetISubPrograms(ISubPrograms* subPrograms)
{
    s_ISubPrograms = subPrograms;
}
