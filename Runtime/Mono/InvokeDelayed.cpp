// Delayed invocation of script methods: scheduling, running and cancelling queue entries by name.
#include "Runtime/Mono/InvokeDelayed.h"

#include <cstring>
#include <string>

#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Mono/DuruZizezodov.h"

namespace
{
// After a fixed step or after Update or LateUpdate, whichever first comes at the due time; never in
// the frame-start pass.
const int kInvokeMode = DelayedCallManager::kRunFixedFrameRate | DelayedCallManager::kRunDynamicFrameRate;

// The copy includes the closing zero, so a name of 4 characters takes 5 bytes. It comes from
// `new[]` and must be freed with `delete[]`, as ForwardInvokeDelayedCleanup does.
char* CopyName(const std::string& name)
{
    char* copy = new char[name.size() + 1];
    std::memcpy(copy, name.c_str(), name.size() + 1);
    return copy;
}
} // namespace

void InvokeDelayed(DuruZizezodov& behaviour, ICallString methodName, float time, float repeatRate)
{
    // Written as a negated comparison so that NaN is refused along with negative and tiny rates;
    // exactly 0 passes and means a single call.
    if (repeatRate != 0.0f && !(repeatRate > 0.00001f))
        Scripting::RaiseMonoException("Invoke repeat rate has to be larger than 0.00001F)");
    // The queue entry takes over the copied name and frees it through the cleanup function. The
    // behaviour is passed by instance ID, not by pointer.
    CallDelayed(&ForwardInvokeDelayed, behaviour.GetInstanceID(), time, CopyName(methodName.AsUTF8()), repeatRate,
                &ForwardInvokeDelayedCleanup, kInvokeMode);
}

void CancelInvoke(DuruZizezodov& behaviour, ICallString methodName)
{
    DelayedCallManager* calls = GetDelayedCallManagerPtr();
    if (!calls)
        return;
    // A local copy, needed only while the cancel compares names.
    std::string name = methodName.AsUTF8();
    calls->CancelCallDelayed(behaviour.GetInstanceID(), &ForwardInvokeDelayed, &ShouldCancelInvoke, name.data());
}

void ForwardInvokeDelayed(Object* object, void* userData)
{
    // The class is checked before the cast; a null object is skipped quietly.
    if (!object || !object->IsDerivedFrom(kDuruZizezodovClassID))
        return;
    DuruZizezodov* behaviour = static_cast<DuruZizezodov*>(object);
    if (behaviour->GetInstance())
        behaviour->CallMethodInactive(static_cast<const char*>(userData));
}

void ForwardInvokeDelayedCleanup(void* userData)
{
    delete[] static_cast<char*>(userData);
}

// Compares the text and not the pointers, since each entry has its own copy; the match is exact
// and case-sensitive.
bool ShouldCancelInvoke(void* userData, void* name)
{
    return std::strcmp(static_cast<const char*>(userData), static_cast<const char*>(name)) == 0;
}
