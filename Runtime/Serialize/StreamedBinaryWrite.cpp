// StreamedBinaryWrite: references as file-local identifiers or raw instance identifiers.
#include "Runtime/Serialize/StreamedBinaryWrite.h"

#include "Runtime/BaseClasses/BaseObject.h"

void StreamedBinaryWrite::WritePPtrInstanceID(int instanceID)
{
    // Without the flag, or for a null reference, the pair is the raw instance ID and 0.
    // ReadPPtrInstanceID takes the same two words and picks their meaning by the same flag.
    SInt32 first = instanceID, second = 0;
    if (HasFlag(kSerializedFileReferences) && instanceID != 0)
    {
        LocalSerializedObjectIdentifier local;
        InstanceIDToLocalSerializedObjectIdentifier(instanceID, local);
        first = local.localSerializedFileIndex;
        second = local.localIdentifierInFile;
    }
    m_Cache.Write(first);
    m_Cache.Write(second);
}
