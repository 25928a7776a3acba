// Points the home folder (and so the standard user-defaults store) at a fresh folder for one test.
#pragma once

#include <string>

#include "Runtime/Utilities/PlatformFolders.h"
#include "Runtime/Utilities/UserDefaults.h"
#include "Tests/Runtime/File/TemporaryFolder.h"

class UserDefaultsTestHome
{
public:
    UserDefaultsTestHome() : m_PreviousHome(GetApplicationHomeFolder())
    {
        SetApplicationHomeFolder(m_Folder.Path());
    }
    ~UserDefaultsTestHome()
    {
        // Written now, while the folder exists: unsaved values would otherwise be written when the
        // next test changes the home folder, recreating this folder after it was removed.
        UserDefaults::GetStandard().Synchronize();
        SetApplicationHomeFolder(m_PreviousHome);
    }
    UserDefaultsTestHome(const UserDefaultsTestHome&) = delete;
    UserDefaultsTestHome& operator=(const UserDefaultsTestHome&) = delete;

    const TemporaryFolder& Folder() const { return m_Folder; }

private:
    TemporaryFolder m_Folder;
    std::string m_PreviousHome;
};
