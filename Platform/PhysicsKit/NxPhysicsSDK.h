// The SDK object: global parameters, scenes and the shared mesh objects.
#pragma once

#include <memory>
#include <vector>

#include "Platform/PhysicsKit/NxMeshes.h"
#include "Platform/PhysicsKit/NxScene.h"
#include "Platform/PhysicsKit/NxStream.h"

class btPoolAllocator;

class NxPhysicsSDK
{
public:
    bool setParameter(NxParameter param, float value);
    float getParameter(NxParameter param) const;

    NxScene* createScene(const NxSceneDesc& desc);
    void releaseScene(NxScene& scene);
    NxU32 getNbScenes() const { return static_cast<NxU32>(m_Scenes.size()); }
    NxScene* getScene(NxU32 i) const { return i < m_Scenes.size() ? m_Scenes[i] : nullptr; }

    // Meshes from cooked streams; null (with an error) when the stream is not valid cooked data.
    NxTriangleMesh* createTriangleMesh(const NxStream& stream);
    bool releaseTriangleMesh(NxTriangleMesh& mesh);
    NxU32 getNbTriangleMeshes() const { return static_cast<NxU32>(m_TriangleMeshes.size()); }
    NxConvexMesh* createConvexMesh(const NxStream& stream);
    bool releaseConvexMesh(NxConvexMesh& mesh);
    NxU32 getNbConvexMeshes() const { return static_cast<NxU32>(m_ConvexMeshes.size()); }
    NxClothMesh* createClothMesh(const NxStream& stream);
    bool releaseClothMesh(NxClothMesh& mesh);
    NxU32 getNbClothMeshes() const { return static_cast<NxU32>(m_ClothMeshes.size()); }
    NxHeightField* createHeightField(const NxHeightFieldDesc& desc);
    void releaseHeightField(NxHeightField& field);
    NxU32 getNbHeightFields() const { return static_cast<NxU32>(m_HeightFields.size()); }
    NxCCDSkeleton* createCCDSkeleton(const NxSimpleTriangleMesh& mesh);
    void releaseCCDSkeleton(NxCCDSkeleton& skeleton);

    NxUserOutputStream* getOutputStream() const { return m_Output; }
    // Routes an error to the output stream, or to the log when there is none.
    void ReportError(NxErrorCode code, const char* message) const;

private:
    friend NxPhysicsSDK* NxCreatePhysicsSDK(NxU32, NxUserOutputStream*);
    friend void NxReleasePhysicsSDK(NxPhysicsSDK*);
    NxPhysicsSDK(NxUserOutputStream* output);
    ~NxPhysicsSDK();

    NxUserOutputStream* m_Output;
    float m_Params[NX_PARAMS_NUM_VALUES];
    std::vector<NxScene*> m_Scenes;
    // The next scene's collision-algorithm and contact-manifold pools: a released scene's, emptied and
    // set back in the order of fresh ones; null when none was kept. Each pool is a few megabytes that a
    // level load would otherwise allocate and fault in again.
    std::unique_ptr<btPoolAllocator> m_SpareAlgorithmPool, m_SpareManifoldPool;
    std::vector<NxTriangleMesh*> m_TriangleMeshes;
    std::vector<NxConvexMesh*> m_ConvexMeshes;
    std::vector<NxHeightField*> m_HeightFields;
    std::vector<NxClothMesh*> m_ClothMeshes;
    std::vector<NxCCDSkeleton*> m_Skeletons;
};

// Creates the SDK; null with an error when the version is not this kit's.
NxPhysicsSDK* NxCreatePhysicsSDK(NxU32 sdkVersion, NxUserOutputStream* outputStream = nullptr);
void NxReleasePhysicsSDK(NxPhysicsSDK* sdk);
