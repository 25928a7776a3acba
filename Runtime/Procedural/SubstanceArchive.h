// SubstanceArchive: a procedural package (the bytes the kit's linker reads), the linked binaries it keeps
// for clones per prototype name, and the process's generation queue (never created on this platform).
// Not on the player's class list; its stored form is only the named-object part.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"

class SubstanceSystem;

class SubstanceArchive : public NamedObject
{
public:
    typedef NamedObject Super;
    DECLARE_OBJECT_SERIALIZE()

    SubstanceArchive(ObjectMemLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    ~SubstanceArchive() override;

    static constexpr int GetClassIDStatic() { return kSubstanceArchiveClassID; }
    int GetClassIDVirtualInternal() const override { return kSubstanceArchiveClassID; }

    const uint8_t* GetBufferData() const { return m_Package.data(); }
    size_t GetBufferSize() const { return m_Package.size(); }
    void SetPackage(const std::vector<uint8_t>& bytes) { m_Package = bytes; }

    // The kept linked binary of a prototype, or null.
    const std::vector<uint8_t>* GetLinkedBinary(const std::string& prototypeName) const;
    // False (logged) when the prototype already has one.
    bool SaveLinkedBinary(const std::string& prototypeName, const uint8_t* data, size_t size);

    // Packages are pushed to a link once per prototype name.
    bool IsPushed(const std::string& prototypeName) const { return m_Pushed.count(prototypeName) != 0; }
    void MarkPushed(const std::string& prototypeName) { m_Pushed.insert(prototypeName); }
    void ClearPushed() { m_Pushed.clear(); }

    // The generation queue: never created here, so both answer null.
    static SubstanceSystem* g_SubstanceSystem;

private:
    std::vector<uint8_t> m_Package;
    std::map<std::string, std::vector<uint8_t>> m_LinkedBinaries;
    std::set<std::string> m_Pushed;
};

SubstanceSystem* GetSubstanceSystemPtr();
SubstanceSystem& GetSubstanceSystem();

// Adds the class to the registry; the player's class list never calls it (tests do).
void RegisterClass_SubstanceArchive();
