// The running game's score on its label, and the new-best-score marker that fades in on a platform.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"
#include "WidgetKit/Widgets/UILabel.h"

namespace game
{

class Scores : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<Scores>& b);

    static inline zx::Ref<Scores> This;
    // Adds the points; true when a best score is stored and the running score is now above it.
    static bool Count(int32_t points);
    static int32_t get_current() { return This->actualScore; }

    void Start();

    zx::Ref<kit::UILabel> label;
    int32_t actualScore;
    float initialScale;
};

class NewRecordObject : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<NewRecordObject>& b);

    void Activate(zx::Ref<api::Material> material, float fadeTime);
    void Start();
    void Update();

    float time;
    float allTime;
};

void RegisterScoreClasses(const char* image);

} // namespace game
