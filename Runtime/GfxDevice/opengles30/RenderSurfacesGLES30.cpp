// RenderSurfacesGLES30: surfaces, framebuffer objects, binding with invalidation, and the shell's
// framebuffer as the default one.
#include "Runtime/GfxDevice/opengles30/RenderSurfacesGLES30.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <vector>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/TextureFormatsGLES.h"
#include "Runtime/GfxDevice/opengles30/GfxDeviceGLES30.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Dereferences the function table without a test. Code that can run after the table is gone, such
// as the destructors, checks gles::gGL before calling this.
gles::GLFunctions& SurfaceGL()
{
    return *gles::gGL;
}

// None of these pointers owns its target. The framebuffer record belongs to the manager, so the
// manager clears the pointer here whenever it erases that record.
struct DefaultFramebufferGLES30
{
    FramebufferObjectGLES30* framebuffer = nullptr;
    RenderSurfaceGLES30* backColor = nullptr;
    RenderSurfaceGLES30* backDepth = nullptr;
    // The shell's surfaces, so that placeholders made later take their size.
    RenderSurfaceBase* shellColor = nullptr;
    RenderSurfaceBase* shellDepth = nullptr;
};

DefaultFramebufferGLES30 s_Default;
std::unique_ptr<FramebufferObjectManagerGLES30> s_Manager;

// Deletes a surface's texture through the device, which also forgets the texture ID; without a device
// (the shell releasing its surfaces late) directly.
void DeleteSurfaceTexture(TextureID texture)
{
    if (GfxDevice* device = GetUncheckedRealGfxDevice())
    {
        device->DeleteTexture(texture);
        return;
    }
    // The name is looked up before the mapping is removed, since the mapping is the only way from
    // the ID to the GL texture. The mapping goes even when there is no texture to delete.
    const GLuint name = GLuint(TextureIdMap::QueryNativeTexture(texture));
    if (name != 0 && gles::gGL != nullptr)
        SurfaceGL().glDeleteTextures(1, &name);
    TextureIdMap::RemoveTexture(texture);
}

// The GL texture of a texture ID, made and mapped when missing.
GLuint EnsureTexture(TextureID texture)
{
    // Must run before BindSurfaceTexture: the device binds by texture ID, so the ID has to be
    // mapped to a GL name by then.
    GLuint name = GLuint(TextureIdMap::QueryNativeTexture(texture));
    if (name == 0)
    {
        SurfaceGL().glGenTextures(1, &name);
        TextureIdMap::UpdateTexture(texture, intptr_t(name));
    }
    return name;
}

// Binds a surface's texture on unit 0 through the device, so the device's record of what each unit holds
// stays true: a raw bind behind it would leave the next object that samples the unit's old texture
// drawing with this one. Without a device (the shell's surfaces) directly.
void BindSurfaceTexture(TextureID texture, TextureDimension dimension, GLenum target, GLuint name)
{
    if (GfxDevice* device = GetUncheckedRealGfxDevice())
    {
        device->SetTexture(kShaderFragment, 0, 0, texture, dimension, std::numeric_limits<float>::infinity());
        return;
    }
    SurfaceGL().glActiveTexture(GL_TEXTURE0);
    SurfaceGL().glBindTexture(target, name);
}

// Decides whether a depth surface is attached at the stencil point as well. Only the two packed
// formats count.
bool HasStencil(GLenum format)
{
    return format == GL_DEPTH24_STENCIL8 || format == GL_DEPTH32F_STENCIL8;
}

const char* StatusName(GLenum status)
{
    switch (status)
    {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "INCOMPLETE_MISSING_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS: return "INCOMPLETE_DIMENSIONS";
    case GL_FRAMEBUFFER_UNSUPPORTED: return "UNSUPPORTED";
    default: return "unknown error";
    }
}

// Keeps the sum with GL_TEXTURE_CUBE_MAP_POSITIVE_X, and the index into the six face buffers, in
// range: -1 becomes 0 and 7 becomes 5.
int ClampFace(int face)
{
    return std::clamp(face, 0, 5);
}

// Does nothing when either side is missing, so placeholders and shell surfaces may arrive in any
// order: whichever comes second triggers the copy.
void SizePlaceholder(RenderSurfaceGLES30* placeholder, const RenderSurfaceBase* from)
{
    if (placeholder == nullptr || from == nullptr)
        return;
    placeholder->width = from->width;
    placeholder->height = from->height;
}
} // namespace

// ---- Surfaces ----------------------------------------------------------------------------------------------

RenderSurfaceGLES30::RenderSurfaceGLES30(uint32_t surfaceType, GLenum format, int surfaceWidth, int surfaceHeight,
                                         int sampleCount)
{
    // The base record is initialised before the assignments, so that the values given here are the
    // ones that stay.
    RenderSurfaceBase_Init(*this);
    width = surfaceWidth;
    height = surfaceHeight;
    // A count of 0 is stored as 1, so later code can take anything below 2 as single-sampled.
    samples = std::max(sampleCount, 1);
    type = surfaceType;
    internalFormat = format;
}

// Attaches to the framebuffer bound at the time of the call. A nonzero renderbuffer takes
// precedence and textarget and texture are then ignored. GL_DEPTH24_STENCIL8 gives two attachments
// of the same object, a format without stencil gives one.
void RenderSurfaceGLES30::AttachDepthTarget(GLenum textarget, GLuint texture, GLuint renderbuffer) const
{
    const GLenum points[2] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    const int count = HasStencil(internalFormat) ? 2 : 1;
    for (int i = 0; i < count; ++i)
    {
        if (renderbuffer != 0)
            SurfaceGL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, points[i], GL_RENDERBUFFER, renderbuffer);
        else
            SurfaceGL().glFramebufferTexture2D(GL_FRAMEBUFFER, points[i], textarget, texture, 0);
    }
}

// With noStorage the texture already exists and is mapped by the caller, so no GL call is made.
// Otherwise level 0 is allocated with undefined contents.
RenderTexture2DGLES30::RenderTexture2DGLES30(TextureID texture, GLenum format, int surfaceWidth, int surfaceHeight,
                                             bool noStorage)
    : RenderSurfaceGLES30(kType2DTexture, format, surfaceWidth, surfaceHeight, 1)
{
    textureID = texture;
    if (noStorage)
        return;
    const GLuint name = EnsureTexture(texture);
    BindSurfaceTexture(texture, kTexDim2D, GL_TEXTURE_2D, name);
    // Two GL enums packed in 64 bits: the low half is the pixel format, the high half the
    // component type. Even with null data glTexImage2D needs a pair that matches the internal
    // format.
    const uint64_t transfer = GetTransferFormatGLES30(format);
    SurfaceGL().glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), surfaceWidth, surfaceHeight, 0, GLenum(transfer & 0xFFFFFFFFu),
                       GLenum(transfer >> 32), nullptr);
}

// Deletes the texture behind the ID the surface still holds, even one made elsewhere and passed in
// with noStorage. To keep the texture alive, the ID must be blanked first, as
// RetireReplacedSurface does.
RenderTexture2DGLES30::~RenderTexture2DGLES30()
{
    DeleteSurfaceTexture(textureID);
}

// The GL name is looked up at attach time. If the ID is mapped to another texture later,
// framebuffers already built keep the old attachment until they are made again.
void RenderTexture2DGLES30::AttachColor(int index, int)
{
    SurfaceGL().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + GLenum(index), GL_TEXTURE_2D,
                                 GLuint(TextureIdMap::QueryNativeTexture(textureID)), 0);
}

void RenderTexture2DGLES30::AttachDepthStencil(int)
{
    AttachDepthTarget(GL_TEXTURE_2D, GLuint(TextureIdMap::QueryNativeTexture(textureID)), 0);
}

RenderTextureCubeGLES30::RenderTextureCubeGLES30(TextureID texture, GLenum format, int surfaceWidth,
                                                 int surfaceHeight)
    : RenderSurfaceGLES30(kTypeCubeTexture, format, surfaceWidth, surfaceHeight, 1)
{
    textureID = texture;
    const GLuint name = EnsureTexture(texture);
    BindSurfaceTexture(texture, kTexDimCUBE, GL_TEXTURE_CUBE_MAP, name);
    const uint64_t transfer = GetTransferFormatGLES30(format);
    // All six faces get the same size and format, because a cube map with a missing or differing
    // face is incomplete.
    for (int face = 0; face < 6; ++face)
        SurfaceGL().glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face), 0, GLint(format), surfaceWidth,
                           surfaceHeight, 0, GLenum(transfer & 0xFFFFFFFFu), GLenum(transfer >> 32), nullptr);
}

RenderTextureCubeGLES30::~RenderTextureCubeGLES30()
{
    DeleteSurfaceTexture(textureID);
}

void RenderTextureCubeGLES30::AttachColor(int index, int face)
{
    SurfaceGL().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + GLenum(index),
                                 GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(ClampFace(face)),
                                 GLuint(TextureIdMap::QueryNativeTexture(textureID)), 0);
}

void RenderTextureCubeGLES30::AttachDepthStencil(int face)
{
    AttachDepthTarget(GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(ClampFace(face)),
                      GLuint(TextureIdMap::QueryNativeTexture(textureID)), 0);
}

// A nonzero existing name is adopted as it is, with no storage call, while 0 makes a new
// renderbuffer. The destructor deletes an adopted name too, unless Forget was called before.
RenderBufferGLES30::RenderBufferGLES30(GLenum format, int surfaceWidth, int surfaceHeight, int sampleCount,
                                       GLuint existing)
    : RenderSurfaceGLES30(kTypeRenderBuffer, format, surfaceWidth, surfaceHeight, sampleCount), m_Name(existing)
{
    if (m_Name != 0)
        return;
    SurfaceGL().glGenRenderbuffers(1, &m_Name);
    SurfaceGL().glBindRenderbuffer(GL_RENDERBUFFER, m_Name);
    if (samples < 2)
        SurfaceGL().glRenderbufferStorage(GL_RENDERBUFFER, format, surfaceWidth, surfaceHeight);
    else
        SurfaceGL().glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, surfaceWidth, surfaceHeight);
}

RenderBufferGLES30::~RenderBufferGLES30()
{
    if (m_Name != 0 && gles::gGL != nullptr)
        SurfaceGL().glDeleteRenderbuffers(1, &m_Name);
}

void RenderBufferGLES30::AttachColor(int index, int)
{
    SurfaceGL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + GLenum(index), GL_RENDERBUFFER, m_Name);
}

void RenderBufferGLES30::AttachDepthStencil(int)
{
    AttachDepthTarget(0, 0, m_Name);
}

// OpenGL ES has no cube renderbuffer, so a face is a renderbuffer of its own, and the attach
// methods pick one by the clamped face number.
RenderBufferCubeGLES30::RenderBufferCubeGLES30(GLenum format, int surfaceWidth, int surfaceHeight, int sampleCount)
    : RenderSurfaceGLES30(kTypeCubeRenderBuffer, format, surfaceWidth, surfaceHeight, sampleCount)
{
    for (std::unique_ptr<RenderBufferGLES30>& face : m_Faces)
        face = std::make_unique<RenderBufferGLES30>(format, surfaceWidth, surfaceHeight, sampleCount, 0);
}

void RenderBufferCubeGLES30::AttachColor(int index, int face)
{
    m_Faces[ClampFace(face)]->AttachColor(index, face);
}

void RenderBufferCubeGLES30::AttachDepthStencil(int face)
{
    m_Faces[ClampFace(face)]->AttachDepthStencil(face);
}

// Stands for the back buffer and holds no GL object. Its type tells GetFramebufferObject to skip
// the colour attachment and BindFramebufferObjectGLES30 to skip depth invalidation.
DummyRenderSurfaceGLES30::DummyRenderSurfaceGLES30(int surfaceWidth, int surfaceHeight)
    : RenderSurfaceGLES30(kTypePlaceholder, 0, surfaceWidth, surfaceHeight, 1)
{
}

// ---- Attachment sets and framebuffer objects -----------------------------------------------------------------

bool CompareFramebufferAttachmentsGLES30::operator()(const FramebufferAttachmentsGLES30& a,
                                                     const FramebufferAttachmentsGLES30& b) const
{
    // A strict ordering for the manager's map: count, depth, face, then the used colour slots in
    // turn. Surfaces are compared by address, through std::less because plain < on unrelated
    // pointers has no guaranteed order.
    if (a.colorCount != b.colorCount)
        return a.colorCount < b.colorCount;
    if (a.depth != b.depth)
        return std::less<const void*>()(a.depth, b.depth);
    if (a.face != b.face)
        return a.face < b.face;
    for (int i = 0; i < std::min(a.colorCount, 4); ++i)
        if (a.color[i] != b.color[i])
            return std::less<const void*>()(a.color[i], b.color[i]);
    return false;
}

bool IsInFramebufferAttachmentsGLES30(const FramebufferAttachmentsGLES30& set, const RenderSurfaceBase* surface)
{
    // A null surface matches nothing, so empty slots are not taken for a hit and
    // InvalidateSurface(nullptr) erases nothing.
    if (surface == nullptr)
        return false;
    if (set.depth != nullptr && static_cast<const RenderSurfaceBase*>(set.depth) == surface)
        return true;
    for (int i = 0; i < std::min(set.colorCount, 4); ++i)
        if (set.color[i] != nullptr && static_cast<const RenderSurfaceBase*>(set.color[i]) == surface)
            return true;
    return false;
}

RenderSurfaceGLES30* FramebufferObjectGLES30::GetColorAttachment(int index) const
{
    return index >= 0 && index < std::min(attachments.colorCount, 4) ? attachments.color[index] : nullptr;
}

RenderSurfaceGLES30* FramebufferObjectGLES30::GetFirstColorAttachment(int* index) const
{
    // With slots {null, A} this returns A and writes 1 to index. When all slots are empty it
    // returns null and leaves the caller's index untouched.
    for (int i = 0; i < std::min(attachments.colorCount, 4); ++i)
        if (attachments.color[i] != nullptr)
        {
            if (index != nullptr)
                *index = i;
            return attachments.color[i];
        }
    return nullptr;
}

bool RenderBufferParamsGLES30::operator<(const RenderBufferParamsGLES30& o) const
{
    // The sample count is not part of the key, because GetRenderBuffer makes single-sampled
    // buffers only.
    return std::tie(format, width, height) < std::tie(o.format, o.width, o.height);
}

// Finds or makes the one record for an attachment set. On a hit the stored record is returned and
// name is not looked at, so a name takes effect only the first time its set is seen.
FramebufferObjectGLES30* FramebufferObjectManagerGLES30::GetFramebufferObject(const FramebufferAttachmentsGLES30& set,
                                                                              GLuint name)
{
    FramebufferAttachmentsGLES30 key = set;
    // Brings the set into one form before it is stored: the count lies in 0 to 4 and slots beyond
    // it are null, so no leftover pointer stays in the record.
    key.colorCount = std::clamp(key.colorCount, 0, 4);
    for (int i = key.colorCount; i < 4; ++i)
        key.color[i] = nullptr;
    auto it = m_Framebuffers.find(key);
    if (it != m_Framebuffers.end())
        return it->second.get();

    if (name != kCreateName)
    {
        // A framebuffer made elsewhere already has its attachments, so nothing is bound or
        // attached. The external mark keeps InvalidateSurface and Clear from deleting its name.
        auto object = std::make_unique<FramebufferObjectGLES30>(name, key);
        object->external = true;
        return m_Framebuffers.emplace(key, std::move(object)).first->second.get();
    }

    // Attaching needs the new framebuffer bound, which would redirect the caller's drawing, so the
    // binding found here is put back at the end. Draw buffers are not set here but at each bind in
    // BindFramebufferObjectGLES30.
    GLint previous = 0;
    SurfaceGL().glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint created = 0;
    SurfaceGL().glGenFramebuffers(1, &created);
    SurfaceGL().glBindFramebuffer(GL_FRAMEBUFFER, created);
    for (int i = 0; i < key.colorCount; ++i)
        if (key.color[i] != nullptr && key.color[i]->type != RenderSurfaceGLES30::kTypePlaceholder)
            key.color[i]->AttachColor(i, key.face);
    if (key.depth != nullptr)
        key.depth->AttachDepthStencil(key.face);
    const GLenum status = SurfaceGL().glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // An incomplete framebuffer is logged, yet still stored and returned. Later requests for the
    // same set hit the map, so the message is not repeated.
    if (status != GL_FRAMEBUFFER_COMPLETE)
        ErrorString(Format("Framebuffer is not complete: %s", StatusName(status)));
    SurfaceGL().glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    auto object = std::make_unique<FramebufferObjectGLES30>(created, key);
    return m_Framebuffers.emplace(key, std::move(object)).first->second.get();
}

// The same format and size give the same buffer, shared by all who ask and owned by the manager
// until Clear. The stable address also lets GetResolveFramebufferObjectGLES30 find its framebuffer
// again.
RenderBufferGLES30* FramebufferObjectManagerGLES30::GetRenderBuffer(GLenum format, int width, int height)
{
    const RenderBufferParamsGLES30 key = {format, width, height};
    auto it = m_RenderBuffers.find(key);
    if (it == m_RenderBuffers.end())
        it = m_RenderBuffers.emplace(key, std::make_unique<RenderBufferGLES30>(format, width, height, 1, 0)).first;
    return it->second.get();
}

void FramebufferObjectManagerGLES30::InvalidateSurface(const RenderSurfaceBase* surface)
{
    // Must run before a surface is freed. The map is keyed by addresses, so a new surface
    // allocated at the old address would otherwise be given a framebuffer with the old
    // attachments.
    for (auto it = m_Framebuffers.begin(); it != m_Framebuffers.end();)
    {
        if (!IsInFramebufferAttachmentsGLES30(it->first, surface))
        {
            ++it;
            continue;
        }
        FramebufferObjectGLES30* object = it->second.get();
        // The default record does not own the framebuffer, so its pointer is cleared before the
        // erase below frees the object.
        if (object == s_Default.framebuffer)
            s_Default.framebuffer = nullptr;
        // Name 0 is the system framebuffer or an object already given up, and external names
        // belong to their maker. Neither is deleted.
        if (object->name != 0 && !object->external)
            SurfaceGL().glDeleteFramebuffers(1, &object->name);
        it = m_Framebuffers.erase(it);
    }
}

void FramebufferObjectManagerGLES30::Clear()
{
    for (auto& entry : m_Framebuffers)
    {
        FramebufferObjectGLES30& object = *entry.second;
        if (object.name != 0 && !object.external && gles::gGL != nullptr)
            SurfaceGL().glDeleteFramebuffers(1, &object.name);
        if (&object == s_Default.framebuffer)
            s_Default.framebuffer = nullptr;
    }
    // Framebuffer records go before the renderbuffers because their attachment sets point at them.
    m_Framebuffers.clear();
    m_RenderBuffers.clear();
}

void FramebufferObjectManagerGLES30::InvalidateObjects()
{
    // For GL objects that no longer exist. Zeroing the names first makes Clear drop the records
    // without GL deletes: an old name such as 3 could by now belong to a new object, which would
    // be deleted instead.
    for (auto& entry : m_Framebuffers)
        entry.second->name = 0;
    for (auto& entry : m_RenderBuffers)
        entry.second->Forget();
    Clear();
}

FramebufferObjectManagerGLES30& GetFBOManagerGLES30()
{
    if (!s_Manager)
        s_Manager = std::make_unique<FramebufferObjectManagerGLES30>();
    return *s_Manager;
}

void ShutdownFramebuffersGLES30()
{
    // The default record is reset along with the manager because its framebuffer pointer leads
    // into the manager's map. The next GetFBOManagerGLES30 call would start a fresh, empty
    // manager.
    s_Manager.reset();
    s_Default = DefaultFramebufferGLES30();
}

// ---- Binding -------------------------------------------------------------------------------------------------

void BindFramebufferObjectGLES30(FramebufferObjectGLES30* framebuffer)
{
    if (framebuffer == nullptr)
    {
        BindDefaultFramebufferGLES30();
        return;
    }
    // Name 0 is the system framebuffer, which takes GL_BACK, GL_COLOR, GL_DEPTH and GL_STENCIL
    // where a framebuffer object takes attachment names. Mixing the two sets is a GL error.
    const bool system = framebuffer->name == 0;
    std::vector<GLenum> drawBuffers;
    // Collected while walking the surfaces but issued at the end, since glInvalidateFramebuffer
    // acts on the framebuffer bound at that moment.
    std::vector<GLenum> invalidate;
    const FramebufferAttachmentsGLES30& set = framebuffer->attachments;
    for (int i = 0; i < std::min(set.colorCount, 4); ++i)
    {
        RenderSurfaceGLES30* color = set.color[i];
        // Entry i of the list may only name attachment i: an empty slot keeps its place as GL_NONE.
        if (color == nullptr)
        {
            if (!system)
                drawBuffers.push_back(GL_NONE);
            continue;
        }
        // Framebuffer 0 names its one colour buffer GL_BACK, never an attachment.
        drawBuffers.push_back(system ? GLenum(GL_BACK) : GL_COLOR_ATTACHMENT0 + GLenum(i));
        // The flag is used up by one bind. If it stayed set, the next bind would throw away what
        // had been drawn in between.
        if (color->surfaceFlags & RenderSurfaceGLES30::kFlagInvalidate)
        {
            invalidate.push_back(system ? GLenum(GL_COLOR) : GL_COLOR_ATTACHMENT0 + GLenum(i));
            color->surfaceFlags &= ~RenderSurfaceGLES30::kFlagInvalidate;
        }
    }
    RenderSurfaceGLES30* depth = set.depth;
    if (depth != nullptr && depth->type != RenderSurfaceGLES30::kTypePlaceholder &&
        (depth->surfaceFlags & RenderSurfaceGLES30::kFlagInvalidate))
    {
        // Both aspects are named without looking at the format: GL ignores an attachment that the
        // framebuffer does not have, so a depth-only surface is no special case.
        invalidate.push_back(system ? GLenum(GL_DEPTH) : GLenum(GL_DEPTH_ATTACHMENT));
        invalidate.push_back(system ? GLenum(GL_STENCIL) : GLenum(GL_STENCIL_ATTACHMENT));
        depth->surfaceFlags &= ~RenderSurfaceGLES30::kFlagInvalidate;
    }
    SurfaceGL().glBindFramebuffer(GL_FRAMEBUFFER, framebuffer->name);
    // Framebuffer 0 accepts exactly one draw buffer. Two colour slots would have collected
    // {GL_BACK, GL_BACK}, which is cut to {GL_BACK}.
    if (system && drawBuffers.size() > 1)
        drawBuffers.resize(1);
    // Draw buffers are set again at each bind. A depth-only set passes a count of 0, which turns
    // colour output off.
    SurfaceGL().glDrawBuffers(GLsizei(drawBuffers.size()), drawBuffers.data());
    if (!invalidate.empty())
        SurfaceGL().glInvalidateFramebuffer(GL_FRAMEBUFFER, GLsizei(invalidate.size()), invalidate.data());
}

void BindDefaultFramebufferGLES30()
{
    // The default is the shell's framebuffer when one is set, otherwise framebuffer 0. Its single
    // draw buffer is named to match. Invalidate flags on the surfaces are neither read nor cleared
    // on this path.
    const GLuint name = GetDefaultFramebufferNameGLES30();
    SurfaceGL().glBindFramebuffer(GL_FRAMEBUFFER, name);
    const GLenum buffer = name == 0 ? GLenum(GL_BACK) : GLenum(GL_COLOR_ATTACHMENT0);
    SurfaceGL().glDrawBuffers(1, &buffer);
}

FramebufferObjectGLES30* GetDefaultFramebufferGLES30()
{
    return s_Default.framebuffer;
}

GLuint GetDefaultFramebufferNameGLES30()
{
    // Falls back to 0 also after the record was erased, since the manager clears the pointer when
    // a surface of the default framebuffer goes.
    return s_Default.framebuffer != nullptr ? s_Default.framebuffer->name : 0;
}

FramebufferObjectGLES30* GetResolveFramebufferObjectGLES30(FramebufferObjectManagerGLES30& manager, GLenum colorFormat,
                                                           GLenum depthFormat, int width, int height)
{
    // A format of 0 leaves that part out, so a depth-only resolve target has no colour slot.
    // Repeated calls with the same arguments build an equal set and get the same framebuffer back.
    FramebufferAttachmentsGLES30 set;
    if (colorFormat != 0)
    {
        set.colorCount = 1;
        set.color[0] = manager.GetRenderBuffer(colorFormat, width, height);
    }
    if (depthFormat != 0)
        set.depth = manager.GetRenderBuffer(depthFormat, width, height);
    return manager.GetFramebufferObject(set);
}

RenderSurfaceGLES30* CreateBackBufferColorSurfaceGLES3()
{
    // The size is 0 by 0 until a shell surface is known: SizePlaceholder fills it here if there is
    // one, otherwise SetAsDefaultFBOGLES30 does so later. The default record follows the
    // placeholder made last.
    RenderSurfaceGLES30* surface = new DummyRenderSurfaceGLES30(0, 0);
    surface->backBuffer = true;
    surface->colorSurface = true;
    SizePlaceholder(surface, s_Default.shellColor);
    s_Default.backColor = surface;
    return surface;
}

RenderSurfaceGLES30* CreateBackBufferDepthSurfaceGLES3()
{
    RenderSurfaceGLES30* surface = new DummyRenderSurfaceGLES30(0, 0);
    surface->backBuffer = true;
    SizePlaceholder(surface, s_Default.shellDepth);
    s_Default.backDepth = surface;
    return surface;
}

// ---- The shell's framebuffer ---------------------------------------------------------------------------------

namespace
{
// Registering and choosing the default both build their key here, so the two sets compare equal
// and the second call finds the framebuffer stored by the first.
FramebufferAttachmentsGLES30 ShellSet(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    FramebufferAttachmentsGLES30 set;
    set.colorCount = 1;
    set.color[0] = AsGLES30(color);
    set.depth = AsGLES30(depth);
    return set;
}
} // namespace

namespace internal
{
void RegisterExternalFBOGLES30(RenderSurfaceBase* color, RenderSurfaceBase* depth, GLuint framebuffer)
{
    // Has to come before SetAsDefaultFBOGLES30 for the same pair. In the other order the lookup
    // there finds nothing and makes a new framebuffer object instead of using the shell's.
    GetFBOManagerGLES30().GetFramebufferObject(ShellSet(color, depth), framebuffer);
}

void SetAsDefaultFBOGLES30(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    s_Default.framebuffer = GetFBOManagerGLES30().GetFramebufferObject(ShellSet(color, depth));
    s_Default.shellColor = color;
    s_Default.shellDepth = depth;
    SizePlaceholder(s_Default.backColor, color);
    SizePlaceholder(s_Default.backDepth, depth);
}

void SetExternalDefaultFBOGLES30(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // The default is recorded before the bind, because BindDefaultFramebufferGLES30 takes the name
    // from that record.
    SetAsDefaultFBOGLES30(color, depth);
    BindDefaultFramebufferGLES30();
}
} // namespace internal

namespace
{
void ForgetShellSurface(RenderSurfaceBase* surface);

// A replaced record goes, but its GL objects and texture ID live on in the new one: nothing of them is deleted.
void RetireReplacedSurface(RenderSurfaceBase* old)
{
    if (old == nullptr)
        return;
    // Comes first, while the old address is still valid, so that no framebuffer record keeps it as
    // a key after the delete.
    ForgetShellSurface(old);
    RenderSurfaceGLES30* surface = AsGLES30(old);
    // The destructor would delete what the new record now uses. Forget gives up the renderbuffer
    // name, and blanking the ID below does the same for the texture.
    if (surface->type == RenderSurfaceGLES30::kTypeRenderBuffer)
        static_cast<RenderBufferGLES30*>(surface)->Forget();
    surface->textureID = TextureID();
    delete surface;
}
} // namespace

// Returns a new record and frees the one passed in, so the caller must drop the old pointer.
// Framebuffers holding the old record are erased with it, so the new surfaces have to be
// registered and made default again.
RenderSurfaceBase* VeltoCreateUpdateExternalColorSurfaceGLES30(RenderSurfaceBase* surface, GLuint texture,
                                                               GLuint renderBuffer, int width, int height,
                                                               bool is32bit, int samples, bool backBuffer)
{
    // The replaced surface's ID is carried over, so whatever refers to the ID reaches the new
    // texture through the updated mapping.
    TextureID id = surface != nullptr ? surface->textureID : TextureID();
    if (surface == nullptr)
    {
        GfxDevice* device = GetUncheckedRealGfxDevice();
        id = device != nullptr ? device->CreateTextureID() : TextureID(intptr_t(++GfxDevice::ms_TextureIDGenerator));
    }
    // For a renderbuffer surface this maps the ID to 0, so a texture lookup finds nothing to bind
    // or delete.
    TextureIdMap::UpdateTexture(id, intptr_t(texture));
    const GLenum format = GetColorFormatGLES30(is32bit ? 0 : 4);
    RenderSurfaceGLES30* result;
    // A texture wins over a renderbuffer, and samples is then unused. With both names 0, the
    // RenderBufferGLES30 constructor allocates a renderbuffer of the given size and sample count.
    if (texture != 0)
        result = new RenderTexture2DGLES30(id, format, width, height, true);
    else
    {
        result = new RenderBufferGLES30(format, width, height, samples, renderBuffer);
        result->textureID = id;
    }
    result->colorSurface = true;
    result->backBuffer = backBuffer;
    // Retired only after the new record exists and the ID was copied from the old one.
    RetireReplacedSurface(surface);
    return result;
}

// Follows the same steps as the colour version, including the freed old record and the
// carried-over ID, but leaves colorSurface unset. withStencil picks the format, and the format
// later decides whether the surface is also attached at the stencil point.
RenderSurfaceBase* VeltoCreateUpdateExternalDepthSurfaceGLES30(RenderSurfaceBase* surface, GLuint texture,
                                                               GLuint renderBuffer, int width, int height,
                                                               bool withStencil, int samples, bool backBuffer)
{
    TextureID id = surface != nullptr ? surface->textureID : TextureID();
    if (surface == nullptr)
    {
        GfxDevice* device = GetUncheckedRealGfxDevice();
        id = device != nullptr ? device->CreateTextureID() : TextureID(intptr_t(++GfxDevice::ms_TextureIDGenerator));
    }
    TextureIdMap::UpdateTexture(id, intptr_t(texture));
    const GLenum format = GetDepthStencilFormatGLES30(withStencil ? 2 : 1);
    RenderSurfaceGLES30* result;
    if (texture != 0)
        result = new RenderTexture2DGLES30(id, format, width, height, true);
    else
    {
        result = new RenderBufferGLES30(format, width, height, samples, renderBuffer);
        result->textureID = id;
    }
    result->backBuffer = backBuffer;
    RetireReplacedSurface(surface);
    return result;
}

namespace
{
void ForgetShellSurface(RenderSurfaceBase* surface)
{
    // The device may still be drawing into the framebuffer about to be erased with the surface.
    GfxDevice* device = GetUncheckedRealGfxDevice();
    // The cast is valid only for this back end's device, hence the renderer test. The device is
    // told first, while the framebuffer record it may point to still exists.
    if (device != nullptr && device->GetRenderer() == kGfxRendererOpenGLES30)
        static_cast<GfxDeviceGLES30*>(device)->ForgetFramebufferHolding(surface);
    // Tests the pointer instead of calling GetFBOManagerGLES30, which would make a new manager
    // when a surface is released after shutdown.
    if (s_Manager)
        s_Manager->InvalidateSurface(surface);
    if (s_Default.shellColor == surface)
        s_Default.shellColor = nullptr;
    if (s_Default.shellDepth == surface)
        s_Default.shellDepth = nullptr;
}

void DestroyExternalSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    // Unlike RetireReplacedSurface, nothing is given up before the delete, so the surface's
    // destructor also deletes its texture or renderbuffer. The framebuffer records are erased
    // first, as they hold the surface's address.
    ForgetShellSurface(surface);
    delete AsGLES30(surface);
}
} // namespace

void VeltoDestroyExternalColorSurfaceGLES30(RenderSurfaceBase* surface)
{
    DestroyExternalSurface(surface);
}

void VeltoDestroyExternalDepthSurfaceGLES30(RenderSurfaceBase* surface)
{
    DestroyExternalSurface(surface);
}
