// BuiltinShaderParamValues: the device's current value of every built-in shader parameter: the
// vectors and matrices named by the built-in tables and the per-object velto_Scale.
#pragma once

#include "External/tintforge/Library/BuiltinShaderParamNames.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

// Vector slots the device itself writes.
enum BuiltinVectorParam
{
    // The light groups are eight slots wide and indexed by adding the light number: light 3 has
    // its colour in slot 3, its position in 11, its spot direction in 19 and its attenuation in
    // 27.
    kShaderVecLightColor0 = 0,
    kShaderVecLightPosition0 = 8,
    kShaderVecSpotDirection0 = 16,
    kShaderVecLightAtten0 = 24,
    kShaderVecLightModelAmbient = 32,
    // GfxDevice::SetInvertProjectionMatrix writes x here: -1 while the projection is inverted,
    // otherwise 1.
    kShaderVecProjectionParams = 36,
    kShaderVecScreenParams = 37,
    kShaderVecTime = 63,
    kShaderVecFogStart = 73,
    kShaderVecFogEnd = 74,
    kShaderVecFogDensity = 75,
    kShaderVecFogColor = 76,
    kShaderVecFFColor = 101,
    // The next named slot is 110, which leaves 102 to 109 for entries counted from this one.
    kShaderVecFFTextureEnvColor0 = 102,
    kShaderVecFFMatEmission = 110,
    kShaderVecFFMatAmbient = 111,
    kShaderVecFFMatDiffuse = 112,
    kShaderVecFFMatSpecular = 113,
    kShaderVecFFMatShininess = 114,
    kShaderVecFFAlphaTestRef = 115,
    kShaderVecFFFogColor = 116,
    kShaderVecFFFogParams = 117,
    kShaderVecCount = kBuiltinVectorParamCount
};

enum BuiltinMatrixParam
{
    kShaderMatView = 0,
    kShaderMatProj = 1,
    kShaderMatViewProj = 2,
    kShaderMatWorldToCamera = 3,
    kShaderMatCameraToWorld = 4,
    kShaderMatWorldToShadow = 5,
    kShaderMatCount = kBuiltinMatrixParamCount
};

// These slots have no storage in BuiltinShaderParamValues, whose matrix array is sized by the
// other matrix enum. Do not pass them to GetMatrixParam.
enum ShaderInstanceMatrixParam
{
    kShaderInstanceMatMVP = 0,
    kShaderInstanceMatMV = 1,
    kShaderInstanceMatM = 2,
    kShaderInstanceMatInvM = 3,
    kShaderInstanceMatTransMV = 4,
    kShaderInstanceMatInvTransMV = 5,
    // Slots 6 to 13 lie between this and the normal matrix.
    kShaderInstanceMatTexture0 = 6,
    kShaderInstanceMatNormalMatrix = 14,
    kShaderInstanceMatCount = kShaderInstanceMatrixParamCount
};

class BuiltinShaderParamValues
{
public:
    BuiltinShaderParamValues();

    // The accessors do no range check, so a slot must be below the count of its own table.
    const Vector4f& GetVectorParam(int slot) const { return m_Vectors[slot]; }
    const Matrix4x4f& GetMatrixParam(int slot) const { return m_Matrices[slot]; }
    const Vector4f& GetInstanceVectorParam(int slot) const { return m_InstanceVector[slot]; }
    // The writable forms allow a change in place, such as flipping the sign of two elements of the
    // projection.
    Vector4f& GetWritableVectorParam(int slot) { return m_Vectors[slot]; }
    Matrix4x4f& GetWritableMatrixParam(int slot) { return m_Matrices[slot]; }

    void SetVectorParam(int slot, const Vector4f& v) { m_Vectors[slot] = v; }
    void SetMatrixParam(int slot, const Matrix4x4f& m) { m_Matrices[slot] = m; }
    void SetInstanceVectorParam(int slot, const Vector4f& v) { m_InstanceVector[slot] = v; }

private:
    Vector4f m_Vectors[kBuiltinVectorParamCount];
    Matrix4x4f m_Matrices[kBuiltinMatrixParamCount];
    Vector4f m_InstanceVector[kShaderInstanceVectorParamCount];
};
