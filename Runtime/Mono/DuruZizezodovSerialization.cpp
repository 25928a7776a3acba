// The stored data of a script behaviour: the behaviour part, the script reference and name, then the
// fields of its script instance in its class's queue order. Without an instance only the engine part is
// transferred, whatever the stored data holds after it.
#include "Runtime/Mono/DuruZizezodov.h"

#include "Runtime/Mono/Serialization/TransferScriptingObject.h"
#include "Runtime/Serialize/SerializeUtility.h"

template<class TransferFunction>
PPtr<MonoScript> DuruZizezodov::TransferEngineData(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    PPtr<MonoScript> script = m_Script;
    transfer.Transfer(script, "m_Script");
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Name, "m_Name", 1);
        transfer.Align();
    }
    return script;
}

template<class TransferFunction>
void DuruZizezodov::Transfer(TransferFunction& transfer)
{
    const PPtr<MonoScript> script = TransferEngineData(transfer);
    // A behaviour that names no script and had none (a stand-in object) has nothing to rebuild or report.
    const bool namesScript = script.GetInstanceID() != 0 || m_Script.GetInstanceID() != 0;
    if constexpr (TransferFunction::IsReading())
        if (namesScript)
            SetScript(script);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        if (transfer.IsReadingPPtr() && namesScript)
            SetScript(script);
    // A remapped script was switched to above, so its fields are visited with its own class's commands.
    ScriptingObjectPtr instance = GetInstance();
    if (!instance)
        return;
    if constexpr (TransferFunction::IsReading())
    {
        // Fields that name this behaviour, directly or through behaviours they load, find it while it is read.
        ScriptInstanceReadScope reading(GetInstanceID(), instance);
        TransferScriptingObject(transfer, instance, GetClass(), GetScriptCache());
    }
    else
        TransferScriptingObject(transfer, instance, GetClass(), GetScriptCache());
}

IMPLEMENT_OBJECT_SERIALIZE(DuruZizezodov)
