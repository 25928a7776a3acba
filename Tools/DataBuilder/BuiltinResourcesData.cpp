// The built-in resource file's recipe: the built-in table's objects; meshes are built in code, the
// built-in textures carry small generated pictures, shaders their texts; the other classes stay
// placeholders; the game skin and the built-in font are filled at the end.
#include "Tools/DataBuilder/BuiltinResourcesData.h"

#include <map>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Misc/Resources/BuiltinResourceManager.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Camera/CameraEffectShaderTexts.h"
#include "Runtime/Camera/LightingShaderTexts.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainShaderTexts.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/BuiltinMeshData.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/FontData.h"
#include "Tools/DataBuilder/GameSkinData.h"
#include "Tools/DataBuilder/TextureData.h"

// Turns the engine's built-in table into objects and hands each to the builder under its table
// identifier. DescribeBuiltinResources works in two stages: its loop creates and names the
// objects, fills meshes and textures at once and remembers those that depend on others; after the
// loop the shaders get their texts, and the skin, the sprite material and the font are tied
// together. The stages share plain pointers, so the objects have to stay alive until the file is
// written. A pointer whose entry did not turn up stays null, and the step that needs it is
// skipped.
const char* const kBuiltinResourcesFileName = "velto default resources";

namespace
{
// "GameSkin/button on.png" is named "button on".
std::string ObjectNameForFile(const std::string& file)
{
    // The folder is cut first, so a dot in a folder name cannot be taken for the extension. Only
    // the last dot counts: "Skins/a.b.png" becomes "a.b", and a name with neither slash nor dot
    // comes back whole.
    const size_t slash = file.rfind('/');
    std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The error shader first, so the others find it as their fallback and note it as a dependency; the
// clear shader is ours, the rest wait for their areas.
void FillBuiltinShaders(const std::vector<std::pair<std::string, Shader*>>& shaders)
{
    // Searched by name because the error shader may stand anywhere in the list; without one,
    // nothing happens here and the others are still filled.
    for (const auto& entry : shaders)
        if (entry.first == "Internal-ErrorShader.shader")
            entry.second->SetShaderScript(builtinshaders::GetErrorShaderText());
    for (const auto& entry : shaders)
    {
        // The chain below has no branch for this shader, so without the skip it would run on
        // through the chain and lose the text it has just been given.
        if (entry.first == "Internal-ErrorShader.shader")
            continue;
        // The names are compared whole, with folder and extension, and the first match wins. The
        // camera effects are found by asking for their text, where an empty answer means an
        // unknown file. What no branch knows gets a fallback text: "Some/Glow.shader" is passed on
        // as "Hidden/Glow".
        if (entry.first == "Internal-Clear.shader")
            entry.second->SetShaderScript(builtinshaders::GetClearShaderText());
        else if (entry.first == "Internal-GUITexture.shader")
            entry.second->SetShaderScript(builtinshaders::GetGUITextureShaderText());
        else if (entry.first == "Internal-GUITextureBlit.shader")
            entry.second->SetShaderScript(builtinshaders::GetGUIClipShaderText(builtinshaders::kGUIClipShaderBlit));
        else if (entry.first == "Internal-GUITextureClip.shader")
            entry.second->SetShaderScript(builtinshaders::GetGUIClipShaderText(builtinshaders::kGUIClipShaderClip));
        else if (entry.first == "Internal-GUITextureClipText.shader")
            entry.second->SetShaderScript(builtinshaders::GetGUIClipShaderText(builtinshaders::kGUIClipShaderText));
        else if (entry.first == "Font.shader")
            entry.second->SetShaderScript(builtinshaders::GetFontShaderText());
        else if (entry.first == "Sprites-Default.shader")
            entry.second->SetShaderScript(builtinshaders::GetSpriteShaderText());
        else if (entry.first == "UI-Default.shader")
            entry.second->SetShaderScript(builtinshaders::GetUIDefaultShaderText());
        else if (entry.first == "UI-DefaultFont.shader")
            entry.second->SetShaderScript(builtinshaders::GetUIDefaultFontShaderText());
        else if (entry.first == "Normal-Diffuse.shader")
            entry.second->SetShaderScript(builtinshaders::GetDiffuseShaderText());
        else if (entry.first == "Internal-Halo.shader")
            entry.second->SetShaderScript(builtinshaders::GetHaloShaderText());
        else if (entry.first == "TerrainEngine/Splatmap/Lightmap-FirstPass.shader")
            entry.second->SetShaderScript(terrainshaders::GetSplatFirstPassShaderText());
        else if (entry.first == "TerrainEngine/Splatmap/Lightmap-AddPass.shader")
            entry.second->SetShaderScript(terrainshaders::GetSplatAddPassShaderText());
        else if (!builtinshaders::GetCameraEffectShaderTextForFile(entry.first).empty())
            entry.second->SetShaderScript(builtinshaders::GetCameraEffectShaderTextForFile(entry.first));
        else if (entry.first == "TerrainEngine/BillboardTree.shader")
            entry.second->SetShaderScript(terrainshaders::GetBillboardTreeShaderText());
        else if (entry.first == "TerrainEngine/Details/BillboardWavingDoublePass.shader")
            entry.second->SetShaderScript(terrainshaders::GetDetailBillboardShaderText());
        else if (entry.first == "TerrainEngine/Details/Vertexlit.shader")
            entry.second->SetShaderScript(terrainshaders::GetDetailVertexLitShaderText());
        else if (entry.first == "TerrainEngine/Details/WavingDoublePass.shader")
            entry.second->SetShaderScript(terrainshaders::GetDetailGrassShaderText());
        else if (entry.first == "Shadow-ScreenBlur.shader" || entry.first == "Shadow-ScreenBlurRotated.shader")
            entry.second->SetShaderScript(
                builtinshaders::GetShadowScreenBlurShaderText(entry.first == "Shadow-ScreenBlurRotated.shader"));
        else
            entry.second->SetShaderScript(builtinshaders::MakeFallbackShaderText("Hidden/" + ObjectNameForFile(entry.first)));
    }
}
}  // namespace

// Creating and linking are kept apart because a material may stand in the table before its shader.
// Objects go to the builder unfinished, which works because it stores only their pointers and
// reads their content when the file is written.
void DescribeBuiltinResources(DataFileBuilder& builder)
{
    BuiltinResourceManager table;
    table.InitializeResources();
    // The file name is kept beside the shader, because the object's own name has lost the folder
    // and extension that FillBuiltinShaders compares.
    std::vector<std::pair<std::string, Shader*>> shaders;
    // The built-in font's three objects, filled once all exist.
    Font* font = nullptr;
    Velto::Material* fontMaterial = nullptr;
    Texture2D* fontTexture = nullptr;
    Shader* fontShader = nullptr;
    Shader* spriteShader = nullptr;
    Velto::Material* spriteMaterial = nullptr;
    Velto::Material* plainFontMaterial = nullptr;
    // The game skin and its script, filled once every picture exists.
    DuruZizezodov* gameSkin = nullptr;
    MonoScript* skinScript = nullptr;
    // Keyed by the bare object name. If two files shared one, the later would replace the earlier.
    std::map<std::string, Texture2D*> skinPictures;
    for (const BuiltinResourceManager::Resource& resource : table.GetResources())
    {
        Object* object = Object::Produce(resource.classID, 0, kMemBaseObjectLabel, kCreateOnMainThread);
        if (!object)
        {
            // Only this entry is lost: its identifier stays unused in the file and the loop goes
            // on.
            ErrorString(Format("The built-in resource %s has no class to be made from", resource.name));
            continue;
        }
        object->SetName(ObjectNameForFile(resource.name).c_str());
        if (resource.classID == kTexture2DClassID)
        {
            // The picture is picked by file name. The texture of "Arial.ttf" passes through here
            // too, but BuildBuiltinFont later sets it up anew as an empty glyph sheet.
            FillBuiltinTexturePicture(*static_cast<Texture2D*>(object), resource.name);
            // With a start position of 0, rfind can match only at the very beginning, so this
            // tests for a prefix and not for the text anywhere in the name.
            if (std::string(resource.name).rfind("GameSkin/", 0) == 0)
                skinPictures[ObjectNameForFile(resource.name)] = static_cast<Texture2D*>(object);
        }
        else if (resource.classID == kDuruZizezodovClassID && std::string(resource.name) == "GameSkin/GameSkin.guiskin")
            gameSkin = static_cast<DuruZizezodov*>(object);
        else if (resource.classID == kMonoScriptClassID && std::string(resource.name) == "GUISkin")
            skinScript = static_cast<MonoScript*>(object);
        else if (resource.classID == kMeshClassID)
            BuildBuiltinMesh(resource.name, static_cast<Mesh&>(*object));
        else if (resource.classID == kShaderClassID)
            shaders.emplace_back(resource.name, static_cast<Shader*>(object));
        else if (resource.classID == kMonoScriptClassID && std::string(resource.name) == "Terrain")
            // The engine's terrain component is a script behaviour: its behaviours name this asset.
            static_cast<MonoScript*>(object)->SetClassIdentity("Terrain", kEngineNameSpace, kEngineAssemblyName);
        else if (resource.classID == kMonoScriptClassID && std::string(resource.name) == "UserAuthorizationDialog")
            // The platform services put this script's behaviour on the hidden dialog object.
            static_cast<MonoScript*>(object)->SetClassIdentity("UserAuthorizationDialog", kEngineNameSpace,
                                                               kEngineAssemblyName);
        // Not part of the chain above, whose texture branch has already taken the Arial texture.
        // Several entries share this file name, and only the class tells them apart.
        if (std::string(resource.name) == "Arial.ttf")
        {
            if (resource.classID == kFontClassID)
                font = static_cast<Font*>(object);
            else if (resource.classID == kMaterialClassID)
                fontMaterial = static_cast<Velto::Material*>(object);
            else if (resource.classID == kTexture2DClassID)
                fontTexture = static_cast<Texture2D*>(object);
        }
        // Outside the chain for the same reason: the shader is needed twice, in the list that gets
        // the texts and here for the materials.
        if (resource.classID == kShaderClassID && std::string(resource.name) == "Font.shader")
            fontShader = static_cast<Shader*>(object);
        if (resource.classID == kShaderClassID && std::string(resource.name) == "Sprites-Default.shader")
            spriteShader = static_cast<Shader*>(object);
        if (resource.classID == kMaterialClassID && std::string(resource.name) == "Sprites-Default.mat")
            spriteMaterial = static_cast<Velto::Material*>(object);
        if (resource.classID == kMaterialClassID && std::string(resource.name) == "Font.mat")
            plainFontMaterial = static_cast<Velto::Material*>(object);
        // The table's own identifier is passed on, so the object is found where the engine's table
        // says it is; a 0 would make the builder choose a number.
        builder.AddObject(kBuiltinResourcesFileName, *object, resource.fileID);
    }
    // Comes before the SetShader calls below, so the materials are given shaders that already have
    // their texts.
    FillBuiltinShaders(shaders);
    if (gameSkin && skinScript)
        BuildGameSkin(*gameSkin, *skinScript, skinPictures);
    // The built-in scripts join the script manager's runtime scripts, so code that names one (a scriptable object
    // made by class name, such as a "GUISkin") finds its asset.
    if (MonoManager* scripts = GetMonoManagerPtr())
        for (Object* object : builder.GetObjects(kBuiltinResourcesFileName))
            if (object->GetClassID() == kMonoScriptClassID &&
                !static_cast<MonoScript*>(object)->GetScriptClassName().empty())
                scripts->GetMonoScriptManager().RegisterRuntimeScript(static_cast<MonoScript*>(object));
    if (spriteShader && spriteMaterial)
        spriteMaterial->SetShader(spriteShader);
    // The shader is not among the conditions, since BuildBuiltinFont accepts null for it.
    // Unreadable metrics are logged in there and do not stop the description.
    if (font && fontMaterial && fontTexture)
        BuildBuiltinFont(*font, *fontMaterial, *fontTexture, fontShader);
    // "Font.mat" draws the built-in font's glyphs with the font shader.
    if (plainFontMaterial && fontShader)
    {
        // Both font materials point to the same texture, so they show the same glyphs.
        plainFontMaterial->SetShader(fontShader);
        if (fontTexture)
            plainFontMaterial->SetTexture(Velto::Material::PropertyName("_MainTex"), fontTexture);
    }
}

// ---- The built-in font: a dynamic font named "Arial" at size 16, its ascent and line spacing from Liberation
// Sans (which answers for "Arial" on this platform).

const char* const kBuiltinFontMetricsFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

namespace
{
// Serves both as the font's size and as the pixel size of its metrics; the two have to agree, or
// lines would be spaced for another size.
const int kBuiltinFontSize = 16;

// Ascent and line spacing in pixels at the size, as FreeType scales the face's metrics.
bool ReadMetrics(const std::string& path, int size, float& ascent, float& lineSpacing)
{
    // The two results are written only on success, so after a failure the caller's values are
    // unchanged.
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    // Index 0 opens the first face in the file. A bitmap-only face is turned down, because
    // units_per_EM, the divisor below, has a meaning only for scalable faces.
    bool ok = FT_New_Face(library, path.c_str(), 0, &face) == 0 && face && FT_IS_SCALABLE(face);
    if (ok)
    {
        // Turns font units into pixels without rounding. For a face of 2048 units per em, size 16
        // gives a scale of 1/128, so an ascender of 1792 units becomes 14 pixels.
        const float scale = float(size) / float(face->units_per_EM);
        ascent = float(face->ascender) * scale;
        lineSpacing = float(face->height) * scale;
        FT_Done_Face(face);
    }
    // Also frees a face that opened but was not scalable, since FreeType destroys a library's
    // faces along with it.
    FT_Done_FreeType(library);
    return ok;
}
} // namespace

// Prepares the texture, then the material that shows it, then the font that points to both. A null
// shader leaves the material's shader as it is. The result is false only when the metrics cannot
// be read.
bool BuildBuiltinFont(Font& font, Velto::Material& material, Texture2D& texture, Shader* fontShader,
                      const std::string& metricsFile)
{
    texture.InitTexture(256, 256, kTexFormatAlpha8, 0, 1);
    // Alpha8 takes one byte per pixel, so the whole sheet is 65536 bytes; zero leaves every pixel
    // transparent.
    if (uint8_t* data = texture.GetRawImageData())
        std::fill(data, data + 256 * 256, uint8_t(0));
    if (fontShader)
        material.SetShader(fontShader);
    material.SetTexture(Velto::Material::PropertyName("_MainTex"), &texture);

    // Has to come before the assignments, because a later reset would put the defaults back over
    // them.
    font.Reset();
    font.m_ConvertCase = kDynamicFontConvertCase;
    font.m_FontNames = {"Arial"};
    font.m_FontSize = kBuiltinFontSize;
    font.m_DefaultMaterial = &material;
    font.m_Texture = &texture;
    float ascent = 0.0f, lineSpacing = 0.0f;
    // After a failure the font keeps its names, size and links, with the ascent and line spacing
    // that Reset left.
    if (!ReadMetrics(metricsFile, kBuiltinFontSize, ascent, lineSpacing))
    {
        ErrorString(Format("The built-in font's metrics could not be read from %s", metricsFile.c_str()));
        return false;
    }
    font.m_Ascent = ascent;
    font.m_LineSpacing = lineSpacing;
    return true;
}
