// Property sheets: value runs, texture properties with their companion vectors, lookups through the
// sheet, the global sheet and the defaults; texture placement and combiner descriptors.
#include <gtest/gtest.h>

#include <functional>

#include "External/tintforge/Library/ParserShader.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TexEnvData.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Shaders/TextureCombiner.h"
#include "Tests/Runtime/Shaders/ShaderFixture.h"
#include "Tests/Support/LogCapture.h"

using namespace Tintforge;

namespace
{
using PropertySheetTest = ShaderFixture;

// A sheet keeps its value runs end to end in one float store, and a run's room is its current
// count, not the largest it ever had. Sixteen floats cut to four leave a run of four, so the eight
// that follow are appended even though the first sixteen slots are still there: 16 + 8 = 24.
TEST_F(PropertySheetTest, ValueRunsOverwriteInPlaceWhenTheyFitAndGrowAtTheEndOtherwise)
{
    PropertySheet sheet;
    float values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = float(i);
    const FastPropertyName name = Name("_Run");
    sheet.SetValueProp(name, 16, values);
    sheet.SetValueProp(name, 4, values + 8);
    int count = 0;
    // The count comes back through the second argument. The pointer is fetched again after a run
    // has been set, because a longer run moves to another place in the store.
    const float* stored = sheet.GetValueProp(name, &count);
    EXPECT_EQ(4, count);
    EXPECT_EQ(16u, sheet.GetValueStorageSize()) << "four fit into the first run";
    EXPECT_EQ(8.0f, stored[0]);
    sheet.SetValueProp(name, 8, values);
    stored = sheet.GetValueProp(name, &count);
    EXPECT_EQ(8, count);
    EXPECT_EQ(24u, sheet.GetValueStorageSize()) << "eight need a new run; the old space stays";
    EXPECT_EQ(7.0f, stored[7]);

    // A negative count or missing values change nothing; an empty run empties it.
    const struct
    {
        int count;
        bool values;
        // The count the property must report after the call. All rows work on one sheet in turn,
        // so the two refused calls have to come first, while the eight values from above are still
        // stored.
        int kept;
    } cases[] = {{-1, true, 8}, {4, false, 8}, {0, true, 0}, {0, false, 0}};
    for (const auto& c : cases)
    {
        sheet.SetValueProp(name, c.count, c.values ? values : nullptr);
        // An emptied run is still a property: the lookup returns a pointer with count 0, not null.
        ASSERT_NE(nullptr, sheet.GetValueProp(name, &count));
        EXPECT_EQ(c.kept, count) << c.count << (c.values ? " values" : " no values");
    }
}

// A material's reported memory: every property added costs at least its value's bytes, and no kind of
// property makes the figure jump.
TEST_F(PropertySheetTest, EachPropertyAddedGrowsTheMemoryUsedByAtLeastItsValue)
{
    PropertySheet sheet;
    // Only the size of this array matters here: sixteen floats make the run cost at least 64
    // bytes.
    const float sixteen[16] = {};
    const struct
    {
        const char* what;
        std::function<void()> add;
        // The lower bound for the growth is the size of the stored value alone. Whatever the name
        // and the bookkeeping take comes on top, so the check is "at least" and not "equal".
        size_t atLeast;
    } cases[] = {
        {"float", [&] { sheet.SetFloat(Name("_MemFloat"), 1); }, sizeof(float)},
        {"vector", [&] { sheet.SetVector(Name("_MemVector"), Vector4f(1, 2, 3, 4)); }, sizeof(Vector4f)},
        {"value run", [&] { sheet.SetValueProp(Name("_MemRun"), 16, sixteen); }, sizeof(sixteen)},
        {"texture", [&] { sheet.SetTexture(Name("_MemTex"), nullptr); }, sizeof(TextureProperty)},
        {"colour tag", [&] { sheet.SetColorTag(Name("_MemTag")); }, sizeof(FastPropertyName)},
        {"buffer", [&] { sheet.SetComputeBuffer(Name("_MemBuffer"), ComputeBufferID(7)); }, sizeof(ComputeBufferID)},
    };
    size_t used = sheet.GetMemoryUsage();
    EXPECT_GE(used, sizeof(PropertySheet));
    for (const auto& c : cases)
    {
        c.add();
        const size_t now = sheet.GetMemoryUsage();
        EXPECT_GE(now, used + c.atLeast) << c.what;
        // The upper bound catches a kind whose storage is counted wrongly or grows out of
        // proportion: no single property may add 4096 bytes or more.
        EXPECT_LT(now, used + 4096) << c.what;
        // Moving the baseline on makes each pair of bounds apply to one property rather than to
        // the sum of those added so far.
        used = now;
    }

    // Lookups of the texture and buffer kinds: the sheet's own entry, or none (the default buffer).
    ASSERT_NE(nullptr, sheet.GetTextureProperty(Name("_MemTex")));
    // Both lookups must reach the same environment object, so pointers are compared, not contents.
    EXPECT_EQ(sheet.GetTexEnv(Name("_MemTex")), sheet.GetTextureProperty(Name("_MemTex"))->texEnv);
    EXPECT_EQ(nullptr, sheet.GetTextureProperty(Name("_MemFloat")));
    EXPECT_EQ(ComputeBufferID(7), *sheet.GetComputeBuffer(Name("_MemBuffer")));
    // A name that exists as a texture but not as a buffer gives the address of the shared default
    // buffer. Callers may therefore dereference the result without a null check, which the next
    // line does with an unset name.
    EXPECT_EQ(&PropertySheet::defaultBuffer, sheet.GetComputeBuffer(Name("_MemTex")));
    EXPECT_FALSE(sheet.GetComputeBuffer(FastPropertyName())->IsValid());
}

// The caller names the count it wants, and a stored run that is too short is passed over as if it
// were absent. The order is the sheet, the global sheet, then the identity matrix; the location
// argument tells which of them answered.
TEST_F(PropertySheetTest, ValueLookupsFallThroughTheSheetTheGlobalSheetAndTheIdentity)
{
    const FastPropertyName name = Name("_Matrix");
    PropertySheet sheet;
    const float four[4] = {1, 2, 3, 4};
    sheet.SetValueProp(name, 4, four);
    int count = 0;
    shaderprops::PropertyLocation location;
    const float* values = shaderprops::GetValueProp(&sheet, name, 4, &count, location);
    EXPECT_EQ(shaderprops::kLocalProperty, location);
    EXPECT_EQ(4, count);
    EXPECT_EQ(2.0f, values[1]);

    // Sixteen wanted: the sheet's four do not do.
    values = shaderprops::GetValueProp(&sheet, name, 16, &count, location);
    // The global sheet has no such name yet, so the identity answers: 1 in the first element and 0
    // in the second. The global run is set only after this check, since it would otherwise be
    // found first.
    EXPECT_EQ(shaderprops::kDefaultProperty, location);
    EXPECT_EQ(16, count);
    EXPECT_EQ(1.0f, values[0]);
    EXPECT_EQ(0.0f, values[1]);
    float global[16] = {};
    global[0] = 9;
    GetGlobalProperties().SetValueProp(name, 16, global);
    values = shaderprops::GetValueProp(&sheet, name, 16, &count, location);
    EXPECT_EQ(shaderprops::kGlobalProperty, location);
    EXPECT_EQ(9.0f, values[0]);

    // An unset name is told apart from an unknown one by its location. Forty values are asked for
    // and sixteen reported, so a caller must go by the returned count and not by the count it
    // wanted.
    values = shaderprops::GetValueProp(&sheet, FastPropertyName(), 40, &count, location);
    EXPECT_EQ(shaderprops::kNoProperty, location);
    EXPECT_EQ(16, count);
}

TEST_F(PropertySheetTest, FloatAndVectorLookupsReportWhereTheValueCameFrom)
{
    PropertySheet sheet;
    sheet.SetFloat(Name("_Local"), 2.0f);
    GetGlobalProperties().SetFloat(Name("_Global"), 3.0f);
    // The same name with another value in the global sheet: the lookup must give the sheet's 2,
    // not this 7.
    GetGlobalProperties().SetFloat(Name("_Local"), 7.0f);
    // A float lookup of a built-in vector yields its first component, hence the 5 expected for
    // this name below.
    m_Device.GetBuiltinParamValues().SetVectorParam(Name("_Time").BuiltinIndex(), Vector4f(5, 6, 7, 8));
    const struct
    {
        const char* name;
        float value;
        shaderprops::PropertyLocation location;
    } cases[] = {{"_Local", 2, shaderprops::kLocalProperty},
                 {"_Global", 3, shaderprops::kGlobalProperty},
                 {"_Time", 5, shaderprops::kBuiltinProperty},
                 {"_Nowhere", 0, shaderprops::kDefaultProperty}};
    for (const auto& c : cases)
    {
        shaderprops::PropertyLocation location;
        // The lookup fills in the location, which holds no value before the call, so the location
        // can only be checked after this line.
        EXPECT_EQ(c.value, *shaderprops::GetFloat(&sheet, Name(c.name), location)) << c.name;
        EXPECT_EQ(c.location, location) << c.name;
    }
    shaderprops::PropertyLocation location;
    EXPECT_EQ(Vector4f(0, 0, 0, 0), *shaderprops::GetVector(&sheet, Name("_Nowhere"), location));
    // A raw value lookup finds the built-in vector, but nothing for a name no sheet holds.
    int count = 0;
    // This overload takes no wanted count. It reports the length it found, and for an unknown name
    // it returns null instead of falling back to the identity, as the check with "_Nowhere" shows.
    const float* time = shaderprops::GetValueProp(&sheet, Name("_Time"), &count, location);
    ASSERT_NE(nullptr, time);
    EXPECT_EQ(5.0f, time[0]);
    EXPECT_EQ(4, count);
    EXPECT_EQ(shaderprops::kBuiltinProperty, location);
    // A built-in vector in a slot the matrices also have is still the vector.
    const FastPropertyName lightPosition = Name("velto_LightPosition0");
    // This guards the premise of the case: the index is also a valid matrix index, so the number
    // alone can't tell a vector from a matrix. Mistaking it for a matrix would show up as a count
    // of 16 instead of 4.
    ASSERT_LT(lightPosition.BuiltinIndex(), kBuiltinMatrixParamCount);
    m_Device.GetBuiltinParamValues().SetVectorParam(lightPosition.BuiltinIndex(), Vector4f(1, 2, 3, 4));
    const float* position = shaderprops::GetValueProp(&sheet, lightPosition, &count, location);
    ASSERT_NE(nullptr, position);
    EXPECT_EQ(Vector4f(1, 2, 3, 4), Vector4f(position[0], position[1], position[2], position[3]));
    EXPECT_EQ(4, count);
    EXPECT_EQ(shaderprops::kBuiltinProperty, location);
    EXPECT_EQ(nullptr, shaderprops::GetValueProp(&sheet, Name("_Nowhere"), &count, location));
    EXPECT_EQ(shaderprops::kDefaultProperty, location);
    EXPECT_FALSE(sheet.HasProperty(Name("_Tagged")));
    sheet.SetColorTag(Name("_Tagged"));
    EXPECT_FALSE(sheet.HasProperty(Name("_Tagged"))) << "a colour tag alone is no property";
}

// Animated scale and offset components arrive one at a time: each lands in its own slot, the scale ones
// taken by the texture's share of its padded size, the offset ones as given; the matrix follows.
TEST_F(PropertySheetTest, EachIndexedScaleOrOffsetComponentLandsInItsOwnSlot)
{
    PropertySheet sheet;
    const FastPropertyName tex = Name("_MainTex");
    // The last two arguments are the texture's share of its padded size. With the scale still at
    // one they appear unchanged in the first two components of the companion vector.
    sheet.SetRectTextureID(tex, TextureID(7), 8, 4, 1.0f / 8, 1.0f / 4, 0.5f, 0.25f);
    EXPECT_EQ(Vector4f(0.5f, 0.25f, 0, 0), *sheet.GetVector(Name("_MainTex_ST")));
    // Component 1 is the vertical scale: 2 × 0.25 = 0.5 in the companion vector. The horizontal
    // 0.5 must stay as it was.
    sheet.SetTextureScaleAndOffsetIndexed(tex, 1, 2.0f);
    EXPECT_EQ(Vector4f(0.5f, 0.5f, 0, 0), *sheet.GetVector(Name("_MainTex_ST")));
    // The remaining components arrive out of order on purpose of the check: none may depend on
    // another having been set before it. The horizontal scale ends as 3 × 0.5 = 1.5, while the
    // offsets are stored as given.
    sheet.SetTextureScaleAndOffsetIndexed(tex, 3, 0.75f);
    sheet.SetTextureScaleAndOffsetIndexed(tex, 2, 0.25f);
    sheet.SetTextureScaleAndOffsetIndexed(tex, 0, 3.0f);
    // Indices outside 0 to 3 are ignored; a 9 in any slot of the vector below would give them
    // away.
    sheet.SetTextureScaleAndOffsetIndexed(tex, 4, 9.0f);
    sheet.SetTextureScaleAndOffsetIndexed(tex, -1, 9.0f);
    EXPECT_EQ(Vector4f(1.5f, 0.5f, 0.25f, 0.75f), *sheet.GetVector(Name("_MainTex_ST")));
    const Matrix4x4f& m = sheet.GetTexEnv(tex)->GetMatrix();
    // The environment's own matrix holds the scale as it was set, 3 and 2, without the padded
    // share; only the companion vector has the product. The offsets sit in the last column.
    EXPECT_EQ(3.0f, m.Get(0, 0));
    EXPECT_EQ(2.0f, m.Get(1, 1));
    EXPECT_EQ(0.25f, m.Get(0, 3));
    EXPECT_EQ(0.75f, m.Get(1, 3));
}

// A texture's scale reaches its matrix's diagonal; set back to one (or to within a hair of it) the matrix is
// the unscaled one again, nothing left across its diagonal.
TEST_F(PropertySheetTest, ATextureScaleSetBackToOneLeavesTheMatrixUnscaled)
{
    PropertySheet sheet;
    const FastPropertyName tex = Name("_MainTex");
    sheet.SetRectTextureID(tex, TextureID(7), 8, 8, 1.0f / 8, 1.0f / 8, 1.0f, 1.0f);
    struct Case
    {
        // The scale to set, then the two diagonal elements expected. The rows share one
        // environment, so each starts from the matrix the row before it left behind, and the rows
        // of ones follow a scale that was not one.
        float x, y, m00, m11;
    } const cases[] = {{2.0f, 3.0f, 2.0f, 3.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {0.5f, 1.0f, 0.5f, 1.0f},
                       {1.0000001f, 0.9999999f, 1.0f, 1.0f}, {-1.0f, 0.0f, -1.0f, 0.0f}};
    for (const Case& c : cases)
    {
        sheet.SetTextureScale(tex, c.x, c.y);
        const Matrix4x4f& m = sheet.GetTexEnv(tex)->GetMatrix();
        // The comparison is exact: 1.0000001 and 0.9999999 must become 1 itself. Negative and zero
        // scales are not near one and pass through unchanged.
        EXPECT_EQ(c.m00, m.Get(0, 0)) << c.x << ", " << c.y;
        EXPECT_EQ(c.m11, m.Get(1, 1)) << c.x << ", " << c.y;
        EXPECT_EQ(0.0f, m.Get(0, 1)) << c.x << ", " << c.y;
        EXPECT_EQ(0.0f, m.Get(1, 0)) << c.x << ", " << c.y;
    }
}

// The companion vectors can exist before the texture property does. Setting the scale patches only
// the first two components, whereas binding a texture rewrites all four from the environment,
// which never learned of an offset written straight into the vector.
TEST_F(PropertySheetTest, ATextureCreatesItsCompanionsAndKeepsAnEarlierScaleOffsetUntilItIsSet)
{
    PropertySheet sheet;
    sheet.SetVector(Name("_MainTex_ST"), Vector4f(2, 3, 4, 5));
    sheet.SetTextureScale(Name("_MainTex"), 1, 1);
    EXPECT_EQ(Vector4f(1, 1, 4, 5), *sheet.GetVector(Name("_MainTex_ST"))) << "scale patched, offset kept";
    // No texture has been bound yet, so the texel size vector is created with ones in place of a
    // size.
    EXPECT_EQ(Vector4f(1, 1, 1, 1), *sheet.GetVector(Name("_MainTex_TexelSize")));

    Texture2D* texture = MakePatterned(8, 4, kTexFormatRGBA32);
    sheet.SetTexture(Name("_MainTex"), texture);
    EXPECT_EQ(Vector4f(1, 1, 0, 0), *sheet.GetVector(Name("_MainTex_ST"))) << "rewritten from the environment";
    // The layout is one over width, one over height, width, height.
    EXPECT_EQ(Vector4f(1.0f / 8, 1.0f / 4, 8, 4), *sheet.GetVector(Name("_MainTex_TexelSize")));
    // The texture counts the environments bound to it. The copy below raises the count to two, and
    // the end of its block must bring it back to one.
    EXPECT_EQ(1, texture->GetTexEnvUserCount());

    // A copy registers its environment with the same texture and keeps the companion values; a change of
    // the texture's UV scale reaches each sheet's own companion.
    sheet.SetTextureOffset(Name("_MainTex"), 0.5f, 0.25f);
    {
        PropertySheet copy(sheet);
        EXPECT_EQ(2, texture->GetTexEnvUserCount());
        EXPECT_EQ(Vector4f(1, 1, 0.5f, 0.25f), *copy.GetVector(Name("_MainTex_ST")));
        // The pointers must differ: a companion shared by both sheets would let a change to one
        // show up in the other.
        EXPECT_NE(sheet.GetVector(Name("_MainTex_ST")), copy.GetVector(Name("_MainTex_ST")));
        // The copy gets a scale of its own, so that one UV change has to give two results: 1 × 0.5
        // in the first sheet and 2 × 0.5 in the copy. The offsets are not multiplied.
        copy.SetTextureScale(Name("_MainTex"), 2, 2);
        texture->SetUVScale(0.5f, 0.5f);
        // The companions are brought up to date by this notification, so it has to follow the new
        // UV scale and come before the checks.
        texture->NotifyUVScaleChanged();
        EXPECT_EQ(Vector4f(0.5f, 0.5f, 0.5f, 0.25f), *sheet.GetVector(Name("_MainTex_ST")));
        EXPECT_EQ(Vector4f(1, 1, 0.5f, 0.25f), *copy.GetVector(Name("_MainTex_ST"))) << "twice the scale, half the UV";
        texture->SetUVScale(1, 1);
        texture->NotifyUVScaleChanged();
    }
    EXPECT_EQ(1, texture->GetTexEnvUserCount());
    sheet.SetTexture(Name("_MainTex"), static_cast<Texture*>(nullptr));
    EXPECT_EQ(Vector4f(1, 1, 1, 1), *sheet.GetVector(Name("_MainTex_TexelSize")));

    // A padded texture's UV scale goes with it when a raw device texture takes its place.
    Texture2D* padded = MakePatterned(8, 4, kTexFormatRGBA32);
    padded->SetUVScale(0.5f, 0.25f);
    sheet.SetTexture(Name("_MainTex"), padded);
    // This pointer is used again after the raw texture is set, so it also relies on the sheet
    // keeping its environment when the texture changes.
    const TexEnv* env = sheet.GetTexEnv(Name("_MainTex"));
    EXPECT_EQ(Vector2f(0.5f, 0.25f), Vector2f(env->GetUVScaleX(), env->GetUVScaleY()));
    EXPECT_EQ(Vector4f(0.5f, 0.25f, 0.5f, 0.25f), *sheet.GetVector(Name("_MainTex_ST"))) << "the offset set above";
    TextureID raw;
    raw.m_ID = 77;
    sheet.SetTexture(Name("_MainTex"), raw, kTexDim2D);
    EXPECT_EQ(Vector2f(1, 1), Vector2f(env->GetUVScaleX(), env->GetUVScaleY()));
    EXPECT_EQ(Vector4f(1, 1, 0.5f, 0.25f), *sheet.GetVector(Name("_MainTex_ST")));
}

// A device without volume textures binds none; every other kind it binds either way.
TEST_F(PropertySheetTest, VolumeTextureStagesNeedTheDevicesVolumeTextures)
{
    const struct
    {
        TextureDimension dimension;
        bool has3D, supported;
    } cases[] = {{kTexDim3D, true, true},   {kTexDim3D, false, false}, {kTexDim2D, false, true},
                 {kTexDimCUBE, false, true}, {kTexDim2D, true, true}};
    for (const auto& c : cases)
    {
        // The capability is read at the time of the call, so it must be set before the check in
        // each row.
        gGraphicsCaps.has3DTexture = c.has3D; // restored by the fixture
        EXPECT_EQ(c.supported, IsTexEnvSupported(Name("_Volume"), c.dimension, kTexGenDisabled))
            << c.dimension << (c.has3D ? " with" : " without") << " volume textures";
    }
}

TEST_F(PropertySheetTest, ACubemapOnATwoDimensionalPropertyLogsBothMessagesAndStaysBound)
{
    Cubemap* cube = Create<Cubemap>();
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGBA32, 0, 6));
    PropertySheet sheet;
    TextureProperty& prop = sheet.GetOrCreateTextureProperty(Name("_Flat"));
    // The declared dimension is what a texture is checked against when it is assigned; the
    // environment's current dimension is a separate value that follows the texture.
    prop.texEnv->SetDeclaredDimension(kTexDim2D);
    // The capture begins after the setup, so only messages from the assignment are counted.
    LogCapture log;
    sheet.SetTexture(Name("_Flat"), cube);
    // The two searches can't match each other's message: one has the colon right after "property",
    // the other has the property's name in between. Each must therefore appear exactly once.
    EXPECT_EQ(1u, log.CountContaining("Error assigning cubemap texture to 2D texture property: Dimensions must match"));
    EXPECT_EQ(1u,
              log.CountContaining("Error assigning cubemap texture to 2D texture property '_Flat': Dimensions must match"));
    // The mismatch is reported but not refused: the cubemap's ID is bound and the current
    // dimension becomes the cube one.
    EXPECT_EQ(cube->GetUnscaledTextureID(), prop.texEnv->texture);
    EXPECT_EQ(kTexDimCUBE, prop.texEnv->dimension);

    // Declared "any" takes it without a word.
    log.Clear();
    sheet.SetTexture(Name("_Any"), cube);
    EXPECT_EQ(0u, log.Count());
}

TEST_F(PropertySheetTest, TextureLookupsUseTheDefaultTextureNameThenTheGlobalSheetThenTheDefaults)
{
    Texture2D* globalTexture = MakePatterned(2, 2, kTexFormatRGBA32);
    GetGlobalProperties().SetTexture(Name("_Fallback"), globalTexture);
    PropertySheet sheet;
    ParserTextureProperty parsed;
    parsed.dimension = kTexDim2D;
    // The default name is itself a property name, looked up in the global sheet when the property
    // has no texture of its own.
    parsed.defaultTextureName = "_Fallback";
    sheet.AddTextureFromParsed(Name("_Detail"), new TexEnv(parsed));
    shaderprops::PropertyLocation location;
    const TexEnv* env = shaderprops::GetTexEnv(&sheet, Name("_Detail"), kTexDim2D, location);
    // The sheet does hold "_Detail", yet the location is global, because it tells where the
    // texture came from and not where the name was found.
    EXPECT_EQ(shaderprops::kGlobalProperty, location);
    EXPECT_EQ(globalTexture->GetUnscaledTextureID(), env->texture);

    // Nothing anywhere: the default environment of the wanted dimension, drawn as dimension 2.
    env = shaderprops::GetTexEnv(&sheet, Name("_Unknown"), kTexDim2D, location);
    EXPECT_EQ(shaderprops::kDefaultProperty, location);
    EXPECT_EQ(&GetDefaultTexEnv(kTexDim2D), env);
    // Values outside the known dimensions share the environment for "any", so the addresses are
    // compared.
    for (const int bad : {-1, 6, 99})
        EXPECT_EQ(&GetDefaultTexEnv(kTexDimAny), &GetDefaultTexEnv(TextureDimension(bad))) << bad;
    EXPECT_EQ(kTexDimCUBE, GetDefaultTexEnv(kTexDimCUBE).GetDeclaredDimension());
    TexEnvData data;
    env->PrepareData(7, FastPropertyName(), &sheet, data);
    EXPECT_EQ(kTexDim2D, data.GetDimension());
    EXPECT_TRUE(data.IsIdentityMatrix());

    // A property given no device texture draws its default name's global texture, or none while the
    // global sheet lacks it.
    TexEnv& unset = sheet.SetTexture(Name("_Detail"), TextureID(), kTexDim2D);
    EXPECT_EQ(globalTexture->GetUnscaledTextureID(), unset.GetEffectiveTextureID());
    parsed.defaultTextureName = "_NoSuchGlobal";
    sheet.AddTextureFromParsed(Name("_Lonely"), new TexEnv(parsed));
    EXPECT_EQ(TextureID(), sheet.SetTexture(Name("_Lonely"), TextureID(), kTexDim2D).GetEffectiveTextureID());
    // A device texture that is set wins; the default name is consulted only while the ID is empty.
    EXPECT_EQ(TextureID(9), sheet.SetTexture(Name("_Lonely"), TextureID(9), kTexDim2D).GetEffectiveTextureID());
}

TEST_F(PropertySheetTest, BufferLookupsTakeTheSheetsThenTheGlobalOneAndSkipEmptyHandles)
{
    PropertySheet sheet;
    sheet.SetComputeBuffer(Name("_Local"), ComputeBufferID(3));
    // An empty handle in the sheet must not hide the global buffer of the same name, so this
    // lookup is expected to give 5 with the global location.
    sheet.SetComputeBuffer(Name("_EmptyHere"), ComputeBufferID());
    GetGlobalProperties().SetComputeBuffer(Name("_EmptyHere"), ComputeBufferID(5));
    GetGlobalProperties().SetComputeBuffer(Name("_Global"), ComputeBufferID(4));
    GetGlobalProperties().SetComputeBuffer(Name("_Local"), ComputeBufferID(8));
    const struct
    {
        FastPropertyName name;
        intptr_t id;
        shaderprops::PropertyLocation location;
    } cases[] = {{Name("_Local"), 3, shaderprops::kLocalProperty},
                 {Name("_EmptyHere"), 5, shaderprops::kGlobalProperty},
                 {Name("_Global"), 4, shaderprops::kGlobalProperty},
                 {Name("_NoBuffer"), 0, shaderprops::kDefaultProperty},
                 {FastPropertyName(), 0, shaderprops::kNoProperty}};
    for (const auto& c : cases)
    {
        shaderprops::PropertyLocation location = shaderprops::kLocalProperty;
        // The result is dereferenced in every row: a missing buffer and an unset name both give an
        // empty handle with ID 0, and only the location tells them apart.
        EXPECT_EQ(c.id, shaderprops::GetComputeBuffer(&sheet, c.name, location)->m_ID) << c.name.index;
        EXPECT_EQ(c.location, location) << c.name.index;
    }
    shaderprops::PropertyLocation location;
    EXPECT_EQ(4, shaderprops::GetComputeBuffer(nullptr, Name("_Global"), location)->m_ID) << "no sheet of its own";
}

TEST_F(PropertySheetTest, PlacementNearTheIdentityKeepsTheIdentityAndUVScaleChangesTheMatrix)
{
    TexEnv env(kTexDim2D);
    // The value is close enough to one to count as one, so the matrix element is exactly 1 and not
    // the number passed in.
    env.SetTextureScale(1.0000005f, 1.0f);
    EXPECT_TRUE(env.IsIdentity());
    EXPECT_EQ(1.0f, env.GetMatrix()[0]);
    env.SetTextureOffset(0.0f, 0.5f);
    EXPECT_FALSE(env.IsIdentity());
    // A scale back near one after another sets both sides to exactly one.
    env.SetTextureScale(2.0f, 3.0f);
    // The scale change must leave the earlier offset alone: scale in the first two components,
    // offset in the last two.
    EXPECT_EQ(Vector4f(2.0f, 3.0f, 0.0f, 0.5f), env.ComputeScaleOffset());
    env.SetTextureScale(1.0f, 1.0000005f);
    EXPECT_EQ(Vector4f(1.0f, 1.0f, 0.0f, 0.5f), env.ComputeScaleOffset());
    EXPECT_EQ(1.0f, env.GetMatrix()[0]);
    EXPECT_EQ(1.0f, env.GetMatrix()[5]);

    TexEnv untouched(kTexDim2D);
    // The UV scale is not part of the placement, but it is multiplied into the matrix prepared for
    // drawing. The result false says that this matrix is not the identity, though no scale or
    // offset was ever set.
    untouched.TextureUVScaleChanged(0.5f, 1.0f);
    Matrix4x4f matrix;
    EXPECT_FALSE(untouched.PrepareMatrix(FastPropertyName(), nullptr, matrix));
    EXPECT_EQ(0.5f, matrix[0]);
    EXPECT_EQ(1.0f, matrix[5]);

    // Either side alone scales the matrix drawn with.
    for (const Vector2f scale : {Vector2f(0.5f, 1.0f), Vector2f(1.0f, 0.25f)})
    {
        // A new environment for each pass keeps the UV scale of the previous one out of the
        // result.
        TexEnv scaled(kTexDim2D);
        scaled.TextureUVScaleChanged(scale.x, scale.y);
        TexEnvData data;
        scaled.PrepareData(0, FastPropertyName(), nullptr, data);
        EXPECT_EQ(scale.x, data.matrix[0]) << scale.y;
        EXPECT_EQ(scale.y, data.matrix[5]) << scale.x;
        EXPECT_FALSE(data.IsIdentityMatrix());
        EXPECT_EQ(kTexDim2D, data.GetDimension()) << "the dimension beside a matrix that is not the identity";
        EXPECT_EQ(kTexGenDisabled, data.GetTexGen());
    }
    // The generation mode has bits of its own.
    TexEnv generated(kTexDimCUBE);
    // The prepared data must give back the generation mode, the dimension and the identity flag
    // separately, so a non-default mode is combined here with a cube dimension and an unscaled
    // matrix.
    generated.texGen = kTexGenCubeReflect;
    TexEnvData data;
    generated.PrepareData(0, FastPropertyName(), nullptr, data);
    EXPECT_EQ(kTexGenCubeReflect, data.GetTexGen());
    EXPECT_EQ(kTexDimCUBE, data.GetDimension());
    EXPECT_TRUE(data.IsIdentityMatrix());
}

TEST(TextureCombiner, DescriptorsDecodeTheirOperationsArgumentsAndScale)
{
    const struct
    {
        uint32_t descriptor;
        // The flag changes how the selector of a three-argument descriptor is read: the second and
        // third rows have the same bits, but give operation 10 with it and 5 without.
        bool flag;
        int operation, scale;
        // In the last row, 0x01AA0757, the top byte gives scale 1 and the byte 07 operation 7. The
        // first argument is 0xAA: its low two bits are source 2, the upper six operand 0x2A. The
        // second is 0x57, giving source 3 and operand 0x15 in the same way.
        int sources[3], operands[3];
    } cases[] = {
        {0x01010000u, true, 0, 1, {1, 0, 0}, {0, 0, 0}},                          // the default colour stage
        {0x02000000u | 0x8000u | (2u << 13), true, 10, 2, {0, 0, 0}, {0, 0, 1}}, // three arguments, selector 2
        {0x02000000u | 0x8000u | (2u << 13), false, 5, 2, {0, 0, 0}, {0, 0, 1}}, // the same without the flag
        {0x04000000u | 0x8000u | (3u << 13) | 0x0201u | (1u << 11), true, 9, 4, {0, 1, 2}, {0, 0, 3}},
        // Two arguments, each with its source and operand bits all their own.
        {0x01AA0757u, true, 7, 1, {2, 3, 0}, {0x2A, 0x15, 0}},
    };
    for (const auto& c : cases)
    {
        // The operation starts at -1 because 0 is a valid result, and the scale at 0, which no row
        // expects. The arrays start unset, so the decoder must write all three entries, including
        // zeros for a third argument that the descriptor lacks.
        int operation = -1, sources[3], operands[3], scale = 0;
        combiner::DecodeTextureCombinerDescriptor(c.descriptor, operation, sources, operands, scale, c.flag);
        EXPECT_EQ(c.operation, operation) << std::hex << c.descriptor;
        EXPECT_EQ(c.scale, scale) << std::hex << c.descriptor;
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(c.sources[i], sources[i]) << std::hex << c.descriptor << " argument " << i;
            EXPECT_EQ(c.operands[i], operands[i]) << std::hex << c.descriptor << " argument " << i;
        }
    }
}
} // namespace

#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/RenderTexture.h"

namespace
{
TEST_F(PropertySheetTest, ARenderTexturePublishedGloballyIsFoundByEverySheetUnplaced)
{
    RenderTexture* rt = Create<RenderTexture>();
    rt->SetWidth(32);
    rt->SetHeight(16);
    // The returned environment is the global sheet's own, not a copy, so the checks compare
    // pointers, also for the lookup through an empty sheet.
    TexEnv* env = rt->SetGlobalProperty(Name("_Grabbed"));
    ASSERT_NE(nullptr, env);
    EXPECT_EQ(env, GetGlobalProperties().GetTexEnv(Name("_Grabbed")));
    EXPECT_EQ(rt, env->GetTexture());
    EXPECT_EQ(Vector4f(1, 1, 0, 0), *GetGlobalProperties().GetVector(Name("_Grabbed_ST")));
    PropertySheet sheet;
    shaderprops::PropertyLocation location;
    EXPECT_EQ(env, shaderprops::GetTexEnv(&sheet, Name("_Grabbed"), kTexDimAny, location));
    EXPECT_EQ(shaderprops::kGlobalProperty, location);
}

TEST_F(PropertySheetTest, BuiltinTextureSlotsBindTheDeviceEnvironmentsAndTheirSizes)
{
    // The textures have to exist before the slots are compared with them, so both calls come
    // before the loop.
    builtintex::GenerateBuiltinTextures();
    builtintex::ReinitBuiltinTextures();
    int bound = 0;
    for (int slot = 0; slot < builtintex::kBuiltinTextureSlotCount; ++slot)
    {
        Texture* texture = builtintex::GetSlotTexture(slot);
        const TexEnv* env = GetBuiltinTexEnv(slot);
        // Each slot has an environment even when it has no texture; an empty slot is recognised by
        // the null texture in it, and the checks after that need a real one.
        ASSERT_NE(nullptr, env);
        EXPECT_EQ(texture, env->GetTexture()) << slot;
        if (texture == nullptr)
            continue;
        ++bound;
        EXPECT_EQ(texture->GetUnscaledTextureID(), env->texture) << slot;
        // A slot without a texel size parameter reports -1, which must not be used as an index.
        // For the others the third component holds the width, as in the companion vectors.
        const int param = builtintex::GetSlotTexelSizeParam(slot);
        if (param != -1)
        {
            EXPECT_EQ(float(texture->GetGLWidth()), m_Device.GetBuiltinParamValues().GetVectorParam(param).z) << slot;
        }
    }
    // Empty slots are skipped above, so without this count the test would pass even if no slot had
    // a texture.
    EXPECT_GT(bound, 8);
    // The slots and textures are reached through free functions rather than the fixture's members,
    // so the test resets them itself.
    ResetBuiltinTexEnvs();
    builtintex::ResetBuiltinTexturesForTests();
}
} // namespace
