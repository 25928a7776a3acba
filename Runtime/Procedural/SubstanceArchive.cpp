// SubstanceArchive: the package bytes, kept linked binaries and the queue's process-wide pointer.
#include "Runtime/Procedural/SubstanceArchive.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

// Holds the process-wide generation queue pointer and each package's linked binaries, kept in
// memory by prototype name. The pointer starts null, so callers test GetSubstanceSystemPtr and use
// GetSubstanceSystem only once a queue is known to exist.
SubstanceSystem* SubstanceArchive::g_SubstanceSystem = nullptr;

SubstanceSystem* GetSubstanceSystemPtr()
{
    return SubstanceArchive::g_SubstanceSystem;
}

SubstanceSystem& GetSubstanceSystem()
{
    return *SubstanceArchive::g_SubstanceSystem;
}

SubstanceArchive::~SubstanceArchive() = default;

// The result points into the map. Entries are never replaced or erased, so it stays valid for the
// archive's lifetime.
const std::vector<uint8_t>* SubstanceArchive::GetLinkedBinary(const std::string& prototypeName) const
{
    std::map<std::string, std::vector<uint8_t>>::const_iterator found = m_LinkedBinaries.find(prototypeName);
    return found != m_LinkedBinaries.end() ? &found->second : nullptr;
}

bool SubstanceArchive::SaveLinkedBinary(const std::string& prototypeName, const uint8_t* data, size_t size)
{
    // Refusing a second save keeps pointers handed out by GetLinkedBinary intact.
    if (m_LinkedBinaries.count(prototypeName) != 0)
    {
        VELTO_LOG("Trying to save linked substance data to a package that already has it", kError, GetInstanceID());
        return false;
    }
    m_LinkedBinaries[prototypeName].assign(data, data + size);
    return true;
}

template<class TransferFunction>
void SubstanceArchive::Transfer(TransferFunction& transfer)
{
    // Neither package bytes nor linked binaries are stored, so a loaded archive has none until
    // they are set.
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(SubstanceArchive)

void RegisterClass_SubstanceArchive()
{
    RegisterInitializeClassCallback(kSubstanceArchiveClassID, &RegisterClassWithSuper<SubstanceArchive>, nullptr,
                                    nullptr, nullptr);
}
