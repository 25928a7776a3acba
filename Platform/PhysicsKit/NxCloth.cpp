// Cloth over Bullet soft bodies. Bullet integrates the particles, solves the stretching and bending links
// and collides with rigid bodies; the kit adds what Bullet lacks: pressure as a kept volume, tearing by
// splitting particles, attachments that pull their bodies or not, the distance limits of skinned cloth,
// sleep and static mode, and the write-back into the caller's buffers.
#include "Platform/PhysicsKit/NxCloth.h"

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>
#include <unordered_map>

#include "Platform/PhysicsKit/Internal/KitCloth.h"
#include "Platform/PhysicsKit/Internal/KitInternal.h"

namespace
{
// Stiffness never reaches 0: Bullet divides by it.
const float kMinStiffness = 1e-4f;
// Tears per cloth and step; the rest waits for the next step.
const int kMaxTearsPerStep = 8;

// Copies through memcpy, so the caller's buffer needs no float alignment and may interleave other
// data; the stride counts bytes, not floats.
btVector3 ReadVec(const void* base, NxU32 stride, size_t i)
{
    float p[3];
    std::memcpy(p, static_cast<const char*>(base) + i * stride, sizeof(p));
    return btVector3(p[0], p[1], p[2]);
}

// Writes exactly 12 bytes per element. Bullet's fourth component is dropped and whatever the
// caller keeps between two elements stays as it was.
void WriteVec(void* base, NxU32 stride, size_t i, const btVector3& v)
{
    const float p[3] = {v.x(), v.y(), v.z()};
    std::memcpy(static_cast<char*>(base) + i * stride, p, sizeof(p));
}

void WriteIndex(void* base, NxU32 stride, bool sixteen, size_t i, NxU32 value)
{
    char* at = static_cast<char*>(base) + i * stride;
    if (sixteen)
    {
        const NxU16 v = NxU16(value);
        std::memcpy(at, &v, 2);
    }
    else
        std::memcpy(at, &value, 4);
}
} // namespace

// ---- Cloth meshes ------------------------------------------------------------------------------------

NxClothMesh::NxClothMesh() : m_Impl(new NxKitClothMeshData) {}
NxClothMesh::~NxClothMesh() { delete m_Impl; }
NxU32 NxClothMesh::getNbVertices() const { return NxU32(m_Impl->vertices.size()); }
NxU32 NxClothMesh::getNbTriangles() const { return NxU32(m_Impl->indices.size() / 3); }
bool NxClothMesh::isTearable() const { return m_Impl->tearable; }

// The conditions are phrased as what must hold, so a NaN fails its comparison and the description
// with it. A tear factor below 1 would tear links at their rest length, hence the lower bound of
// 1.
bool NxClothDesc::isValid() const
{
    const bool positive = thickness >= 0 && density > 0 && bendingStiffness >= 0 && bendingStiffness <= 1 &&
                          stretchingStiffness > 0 && stretchingStiffness <= 1 && dampingCoefficient >= 0 &&
                          dampingCoefficient <= 1 && friction >= 0 && friction <= 1 && pressure >= 0 &&
                          tearFactor >= 1 && attachmentTearFactor >= 1 && solverIterations >= 1;
    return clothMesh && positive && globalPose.isFinite() && externalAcceleration.isFinite() &&
           (!(flags & NX_CLF_TEARABLE) || clothMesh->isTearable());
}

// ---- Creation ----------------------------------------------------------------------------------------

NxCloth* NxKitCloth::Create(NxKitScene* scene, const NxClothDesc& desc)
{
    // The description is used unchecked from here on. The mesh pointer is dereferenced at once, so
    // a null clothMesh must have been ruled out before the call.
    const NxKitClothMeshData& m = *desc.clothMesh->impl();
    NxCloth* cloth = new NxCloth;
    NxKitCloth* k = new NxKitCloth;
    cloth->m_Impl = k;
    cloth->userData = desc.userData;
    k->owner = cloth;
    k->scene = scene;
    k->mesh = desc.clothMesh;
    // This copy becomes the live store of settings: the setters of NxCloth write into it, and the
    // stepping code reads from it.
    k->desc = desc;
    // Bullet's constructor without particles leaves the body unusable here; the particles go in at once.
    std::vector<btVector3> points;
    points.reserve(m.vertices.size());
    // The particles live in world space. The pose is applied here once, and areas, rest lengths
    // and rest volume are all measured on the placed mesh.
    for (const NxVec3& v : m.vertices)
        points.push_back(ToBt(desc.globalPose * v));
    // Unit masses only get the particles into Bullet; ApplyMasses replaces them below, once the
    // faces exist to measure areas from.
    const std::vector<btScalar> masses(points.size(), 1.0f);
    k->body.reset(new btSoftBody(&scene->softWorld->getWorldInfo(), int(points.size()), points.data(), masses.data()));
    btSoftBody& b = *k->body;
    b.setUserIndex3(kNxClothBodyMark);
    // Two materials keep stretching and bending stiffness apart. The links point to them, so
    // ApplyMaterial can change the stiffness of a whole group in one place.
    k->stretchMaterial = b.appendMaterial();
    k->bendMaterial = b.appendMaterial();

    // Stretching links along the triangle edges; bending links across each edge two triangles share.
    std::map<std::pair<NxU32, NxU32>, NxU32> edgeOpposite; // edge -> opposite vertex + 1 of its first triangle
    std::vector<std::pair<NxU32, NxU32>> bending;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
    {
        const NxU32 v[3] = {m.indices[t], m.indices[t + 1], m.indices[t + 2]};
        b.appendFace(int(v[0]), int(v[1]), int(v[2]));
        for (int e = 0; e < 3; ++e)
        {
            // Example: triangles (0,1,2) and (2,1,3) share edge 1-2. The first stores its opposite
            // vertex 0 as 1; the second finds the edge, has opposite vertex 3, and adds the
            // bending pair 0-3. Sorting the two ends makes the key independent of the winding.
            const NxU32 a = v[e], c = v[(e + 1) % 3], opposite = v[(e + 2) % 3];
            const auto key = std::make_pair(std::min(a, c), std::max(a, c));
            auto it = edgeOpposite.find(key);
            if (it == edgeOpposite.end())
            {
                edgeOpposite.emplace(key, opposite + 1);
                // The map lets an edge through once, so Bullet's own search for an existing link
                // is switched off with the last argument.
                b.appendLink(int(key.first), int(key.second), k->stretchMaterial, false);
            }
            else if (it->second != 0 && it->second - 1 != opposite)
                bending.emplace_back(it->second - 1, opposite);
        }
    }
    // Links below this index stretch, links from it on bend. Tear and ApplyAttachments stop their
    // loops here, so stretching links must not be appended later.
    k->firstBendingLink = b.m_links.size();
    for (const auto& pair : bending)
    {
        b.appendLink(int(pair.first), int(pair.second), k->bendMaterial, false);
        b.m_links[b.m_links.size() - 1].m_bbending = 1;
    }
    // The index equals the particle's place in m_nodes. Tear continues the numbering for the
    // copies it adds.
    for (int i = 0; i < b.m_nodes.size(); ++i)
        b.m_nodes[i].index = i;

    // A particle of the mesh is its own parent. That self-reference ends the walk up the ancestors
    // in SelfCollide.
    k->parents.resize(m.vertices.size());
    std::iota(k->parents.begin(), k->parents.end(), 0u);
    b.m_cfg.piterations = int(std::max<NxU32>(1, desc.solverIterations));
    b.m_cfg.kVCF = 1;
    // Material and masses come before updateConstants because a link's solver constant is made
    // from both the stiffness and the two inverse masses.
    k->ApplyMaterial();
    k->ApplyMasses();
    // The rest lengths are the mesh's, taken now: Bullet would otherwise take them at the first step,
    // from wherever attachments and constraint positions have pulled the particles by then.
    b.updateConstants();
    b.m_bUpdateRtCst = false;
    b.updateArea();
    // Taken while the particles still stand as the mesh placed them; ApplyPressure later
    // multiplies this volume by the pressure setting.
    k->restVolume = k->Volume();
    k->UpdateWorldMembership();
    // The mesh counts the cloths that use it; Destroy gives this reference back.
    ++desc.clothMesh->m_RefCount;
    // Fills the caller's buffers right away, so they hold the starting shape before any step has
    // run.
    k->WriteMeshData();
    return cloth;
}

// The order matters: the world holds a plain pointer to the soft body, so the body has to leave
// the world before the kit object that owns it is deleted.
void NxKitCloth::Destroy(NxCloth* cloth)
{
    NxKitCloth* k = cloth->m_Impl;
    if (k->inWorld)
        k->scene->softWorld->removeSoftBody(k->body.get());
    if (k->mesh)
        --k->mesh->m_RefCount;
    delete k;
    delete cloth;
}

// Brings the world in line with the sleep state and the static flag. A cloth that is asleep or
// static is taken out, so Bullet neither integrates nor collides it. Calling this without a change
// does nothing.
void NxKitCloth::UpdateWorldMembership()
{
    const bool want = !sleeping && !(desc.flags & NX_CLF_STATIC);
    if (want == inWorld)
        return;
    if (want)
    {
        // Positions may have been set while out of the world: start the step from them.
        for (int i = 0; i < body->m_nodes.size(); ++i)
            body->m_nodes[i].m_q = body->m_nodes[i].m_x;
        scene->softWorld->addSoftBody(body.get());
    }
    else
    {
        scene->softWorld->removeSoftBody(body.get());
        // Without this the cloth would resume its old motion when it comes back; now it starts
        // from rest.
        for (int i = 0; i < body->m_nodes.size(); ++i)
            body->m_nodes[i].m_v.setZero();
    }
    inWorld = want;
}

// Carries the settings in desc over to Bullet. It must run after a change to stiffness, damping,
// friction, thickness or flags, as those have no effect on the soft body until then.
void NxKitCloth::ApplyMaterial()
{
    btSoftBody& b = *body;
    const NxU32 flags = desc.flags;
    stretchMaterial->m_kLST = std::max(desc.stretchingStiffness, kMinStiffness);
    // With bending off, the links stay but become almost limp, so the flag can be switched at run
    // time without rebuilding the link list.
    bendMaterial->m_kLST = (flags & NX_CLF_BENDING) ? std::max(desc.bendingStiffness, kMinStiffness) : kMinStiffness;
    b.m_cfg.kDP = (flags & NX_CLF_DAMPING) ? desc.dampingCoefficient : 0;
    b.m_cfg.kDF = desc.friction;
    // Zero means no collision, and the disable flag wins over the self-collision flag. SDF_RS is
    // soft against rigid, VF_SS is soft against soft by vertex and face.
    int collisions = 0;
    if (!(flags & NX_CLF_DISABLE_COLLISION))
        collisions = btSoftBody::fCollision::SDF_RS | ((flags & NX_CLF_SELFCOLLISION) ? btSoftBody::fCollision::VF_SS : 0);
    b.m_cfg.collisions = collisions;
    b.setSelfCollision((flags & NX_CLF_SELFCOLLISION) != 0 && !(flags & NX_CLF_DISABLE_COLLISION));
    // The margin has a floor of 0.001, so a thickness of 0 still leaves a thin layer for contact
    // detection.
    b.getCollisionShape()->setMargin(std::max(desc.thickness, 0.001f));
    // Bullet caches stiffness inside the link constants; without the refresh the new values would
    // not reach the solver.
    b.updateLinkConstants();
}

// Sets the inverse masses the solver uses from the unheld ones in baseInverseMass, then zeroes
// those of held particles. It has to run again whenever the attachments or the number of particles
// change.
void NxKitCloth::ApplyMasses()
{
    btSoftBody& b = *body;
    const int n = b.m_nodes.size();
    if (baseInverseMass.size() != size_t(n))
    {
        // Density is mass per area: each particle carries a third of its triangles' area.
        std::vector<float> area(size_t(n), 0.0f);
        for (int f = 0; f < b.m_faces.size(); ++f)
        {
            const btSoftBody::Face& face = b.m_faces[f];
            // Example: a right triangle with legs of 1 has area 0.5, so a corner gets 0.1667. At
            // density 0.3 that is a mass of 0.05 and an inverse mass of 20.
            const float a = 0.5f * (face.m_n[1]->m_x - face.m_n[0]->m_x).cross(face.m_n[2]->m_x - face.m_n[0]->m_x).length();
            for (int c = 0; c < 3; ++c)
                area[size_t(NodeIndex(face.m_n[c]))] += a / 3;
        }
        // Values already known are kept: by now the cloth may be stretched, and measuring it again
        // would change its weight.
        const size_t known = baseInverseMass.size();
        baseInverseMass.resize(size_t(n));
        // The floor keeps the division finite for a particle that belongs to no triangle or only
        // to flat ones.
        for (size_t i = known; i < size_t(n); ++i)
            baseInverseMass[i] = 1.0f / std::max(desc.density * area[i], 1e-6f);
    }
    // Resetting the particles first is what gives a detached one its weight back; the loop below
    // then pins those still held.
    for (int i = 0; i < n; ++i)
        b.m_nodes[i].m_im = baseInverseMass[size_t(i)];
    // One-way attachments hold their particles like infinite masses.
    for (const NxKitClothAttachment& a : attachments)
        if (!(a.flags & NX_CLOTH_ATTACHMENT_TWOWAY))
            b.m_nodes[a.node].m_im = 0;
    // The link constants contain the inverse masses, so they are stale after the loops above.
    b.updateLinkConstants();
}

// ---- Stepping ----------------------------------------------------------------------------------------

void NxKitCloth::PreStep(float dt)
{
    // Anything that asked Bullet to refresh its constants must not reset the rest lengths to the
    // stretched state of the moment.
    if (body->m_bUpdateRtCst)
    {
        // Only the link constants and areas are refreshed here. Bullet's full update would also
        // measure the rest lengths anew, and a stretched cloth would keep its stretch.
        body->m_bUpdateRtCst = false;
        body->updateLinkConstants();
        body->updateArea();
    }
    // Bullet adds the world's gravity to the particles itself. Without the gravity flag it is
    // subtracted here beforehand: with gravity (0, -9.81, 0) and no external acceleration, a
    // becomes (0, 9.81, 0) and the two cancel.
    btVector3 a = ToBt(desc.externalAcceleration);
    if (!(desc.flags & NX_CLF_GRAVITY))
        a -= scene->softWorld->getWorldInfo().m_gravity;
    if (!a.isZero())
        for (int i = 0; i < body->m_nodes.size(); ++i)
            if (body->m_nodes[i].m_im > 0)
                body->m_nodes[i].m_v += a * dt;
    // The push goes in as velocity before Bullet integrates; PostStep takes the same amount out
    // again.
    if (desc.flags & NX_CLF_PRESSURE)
        ApplyPressure(dt);
    // Held particles start the step at their points.
    for (const NxKitClothAttachment& at : attachments)
        if (!(at.flags & NX_CLOTH_ATTACHMENT_TWOWAY))
        {
            btSoftBody::Node& n = body->m_nodes[at.node];
            // The pivot is kept in the body's space, so the particle follows the body's
            // translation and rotation. Its inverse mass is 0, so the solver does not pull it away
            // during the step.
            n.m_x = at.shape->impl()->actor->body->getWorldTransform() * at.localPivot;
            n.m_v.setZero();
        }
}

// The order decides who wins: attachments place their particles first, the distance limits may
// then correct them, and tearing sees the resulting lengths. Self-collision comes last and so
// includes the copies made by tearing.
void NxKitCloth::PostStep(float dt)
{
    // The pressure's push lasted this step only.
    for (size_t i = 0; i < pressureVelocity.size() && i < size_t(body->m_nodes.size()); ++i)
        body->m_nodes[int(i)].m_v -= pressureVelocity[i];
    // Emptied at once, so that a following step without pressure does not subtract the old push a
    // second time.
    pressureVelocity.clear();
    ApplyAttachments(dt);
    ApplyConstrainPositions();
    if ((desc.flags & NX_CLF_TEARABLE) && mesh->isTearable())
        Tear();
    // Bullet's vertex-face collision does not handle a soft body against itself: our own pass does.
    if ((desc.flags & NX_CLF_SELFCOLLISION) && !(desc.flags & NX_CLF_DISABLE_COLLISION))
        SelfCollide(dt);
}

// Records the velocities of the dynamic bodies in contact. It pairs with ScaleCollisionResponse:
// this must run before the cloth's contacts push the bodies, the other one after.
void NxKitCloth::NoteTouchedBodies()
{
    touched.clear();
    for (int i = 0; i < body->m_rcontacts.size(); ++i)
    {
        btRigidBody* rb = btRigidBody::upcast(const_cast<btCollisionObject*>(body->m_rcontacts[i].m_cti.m_colObj));
        // upcast gives null for objects that are not rigid bodies. Bodies without inverse mass
        // cannot be pushed, so there is nothing to scale.
        if (!rb || rb->getInvMass() <= 0)
            continue;
        // Many particles can touch one body. Listing it twice would scale its change twice: a
        // coefficient of 0.5 would act as 0.25.
        const auto same = [rb](const Touched& t) { return t.body == rb; };
        if (std::none_of(touched.begin(), touched.end(), same))
            touched.push_back({rb, rb->getLinearVelocity(), rb->getAngularVelocity()});
    }
}

// Keeps the share k of the velocity change since NoteTouchedBodies. A body at speed 2 that was
// pushed to 3 ends at 2.5 with a coefficient of 0.5; without the two-way flag k is 0 and it
// returns to 2.
void NxKitCloth::ScaleCollisionResponse()
{
    const float k = (desc.flags & NX_CLF_COLLISION_TWOWAY) ? std::max(desc.collisionResponseCoefficient, 0.0f) : 0.0f;
    for (const Touched& t : touched)
    {
        t.body->setLinearVelocity(t.linear + (t.body->getLinearVelocity() - t.linear) * k);
        t.body->setAngularVelocity(t.angular + (t.body->getAngularVelocity() - t.angular) * k);
    }
    touched.clear();
}

// Pushes apart particles that are closer than the self-collision thickness now but were not so in
// the mesh. It works on positions and derives the velocities afterwards.
void NxKitCloth::SelfCollide(float dt)
{
    btSoftBody& b = *body;
    // The thickness is the cell size and gets divided by, so it must stay above 0.
    const float h = std::max(desc.selfCollisionThickness, 1e-4f);
    const std::vector<NxVec3>& rest = mesh->impl()->vertices;
    const int n = b.m_nodes.size();
    if (rest.empty() || parents.size() < size_t(n))
        return;
    // Particles hashed into cells of the thickness; each pair is looked at once, from its lower index.
    auto cellOf = [h](const btVector3& x) {
        // floor rather than a plain cast: at thickness 0.1, the positions -0.05 and 0.05 fall into
        // cells -1 and 0, where a cast would put both into 0 and make that cell twice as wide.
        return std::array<int64_t, 3>{int64_t(std::floor(x.x() / h)), int64_t(std::floor(x.y() / h)),
                                       int64_t(std::floor(x.z() / h))};
    };
    auto key = [](int64_t x, int64_t y, int64_t z) {
        // Different cells may give the same hash. That costs extra candidates but no wrong pushes,
        // because the true distance is tested below.
        return uint64_t(x * 73856093) ^ uint64_t(y * 19349663) ^ uint64_t(z * 83492791);
    };
    // A torn copy stands where its first ancestor of the mesh stood.
    auto restOf = [&](int i) {
        // Example: in a mesh of 100 vertices, particle 120 was split from 105, and 105 from 7. The
        // walk goes 120, 105, 7 and stops, as 7 is a vertex of the mesh.
        size_t p = size_t(i);
        while (p >= rest.size() && p < parents.size() && parents[p] != p)
            p = parents[p];
        return std::min(p, rest.size() - 1);
    };
    std::unordered_multimap<uint64_t, int> cells;
    cells.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
    {
        const auto c = cellOf(b.m_nodes[i].m_x);
        cells.emplace(key(c[0], c[1], c[2]), i);
    }
    std::vector<bool> moved(size_t(n), false);
    for (int i = 0; i < n; ++i)
    {
        const auto c = cellOf(b.m_nodes[i].m_x);
        // Two particles closer than one cell width differ by at most one cell along an axis, so
        // these 27 cells hold the possible partners.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz)
                {
                    const auto range = cells.equal_range(key(c[0] + dx, c[1] + dy, c[2] + dz));
                    for (auto it = range.first; it != range.second; ++it)
                    {
                        const int j = it->second;
                        if (j <= i)
                            continue;
                        btSoftBody::Node& a = b.m_nodes[i];
                        btSoftBody::Node& o = b.m_nodes[j];
                        // Neighbours in the mesh (and the two sides of a tear) may be that close.
                        const NxVec3 restGap = rest[restOf(j)] - rest[restOf(i)];
                        if (restGap.magnitude() < h)
                            continue;
                        const btVector3 d = o.m_x - a.m_x;
                        const float len = d.length();
                        // With both particles held the sum is 0: neither may move, and the shares
                        // below would divide by zero.
                        const float w = a.m_im + o.m_im;
                        if (len >= h || w <= 0)
                            continue;
                        // Coinciding particles have no direction between them; straight up is
                        // picked so that they still separate.
                        const btVector3 dir = len > 1e-9f ? d / len : btVector3(0, 1, 0);
                        // Example: thickness 0.1 and distance 0.04 give a push of 0.06. With equal
                        // masses both move by 0.03 and end 0.1 apart; if one is held, the other
                        // takes the full 0.06.
                        const btVector3 push = dir * (h - len);
                        a.m_x -= push * (a.m_im / w);
                        o.m_x += push * (o.m_im / w);
                        moved[size_t(i)] = moved[size_t(j)] = true;
                    }
                }
    }
    // A moved particle gets the velocity that matches its path over the step. Without it the next
    // step would carry it back to where it was pushed from.
    if (dt > 0)
        for (int i = 0; i < n; ++i)
            if (moved[size_t(i)])
                b.m_nodes[i].m_v = (b.m_nodes[i].m_x - b.m_nodes[i].m_q) / dt;
}

// Puts attached particles back on their bodies after the solve, lets overstretched attachments go,
// and passes the pull of two-way ones to the body.
void NxKitCloth::ApplyAttachments(float dt)
{
    btSoftBody& b = *body;
    bool detached = false;
    // No increment in the loop header: after an erase the next attachment has moved into slot i,
    // so i advances only when the current one is kept.
    for (size_t i = 0; i < attachments.size();)
    {
        const NxKitClothAttachment& at = attachments[i];
        btSoftBody::Node& n = b.m_nodes[at.node];
        btRigidBody& rb = *at.shape->impl()->actor->body;
        const btVector3 w = rb.getWorldTransform() * at.localPivot;
        if (at.flags & NX_CLOTH_ATTACHMENT_TEARABLE)
        {
            // The attachment lets go once a link of its particle, held at the attachment point, stretches
            // beyond the attachment tear factor. (A two-way particle moved with the cloth during the step:
            // its own position would hide the strain.)
            bool tear = false;
            // Example: with a rest length of 0.1 and a factor of 1.5, the attachment tears once a
            // neighbour is more than 0.15 from the attachment point. Bending links are left out,
            // as they do not measure stretch.
            for (int l = 0; l < firstBendingLink && !tear; ++l)
            {
                const btSoftBody::Link& link = b.m_links[l];
                if ((link.m_n[0] == &n || link.m_n[1] == &n) && link.m_rl > 0)
                {
                    const btVector3& other = link.m_n[0] == &n ? link.m_n[1]->m_x : link.m_n[0]->m_x;
                    tear = (other - w).length() > desc.attachmentTearFactor * link.m_rl;
                }
            }
            if (tear)
            {
                // The erase invalidates the reference at, so the loop continues at once. The
                // particle stays where the solver left it.
                attachments.erase(attachments.begin() + long(i));
                detached = true;
                continue;
            }
        }
        if ((at.flags & NX_CLOTH_ATTACHMENT_TWOWAY) && rb.getInvMass() > 0 && dt > 0)
        {
            // The pull the cloth gave its particle during the step goes to the body.
            const btVector3 impulse = (n.m_x - w) * (desc.attachmentResponseCoefficient / (baseInverseMass[size_t(at.node)] * dt));
            // A sleeping body would not react to the impulse until something else woke it.
            rb.activate(true);
            // Bullet expects the point of attack relative to the centre of mass, in world axes.
            rb.applyImpulse(impulse, w - rb.getCenterOfMassPosition());
        }
        n.m_x = w;
        if (dt > 0)
            n.m_v = (n.m_x - n.m_q) / dt;
        ++i;
    }
    // Done once after the loop: it restores the weight of the particles let go, unless another
    // one-way attachment still holds them.
    if (detached)
        ApplyMasses();
}

void NxKitCloth::ApplyConstrainPositions()
{
    btSoftBody& b = *body;
    const size_t n = size_t(b.m_nodes.size());
    // The limits apply only while positions and coefficients have one entry per particle. Clearing
    // either switches them off, and so does a tear, until the caller sets arrays of the new
    // length.
    if (constrainPositions.size() != n || coefficients.size() != n)
        return;
    const bool normals = constrainNormals.size() == n;
    // Bullet's inverse of the time step, so no dt parameter is needed here.
    const float isdt = body->m_sst.isdt;
    for (size_t i = 0; i < n; ++i)
    {
        btSoftBody::Node& node = b.m_nodes[int(i)];
        const NxClothConstrainCoefficients& c = coefficients[i];
        const btVector3& target = constrainPositions[i];
        const btVector3 normal = normals ? constrainNormals[i] : btVector3(0, 0, 0);
        const btVector3 before = node.m_x;
        // The particle stays inside a sphere of the maximum distance, its centre moved along the normal by
        // the bias (1: the particle may only move out along the normal, -1: only in against it).
        const float d = std::max(c.maxDistance, 0.0f);
        // Example: distance 2 and bias 1 put the centre 2 out along the normal, so the sphere just
        // touches the target from outside. Without normals the bias has no effect. A negative
        // distance counts as 0 and pins the particle to the target.
        const btVector3 centre = target + normal * (std::clamp(c.maxDistanceBias, -1.0f, 1.0f) * d);
        const btVector3 offset = node.m_x - centre;
        const float len = offset.length();
        if (len > d)
            node.m_x = len > 0 ? centre + offset * (d / len) : centre;
        // And outside the collision sphere behind the surface: radius r, centre r + distance in against
        // the normal, so it touches the constraint position at distance 0.
        const float r = c.collisionSphereRadius;
        if (normals && r > 0 && !normal.isZero())
        {
            // Example: radius 1 and distance 0.5 put the centre 1.5 behind the target, which
            // leaves the surface 0.5 behind it. This runs after the distance limit, so the sphere
            // wins where the two conflict.
            const btVector3 sphere = target - normal * (r + c.collisionSphereDistance);
            const btVector3 out = node.m_x - sphere;
            const float away = out.length();
            if (away < r)
                node.m_x = sphere + (away > 1e-6f ? out / away : normal) * r;
        }
        // Particles within their limits keep the solver's velocity; the corrected ones get the one
        // that fits their new place.
        if (node.m_x != before)
            node.m_v = (node.m_x - node.m_q) * isdt;
    }
}

// Adds up the signed tetrahedra between the origin and the triangles. For a closed surface the
// parts outside cancel, wherever the origin lies. The absolute value makes the result independent
// of the winding.
float NxKitCloth::Volume() const
{
    float volume = 0;
    for (int f = 0; f < body->m_faces.size(); ++f)
    {
        const btSoftBody::Face& face = body->m_faces[f];
        volume += face.m_n[0]->m_x.dot(face.m_n[1]->m_x.cross(face.m_n[2]->m_x)) / 6;
    }
    return std::fabs(volume);
}

void NxKitCloth::ApplyPressure(float dt)
{
    // Pressure 1 aims at the rest volume, 1.2 at a fifth more. If the cloth is above its target,
    // the same steps pull it inwards.
    const float target = restVolume * desc.pressure;
    const float volume = Volume();
    // A surface that encloses next to nothing, such as a flat sheet, gets no pressure.
    if (restVolume <= 1e-9f || volume <= 1e-9f)
        return;
    // Move the particles along their area-weighted normals so the volume reaches the target.
    std::vector<btVector3> normals;
    ComputeNormals(normals);
    std::vector<float> area(normals.size(), 0.0f);
    float total = 0;
    for (int f = 0; f < body->m_faces.size(); ++f)
    {
        const btSoftBody::Face& face = body->m_faces[f];
        // a is a third of the triangle's area, the share of one corner; three of them make up the
        // total.
        const float a = 0.5f * (face.m_n[1]->m_x - face.m_n[0]->m_x).cross(face.m_n[2]->m_x - face.m_n[0]->m_x).length() / 3;
        for (int c = 0; c < 3; ++c)
            area[size_t(NodeIndex(face.m_n[c]))] += a;
        total += 3 * a;
    }
    if (total <= 0)
        return;
    // The sign of the mesh's winding decides which way the normals point.
    float signedVolume = 0;
    for (int f = 0; f < body->m_faces.size(); ++f)
    {
        const btSoftBody::Face& face = body->m_faces[f];
        signedVolume += face.m_n[0]->m_x.dot(face.m_n[1]->m_x.cross(face.m_n[2]->m_x));
    }
    // Moved within the step (as a velocity taken back afterwards), so that collisions still hold.
    const float delta = (target - volume) / total * (signedVolume < 0 ? -1.0f : 1.0f);
    // Starts at zero for the whole cloth, so held particles, skipped below, have nothing
    // subtracted in PostStep.
    pressureVelocity.assign(normals.size(), btVector3(0, 0, 0));
    for (int i = 0; i < body->m_nodes.size(); ++i)
        if (body->m_nodes[i].m_im > 0 && dt > 0)
        {
            pressureVelocity[size_t(i)] = normals[size_t(i)] * (delta / dt);
            body->m_nodes[i].m_v += pressureVelocity[size_t(i)];
        }
}

// Splits particles rather than deleting links, so the triangles stay and the cloth opens along the
// tear. Only stretching links can start one.
void NxKitCloth::Tear()
{
    btSoftBody& b = *body;
    // The size of the caller's vertex buffer limits the growth; 0 means no limit. It is checked
    // before each split, so the last particle added still fits.
    const NxU32 room = desc.meshData.maxVertices;
    int tears = 0;
    for (int l = 0; l < firstBendingLink && tears < kMaxTearsPerStep; ++l)
    {
        if (room != 0 && NxU32(b.m_nodes.size()) >= room)
            break;
        const btSoftBody::Link& link = b.m_links[l];
        const btVector3 dir = link.m_n[1]->m_x - link.m_n[0]->m_x;
        if (link.m_rl <= 0 || dir.length() <= desc.tearFactor * link.m_rl)
            continue;
        // Split the first particle: the links and triangles on the far side of the torn edge take a copy.
        const int from = NodeIndex(link.m_n[0]);
        // A copy, not a reference: appendNode may move the node array. The pointers a and copy are
        // taken after it for the same reason.
        const btSoftBody::Node source = b.m_nodes[from];
        // appendNode takes a mass, not an inverse mass, hence the reciprocal.
        b.appendNode(source.m_x, 1.0f / std::max(baseInverseMass[size_t(from)], 1e-9f));
        const int added = b.m_nodes.size() - 1;
        btSoftBody::Node* a = &b.m_nodes[from];
        btSoftBody::Node* copy = &b.m_nodes[added];
        copy->m_q = source.m_q;
        copy->m_v = source.m_v;
        copy->index = added;
        const btVector3 origin = a->m_x;
        // The overstretched link moves to the copy too: its other end lies at dir, so the product
        // is its squared length. The particle and its copy then share no link between them and can
        // drift apart.
        for (int i = 0; i < b.m_links.size(); ++i)
            for (int e = 0; e < 2; ++e)
                if (b.m_links[i].m_n[e] == a && (b.m_links[i].m_n[1 - e]->m_x - origin).dot(dir) > 0)
                    b.m_links[i].m_n[e] = copy;
        for (int f = 0; f < b.m_faces.size(); ++f)
        {
            btSoftBody::Face& face = b.m_faces[f];
            for (int c = 0; c < 3; ++c)
                if (face.m_n[c] == a)
                {
                    // The copy still stands exactly at origin, so corners already switched to it
                    // do not change the centre or the side a triangle falls on.
                    const btVector3 centre = (face.m_n[0]->m_x + face.m_n[1]->m_x + face.m_n[2]->m_x) / 3;
                    if ((centre - origin).dot(dir) > 0)
                        face.m_n[c] = copy;
                }
        }
        // The parent may itself be a copy, which forms a chain. One entry is pushed per added
        // particle, so parents and baseInverseMass keep the length of m_nodes.
        parents.push_back(NxU32(from));
        // The copy weighs as much as its source. With the entry in place, ApplyMasses finds
        // matching sizes and does not measure areas on the stretched cloth.
        baseInverseMass.push_back(baseInverseMass[size_t(from)]);
        ++tears;
    }
    // Sets the final inverse masses after the splits. An attachment stays with the original
    // particle, so the copy of a held one is free.
    if (tears)
        ApplyMasses();
}

// ---- Results -----------------------------------------------------------------------------------------

void NxKitCloth::ComputeNormals(std::vector<btVector3>& normals) const
{
    normals.assign(size_t(body->m_nodes.size()), btVector3(0, 0, 0));
    for (int f = 0; f < body->m_faces.size(); ++f)
    {
        const btSoftBody::Face& face = body->m_faces[f];
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // large triangles weigh more in a shared corner.
        const btVector3 n = (face.m_n[1]->m_x - face.m_n[0]->m_x).cross(face.m_n[2]->m_x - face.m_n[0]->m_x);
        for (int c = 0; c < 3; ++c)
            normals[size_t(NodeIndex(face.m_n[c]))] += n;
    }
    for (btVector3& n : normals)
    {
        const float len = n.length();
        // A particle with no triangles, or whose normals cancel out, gets a zero vector instead of
        // a division by zero.
        n = len > 1e-12f ? n / len : btVector3(0, 0, 0);
    }
}

// Copies the current state into the buffers the caller described. Null buffers are skipped one by
// one, and a stride of 0 means tightly packed elements.
void NxKitCloth::WriteMeshData() const
{
    const NxMeshData& md = desc.meshData;
    const btSoftBody& b = *body;
    const NxU32 count = std::min(NxU32(b.m_nodes.size()), md.maxVertices);
    if (md.verticesPosBegin)
        for (NxU32 i = 0; i < count; ++i)
            WriteVec(md.verticesPosBegin, md.verticesPosByteStride ? md.verticesPosByteStride : 12, i, b.m_nodes[int(i)].m_x);
    if (md.verticesNormalBegin)
    {
        std::vector<btVector3> normals;
        ComputeNormals(normals);
        for (NxU32 i = 0; i < count; ++i)
            WriteVec(md.verticesNormalBegin, md.verticesNormalByteStride ? md.verticesNormalByteStride : 12, i, normals[i]);
    }
    if (md.numVerticesPtr)
        *md.numVerticesPtr = count;
    const bool sixteen = (md.flags & NX_MDF_16_BIT_INDICES) != 0;
    const NxU32 indexSize = sixteen ? 2 : 4;
    // Rounded down to whole triangles: room for 10 indices gives 9 at most.
    const NxU32 indexCount = std::min(NxU32(b.m_faces.size()) * 3, md.maxIndices / 3 * 3);
    // The indices are written again on each call, because a tear points corners of existing
    // triangles to new particles.
    if (md.indicesBegin)
        for (NxU32 i = 0; i < indexCount; ++i)
            WriteIndex(md.indicesBegin, md.indicesByteStride ? md.indicesByteStride : indexSize, sixteen, i,
                       NxU32(NodeIndex(b.m_faces[int(i / 3)].m_n[i % 3])));
    if (md.numIndicesPtr)
        *md.numIndicesPtr = md.indicesBegin ? indexCount : 0;
    const NxU32 parentCount = std::min(NxU32(parents.size()), md.maxParentIndices);
    // For an unsplit particle this writes its own index, for a copy the particle it was split
    // from, so the caller can carry over further vertex data.
    if (md.parentIndicesBegin)
        for (NxU32 i = 0; i < parentCount; ++i)
            WriteIndex(md.parentIndicesBegin, md.parentIndicesByteStride ? md.parentIndicesByteStride : indexSize, sixteen,
                       i, parents[i]);
    if (md.numParentIndicesPtr)
        *md.numParentIndicesPtr = md.parentIndicesBegin ? parentCount : 0;
}

// ---- The cloth object --------------------------------------------------------------------------------

NxScene& NxCloth::getScene() const { return *m_Impl->scene->owner; }
NxClothMesh* NxCloth::getClothMesh() const { return m_Impl->mesh; }

// Non-finite values are ignored and the old setting stays; ranges are not checked here. The last
// argument is what must run to make the value take effect.
#define NX_CLOTH_SETTING(Name, field, apply)                                                                      \
    void NxCloth::set##Name(float value)                                                                          \
    {                                                                                                             \
        if (!std::isfinite(value))                                                                                \
            return;                                                                                               \
        m_Impl->desc.field = value;                                                                               \
        apply;                                                                                                    \
    }                                                                                                             \
    float NxCloth::get##Name() const { return m_Impl->desc.field; }

// Settings with (void)0 are read from desc during each step, so storing them is enough. The others
// are held by Bullet and need ApplyMaterial.
NX_CLOTH_SETTING(BendingStiffness, bendingStiffness, m_Impl->ApplyMaterial())
NX_CLOTH_SETTING(StretchingStiffness, stretchingStiffness, m_Impl->ApplyMaterial())
NX_CLOTH_SETTING(DampingCoefficient, dampingCoefficient, m_Impl->ApplyMaterial())
NX_CLOTH_SETTING(Thickness, thickness, m_Impl->ApplyMaterial())
NX_CLOTH_SETTING(SelfCollisionThickness, selfCollisionThickness, (void)0)
NX_CLOTH_SETTING(Friction, friction, m_Impl->ApplyMaterial())
NX_CLOTH_SETTING(Pressure, pressure, (void)0)
NX_CLOTH_SETTING(TearFactor, tearFactor, (void)0)
NX_CLOTH_SETTING(CollisionResponseCoefficient, collisionResponseCoefficient, (void)0)
NX_CLOTH_SETTING(AttachmentResponseCoefficient, attachmentResponseCoefficient, (void)0)
NX_CLOTH_SETTING(AttachmentTearFactor, attachmentTearFactor, (void)0)
#undef NX_CLOTH_SETTING

float NxCloth::getDensity() const { return m_Impl->desc.density; }

// The tearable flag is dropped silently if the mesh cannot tear. Both calls are needed: one for
// the bending, damping and collision flags, the other because the static flag decides whether the
// cloth is in the world.
void NxCloth::setFlags(NxU32 flags)
{
    if ((flags & NX_CLF_TEARABLE) && !m_Impl->mesh->isTearable())
        flags &= ~NxU32(NX_CLF_TEARABLE);
    m_Impl->desc.flags = flags;
    m_Impl->ApplyMaterial();
    m_Impl->UpdateWorldMembership();
}

NxU32 NxCloth::getFlags() const { return m_Impl->desc.flags; }
void NxCloth::setGroup(NxCollisionGroup group) { m_Impl->desc.collisionGroup = group; }
NxCollisionGroup NxCloth::getGroup() const { return m_Impl->desc.collisionGroup; }

void NxCloth::setExternalAcceleration(const NxVec3& acceleration)
{
    if (acceleration.isFinite())
        m_Impl->desc.externalAcceleration = acceleration;
}

NxVec3 NxCloth::getExternalAcceleration() const { return m_Impl->desc.externalAcceleration; }
bool NxCloth::isSleeping() const { return m_Impl->sleeping; }

// Leaving the world also clears the velocities, so the cloth wakes at rest where it fell asleep.
void NxCloth::putToSleep()
{
    m_Impl->sleeping = true;
    m_Impl->UpdateWorldMembership();
}

// A static cloth stays out of the world even when awake; only clearing its flag brings it back.
void NxCloth::wakeUp(float wakeCounterValue)
{
    m_Impl->desc.wakeUpCounter = wakeCounterValue;
    m_Impl->sleeping = false;
    m_Impl->UpdateWorldMembership();
}

void NxCloth::attachToShape(const NxShape* shape, NxU32 attachmentFlags)
{
    NxKitCloth& k = *m_Impl;
    // The shape must belong to the same scene, as its body's transform is read in each step, and
    // it needs a Bullet shape to take bounds from.
    if (!shape || shape->impl()->actor->scene != k.scene || !shape->impl()->btShape)
    {
        k.scene->sdk->ReportError(NXE_INVALID_PARAMETER, "attachToShape: the shape is not a solid shape of the cloth's scene");
        return;
    }
    // The particles inside the shape's bounds (widened by the thickness) hang on it.
    btVector3 lo, hi;
    // These are the axis-aligned world bounds, not the shape itself: around a rotated box,
    // particles in the empty corners are attached as well.
    shape->impl()->btShape->getAabb(shape->impl()->WorldTransform(), lo, hi);
    const btVector3 margin(k.desc.thickness, k.desc.thickness, k.desc.thickness);
    lo -= margin;
    hi += margin;
    // The pivots are stored relative to the body, not the shape, to match the body transform that
    // PreStep and ApplyAttachments multiply them with.
    const btTransform toBody = shape->impl()->actor->body->getWorldTransform().inverse();
    bool any = false;
    for (int i = 0; i < k.body->m_nodes.size(); ++i)
    {
        const btVector3& x = k.body->m_nodes[i].m_x;
        if (x.x() < lo.x() || x.y() < lo.y() || x.z() < lo.z() || x.x() > hi.x() || x.y() > hi.y() || x.z() > hi.z())
            continue;
        // Attaching to the same shape again keeps the existing pivot and flags; to change the
        // flags, detach first.
        auto same = [&](const NxKitClothAttachment& a) { return a.node == i && a.shape == shape; };
        if (std::any_of(k.attachments.begin(), k.attachments.end(), same))
            continue;
        // The pivot is the particle's present place, so attaching causes no jump.
        k.attachments.push_back({shape, i, toBody * x, attachmentFlags});
        any = true;
    }
    if (any)
        k.ApplyMasses();
}

// Removes the attachments to this shape; particles that no other one-way attachment holds get
// their mass back. A shape without attachments changes nothing.
void NxCloth::detachFromShape(const NxShape* shape)
{
    auto& list = m_Impl->attachments;
    const size_t before = list.size();
    list.erase(std::remove_if(list.begin(), list.end(), [&](const NxKitClothAttachment& a) { return a.shape == shape; }),
               list.end());
    if (list.size() != before)
        m_Impl->ApplyMasses();
}

NxU32 NxCloth::getNbAttachments() const { return NxU32(m_Impl->attachments.size()); }

// Copies one position per current particle, which after tearing is more than the mesh has
// vertices. A null buffer clears the array and so turns the limits off.
void NxCloth::setConstrainPositions(const void* buffer, NxU32 byteStride)
{
    auto& out = m_Impl->constrainPositions;
    out.clear();
    if (buffer)
        for (int i = 0; i < m_Impl->body->m_nodes.size(); ++i)
            out.push_back(ReadVec(buffer, byteStride, size_t(i)));
}

void NxCloth::setConstrainNormals(const void* buffer, NxU32 byteStride)
{
    // Skinned normals need not be of unit length; the limits measure along unit ones. (Positions are
    // points: they are taken as they are.) A zero or broken normal gives no direction.
    auto& out = m_Impl->constrainNormals;
    out.clear();
    if (buffer)
        for (int i = 0; i < m_Impl->body->m_nodes.size(); ++i)
        {
            const btVector3 n = ReadVec(buffer, byteStride, size_t(i));
            const float len = n.length();
            out.push_back(std::isfinite(len) && len > 1e-12f ? n / len : btVector3(0, 0, 0));
        }
}

void NxCloth::setConstrainCoefficients(const NxClothConstrainCoefficients* coefficients, NxU32 byteStride)
{
    auto& out = m_Impl->coefficients;
    out.clear();
    if (coefficients)
        for (int i = 0; i < m_Impl->body->m_nodes.size(); ++i)
        {
            NxClothConstrainCoefficients c;
            // The stride counts bytes, so the pointer is stepped as char; the coefficients may sit
            // inside a larger vertex structure.
            std::memcpy(&c, reinterpret_cast<const char*>(coefficients) + size_t(i) * byteStride, sizeof(c));
            out.push_back(c);
        }
}

// Teleports the particles without giving them speed. An entry that is not finite leaves its
// particle untouched, and the rest lengths stay those of the mesh.
void NxCloth::setPositions(const void* buffer, NxU32 byteStride)
{
    if (!buffer)
        return;
    btSoftBody& b = *m_Impl->body;
    for (int i = 0; i < b.m_nodes.size(); ++i)
    {
        const btVector3 p = ReadVec(buffer, byteStride, size_t(i));
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.z()))
            continue;
        // Setting m_q as well keeps the jump from being read as motion over the step.
        b.m_nodes[i].m_x = b.m_nodes[i].m_q = p;
        b.m_nodes[i].m_v.setZero();
    }
}

// The buffer needs room for getNumberOfParticles() elements. Unlike in WriteMeshData, the stride
// is used as given, so 0 does not mean packed.
void NxCloth::getPositions(void* buffer, NxU32 byteStride) const
{
    for (int i = 0; i < m_Impl->body->m_nodes.size(); ++i)
        WriteVec(buffer, byteStride, size_t(i), m_Impl->body->m_nodes[i].m_x);
}

void NxCloth::getNormals(void* buffer, NxU32 byteStride) const
{
    std::vector<btVector3> normals;
    m_Impl->ComputeNormals(normals);
    for (size_t i = 0; i < normals.size(); ++i)
        WriteVec(buffer, byteStride, i, normals[i]);
}

NxU32 NxCloth::getNumberOfParticles() const { return NxU32(m_Impl->body->m_nodes.size()); }
// The buffers are kept by pointer and must outlive their use by WriteMeshData. The new maxVertices
// also becomes the limit at which Tear stops splitting.
void NxCloth::setMeshData(const NxMeshData& meshData) { m_Impl->desc.meshData = meshData; }
NxMeshData NxCloth::getMeshData() const { return m_Impl->desc.meshData; }
