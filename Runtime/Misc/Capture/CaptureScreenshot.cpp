/*
 * Keeps one pending screenshot request, turns it into an RGBA image when UpdateCaptureScreenshot
 * runs, and hands that image to a writer thread that stores it as PNG. At a factor below 2 the
 * screen is read once; otherwise CaptureSuperSized renders n x n shifted passes and weaves them
 * into one larger image. The request fields are plain variables, while the counters are atomic
 * because the writer thread updates them too. One writer runs at a time, since a new write first
 * waits for the previous one. Each request ends in exactly one of the stored or failed counts.
 */
#include "Runtime/Misc/Capture/CaptureScreenshot.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
std::string s_CapturePath;
bool s_CaptureQueued = false;
int s_CaptureSuperSize = 0;
Thread s_CaptureWriterThread;
bool s_CaptureWriterStarted = false;
// Counts writer runs alone, whether they stored the file or not; a request that fails before
// reaching the writer, is replaced or is cancelled shows only in s_CapturesFailed.
std::atomic<int> s_CaptureWritesFinished{0};
std::atomic<int> s_CapturesStored{0};
std::atomic<int> s_CapturesFailed{0};

// Handed over to the writer thread, which deletes both the record and its image; the path is a
// copy, so clearing s_CapturePath afterwards does not affect it.
struct CaptureWriteRecord
{
    std::string path;
    Image* image;
};

void* WriteImageAsyncThread(void* userData)
{
    CaptureWriteRecord* record = static_cast<CaptureWriteRecord*>(userData);
    {
        // The file's colours without alpha, in a buffer of their own that a large capture may not get.
        Image rgb(record->image->GetWidth(), record->image->GetHeight(), kTexFormatRGB24);
        bool stored = false;
        if (!rgb.IsValidImage())
            ErrorString("Failed to store screen shot: no memory for its " + std::to_string(rgb.GetWidth()) + "x" +
                        std::to_string(rgb.GetHeight()) + " pixels");
        else
        {
            rgb.BlitImage(*record->image);
            // The RGBA pixels are no longer needed once blitted, so they are freed before the PNG
            // is encoded to lower peak memory. The pointer is nulled because the delete after this
            // block runs on each path and frees the image when the RGB buffer could not be had.
            delete record->image;
            record->image = nullptr;
            stored = ConvertImageToPNGFile(rgb, record->path);
            if (!stored)
                ErrorString("Failed to store screen shot");
        }
        (stored ? s_CapturesStored : s_CapturesFailed).fetch_add(1, std::memory_order_release);
    }
    delete record->image;
    delete record;
    // Raised last, after the outcome is counted and the buffers are freed, so a reader that sees
    // this count also sees the matching stored or failed count.
    s_CaptureWritesFinished.fetch_add(1, std::memory_order_release);
    return nullptr;
}

// Holds an instance ID and not a pointer, because the passes run rendering and hooks between uses;
// each use looks the camera up again and skips it if it is gone.
struct SavedCameraData
{
    int instanceID;
    Rectf viewport;
    // A projection a script set keeps through the passes' automatic ones.
    bool explicitProjection;
    Matrix4x4f projection;
};

struct SavedTextureData
{
    int instanceID;
    float mipBias;
};

Camera* FindCaptureCamera(int instanceID)
{
    return static_cast<Camera*>(PPtrToObjectOfClass(instanceID, Camera::GetClassIDStatic()));
}

// The device gets a bare pointer and a rectangle, not the buffer's size, so the image must already
// measure w x h. Both callers pass RGBA32.
bool ReadScreen(int x, int y, int w, int h, Image& image)
{
    return GetGfxDevice().CaptureScreenshot(x, y, w, h, image.GetImageData());
}

// Renders the scene n x n times, each camera's projection shifted by a sub-pixel step, and interleaves
// the passes into `result`.
bool CaptureSuperSized(int n, int x, int y, int w, int h, Image& result)
{
    Image scratch(w, h, kTexFormatRGBA32);
    // Leaving here needs no clean-up, as no camera, texture or anisotropy limit has been changed
    // yet.
    if (!scratch.IsValidImage())
        return false;

    std::vector<SavedCameraData> cameras;
    RenderManager* renderManager = GetRenderManagerPtr();
    if (renderManager != nullptr)
        for (const PPtr<Camera>& handle : renderManager->GetOnscreenCameras())
            if (Camera* camera = handle.Resolve())
                cameras.push_back({camera->GetInstanceID(), camera->GetNormalizedViewportRect(),
                                   !camera->IsImplicitProjectionMatrix(), camera->GetProjectionMatrix()});

    std::vector<Object*> textureObjects;
    Object::FindObjectsOfType(kTextureClassID, &textureObjects, true);
    std::vector<SavedTextureData> textures;
    int anisoMin = 0, anisoMax = 0;
    TextureSettings::GetAnisoLimits(anisoMin, anisoMax);
    TextureSettings::SetAnisoLimits(16, 16);
    // Every doubling of the factor lowers the mip bias by one level, plus one fixed level: n = 2
    // gives -2 and n = 4 gives -3. Sharper mips suit the finer sampling of the final image.
    const float biasShift = -1.0f - std::log2(float(n));
    for (Object* object : textureObjects)
    {
        Texture* texture = static_cast<Texture*>(object);
        // The original bias is recorded before the shift, so that restoring assigns the exact
        // value and does not depend on undoing a float addition.
        textures.push_back({texture->GetInstanceID(), texture->GetMipMapBias()});
        if (texture->HasMipMap())
            texture->GetSettingsNonConst().m_MipBias += biasShift;
        texture->ApplySettings();
    }

    bool ok = true;
    uint32_t* out = reinterpret_cast<uint32_t*>(result.GetImageData());
    const uint32_t* in = reinterpret_cast<const uint32_t*>(scratch.GetImageData());
    // A failed read ends both loops but not the function: the restoring code below still has to
    // run.
    for (int o = 0; o < n && ok; ++o)
    {
        for (int i = 0; i < n && ok; ++i)
        {
            for (const SavedCameraData& saved : cameras)
            {
                Camera* camera = FindCaptureCamera(saved.instanceID);
                if (camera == nullptr)
                    continue;
                Matrix4x4f projection = saved.explicitProjection ? saved.projection : Matrix4x4f();
                if (!saved.explicitProjection)
                {
                    // The previous pass left its shifted matrix on the camera. Resetting brings
                    // back the automatic projection, so each shift starts from the unshifted
                    // matrix and they do not add up; an explicit projection starts from its saved
                    // copy for the same reason.
                    camera->ResetProjectionMatrix();
                    projection = camera->GetProjectionMatrix();
                }
                const Rectf rect = camera->GetScreenViewportRect();
                // One pixel spans 2 / width in clip space, so this is a pixel fraction from -0.5
                // up to below 0.5. With n = 2 and a width of 800, i = 0 gives -0.5 / 400 =
                // -0.00125 and i = 1 gives 0.
                const float dx = (float(i) / float(n) - 0.5f) / (rect.width * 0.5f);
                const float dy = (float(o) / float(n) - 0.5f) / (rect.height * 0.5f);
                // Both branches move the picture by -dx and -dy. An orthographic matrix takes the
                // shift in its translation; in a perspective one the term is multiplied by view z,
                // and the divide by w = -z flips its sign.
                if (camera->GetOrthographic())
                {
                    projection[12] -= dx;
                    projection[13] -= dy;
                }
                else
                {
                    projection[8] += dx;
                    projection[9] += dy;
                }
                camera->SetProjectionMatrix(projection);
            }
            if (renderManager != nullptr)
                renderManager->RenderCameras();
            CallPlayerLoopHook(kPlayerLoopHookRepaintGUI);
            CallPlayerLoopHook(kPlayerLoopHookCanvasManagerRenderOverlays);
            ok = ReadScreen(x, y, w, h, scratch);
            if (!ok)
                break;
            // Pass (i, o) fills column i and row o of each n x n block. With n = 2 and w = 4,
            // pixel (1, 1) of pass i = 1, o = 0 goes to (1 * 2 + 0) * 4 * 2 + 1 * 2 + 1 = 19.
            for (int py = 0; py < h; ++py)
                for (int px = 0; px < w; ++px)
                    out[(size_t(py) * size_t(n) + size_t(o)) * size_t(w) * size_t(n) + size_t(px) * size_t(n) +
                        size_t(i)] = in[size_t(py) * size_t(w) + size_t(px)];
        }
    }

    TextureSettings::SetAnisoLimits(anisoMin, anisoMax);
    for (const SavedTextureData& saved : textures)
        if (Texture* texture = static_cast<Texture*>(PPtrToObjectOfClass(saved.instanceID, kTextureClassID)))
        {
            texture->GetSettingsNonConst().m_MipBias = saved.mipBias;
            texture->ApplySettings();
        }
    for (const SavedCameraData& saved : cameras)
        if (Camera* camera = FindCaptureCamera(saved.instanceID))
        {
            camera->SetNormalizedViewportRect(saved.viewport);
            // Resetting drops the last pass's shifted matrix and returns the camera to its
            // automatic projection; only a camera that had an explicit one gets a matrix set
            // again.
            camera->ResetProjectionMatrix();
            if (saved.explicitProjection)
                camera->SetProjectionMatrix(saved.projection);
        }
    return ok;
}
} // namespace

void RequestCaptureScreenshot(const std::string& path, int superSize)
{
    // The replaced request will never be captured, so it is counted here to keep one outcome per
    // request.
    if (s_CaptureQueued)
        s_CapturesFailed.fetch_add(1, std::memory_order_release);
    s_CapturePath = path;
    s_CaptureSuperSize = superSize;
    s_CaptureQueued = true;
}

bool IsScreenshotQueued()
{
    return s_CaptureQueued;
}

void UpdateCaptureScreenshot()
{
    if (!s_CaptureQueued)
        return;
    const int n = s_CaptureSuperSize;
    // Before any camera class exists there is no render manager: the screen is the whole surface.
    Rectf window;
    if (const RenderManager* renderManager = GetRenderManagerPtr())
        window = renderManager->GetWindowRect();
    else if (const ScreenManager* screen = GetScreenManagerPtr())
        window = Rectf(0, 0, float(screen->GetWidth()), float(screen->GetHeight()));
    const int x = int(window.x), y = int(window.y), w = int(window.width), h = int(window.height);

    Image* image = nullptr;
    const int factor = n < 2 ? 1 : n;
    std::string why;  // a reason more exact than the capture's failure
    // The products are taken in 64 bits because a large factor could overflow int; past this check
    // they fit. A 1920 wide window passes at factor 8 (15360) and fails at 9 (17280). An empty
    // window skips both branches and gets the general failure message.
    if (w > 0 && h > 0 && (int64_t(w) * factor > kMaxCaptureSide || int64_t(h) * factor > kMaxCaptureSide))
        why = std::to_string(w) + "x" + std::to_string(h) + " at factor " + std::to_string(factor) + " is more than " +
              std::to_string(kMaxCaptureSide) + " pixels on a side";
    else if (w > 0 && h > 0)
    {
        image = new Image(w * factor, h * factor, kTexFormatRGBA32);
        if (!image->IsValidImage())
            why = "no memory for its " + std::to_string(w * factor) + "x" + std::to_string(h * factor) + " pixels";
        else if (!(factor == 1 ? ReadScreen(x, y, w, h, *image) : CaptureSuperSized(n, x, y, w, h, *image)))
            why = "the screen could not be read back";
        if (!why.empty())
        {
            delete image;
            image = nullptr;
        }
    }

    if (image != nullptr)
    {
        // The single thread object can be reused only after its last run has ended, so a capture
        // may block here until the earlier file is written.
        FinishAllCaptureScreenshot();
        s_CaptureWriterThread.Run(&WriteImageAsyncThread, new CaptureWriteRecord{s_CapturePath, image});
        s_CaptureWriterStarted = true;
    }
    else
    {
        ErrorString(why.empty() ? std::string("Failed to capture screen shot") : "Failed to capture screen shot: " + why);
        s_CapturesFailed.fetch_add(1, std::memory_order_release);
    }

    s_CapturePath.clear();
    s_CaptureQueued = false;
}

void FinishAllCaptureScreenshot()
{
    if (!s_CaptureWriterStarted)
        return;
    s_CaptureWriterThread.WaitForExit(false);
    s_CaptureWriterStarted = false;
}

int GetFinishedScreenshotWriteCount()
{
    return s_CaptureWritesFinished.load(std::memory_order_acquire);
}

// The two counts are loaded one after the other, so a write ending in between may show in one and
// not yet in the other.
ScreenshotOutcomes GetScreenshotOutcomes()
{
    ScreenshotOutcomes outcomes;
    outcomes.stored = s_CapturesStored.load(std::memory_order_acquire);
    outcomes.failed = s_CapturesFailed.load(std::memory_order_acquire);
    return outcomes;
}

// Reaches only a request still waiting for its frame; an image already with the writer thread is
// still written and counted there.
void CancelCaptureScreenshot()
{
    if (!s_CaptureQueued)
        return;
    s_CaptureQueued = false;
    s_CapturePath.clear();
    s_CapturesFailed.fetch_add(1, std::memory_order_release);
}
