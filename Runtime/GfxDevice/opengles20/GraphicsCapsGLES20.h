// GraphicsCapsGLES20: the capability set-up of the OpenGL ES 2.0 back end (extensions, limits, trial
// framebuffers, vendor and device rules) and the trial framebuffer it renders formats into.
#pragma once

#include <GLES3/gl3.h>

struct GraphicsCaps;

// The whole set-up on a current context, into the record (gGraphicsCaps in the device creator).
void InitGLES20Caps(GraphicsCaps& caps);
// Entry points, multisampling and the shared set-up: the first step of InitGLES20Caps.
void InitCommonExtensionsGLES2(GraphicsCaps& caps);

// The compressed and BGRA texture formats by the OpenGL ES 2.0 extension rules; also read by OpenGL ES 3.0.
void InitTextureFormatsGLES2(GraphicsCaps& caps);

// Multisampled targets need a full colour mask only on one device generation and OS range.
bool NeedsMSAAColorMaskForDevice(int deviceGeneration, int osMajor, int osMinor);
// The platform profile the rule reads. No device profile exists on this platform yet, so it reports
// generation 0 and OS 8.1.
struct GLES20DeviceProfile
{
    int generation = 0;
    int osMajor = 8;
    int osMinor = 1;
};
GLES20DeviceProfile GetGLES20DeviceProfile();

// An 8 x 8 framebuffer with a 16-bit depth buffer, in which colour formats are tried. The bindings it
// found are restored when it goes.
class FBColorFormatCheckerGLES2
{
public:
    FBColorFormatCheckerGLES2();
    ~FBColorFormatCheckerGLES2();
    FBColorFormatCheckerGLES2(const FBColorFormatCheckerGLES2&) = delete;
    FBColorFormatCheckerGLES2& operator=(const FBColorFormatCheckerGLES2&) = delete;

    bool CheckFormatSupported(GLint internalFormat, GLenum format, GLenum type);

private:
    GLint m_PreviousFramebuffer = 0;
    GLint m_PreviousRenderbuffer = 0;
    GLuint m_Framebuffer = 0;
    GLuint m_DepthBuffer = 0;
    GLuint m_Texture = 0;
};
