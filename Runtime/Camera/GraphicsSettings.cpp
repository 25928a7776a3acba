// GraphicsSettings: the stored shader list and the render manager's lifetime.
#include "Runtime/Camera/GraphicsSettings.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderManager.h"

// Shaders build above this folder: the list names the class without its definition.
template<>
const char* PPtrTypeString<Shader>()
{
    return "PPtr<Shader>";
}

template<class TransferFunction>
void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    // The reader resizes the list to exactly the stored count, giving back storage when it shrinks.
    transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
}

IMPLEMENT_OBJECT_SERIALIZE(GraphicsSettings)

void GraphicsSettings::InitializeClass()
{
    RenderManager::InitializeClass();
}

void GraphicsSettings::CleanupClass()
{
    RenderManager::CleanupClass();
}

GraphicsSettings* GetGraphicsSettingsPtr()
{
    return static_cast<GraphicsSettings*>(GetManagerPtrFromContext(kGraphicsSettings));
}

void RegisterClass_GraphicsSettings()
{
    RegisterInitializeClassCallback(kGraphicsSettingsClassID, &RegisterClassWithSuper<GraphicsSettings>,
                                    &GraphicsSettings::InitializeClass, nullptr, &GraphicsSettings::CleanupClass);
}
