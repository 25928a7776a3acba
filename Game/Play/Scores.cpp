// The score counter and the new-best-score marker.
#include "Game/Play/Scores.h"

#include "Game/GameState.h"
#include "Game/Kits/iTween.h"
#include "Platform/Zentrix/NumberFormat.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/Filters/ScriptApi/RendererClasses.h"

namespace game
{

void Scores::Describe(zx::ClassBuilder<Scores>& b)
{
    b.Field("label", &Scores::label).Public();
    b.Field("actualScore", &Scores::actualScore).NonSerialized();
    b.Static("This", &Scores::This).Public();
    b.Field("initialScale", &Scores::initialScale).Private();
    b.Method<&Scores::Count>("Count");
    b.Method<&Scores::get_current>("get_current");
}

void Scores::Start()
{
    // Count and get_current work through This, so neither may be called before Start has run.
    This = zx::Ref<Scores>(this);
    label->set_text(zx::Str("0"));
    // The scale is taken at rest. Pulses are derived from it and not from the current scale, so a
    // shake that begins during another does not grow.
    initialScale = label->get_transform()->get_localScale().x;
}

bool Scores::Count(int32_t points)
{
    // Zero points leave the label unshaken and report no record, even if the score already stands
    // above the best.
    if (points == 0)
        return false;
    Scores& self = *This;
    self.actualScore += points;
    self.label->set_text(zx::Format("{0}", {zx::Box(self.actualScore)}));
    // A quarter of the resting scale on each axis: a label at scale 40 shakes by 10.
    const float pulse = 0.25f * self.initialScale;
    iTween::ShakeScale(self.label->get_gameObject(), api::Vector3(pulse, pulse, pulse), 0.2f);
    if (!GameState::get_hadHighscore())
        return false;
    // Equalling the best is not enough. The stored best is not changed here, so later calls keep
    // returning true while it stays below the score.
    return GameState::get_highscore() < self.actualScore;
}

void NewRecordObject::Describe(zx::ClassBuilder<NewRecordObject>& b)
{
    b.Field("time", &NewRecordObject::time).Private();
    b.Field("allTime", &NewRecordObject::allTime).Private();
    b.Method<&NewRecordObject::Activate>("Activate");
}

// Hides the marker and switches off its own Update until Activate is called. Activate has to come
// after this, or the marker would be hidden again.
void NewRecordObject::Start()
{
    GetComponent<api::Renderer>()->set_enabled(false);
    set_enabled(false);
}

void NewRecordObject::Activate(zx::Ref<api::Material> material, float fadeTime)
{
    zx::Ref<api::Renderer> renderer = GetComponent<api::Renderer>();
    renderer->set_material(material);
    renderer->set_enabled(true);
    time = allTime = fadeTime;
    set_enabled(true);
}

void NewRecordObject::Update()
{
    time -= api::Time::get_deltaTime();
    zx::Ref<api::Material> material = GetComponent<api::Renderer>()->get_material();
    zx::Ref<zx::String> tint = zx::Str("_TintColor");
    api::Color color = material->GetColor(tint);
    // Time runs down while alpha runs up: with a fade of 2 seconds, 0.5 seconds in, time is 1.5
    // and alpha 0.25. Past the end time turns negative and the clamp holds alpha at 1.
    color.a = api::Mathf::Clamp01(1.0f - time / allTime);
    material->SetColor(tint, color);
}

void RegisterScoreClasses(const char* image)
{
    zx::RegisterClass<Scores, api::DuruZizezodov>(image, "", "Scores");
    zx::RegisterClass<NewRecordObject, api::DuruZizezodov>(image, "", "NewRecordObject");
}

} // namespace game
