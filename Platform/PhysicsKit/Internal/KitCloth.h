// Inner state of cloth meshes and cloths over Bullet soft bodies; included by the kit's own sources only.
#pragma once

#include <BulletSoftBody/btSoftBody.h>

#include <memory>
#include <vector>

#include "Platform/PhysicsKit/NxCloth.h"

struct NxKitScene;

// A cooked cloth mesh: its points and triangles, and whether it may tear.
struct NxKitClothMeshData
{
    std::vector<NxVec3> vertices;
    std::vector<NxU32> indices; // three per triangle
    bool tearable = false;
};

// A particle held at a point of a shape's actor.
struct NxKitClothAttachment
{
    const NxShape* shape;
    int node;
    btVector3 localPivot; // in the actor body's frame
    NxU32 flags;
};

struct NxKitCloth
{
    NxCloth* owner = nullptr;
    NxKitScene* scene = nullptr;
    NxClothMesh* mesh = nullptr;
    std::unique_ptr<btSoftBody> body;
    btSoftBody::Material* stretchMaterial = nullptr;
    btSoftBody::Material* bendMaterial = nullptr;
    int firstBendingLink = 0; // links from here on are bending links

    NxClothDesc desc; // the settings as last set (clothMesh and meshData kept current)
    std::vector<float> baseInverseMass; // per particle, before pinning
    std::vector<NxU32> parents;
    float restVolume = 0;
    std::vector<btVector3> pressureVelocity; // the pressure's push of the current step
    bool sleeping = false;
    bool inWorld = false;
    std::vector<NxKitClothAttachment> attachments;

    // Bodies the cloth touches this step and their velocities before the cloth's contacts pushed them.
    struct Touched
    {
        btRigidBody* body;
        btVector3 linear, angular;
    };
    std::vector<Touched> touched;

    std::vector<btVector3> constrainPositions;
    std::vector<btVector3> constrainNormals;
    std::vector<NxClothConstrainCoefficients> coefficients;

    static NxCloth* Create(NxKitScene* scene, const NxClothDesc& desc);
    static void Destroy(NxCloth* cloth);

    // In the world exactly while neither asleep nor static.
    void UpdateWorldMembership();
    // Inverse masses from the density and the pinned particles; link constants follow.
    void ApplyMasses();
    void ApplyMaterial();
    // Per step, inside the world's step: external acceleration and gravity; then the kit's own
    // constraints after Bullet's solve.
    void PreStep(float dt);
    void PostStep(float dt);
    void Tear();
    void ApplyPressure(float dt);
    void ApplyAttachments(float dt);
    void ApplyConstrainPositions();
    // Between Bullet's rigid step and its cloth step: notes the bodies the cloth's contacts will push.
    void NoteTouchedBodies();
    // After the cloth step: the push reaches those bodies by the collision response coefficient, and
    // only with two-way collision.
    void ScaleCollisionResponse();
    // Keeps particles that are apart in the mesh at least the self-collision thickness apart.
    void SelfCollide(float dt);
    // Writes positions, normals, indices and parents into the user buffers.
    void WriteMeshData() const;
    void ComputeNormals(std::vector<btVector3>& normals) const;
    float Volume() const;
    int NodeIndex(const btSoftBody::Node* node) const { return int(node - &body->m_nodes[0]); }
};
