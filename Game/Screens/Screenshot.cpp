// The share capture's two buffers and the overlay pass.
#include "Game/Screens/Screenshot.h"

#include "Runtime/Export/ScriptApi/TimeClasses.h"

namespace game
{

// Alternates play-field captures between `rt1` and `rt2`, then merges the score overlay into the
// newest one and reads it back as a texture. `Start` has to run first, since it sets `This`,
// through which the static methods reach the instance. `Take` and `PatchWithScore` only arm
// cameras; the drawing happens later, and `OnPostRender` closes either pass, with `waitForUi`
// telling it which one ended. The capture camera's target texture doubles as the record of which
// buffer is written next.
void Screenshot::Describe(zx::ClassBuilder<Screenshot>& b)
{
    b.Static("This", &Screenshot::This).Public();
    b.Field("material", &Screenshot::material).Public();
    b.Field("uiCamera", &Screenshot::uiCamera).Public();
    b.Field("rt1", &Screenshot::rt1).Public();
    b.Field("rt1Time", &Screenshot::rt1Time).Public();
    b.Field("rt2", &Screenshot::rt2).Public();
    b.Field("rt2Time", &Screenshot::rt2Time).Public();
    b.Field("camera", &Screenshot::camera).Private();
    b.Field("capture", &Screenshot::capture).Private();
    b.Field("waitForUi", &Screenshot::waitForUi).Private();
    b.Field("finalRT", &Screenshot::finalRT).Private();
    b.Method<&Screenshot::Take>("Take");
    b.Method<&Screenshot::PatchWithScore>("PatchWithScore");
    b.Method<&Screenshot::get_lastCapture>("get_lastCapture");
}

void Screenshot::Ctor()
{
    // Negative means the buffer holds no capture yet; `PatchWithScore` tests for this before
    // comparing the times.
    rt1Time = -1.0f;
    rt2Time = -1.0f;
}

void Screenshot::Start()
{
    This = zx::Ref<Screenshot>(this);
    camera = GetComponent<api::Camera>();
    camera->set_targetTexture(rt1);
    // The buffers' surfaces are made here, as the scene loads, rather than in the frames of the first two
    // captures, which draw the play field twice already; a reloaded scene finds them made.
    for (const zx::Ref<api::RenderTexture>& buffer : {rt1, rt2})
        if (buffer && !buffer->IsCreated())
            buffer->Create();
    // Sized from `rt1` alone, and `get_lastCapture` reads that whole rectangle from either buffer,
    // so `rt2` needs the same dimensions.
    capture = zx::New<api::Texture2D>(rt1->get_width(), rt1->get_height(), api::TextureFormat::RGB24, false);
    set_enabled(false);
    camera->set_enabled(false);
    uiCamera->set_enabled(false);
}

void Screenshot::Take()
{
    if (!This)
        return;
    Screenshot& self = *This;
    // A capture asked for in the overlay frame renders the play field as any capture does.
    self.Unquieten();
    // The stamp goes to the buffer the coming render will fill, so it must be set before
    // `OnPostRender` switches the target.
    if (self.camera->get_targetTexture() == self.rt1)
        self.rt1Time = api::Time::get_time();
    else
        self.rt2Time = api::Time::get_time();
    self.set_enabled(true);
    self.camera->set_enabled(true);
}

void Screenshot::OnPostRender()
{
    if (waitForUi)
    {
        // The overlay went into the share picture: the buffers stay as they are.
        uiCamera->set_enabled(false);
        waitForUi = false;
        camera->set_enabled(false);
        Unquieten();
        // Returning before the swap leaves the camera aimed at the buffer that is not the share
        // picture, so the next capture cannot overwrite it.
        return;
    }
    camera->set_targetTexture(camera->get_targetTexture() == rt1 ? rt2 : rt1);
    camera->set_enabled(false);
}

void Screenshot::PatchWithScore()
{
    if (!This)
        return;
    Screenshot& self = *This;
    // `rt1` is the default because `Start` aims the first capture there. With times 12.0 and 12.5
    // `rt2` is chosen; with 12.0 and -1 it stays `rt1`.
    zx::Ref<api::RenderTexture> final = self.rt1;
    if (self.rt1Time >= 0.0f && self.rt2Time >= 0.0f)
        final = self.rt1Time > self.rt2Time ? self.rt1 : self.rt2;
    zx::Ref<api::RenderTexture> other = final == self.rt1 ? self.rt2 : self.rt1;
    self.finalRT = final;
    self.material->set_mainTexture(final);
    self.camera->set_targetTexture(other);
    self.uiCamera->set_targetTexture(final);
    self.uiCamera->set_enabled(true);
    self.camera->set_enabled(true);
    self.Quieten();
    self.waitForUi = true;
}

void Screenshot::Quieten()
{
    // A second call without this guard would save the emptied mask and clear flags as the ones to
    // restore.
    if (quiet)
        return;
    quietMask = camera->get_cullingMask();
    quietClear = camera->get_clearFlags();
    camera->set_cullingMask(0);
    camera->set_clearFlags(api::CameraClearFlags::Nothing);
    quiet = true;
}

void Screenshot::Unquieten()
{
    if (!quiet)
        return;
    camera->set_cullingMask(quietMask);
    camera->set_clearFlags(quietClear);
    quiet = false;
}

// Needs `PatchWithScore` to have set `finalRT`. Every call refills and returns the same `capture`
// texture, so a caller that keeps an earlier result sees its pixels change.
zx::Ref<api::Texture2D> Screenshot::get_lastCapture()
{
    Screenshot& self = *This;
    // `ReadPixels` reads from the active render texture, so `finalRT` is made active for the read
    // and the previous one is put back afterwards.
    zx::Ref<api::RenderTexture> previous = api::RenderTexture::get_active();
    api::RenderTexture::set_active(self.finalRT);
    zx::Ref<api::Texture2D> picture = self.capture;
    picture->ReadPixels(api::Rect(0.0f, 0.0f, float(picture->get_width()), float(picture->get_height())), 0, 0);
    picture->Apply();
    api::RenderTexture::set_active(previous);
    return picture;
}

void GameScreenShotMaker::Describe(zx::ClassBuilder<GameScreenShotMaker>& b)
{
    b.Field("key", &GameScreenShotMaker::key).Public();
    b.Field("cameras", &GameScreenShotMaker::cameras).Public();
    b.Field("rts", &GameScreenShotMaker::rts).Public();
    b.Field("location", &GameScreenShotMaker::location).Public();
    b.Field("waitForCapture", &GameScreenShotMaker::waitForCapture).Public();
}

void GameScreenShotMaker::Ctor() { location = zx::Str("C:/Screenshots"); }

void RegisterScreenshotClasses(const char* image)
{
    zx::RegisterClass<Screenshot, api::DuruZizezodov>(image, "", "Screenshot");
    zx::RegisterClass<GameScreenShotMaker, api::DuruZizezodov>(image, "", "GameScreenShotMaker");
}

} // namespace game
