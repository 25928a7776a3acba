// The shell's OpenGL ES contexts as the display surfaces use them: each display renders with a context of
// its own that shares the data context's objects, and every GL step of a surface runs with that context
// current through a scope that puts the previous one back.
#pragma once

namespace gles
{
class EGLContextHost;
}

class IGLESContexts
{
public:
    virtual ~IGLESContexts() = default;
    virtual void* GetCurrentContext() = 0;
    virtual void MakeCurrent(void* context) = 0;
    // A new context sharing the data context's objects; null when none can be made.
    virtual void* CreateContext() = 0;
    virtual void DestroyContext(void* context) = 0;
};

// The headless EGL host's contexts.
class EGLContexts : public IGLESContexts
{
public:
    explicit EGLContexts(gles::EGLContextHost& host) : m_Host(host) {}
    void* GetCurrentContext() override;
    void MakeCurrent(void* context) override;
    void* CreateContext() override;
    void DestroyContext(void* context) override;

private:
    gles::EGLContextHost& m_Host;
};

// Makes `context` current for the scope when it is not already, and restores the one that was current
// when the scope ends (only when it differs). A null `contexts` or `context` does nothing.
class EAGLContextSetCurrentAutoRestore
{
public:
    EAGLContextSetCurrentAutoRestore(IGLESContexts* contexts, void* context);
    ~EAGLContextSetCurrentAutoRestore();
    EAGLContextSetCurrentAutoRestore(const EAGLContextSetCurrentAutoRestore&) = delete;
    EAGLContextSetCurrentAutoRestore& operator=(const EAGLContextSetCurrentAutoRestore&) = delete;

private:
    IGLESContexts* m_Contexts = nullptr;
    void* m_Old = nullptr;
    void* m_New = nullptr;
};
