// RenderSurfacesGLES30: render surfaces on OpenGL ES 3.0 and the framebuffer objects made of them. A
// surface knows how to attach itself to the bound framebuffer; the manager keeps one framebuffer per
// distinct attachment set and one single-sampled renderbuffer per format and size for resolves. The
// shell's framebuffer becomes the default one through the entry points at the end.
#pragma once

#include <GLES3/gl3.h>

#include <map>
#include <memory>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class RenderSurfaceGLES30 : public RenderSurfaceBase
{
public:
    enum Type
    {
        kType2DTexture = 0,
        kTypeCubeTexture = 1,
        kTypeRenderBuffer = 2,
        kTypeCubeRenderBuffer = 3,
        kTypePlaceholder = 4
    };
    // Bit of surfaceFlags: the contents may be invalidated when a framebuffer holding it is next bound.
    static const uint32_t kFlagInvalidate = 1;

    virtual ~RenderSurfaceGLES30() = default;
    virtual void AttachColor(int index, int face) = 0;
    virtual void AttachDepthStencil(int face) = 0;

    uint32_t type = kTypePlaceholder;
    GLenum internalFormat = 0;
    uint32_t surfaceFlags = 0;

protected:
    RenderSurfaceGLES30(uint32_t surfaceType, GLenum format, int surfaceWidth, int surfaceHeight, int sampleCount);
    // Depth formats that carry stencil attach to both points.
    void AttachDepthTarget(GLenum textarget, GLuint texture, GLuint renderbuffer) const;
};

class RenderTexture2DGLES30 : public RenderSurfaceGLES30
{
public:
    RenderTexture2DGLES30(TextureID texture, GLenum format, int surfaceWidth, int surfaceHeight, bool noStorage);
    ~RenderTexture2DGLES30() override;
    void AttachColor(int index, int face) override;
    void AttachDepthStencil(int face) override;
};

class RenderTextureCubeGLES30 : public RenderSurfaceGLES30
{
public:
    RenderTextureCubeGLES30(TextureID texture, GLenum format, int surfaceWidth, int surfaceHeight);
    // Deletes the cube texture through the device, as the 2D surface does: the texture ID owns it.
    ~RenderTextureCubeGLES30() override;
    void AttachColor(int index, int face) override;
    void AttachDepthStencil(int face) override;
};

class RenderBufferGLES30 : public RenderSurfaceGLES30
{
public:
    // existing = 0 makes the renderbuffer; a given one is wrapped and deleted with the surface.
    RenderBufferGLES30(GLenum format, int surfaceWidth, int surfaceHeight, int sampleCount, GLuint existing);
    ~RenderBufferGLES30() override;
    void AttachColor(int index, int face) override;
    void AttachDepthStencil(int face) override;
    GLuint GetName() const { return m_Name; }
    // The context that owned the name is gone: nothing to delete.
    void Forget() { m_Name = 0; }

private:
    GLuint m_Name = 0;
};

class RenderBufferCubeGLES30 : public RenderSurfaceGLES30
{
public:
    RenderBufferCubeGLES30(GLenum format, int surfaceWidth, int surfaceHeight, int sampleCount);
    void AttachColor(int index, int face) override;
    void AttachDepthStencil(int face) override;

private:
    std::unique_ptr<RenderBufferGLES30> m_Faces[6];
};

// Stands for the shell's back buffer and for surfaces that are never drawn: attaches nothing.
class DummyRenderSurfaceGLES30 : public RenderSurfaceGLES30
{
public:
    DummyRenderSurfaceGLES30(int surfaceWidth, int surfaceHeight);
    void AttachColor(int, int) override {}
    void AttachDepthStencil(int) override {}
};

inline RenderSurfaceGLES30* AsGLES30(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceGLES30*>(surface);
}

struct FramebufferAttachmentsGLES30
{
    int colorCount = 0;
    RenderSurfaceGLES30* color[4] = {nullptr, nullptr, nullptr, nullptr};
    RenderSurfaceGLES30* depth = nullptr;
    int face = -1;
};

struct CompareFramebufferAttachmentsGLES30
{
    bool operator()(const FramebufferAttachmentsGLES30& a, const FramebufferAttachmentsGLES30& b) const;
};

bool IsInFramebufferAttachmentsGLES30(const FramebufferAttachmentsGLES30& set, const RenderSurfaceBase* surface);

class FramebufferObjectGLES30
{
public:
    FramebufferObjectGLES30(GLuint glName, const FramebufferAttachmentsGLES30& set) : name(glName), attachments(set) {}
    RenderSurfaceGLES30* GetColorAttachment(int index) const;
    RenderSurfaceGLES30* GetDepthStencilAttachment() const { return attachments.depth; }
    // The first present colour attachment and its index; null when there is none.
    RenderSurfaceGLES30* GetFirstColorAttachment(int* index) const;

    GLuint name;
    FramebufferAttachmentsGLES30 attachments;
    // True when the object wraps a framebuffer it did not create (the shell's).
    bool external = false;
};

struct RenderBufferParamsGLES30
{
    GLenum format;
    int width, height;
    bool operator<(const RenderBufferParamsGLES30& o) const;
};

class FramebufferObjectManagerGLES30
{
public:
    static const GLuint kCreateName = ~GLuint(0);

    FramebufferObjectManagerGLES30() = default;
    ~FramebufferObjectManagerGLES30() { Clear(); }
    FramebufferObjectManagerGLES30(const FramebufferObjectManagerGLES30&) = delete;
    FramebufferObjectManagerGLES30& operator=(const FramebufferObjectManagerGLES30&) = delete;

    // The cached object of an equal set, else a new one: wrapping `name`, or made and attached when
    // name is kCreateName.
    FramebufferObjectGLES30* GetFramebufferObject(const FramebufferAttachmentsGLES30& set, GLuint name = kCreateName);
    // A single-sampled renderbuffer of the format and size, shared by every resolve that needs one.
    RenderBufferGLES30* GetRenderBuffer(GLenum format, int width, int height);
    // Drops every framebuffer that holds the surface.
    void InvalidateSurface(const RenderSurfaceBase* surface);
    void Clear();
    // After a lost context: forgets every GL name, then clears.
    void InvalidateObjects();

    size_t GetFramebufferCount() const { return m_Framebuffers.size(); }
    size_t GetRenderBufferCount() const { return m_RenderBuffers.size(); }

private:
    std::map<FramebufferAttachmentsGLES30, std::unique_ptr<FramebufferObjectGLES30>, CompareFramebufferAttachmentsGLES30>
        m_Framebuffers;
    std::map<RenderBufferParamsGLES30, std::unique_ptr<RenderBufferGLES30>> m_RenderBuffers;
};

// The process's manager, made on first use (the shell may name its framebuffer before the device exists).
FramebufferObjectManagerGLES30& GetFBOManagerGLES30();
// Clears the manager and forgets the default framebuffer and the back-buffer placeholders (the device is going).
void ShutdownFramebuffersGLES30();

// Draw buffers, then the flagged attachments invalidated.
void BindFramebufferObjectGLES30(FramebufferObjectGLES30* framebuffer);
void BindDefaultFramebufferGLES30();
// The default framebuffer object (the shell's), null while GL framebuffer 0 is the default.
FramebufferObjectGLES30* GetDefaultFramebufferGLES30();
GLuint GetDefaultFramebufferNameGLES30();
FramebufferObjectGLES30* GetResolveFramebufferObjectGLES30(FramebufferObjectManagerGLES30& manager, GLenum colorFormat,
                                                           GLenum depthFormat, int width, int height);

RenderSurfaceGLES30* CreateBackBufferColorSurfaceGLES3();
RenderSurfaceGLES30* CreateBackBufferDepthSurfaceGLES3();

namespace internal
{
void RegisterExternalFBOGLES30(RenderSurfaceBase* color, RenderSurfaceBase* depth, GLuint framebuffer);
void SetAsDefaultFBOGLES30(RenderSurfaceBase* color, RenderSurfaceBase* depth);
void SetExternalDefaultFBOGLES30(RenderSurfaceBase* color, RenderSurfaceBase* depth);
} // namespace internal

// The shell's surfaces. A passed surface is replaced: the new record keeps its texture ID and GL objects
// and the old record is freed.
RenderSurfaceBase* VeltoCreateUpdateExternalColorSurfaceGLES30(RenderSurfaceBase* surface, GLuint texture,
                                                               GLuint renderBuffer, int width, int height,
                                                               bool is32bit, int samples, bool backBuffer);
RenderSurfaceBase* VeltoCreateUpdateExternalDepthSurfaceGLES30(RenderSurfaceBase* surface, GLuint texture,
                                                               GLuint renderBuffer, int width, int height,
                                                               bool withStencil, int samples, bool backBuffer);
void VeltoDestroyExternalColorSurfaceGLES30(RenderSurfaceBase* surface);
void VeltoDestroyExternalDepthSurfaceGLES30(RenderSurfaceBase* surface);
