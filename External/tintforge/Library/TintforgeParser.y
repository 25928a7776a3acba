/* Tintforge grammar: a pure LALR(1) parser over the scanner's tokens. Render state flows down
   Category, SubShader and Pass through the template stack of the parse context. */
%define api.pure full
%define api.prefix {tintforge_}
%define api.token.prefix {TOK_}
%define parse.error simple
%parse-param {Tintforge::ParseContext* ctx}
%lex-param {Tintforge::ParseContext* ctx}

%code requires {
#include <map>
#include <string>
#include <vector>
#include "External/tintforge/Library/ParseContext.h"

// Plain records: parser values live in a union.
struct TfStateValue { float val; int prop; };
struct TfVector { TfStateValue x, y, z, w; int prop; };
struct TfFloat4 { float v[4]; };
}

%code {
#include <algorithm>
#include "External/tintforge/Library/FastPropertyName.h"
#include "External/tintforge/Library/ShaderErrors.h"
#include "External/tintforge/Library/ShaderParser.h"
#include "External/tintforge/Library/TintforgeRuntime.h"
#include "Runtime/Utilities/LogAssert.h"

using namespace Tintforge;

int tintforge_lex(TINTFORGE_STYPE* lval, Tintforge::ParseContext* ctx);
static void tintforge_error(Tintforge::ParseContext* ctx, const char* message);

namespace
{
TfStateValue Literal(float v) { return TfStateValue{v, -1}; }
TfStateValue Named(ParseContext* ctx, char* name)
{
    const std::string text = ctx->TakeText(name);
    return TfStateValue{0.0f, FastPropertyName(text.c_str()).index};
}
ParserStateValue ToState(const TfStateValue& v) { return ParserStateValue(v.val, v.prop); }
ParserVectorValue ToVector(const TfVector& v)
{
    ParserVectorValue r;
    r.x = ToState(v.x);
    r.y = ToState(v.y);
    r.z = ToState(v.z);
    r.w = ToState(v.w);
    r.prop = v.prop;
    return r;
}
TfVector MakeVector(TfStateValue x, TfStateValue y, TfStateValue z, TfStateValue w)
{
    return TfVector{x, y, z, w, -1};
}
TfFloat4 MakeFloat4(float x, float y, float z, float w) { return TfFloat4{{x, y, z, w}}; }
// Toward zero, saturating: numbers beyond the int range must not make an undefined conversion.
int Truncate(float v)
{
    if (v >= 2147483647.0f)
        return 2147483647;
    if (v <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<int>(v);
}
std::string UpperAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}
unsigned PackCombiner(int first, int op, int second)
{
    return (unsigned(first & 0xFF) << 16) | (unsigned(op & 0xFF) << 8) | unsigned(second & 0xFF);
}
// Later tags of one block replace earlier ones; the template keeps tags it already has.
void AddTags(ParserTagMap& into, const ParserTagMap& block)
{
    for (const ParserTagMap::value_type& t : block)
        into.insert(t);
}
void AddTag(ParseContext* ctx, ParserTagMap* tags, char* name, char* value)
{
    const int nameID = GetShaderTagID(ctx->TakeText(name));
    (*tags)[nameID] = GetShaderTagID(ctx->TakeText(value));
}

void StartPass(ParseContext* ctx)
{
    ctx->PushShaderState();
    for (std::unique_ptr<ParserProgram>& p : ctx->passPrograms)
        p.reset();
}
ParserPass* FinishPass(ParseContext* ctx, std::vector<ParserSetTexture>* stages)
{
    ParserPass* pass = new ParserPass(ctx->Top());
    pass->stages = std::move(*stages);
    delete stages;
    for (int i = 0; i < kShaderTypeCount; ++i)
        pass->programs[i] = std::move(ctx->passPrograms[i]);
    ctx->PopShaderState();
    return pass;
}

void SetProgram(ParseContext* ctx, char* kindText, ParserProgram* program)
{
    static const char* const kKinds[] = {"vp", "fp", "gp", "hp", "dp"};
    const std::string kind = ctx->TakeText(kindText);
    std::unique_ptr<ParserProgram> owned(program);
    int type = kShaderNone;
    for (int i = 0; i < 5; ++i)
        if (kind == kKinds[i])
            type = i + 1;
    if (type == kShaderNone)
    {
        ctx->errors->AddShaderError("Shader program had errors", ctx->line, false, false);
        return;
    }
    if (ctx->passPrograms[type])
        ctx->errors->AddShaderError(Format("Shader program of type '%s' already exists", kind.c_str()),
                                    ctx->line, false, false);
    ctx->passPrograms[type] = std::move(owned);
}

void StartSubProgram(ParseContext* ctx, char* nameText)
{
    if (nameText)
    {
        const std::string name = ctx->TakeText(nameText);
        ctx->skipSubProgram = ComputeIgnoreCurrentSubProgram(ctx->renderer, name.c_str());
    }
    else
        ctx->skipSubProgram = false;
    if (!ctx->skipSubProgram)
        ctx->subProgram = std::make_unique<ParserSubProgram>();
}
ParserSubProgram* FinishSubProgram(ParseContext* ctx)
{
    ctx->skipSubProgram = false;
    return ctx->subProgram.release();
}
// The sub-program the items act on; null while a skipped block is read.
ParserSubProgram* Sub(ParseContext* ctx) { return ctx->subProgram.get(); }

void AddVectorParam(ParseContext* ctx, int type, float index, char* name, int dim)
{
    const std::string text = ctx->TakeText(name);
    if (ParserSubProgram* sub = Sub(ctx))
        sub->AddVectorParam(type, Truncate(index), dim, text);
}
void AddMatrixParam(ParseContext* ctx, int type, float index, char* name, int rows)
{
    const std::string text = ctx->TakeText(name);
    if (ParserSubProgram* sub = Sub(ctx))
        sub->AddMatrixParam(type, Truncate(index), text, rows);
}
void AddTextureParam(ParseContext* ctx, int index, char* name, int dim, int sampler)
{
    const std::string text = ctx->TakeText(name);
    if (ParserSubProgram* sub = Sub(ctx))
        sub->AddTextureParam(index, text, dim, sampler);
}
int TextureParamCount(ParseContext* ctx)
{
    ParserSubProgram* sub = Sub(ctx);
    return sub ? static_cast<int>(sub->textureParams.size()) : 0;
}
} // namespace
}

%union {
    int ival;
    float fval;
    char* str;
    unsigned combiner;
    TfStateValue sval;
    TfVector vval;
    TfFloat4 f4;
    std::vector<std::string>* strings;
    Tintforge::ParserTagMap* tags;
    Tintforge::ParserBindChannels* channels;
    Tintforge::ParserBasePass* pass;
    Tintforge::ParserGrabPass* grab;
    std::vector<std::unique_ptr<Tintforge::ParserBasePass>>* passes;
    Tintforge::ParserSetTexture* stage;
    std::vector<Tintforge::ParserSetTexture>* stages;
    Tintforge::ParserProgram* program;
    Tintforge::ParserSubProgram* subprogram;
    Tintforge::ParserTextureProperty* texprop;
}

%token <ival> CULLMODE BLENDFACTOR BLENDOPVALUE COMBSRC TEXDIM FOGMODE CMMODE STENCILOP TEXGENMODE
%token <ival> VERTEXCOMP CMPFUNC COLORMASKWORD SCALARPARAM VECTORPARAM
%token <fval> NUMBER
%token <str> IDENT STRING BRACKET
%token SHADER PROPERTIES SUBSHADER CATEGORY PASS USEPASS GRABPASS FALLBACK DEPENDENCY CUSTOMEDITOR
%token TAGS LOD NAME RANGE COLOR PROGRAM SUBPROGRAM GPUPROGRAMID BINDCHANNELS BIND
%token ZWRITE ZTEST ALPHATEST ALPHATOMASK CULL BLEND BLENDOP COLORMASK OFFSET LIGHTING SEPARATESPECULAR
%token MATERIAL AMBIENT DIFFUSE SPECULAR EMISSION SHININESS COLORMATERIAL FOG STENCIL ON OFF
%token SETTEXTURE FLOAT VECTOR MATRIX MATRIXHALF KEYWORDS CONSTBUFFER BINDCB SETBUFFER
%token CONSTANTCOLOR COMBINE ONE QUAD DOUBLE LERP DOT3 DOT3RGBA LIGHTMAPMODE TEXGEN MODE DENSITY
%token ST_REF ST_READMASK ST_WRITEMASK ST_COMP ST_COMPFRONT ST_COMPBACK ST_PASS ST_FAIL ST_ZFAIL
%token ST_PASSFRONT ST_FAILFRONT ST_ZFAILFRONT ST_PASSBACK ST_FAILBACK ST_ZFAILBACK

%type <sval> value switch blend_factor blend_op cmp_or_name stencil_op_or_name
%type <vval> color
%type <f4> literal_vector
%type <ival> comb_source comb_scale
%type <combiner> combiner comb_expr
%type <strings> attributes string_list
%type <tags> tag_list
%type <channels> binding_list
%type <pass> pass
%type <grab> grab_items
%type <passes> subshader_items
%type <stage> set_texture stage_items
%type <stages> set_textures
%type <program> subprogram_list
%type <subprogram> subprogram
%type <texprop> texture_options

%destructor { ctx->strings.Free($$); } <str>
%destructor { delete $$; } <strings> <tags> <channels> <pass> <grab> <passes> <stage> <stages> <program> <subprogram> <texprop>

%%

shader
    : SHADER STRING
        {
            ctx->shader->name = ctx->TakeText($2);
            $2 = nullptr; // given back: the symbol stays on the stack until the rule ends
            g_LastParsedShaderName = ctx->shader->name;
        }
      '{' opt_properties body '}'
    ;

opt_properties
    : %empty
    | PROPERTIES '{' property_list '}'
    ;

property_list
    : %empty
    | property_list property
    ;

attributes
    : %empty                { $$ = new std::vector<std::string>(); }
    | attributes BRACKET    { $$ = $1; $$->push_back(ctx->TakeText($2)); }
    ;

property
    : attributes IDENT '(' STRING ',' COLOR ')' '=' literal_vector
        {
            std::unique_ptr<std::vector<std::string>> attrs($1);
            const std::string name = ctx->TakeText($2), desc = ctx->TakeText($4);
            ctx->shader->properties.AddColorProperty(name, desc, *attrs, $9.v);
        }
    | attributes IDENT '(' STRING ',' FLOAT ')' '=' literal_vector
        {
            std::unique_ptr<std::vector<std::string>> attrs($1);
            const std::string name = ctx->TakeText($2), desc = ctx->TakeText($4);
            ctx->shader->properties.AddVectorProperty(name, desc, *attrs, $9.v);
        }
    | attributes IDENT '(' STRING ',' VECTOR ')' '=' literal_vector
        {
            std::unique_ptr<std::vector<std::string>> attrs($1);
            const std::string name = ctx->TakeText($2), desc = ctx->TakeText($4);
            ctx->shader->properties.AddVectorProperty(name, desc, *attrs, $9.v);
        }
    | attributes IDENT '(' STRING ',' FLOAT ')' '=' NUMBER
        {
            std::unique_ptr<std::vector<std::string>> attrs($1);
            const std::string name = ctx->TakeText($2), desc = ctx->TakeText($4);
            ctx->shader->properties.AddFloatProperty(name, desc, *attrs, $9);
        }
    | attributes IDENT '(' STRING ',' RANGE '(' NUMBER ',' NUMBER ')' ')' '=' NUMBER
        {
            std::unique_ptr<std::vector<std::string>> attrs($1);
            const std::string name = ctx->TakeText($2), desc = ctx->TakeText($4);
            ctx->shader->properties.AddRangeProperty(name, desc, *attrs, $14, $8, $10);
        }
    | attributes IDENT '(' STRING ',' TEXDIM ')' '=' STRING
        {
            std::unique_ptr<std::vector<std::string>> attrs($1);
            const std::string name = ctx->TakeText($2), desc = ctx->TakeText($4);
            ParserTextureProperty tex;
            tex.defaultTextureName = ctx->TakeText($9);
            tex.dimension = $6;
            ctx->shader->properties.AddTextureProperty(name, desc, *attrs, tex);
        }
    | attributes IDENT '(' STRING ',' TEXDIM ')' '=' STRING '{' texture_options '}'
        {
            std::unique_ptr<std::vector<std::string>> attrs($1);
            std::unique_ptr<ParserTextureProperty> tex($11);
            const std::string name = ctx->TakeText($2), desc = ctx->TakeText($4);
            tex->defaultTextureName = ctx->TakeText($9);
            tex->dimension = $6;
            ctx->shader->properties.AddTextureProperty(name, desc, *attrs, *tex);
        }
    ;

texture_options
    : %empty                            { $$ = new ParserTextureProperty(); }
    | texture_options TEXDIM            { $$ = $1; }
    | texture_options TEXGEN TEXGENMODE { $$ = $1; $$->texGenMode = $3; }
    | texture_options MATRIX BRACKET    { $$ = $1; $$->texMatrixName = ctx->TakeText($3); }
    | texture_options LIGHTMAPMODE      { $$ = $1; }
    ;

literal_vector
    : '(' NUMBER ',' NUMBER ',' NUMBER ',' NUMBER ')'   { $$ = MakeFloat4($2, $4, $6, $8); }
    | '(' NUMBER ',' NUMBER ',' NUMBER ')'              { $$ = MakeFloat4($2, $4, $6, 1.0f); }
    ;

body
    : %empty
    | body body_item
    ;

body_item
    : category
    | subshader
    | FALLBACK STRING                   { ctx->shader->fallback = ctx->TakeText($2); }
    | FALLBACK STRING ',' NUMBER        { ctx->shader->fallback = ctx->TakeText($2); }
    | FALLBACK OFF                      { ctx->shader->fallbackOff = true; }
    | DEPENDENCY STRING '=' STRING
        {
            std::string key = ctx->TakeText($2);
            ctx->shader->dependencies.emplace_back(std::move(key), ctx->TakeText($4));
        }
    | CUSTOMEDITOR STRING               { ctx->shader->customEditor = ctx->TakeText($2); }
    ;

category
    : CATEGORY '{' { ctx->PushShaderState(); } state_commands body '}' { ctx->PopShaderState(); }
    ;

subshader
    : SUBSHADER '{' { ctx->PushShaderState(); } subshader_items '}'
        {
            ParserSubShader* sub = new ParserSubShader();
            sub->tags = ctx->Top().tags;
            sub->lod = ctx->Top().lod;
            sub->passes = std::move(*$4);
            delete $4;
            ctx->shader->subShaders.emplace_back(sub);
            ctx->PopShaderState();
        }
    ;

subshader_items
    : state_commands pass                   { $$ = new std::vector<std::unique_ptr<ParserBasePass>>(); $$->emplace_back($2); }
    | subshader_items state_commands pass   { $$ = $1; $$->emplace_back($3); }
    ;

pass
    : PASS '{' { StartPass(ctx); } state_commands set_textures '}'  { $$ = FinishPass(ctx, $5); }
    | GRABPASS '{' grab_items '}'           { $$ = $3; }
    | USEPASS STRING                        { $$ = new ParserUsePass(ctx->TakeText($2)); }
    ;

grab_items
    : %empty                                { $$ = new ParserGrabPass(); }
    | grab_items TAGS '{' tag_list '}'      { $$ = $1; AddTags($$->tags, *$4); delete $4; }
    | grab_items NAME STRING                { $$ = $1; $$->name = UpperAscii(ctx->TakeText($3)); }
    | grab_items STRING                     { $$ = $1; $$->textureName = ctx->TakeText($2); }
    ;

tag_list
    : %empty                        { $$ = new ParserTagMap(); }
    | tag_list IDENT '=' IDENT      { $$ = $1; AddTag(ctx, $$, $2, $4); }
    | tag_list STRING '=' STRING    { $$ = $1; AddTag(ctx, $$, $2, $4); }
    ;

set_textures
    : %empty                        { $$ = new std::vector<ParserSetTexture>(); }
    | set_textures set_texture      { $$ = $1; $$->push_back(*$2); delete $2; }
    ;

set_texture
    : SETTEXTURE BRACKET
        {
            $$ = new ParserSetTexture();
            $$->texture = FastPropertyName(ctx->TakeText($2).c_str()).index;
        }
    | SETTEXTURE BRACKET '{' stage_items '}'
        {
            $$ = $4;
            $$->texture = FastPropertyName(ctx->TakeText($2).c_str()).index;
        }
    ;

stage_items
    : %empty                                    { $$ = new ParserSetTexture(); }
    | stage_items CONSTANTCOLOR color           { $$ = $1; $$->constantColor = ToVector($3); $$->hasConstantColor = true; }
    | stage_items COMBINE combiner              { $$ = $1; $$->combColor = $3; $$->combAlpha = $3; }
    | stage_items COMBINE combiner ',' combiner { $$ = $1; $$->combColor = $3; $$->combAlpha = $5 | 0x00040004u; }
    | stage_items MATRIX BRACKET                { $$ = $1; $$->matrix = FastPropertyName(ctx->TakeText($3).c_str()).index; }
    ;

combiner
    : comb_expr comb_scale          { $$ = $1 | (unsigned($2) << 24); }
    ;

comb_scale
    : %empty        { $$ = 1; }
    | DOUBLE        { $$ = 2; }
    | QUAD          { $$ = 4; }
    ;

comb_expr
    : comb_source                                       { $$ = PackCombiner($1, 0, 0); }
    | comb_source '*' comb_source                       { $$ = PackCombiner($1, 1, $3); }
    | comb_source '+' comb_source                       { $$ = PackCombiner($1, 2, $3); }
    | comb_source '+' '-' comb_source                   { $$ = PackCombiner($1, 3, $4); }
    | comb_source '-' comb_source                       { $$ = PackCombiner($1, 4, $3); }
    | comb_source DOT3 comb_source                      { $$ = PackCombiner($1, 6, $3); }
    | comb_source DOT3RGBA comb_source                  { $$ = PackCombiner($1, 7, $3); }
    | comb_source LERP '(' comb_source ')' comb_source  { $$ = PackCombiner($1, 0x80 | $4, $6); }
    | comb_source '*' comb_source '+' comb_source       { $$ = PackCombiner($1, 0xA0 | $3, $5); }
    | comb_source '*' comb_source '+' '-' comb_source   { $$ = PackCombiner($1, 0xC0 | $3, $6); }
    | comb_source '*' comb_source '-' comb_source       { $$ = PackCombiner($1, 0xE0 | $3, $5); }
    ;

comb_source
    : COMBSRC               { $$ = $1; }
    | ONE '-' COMBSRC       { $$ = $3 + 8; }
    ;

state_commands
    : %empty
    | state_commands state_command
    ;

state_command
    : LOD NUMBER                    { ctx->Top().lod = Truncate($2); }
    | NAME STRING                   { ctx->Top().name = UpperAscii(ctx->TakeText($2)); }
    | TAGS '{' tag_list '}'         { AddTags(ctx->Top().tags, *$3); delete $3; }
    | BINDCHANNELS '{' binding_list '}' { ctx->Top().channels.MergeWith(*$3); delete $3; }
    | MATERIAL '{' { ctx->PushShaderState(); } material_items '}'
        {
            std::unique_ptr<ParserShaderState> block = std::move(ctx->stateStack.back());
            ctx->stateStack.pop_back();
            ParserShaderState& t = ctx->Top();
            t.matAmbient = block->matAmbient;
            t.matDiffuse = block->matDiffuse;
            t.matSpecular = block->matSpecular;
            t.matEmission = block->matEmission;
            t.shininess = block->shininess;
        }
    | FOG '{' { ctx->PushShaderState(); } fog_items '}'
        {
            std::unique_ptr<ParserShaderState> block = std::move(ctx->stateStack.back());
            ctx->stateStack.pop_back();
            ParserShaderState& t = ctx->Top();
            t.fogColor = block->fogColor;
            t.fogMode = block->fogMode;
            t.fogDensity = block->fogDensity;
            t.fogStart = block->fogStart;
            t.fogEnd = block->fogEnd;
        }
    | STENCIL '{' { ctx->PushShaderState(); } stencil_items '}'
        {
            std::unique_ptr<ParserShaderState> block = std::move(ctx->stateStack.back());
            ctx->stateStack.pop_back();
            ParserShaderState& t = ctx->Top();
            t.stencilOp = block->stencilOp;
            t.stencilOpFront = block->stencilOpFront;
            t.stencilOpBack = block->stencilOpBack;
            t.stencilReadMask = block->stencilReadMask;
            t.stencilWriteMask = block->stencilWriteMask;
            t.stencilRef = block->stencilRef;
        }
    | COLOR color                   { ctx->Top().color = ToVector($2); }
    | LIGHTING ON                   { ctx->Top().lighting = true; }
    | LIGHTING OFF                  { ctx->Top().lighting = false; }
    | SEPARATESPECULAR ON           { ctx->Top().separateSpecular = true; }
    | SEPARATESPECULAR OFF          { ctx->Top().separateSpecular = false; }
    | ALPHATOMASK switch            { ctx->Top().alphaToMask = ToState($2); }
    | ZWRITE switch                 { ctx->Top().zWrite = ToState($2); }
    | ZTEST cmp_or_name             { ctx->Top().zTest = ToState($2); }
    | ZTEST ON                      { ctx->Top().zTest = ParserStateValue(4, -1); }
    | ZTEST OFF                     { ctx->Top().zTest = ParserStateValue(0, -1); }
    | ALPHATEST cmp_or_name value   { ctx->Top().alphaTest = ToState($2); ctx->Top().alphaTestRef = ToState($3); }
    | ALPHATEST ON value            { ctx->Top().alphaTest = ParserStateValue(4, -1); ctx->Top().alphaTestRef = ToState($3); }
    | ALPHATEST OFF                 { ctx->Top().alphaTest = ParserStateValue(0, -1); }
    | CULL CULLMODE                 { ctx->Top().culling = ParserStateValue(float($2), -1); }
    | CULL BRACKET                  { ctx->Top().culling = ToState(Named(ctx, $2)); }
    | CULL OFF                      { ctx->Top().culling = ParserStateValue(0, -1); }
    | COLORMASK COLORMASKWORD       { ctx->Top().colorMask = ParserStateValue(float($2), -1); }
    | COLORMASK BRACKET             { ctx->Top().colorMask = ToState(Named(ctx, $2)); }
    | COLORMASK OFF                 { ctx->Top().colorMask = ParserStateValue(0, -1); }
    | COLORMATERIAL CMMODE          { ctx->Top().colorMaterial = $2; }
    | BLEND blend_factor blend_factor
        {
            ParserShaderState& t = ctx->Top();
            t.srcBlend = t.srcBlendAlpha = ToState($2);
            t.destBlend = t.destBlendAlpha = ToState($3);
        }
    | BLEND blend_factor blend_factor ',' blend_factor blend_factor
        {
            ParserShaderState& t = ctx->Top();
            t.srcBlend = ToState($2);
            t.destBlend = ToState($3);
            t.srcBlendAlpha = ToState($5);
            t.destBlendAlpha = ToState($6);
        }
    | BLEND OFF
        {
            ParserShaderState& t = ctx->Top();
            t.srcBlend = t.srcBlendAlpha = ParserStateValue(1, -1);
            t.destBlend = t.destBlendAlpha = ParserStateValue(0, -1);
        }
    | BLENDOP blend_op              { ctx->Top().blendOp = ctx->Top().blendOpAlpha = ToState($2); }
    | BLENDOP blend_op ',' blend_op { ctx->Top().blendOp = ToState($2); ctx->Top().blendOpAlpha = ToState($4); }
    | OFFSET value ',' value        { ctx->Top().offsetFactor = ToState($2); ctx->Top().offsetUnits = ToState($4); }
    | GPUPROGRAMID NUMBER           { ctx->Top().gpuProgramID = Truncate($2); }
    | PROGRAM STRING '{' subprogram_list '}' { SetProgram(ctx, $2, $4); }
    ;

binding_list
    : BIND STRING ',' VERTEXCOMP
        {
            $$ = new ParserBindChannels();
            $$->Bind(GetShaderChannelFromName(ctx->TakeText($2)), $4, true, ctx->errors);
        }
    | binding_list BIND STRING ',' VERTEXCOMP
        {
            $$ = $1;
            $$->Bind(GetShaderChannelFromName(ctx->TakeText($3)), $5, true, ctx->errors);
        }
    ;

material_items
    : %empty
    | material_items AMBIENT color      { ctx->Top().matAmbient = ToVector($3); }
    | material_items DIFFUSE color      { ctx->Top().matDiffuse = ToVector($3); }
    | material_items SPECULAR color     { ctx->Top().matSpecular = ToVector($3); }
    | material_items EMISSION color     { ctx->Top().matEmission = ToVector($3); }
    | material_items SHININESS value    { ctx->Top().shininess = ToState($3); }
    ;

fog_items
    : %empty
    | fog_items COLOR color                 { ctx->Top().fogColor = ToVector($3); }
    | fog_items MODE FOGMODE                { ctx->Top().fogMode = $3; }
    | fog_items DENSITY value               { ctx->Top().fogDensity = ToState($3); }
    | fog_items RANGE value ',' value       { ctx->Top().fogStart = ToState($3); ctx->Top().fogEnd = ToState($5); }
    ;

stencil_items
    : %empty
    | stencil_items ST_REF value                        { ctx->Top().stencilRef = ToState($3); }
    | stencil_items ST_READMASK value                   { ctx->Top().stencilReadMask = ToState($3); }
    | stencil_items ST_WRITEMASK value                  { ctx->Top().stencilWriteMask = ToState($3); }
    | stencil_items ST_COMP cmp_or_name                 { ctx->Top().stencilOp.comp = ToState($3); }
    | stencil_items ST_COMPFRONT cmp_or_name            { ctx->Top().stencilOpFront.comp = ToState($3); }
    | stencil_items ST_COMPBACK cmp_or_name             { ctx->Top().stencilOpBack.comp = ToState($3); }
    | stencil_items ST_PASS stencil_op_or_name          { ctx->Top().stencilOp.pass = ToState($3); }
    | stencil_items ST_FAIL stencil_op_or_name          { ctx->Top().stencilOp.fail = ToState($3); }
    | stencil_items ST_ZFAIL stencil_op_or_name         { ctx->Top().stencilOp.zFail = ToState($3); }
    | stencil_items ST_PASSFRONT stencil_op_or_name     { ctx->Top().stencilOpFront.pass = ToState($3); }
    | stencil_items ST_FAILFRONT stencil_op_or_name     { ctx->Top().stencilOpFront.fail = ToState($3); }
    | stencil_items ST_ZFAILFRONT stencil_op_or_name    { ctx->Top().stencilOpFront.zFail = ToState($3); }
    | stencil_items ST_PASSBACK stencil_op_or_name      { ctx->Top().stencilOpBack.pass = ToState($3); }
    | stencil_items ST_FAILBACK stencil_op_or_name      { ctx->Top().stencilOpBack.fail = ToState($3); }
    | stencil_items ST_ZFAILBACK stencil_op_or_name     { ctx->Top().stencilOpBack.zFail = ToState($3); }
    ;

value
    : NUMBER        { $$ = Literal($1); }
    | BRACKET       { $$ = Named(ctx, $1); }
    ;

switch
    : BRACKET       { $$ = Named(ctx, $1); }
    | ON            { $$ = Literal(1); }
    | OFF           { $$ = Literal(0); }
    ;

cmp_or_name
    : CMPFUNC       { $$ = Literal(float($1)); }
    | BRACKET       { $$ = Named(ctx, $1); }
    ;

stencil_op_or_name
    : STENCILOP     { $$ = Literal(float($1)); }
    | BRACKET       { $$ = Named(ctx, $1); }
    ;

blend_factor
    : BLENDFACTOR   { $$ = Literal(float($1)); }
    | BRACKET       { $$ = Named(ctx, $1); }
    ;

blend_op
    : BLENDOPVALUE  { $$ = Literal(float($1)); }
    | BRACKET       { $$ = Named(ctx, $1); }
    ;

color
    : '(' value ',' value ',' value ',' value ')'   { $$ = MakeVector($2, $4, $6, $8); }
    | '(' value ',' value ',' value ')'             { $$ = MakeVector($2, $4, $6, Literal(1)); }
    | BRACKET
        {
            const TfStateValue whole = Named(ctx, $1);
            $$ = MakeVector(Literal(0), Literal(0), Literal(0), Literal(0));
            $$.prop = whole.prop;
        }
    ;

subprogram_list
    : %empty                            { $$ = new ParserProgram(); }
    | subprogram_list subprogram        { $$ = $1; if ($2) $$->subPrograms.emplace_back($2); }
    ;

subprogram
    : SUBPROGRAM STRING '{' { StartSubProgram(ctx, $2); $2 = nullptr; } sub_items '}'    { $$ = FinishSubProgram(ctx); }
    | SUBPROGRAM '{' { StartSubProgram(ctx, nullptr); } sub_items '}'      { $$ = FinishSubProgram(ctx); }
    ;

sub_items
    : %empty
    | sub_items sub_item
    ;

sub_item
    : STRING
        {
            std::string text = ctx->TakeText($1);
            if (ParserSubProgram* sub = Sub(ctx))
                sub->programText = std::move(text);
        }
    | KEYWORDS '{' string_list '}'
        {
            std::unique_ptr<std::vector<std::string>> names($3);
            if (ParserSubProgram* sub = Sub(ctx))
                sub->SetKeywords(*names);
        }
    | BIND STRING VERTEXCOMP
        {
            const int channel = GetShaderChannelFromName(ctx->TakeText($2));
            if (ParserSubProgram* sub = Sub(ctx))
                sub->channels.Bind(channel, $3, false, ctx->errors);
        }
    | FLOAT NUMBER BRACKET                      { AddVectorParam(ctx, kShaderParamFloat, $2, $3, 1); }
    | VECTOR NUMBER BRACKET                     { AddVectorParam(ctx, kShaderParamFloat, $2, $3, 4); }
    | VECTOR NUMBER BRACKET NUMBER              { AddVectorParam(ctx, kShaderParamFloat, $2, $3, Truncate($4)); }
    | SCALARPARAM NUMBER BRACKET                { AddVectorParam(ctx, $1, $2, $3, 1); }
    | VECTORPARAM NUMBER BRACKET NUMBER         { AddVectorParam(ctx, $1, $2, $3, Truncate($4)); }
    | MATRIX NUMBER BRACKET                     { AddMatrixParam(ctx, kShaderParamFloat, $2, $3, 4); }
    | MATRIX NUMBER BRACKET NUMBER              { AddMatrixParam(ctx, kShaderParamFloat, $2, $3, Truncate($4)); }
    | MATRIXHALF NUMBER BRACKET                 { AddMatrixParam(ctx, kShaderParamHalf, $2, $3, 4); }
    | MATRIXHALF NUMBER BRACKET NUMBER          { AddMatrixParam(ctx, kShaderParamHalf, $2, $3, Truncate($4)); }
    | SETTEXTURE NUMBER BRACKET TEXDIM NUMBER   { AddTextureParam(ctx, Truncate($2), $3, $4, Truncate($5)); }
    | SETTEXTURE NUMBER BRACKET TEXDIM          { AddTextureParam(ctx, Truncate($2), $3, $4, Truncate($2)); }
    | SETTEXTURE BRACKET TEXDIM
        {
            const int index = TextureParamCount(ctx);
            AddTextureParam(ctx, index, $2, $3, index);
        }
    | CONSTBUFFER STRING NUMBER
        {
            const std::string name = ctx->TakeText($2);
            if (ParserSubProgram* sub = Sub(ctx))
                sub->SetConstBuffer(name, Truncate($3));
        }
    | BINDCB STRING NUMBER
        {
            const std::string name = ctx->TakeText($2);
            if (ParserSubProgram* sub = Sub(ctx))
                sub->BindCB(name, Truncate($3));
        }
    | SETBUFFER NUMBER BRACKET
        {
            const std::string name = ctx->TakeText($3);
            if (ParserSubProgram* sub = Sub(ctx))
                sub->AddBufferParam(Truncate($2), name);
        }
    ;

string_list
    : %empty                { $$ = new std::vector<std::string>(); }
    | string_list STRING    { $$ = $1; $$->push_back(ctx->TakeText($2)); }
    ;

%%

static void tintforge_error(Tintforge::ParseContext* ctx, const char* message)
{
    ctx->ReportParseError(message);
}

namespace Tintforge
{
int RunShaderParser(ParseContext& ctx)
{
    return tintforge_parse(&ctx);
}
} // namespace Tintforge
