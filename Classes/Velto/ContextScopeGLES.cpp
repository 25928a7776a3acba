/*
 * Forwards the context calls to the EGL host and switches contexts for the length of a C++ scope.
 */
#include "Classes/Velto/ContextScopeGLES.h"

#include "Platform/GLES/EGLContextHost.h"

void* EGLContexts::GetCurrentContext()
{
    return gles::EGLContextHost::GetCurrentContext();
}

void EGLContexts::MakeCurrent(void* context)
{
    m_Host.MakeContextCurrent(context);
}

void* EGLContexts::CreateContext()
{
    return m_Host.CreateSharedContext();
}

void EGLContexts::DestroyContext(void* context)
{
    m_Host.DestroySharedContext(context);
}

EAGLContextSetCurrentAutoRestore::EAGLContextSetCurrentAutoRestore(IGLESContexts* contexts, void* context)
{
    // After this early return m_Contexts is still null, which tells the destructor to leave the
    // current context alone.
    if (contexts == nullptr || context == nullptr)
        return;
    m_Contexts = contexts;
    m_Old = contexts->GetCurrentContext();
    m_New = context;
    if (m_Old != m_New)
        contexts->MakeCurrent(m_New);
}

EAGLContextSetCurrentAutoRestore::~EAGLContextSetCurrentAutoRestore()
{
    // m_Old is handed back even when it is null, as no context may have been current.
    if (m_Contexts != nullptr && m_Old != m_New)
        m_Contexts->MakeCurrent(m_Old);
}
