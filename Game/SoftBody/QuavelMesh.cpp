// The soft-body mesh: building the points, weighting the vertices, and the per-frame deformation.
#include "Game/SoftBody/QuavelMesh.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Camera/ScriptApi/ScreenClasses.h"
#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Filters/ScriptApi/RendererClasses.h"

namespace game
{
namespace
{
using api::Vector3;
using zx::Ref;

// Stands in for an infinite weight when a position lies exactly on a reference point. A real
// infinity would give infinity divided by infinity, a NaN, when the term is turned into a share;
// the largest finite float gives a share of practically 1.
constexpr float kQuavelLargestFloat = 3.4028235e38f;
constexpr float kQuavelDegToRad = 0.017453292f;
// Smallest share at which a point pulls on a vertex. As the shares of one vertex add up to 1, at
// most five points can reach 0.2. The divisor 0.8 in CalculateWeightingValues is 1 minus this
// value, so the two have to change together.
constexpr float kQuavelListCutOff = 0.2f;

// One point of a built-in layout: where and how large, and for the sphere its meridian.
struct QuavelLayoutPoint
{
    Vector3 position;
    float radius;
    // Stays 0 in the layouts other than the sphere. QuavelBuildLayout and QuavelNeighbourPairs
    // look for a change of this value between consecutive entries to notice that a new meridian
    // has begun, so the entries of one meridian must stay together.
    int meridian;
};

Ref<zx::String> QuavelConcat(Ref<zx::String> a, const char* b) { return zx::String::Concat(a, zx::Str(b)); }

Ref<zx::String> QuavelLayerError(int32_t layer)
{
    return zx::String::Concat({zx::Str("Layer '"), api::LayerMask::LayerToName(layer),
                               zx::Str("' is set to collide with itself - soft body physics will not work as intended. "
                                       "Please disable collisions between this layer and itself (Edit->Project "
                                       "Settings->Physics 2D)")});
}

// Dereferences the point's game object without a test. Loops over the point list therefore check
// get_IsDummy() before calling this.
Ref<api::Transform> QuavelPointTransform(Ref<ReferencePoint> point) { return point->get_GameObject()->get_transform(); }

// The built-in layouts' outer points in the order they are built, from the source bounds.
std::vector<QuavelLayoutPoint> QuavelLayout(const QuavelMesh& q, QuavelMesh::PhysicsStyle style, const api::Bounds& bounds)
{
    // Positions are in the mesh object's space before m_SoftBodyRotation, which AddReferencePoint
    // and the drawing methods apply later. The central point is not in the list, so entry i here
    // becomes reference point i + 1.
    std::vector<QuavelLayoutPoint> out;
    const Vector3 size = bounds.get_size();
    const float r = q.m_SphereRadius;
    const Vector3 S = q.m_SoftBodyScale;
    const Vector3 M = q.m_MeshScale;
    const Vector3 O = q.m_SoftBodyOffset;
    const int n = q.m_RadiusPoints;
    switch (style)
    {
    case QuavelMesh::PhysicsStyle::Circle:
    {
        // Diameter of the mesh after m_MeshScale. m_SoftBodyScale is left out of it, so that scale
        // spreads the points apart without enlarging their colliders.
        const float W = size.x * M.x;
        // The division by n happens inside the loop, so a count of zero or less simply yields no
        // points.
        for (int i = 0; i < n; ++i)
        {
            const float a = (6.2831855f / static_cast<float>(n)) * static_cast<float>(i);
            Vector3 p(std::cos(a) * W / 2.0f * S.x, std::sin(a) * W / 2.0f * S.y, 0.0f);
            // The ring is pulled in so that the colliders stay within the outline. With W = 1, r =
            // 0.25 and unit scales the first point moves from x = 0.5 to 0.5 * (1 - 0.5) = 0.25,
            // and its radius of 1 * 0.25 reaches out to 0.5 again.
            out.push_back({p * (1.0f - 2.0f * r) + O, W * r, 0});
        }
        break;
    }
    case QuavelMesh::PhysicsStyle::Sphere:
    {
        // A count below 1 would step the angles by infinity or backwards; such a sphere has no outer points.
        if (n < 1)
            break;
        const float W = size.x * M.x;
        const float R = W / 2.0f;
        const float phiStep = 360.0f / static_cast<float>(n);
        const float thetaStep = 180.0f / static_cast<float>(n);
        int meridian = 0;
        // Both loops include their end angle. For n = 4 phi runs 0, 90, 180, 270, 360 and theta 0,
        // 45, 90, 135, 180, which makes 5 meridians of 5 points, 25 in all. The last meridian lies
        // on the first, and each meridian has its own point at both poles.
        for (float phi = 0.0f; phi <= 360.0f; phi += phiStep, ++meridian)
            for (float theta = 0.0f; theta <= 180.0f; theta += thetaStep)
            {
                const float t = theta * kQuavelDegToRad;
                const float f = phi * kQuavelDegToRad;
                Vector3 p(S.x * R * std::sin(t) * std::sin(f), S.y * R * std::cos(t), S.z * R * std::sin(t) * std::cos(f));
                out.push_back({p * (1.0f - 2.0f * r) + O, W * r, meridian});
            }
        break;
    }
    case QuavelMesh::PhysicsStyle::Rectangle:
    case QuavelMesh::PhysicsStyle::Cube:
    case QuavelMesh::PhysicsStyle::Triangle:
    case QuavelMesh::PhysicsStyle::Pyramid:
    {
        // Half extents are taken from the fully scaled size, whereas the radius below uses the
        // height with m_MeshScale alone. As in the round styles, m_SoftBodyScale moves the points
        // without resizing their colliders.
        const float W = size.x * S.x * M.x, H = size.y * S.y * M.y, D = size.z * S.z * M.z;
        const float radius = size.y * M.y * r;
        // Moves each corner inwards by the radius fraction. For a unit cube and r = 0.25, k is
        // 0.25: the corners sit at +-0.25 and a radius of 0.25 carries the collider to the face at
        // 0.5. At r = 0.5 all corners collapse into the middle.
        const float k = 0.5f - r;
        const float a = W * k, b = H * k, c = D * k;
        auto add = [&](float x, float y, float z) { out.push_back({Vector3(x, y, z) + O, radius, 0}); };
        if (style == QuavelMesh::PhysicsStyle::Triangle)
        {
            // The order of the add calls is a contract with QuavelNeighbourPairs, which names
            // corners by their number in this list, counted from 1. Reordering them would join
            // diagonals instead of edges.
            add(-a, -b, 0);
            add(a, -b, 0);
            add(0, b, 0);
        }
        else if (style == QuavelMesh::PhysicsStyle::Rectangle)
        {
            add(-a, -b, 0);
            add(a, -b, 0);
            add(a, b, 0);
            add(-a, b, 0);
        }
        else if (style == QuavelMesh::PhysicsStyle::Cube)
        {
            // The near face gives points 1 to 4 and the far face 5 to 8 in the same turn, so
            // corner j and corner j + 4 face each other. The pairs {1, 5} to {4, 8} rely on this.
            for (float z : {-c, c})
            {
                add(-a, -b, z);
                add(a, -b, z);
                add(a, b, z);
                add(-a, b, z);
            }
        }
        else
        {
            // The base comes first and takes numbers 1 to 4, which is why the pyramid can share
            // the rectangle's neighbour pairs. The apex is point 5 and gets no neighbour joint,
            // just the one to the centre.
            add(-a, -b, -c);
            add(a, -b, -c);
            add(a, -b, c);
            add(-a, -b, c);
            out.push_back({Vector3(0, b, 0), radius, 0}); // the apex takes no offset
        }
        break;
    }
    default:
        break;
    }
    return out;
}
} // namespace

// Publishes the class to the runtime's type system by name. The strings are separate from the C++
// identifiers, so renaming a member leaves the published name as it was unless the string is
// changed too.
void QuavelMesh::Describe(zx::ClassBuilder<QuavelMesh>& b)
{
    // InitMesh fetches the MeshFilter and uses it without a null test; it depends on this
    // requirement being declared.
    b.Attribute<api::RequireComponent>(zx::ClassOf<api::MeshFilter>(), zx::ClassOf<api::MeshRenderer>());
    b.Attribute<api::AddComponentMenu>("Quavel Mesh/Quavel Mesh");

    b.Field("m_Style", &QuavelMesh::m_Style).Public();
    b.Field("m_FreeModeBodyPositions", &QuavelMesh::m_FreeModeBodyPositions).Public();
    b.Field("m_FreeModeBodyRadii", &QuavelMesh::m_FreeModeBodyRadii).Public();
    b.Field("m_FreeModeBodyKinematic", &QuavelMesh::m_FreeModeBodyKinematic).Public();
    b.Field("m_MassStyle", &QuavelMesh::m_MassStyle).Public();
    b.Field("m_SourceMesh", &QuavelMesh::m_SourceMesh).Public();
    b.Field("m_PhysicsMaterial", &QuavelMesh::m_PhysicsMaterial).Public();
    b.Field("m_PhysicsMaterial2D", &QuavelMesh::m_PhysicsMaterial2D).Public();
    b.Field("m_VertexDensity", &QuavelMesh::m_VertexDensity).Public();
    b.Field("m_SphereRadius", &QuavelMesh::m_SphereRadius).Public();
    b.Field("m_DistanceExponent", &QuavelMesh::m_DistanceExponent).Public();
    b.Field("m_Stiffness", &QuavelMesh::m_Stiffness).Public();
    b.Field("m_Mass", &QuavelMesh::m_Mass).Public();
    b.Field("m_CentralMass", &QuavelMesh::m_CentralMass).Public();
    b.Field("m_LockRotationX", &QuavelMesh::m_LockRotationX).Public();
    b.Field("m_LockRotationY", &QuavelMesh::m_LockRotationY).Public();
    b.Field("m_LockRotationZ", &QuavelMesh::m_LockRotationZ).Public();
    b.Field("m_LockTranslationX", &QuavelMesh::m_LockTranslationX).Public();
    b.Field("m_LockTranslationY", &QuavelMesh::m_LockTranslationY).Public();
    b.Field("m_LockTranslationZ", &QuavelMesh::m_LockTranslationZ).Public();
    b.Field("m_GravityScale", &QuavelMesh::m_GravityScale).Public();
    b.Field("m_CollideConnected", &QuavelMesh::m_CollideConnected).Public();
    b.Field("m_CentralBodyKinematic", &QuavelMesh::m_CentralBodyKinematic).Public();
    b.Field("m_Drag", &QuavelMesh::m_Drag).Public();
    b.Field("m_AngularDrag", &QuavelMesh::m_AngularDrag).Public();
    b.Field("m_RadiusPoints", &QuavelMesh::m_RadiusPoints).Public();
    b.Field("m_DampingRatio", &QuavelMesh::m_DampingRatio).Public();
    b.Field("m_SoftBodyScale", &QuavelMesh::m_SoftBodyScale).Public();
    b.Field("m_SoftBodyOffset", &QuavelMesh::m_SoftBodyOffset).Public();
    b.Field("m_SoftBodyPivotOffset", &QuavelMesh::m_SoftBodyPivotOffset).Public();
    b.Field("m_SoftBodyRotation", &QuavelMesh::m_SoftBodyRotation).Public();
    b.Field("m_MeshScale", &QuavelMesh::m_MeshScale).Public();
    b.Field("m_2DMode", &QuavelMesh::m_2DMode).Public();
    b.Field("m_RecalculateNormals", &QuavelMesh::m_RecalculateNormals).Public();
    b.Field("m_AttachNeighbors", &QuavelMesh::m_AttachNeighbors).Public();
    b.Field("m_NumAttachPoints", &QuavelMesh::m_NumAttachPoints).Public();
    b.Field("m_AttachPoints", &QuavelMesh::m_AttachPoints).Public();

    b.Field("m_Vertices", &QuavelMesh::m_Vertices);
    b.Field("m_InitialVertexPositions", &QuavelMesh::m_InitialVertexPositions);
    b.Field("m_Normals", &QuavelMesh::m_Normals);
    b.Field("m_Colors", &QuavelMesh::m_Colors);
    b.Field("m_TexCoords", &QuavelMesh::m_TexCoords);
    b.Field("m_UV1", &QuavelMesh::m_UV1);
    b.Field("m_UV2", &QuavelMesh::m_UV2);
    b.Field("m_Triangles", &QuavelMesh::m_Triangles);
    b.Field("m_Mesh", &QuavelMesh::m_Mesh);
    b.Field("m_ReferencePoints", &QuavelMesh::m_ReferencePoints);
    b.Field("m_ReferencePointWeightings", &QuavelMesh::m_ReferencePointWeightings);
    b.Field("m_AttachPointWeightings", &QuavelMesh::m_AttachPointWeightings);
    b.Field("m_InitialAttachPointPositions", &QuavelMesh::m_InitialAttachPointPositions);
    b.Field("m_IsAttachPointQuavelMesh", &QuavelMesh::m_IsAttachPointQuavelMesh);
    b.Field("m_ReferencePointParent", &QuavelMesh::m_ReferencePointParent);
    b.Field("m_CentralPoint", &QuavelMesh::m_CentralPoint);
    b.Field("m_ReferencePointOffsets", &QuavelMesh::m_ReferencePointOffsets);
    b.Field("m_FirstUpdate", &QuavelMesh::m_FirstUpdate);

    b.Method<&QuavelMesh::get_ReferencePoints>("get_ReferencePoints");
    b.Method<&QuavelMesh::get_CentralPoint>("get_CentralPoint");
    b.Method<&QuavelMesh::IsMeshValid>("IsMeshValid");
    b.Method<&QuavelMesh::RefreshMesh>("RefreshMesh");
    b.Method<&QuavelMesh::InitVertices>("InitVertices");
    b.Method<&QuavelMesh::InitMesh>("InitMesh");
    b.Method<&QuavelMesh::CreateRigidBodiesCircle>("CreateRigidBodiesCircle");
    b.Method<&QuavelMesh::CreateRigidBodiesSphere>("CreateRigidBodiesSphere");
    b.Method<&QuavelMesh::CreateRigidBodiesRectangle>("CreateRigidBodiesRectangle");
    b.Method<&QuavelMesh::CreateRigidBodiesCube>("CreateRigidBodiesCube");
    b.Method<&QuavelMesh::CreateRigidBodiesTriangle>("CreateRigidBodiesTriangle");
    b.Method<&QuavelMesh::CreateRigidBodiesPyramid>("CreateRigidBodiesPyramid");
    b.Method<&QuavelMesh::CreateRigidBodiesFree>("CreateRigidBodiesFree");
    b.Method<&QuavelMesh::AddReferencePoint>("AddReferencePoint");
    b.Method<&QuavelMesh::AttachPoint>("AttachPoint");
    b.Method<&QuavelMesh::UpdateRotationLock>("UpdateRotationLock");
    b.Method<&QuavelMesh::CalculateInitialOffsets>("CalculateInitialOffsets");
    b.Method<&QuavelMesh::InitMass>("InitMass");
    b.Method<&QuavelMesh::CalculateWeightingValues>("CalculateWeightingValues");
    b.Method<&QuavelMesh::SetupCollisions>("SetupCollisions");
    b.Method<&QuavelMesh::UpdateMesh>("UpdateMesh");
    b.Method<&QuavelMesh::UpdateAttachPoints>("UpdateAttachPoints");
    b.Method<&QuavelMesh::SetPosition>("SetPosition");
    b.Method<&QuavelMesh::SetKinematic>("SetKinematic");
    b.Method<&QuavelMesh::Rotate>("Rotate");
    b.Method<&QuavelMesh::IsGrounded>("IsGrounded");
    // Both overloads are published under one name, and the cast selects which of them a
    // registration refers to. Without it the member pointer would be ambiguous.
    b.Method<static_cast<void (QuavelMesh::*)(Vector3, bool)>(&QuavelMesh::AddForce)>("AddForce");
    b.Method<static_cast<void (QuavelMesh::*)(Vector3, bool, api::ForceMode)>(&QuavelMesh::AddForce)>("AddForce");
    b.Method<&QuavelMesh::AddTorque>("AddTorque");
    b.Method<&QuavelMesh::AddForceAtPosition>("AddForceAtPosition");
    b.Method<&QuavelMesh::UpdateJoints>("UpdateJoints");
    b.Method<&QuavelMesh::Scale>("Scale");
    b.Method<&QuavelMesh::WakeUp>("WakeUp");
    b.Method<&QuavelMesh::AddAttachPoint>("AddAttachPoint");
    b.Method<&QuavelMesh::ResizeAttachPoints>("ResizeAttachPoints");
    b.Method<&QuavelMesh::OnCopyToFreeModeSelected>("OnCopyToFreeModeSelected");
    b.Method<&QuavelMesh::AddFreeModeBodyDefinition>("AddFreeModeBodyDefinition");
    b.Method<&QuavelMesh::DrawSphereWithCentreConnection>("DrawSphereWithCentreConnection");
    b.Method<&QuavelMesh::DrawCentreConnection>("DrawCentreConnection");
    b.Method<&QuavelMesh::DrawCentreConnectionUnrotated>("DrawCentreConnectionUnrotated");
}

// Starting values for a new component. With m_SphereRadius at 0.25 and both scales at 1, the
// outermost colliders of a built-in layout just reach the bounds of a mesh that is equally wide on
// all axes.
void QuavelMesh::Ctor()
{
    m_Style = PhysicsStyle::Cube;
    m_MassStyle = MassStyle::PerBody;
    m_VertexDensity = 10;
    m_SphereRadius = 0.25f;
    m_DistanceExponent = 2.0f;
    m_Stiffness = 2.5f;
    m_Mass = 1.0f;
    m_CentralMass = 1.0f;
    m_LockRotationX = m_LockRotationY = m_LockRotationZ = true;
    m_LockTranslationX = m_LockTranslationY = m_LockTranslationZ = true;
    m_GravityScale = 1.0f;
    m_AngularDrag = 0.05f;
    m_RadiusPoints = 4;
    m_SoftBodyScale = Vector3(1, 1, 1);
    m_MeshScale = Vector3(1, 1, 1);
    m_RecalculateNormals = true;
    // Empty arrays rather than null, because CalculateInitialOffsets and UpdateAttachPoints ask
    // for the length without testing the reference.
    m_AttachPoints = zx::Array<Ref<api::Transform>>::New(0);
    m_InitialAttachPointPositions = zx::Array<Vector3>::New(0);
    m_IsAttachPointQuavelMesh = zx::Array<bool>::New(0);
}

// ---- Build ----

void QuavelMesh::Awake()
{
    // Outside play mode this method goes as far as making the display mesh. The points, springs
    // and weights are built in play mode, which is why a null m_ReferencePoints is used throughout
    // as the sign that there is no physical body.
    const bool playing = api::Application::get_isPlaying();
    if (!m_SourceMesh)
    {
        if (playing)
            api::Debug::LogWarning(QuavelConcat(zx::String::Concat(zx::Str("QuavelMesh: "), get_gameObject()->get_name()),
                                                " does not have a valid mesh"));
        return;
    }
    // Stored lists load empty rather than absent: an empty list gets the default definition too, so that a
    // Free build always has its central point.
    if (!m_FreeModeBodyPositions || m_FreeModeBodyPositions->Count() == 0)
    {
        // The three lists run in parallel, and entry 0 describes the central point.
        // CreateRigidBodiesFree reads entry 0 unconditionally, so the position list may not stay
        // empty.
        m_FreeModeBodyPositions = zx::New<zx::List<Vector3>>();
        m_FreeModeBodyPositions->Add(Vector3(0, 0, 0));
        m_FreeModeBodyRadii = zx::New<zx::List<float>>();
        m_FreeModeBodyRadii->Add(1.0f);
        m_FreeModeBodyKinematic = zx::New<zx::List<bool>>();
        m_FreeModeBodyKinematic->Add(false);
    }
    // Keeps the kinematic flags as long as the positions. On a mismatch the old flags are dropped
    // altogether, not padded, and each body starts as non-kinematic.
    if (!m_FreeModeBodyKinematic || m_FreeModeBodyKinematic->Count() != m_FreeModeBodyPositions->Count())
    {
        m_FreeModeBodyKinematic = zx::New<zx::List<bool>>();
        for (int32_t i = 0; i < m_FreeModeBodyPositions->Count(); ++i)
            m_FreeModeBodyKinematic->Add(false);
    }

    // These are the unscaled bounds of the source. QuavelLayout multiplies by m_MeshScale itself,
    // so passing scaled bounds would apply the scale twice.
    const api::Bounds bounds = m_SourceMesh->get_bounds();
    // Must run before InitMesh, which uploads the arrays filled here.
    InitVertices();
    InitMesh();
    const int32_t attachCount = m_AttachPoints ? m_AttachPoints->GetLength() : 0;
    // Both arrays are indexed by attach point, in parallel with m_AttachPoints, and
    // CalculateInitialOffsets writes them without checking their length.
    m_InitialAttachPointPositions = zx::Array<Vector3>::New(attachCount);
    m_IsAttachPointQuavelMesh = zx::Array<bool>::New(attachCount);

    if (playing)
    {
        Ref<api::Transform> transform = get_transform();
        const Vector3 angles = transform->get_eulerAngles();
        // The body is built with the object unrotated, so that rest offsets and spring anchors are
        // measured along plain axes. The rotation is kept in `angles` and given back to the
        // finished points further down.
        transform->set_eulerAngles(Vector3(0, 0, 0));
        if (m_2DMode)
        {
            const int32_t layer = get_gameObject()->get_layer();
            // The 2D body relies on the layer as a whole ignoring itself, since its points overlap
            // and are not excluded pair by pair. The check comes before anything is created, so
            // there is nothing to clean up on this way out.
            if (!api::Physics2D::GetIgnoreLayerCollision(layer, layer))
            {
                api::Debug::LogError(QuavelLayerError(layer));
                // Nothing is built: the object keeps the rotation it was given.
                transform->set_eulerAngles(angles);
                return;
            }
        }
        // The points live under an object of their own instead of under the mesh. Update moves the
        // mesh object onto the centre in each frame, and children would be dragged along by that.
        m_ReferencePointParent = zx::New<api::GameObject>(QuavelConcat(get_gameObject()->get_name(), " Reference Points"));
        m_ReferencePoints = zx::New<zx::List<Ref<ReferencePoint>>>();
        m_CentralPoint = nullptr;
        BuildStyle(bounds);
        if (m_CentralPoint)
            m_CentralPoint->get_GameObject()->set_name(QuavelConcat(get_gameObject()->get_name(), " Central Ref Point"));
        if (m_Style != PhysicsStyle::Free)
            UpdateRotationLock();
        // The order matters: the weights are distances between the shifted vertices and the rest
        // offsets, and both come from CalculateInitialOffsets. The attach points also have to be
        // reparented there before their local positions are read for the weights.
        CalculateInitialOffsets();
        InitMass();
        CalculateWeightingValues();
        SetupCollisions();
        // UpdateMesh compares against and writes into this array, so it needs one entry per point
        // before the first Update below.
        m_ReferencePointOffsets = zx::Array<Vector3>::New(m_ReferencePoints->Count());

        // Swings the finished points around the mesh object's position by the rotation set aside
        // earlier. For angles (0, 0, 90) a point at c + (0.5, 0, 0) ends at c + (0, 0.5, 0). The
        // distances between points do not change.
        const Vector3 c = transform->get_position();
        const api::Quaternion turn = api::Quaternion::Euler(angles);
        for (int32_t i = 0; i < m_ReferencePoints->Count(); ++i)
        {
            Ref<ReferencePoint> point = (*m_ReferencePoints)[i];
            if (point->get_IsDummy())
                continue;
            Ref<api::Transform> t = QuavelPointTransform(point);
            t->set_position(c + turn * (t->get_position() - c));
        }
        // Update copies the centre's rotation to the mesh object. Setting it here is what gives
        // the object its original rotation back; otherwise the mesh would stay unrotated inside a
        // rotated set of points.
        if (m_CentralPoint)
            QuavelPointTransform(m_CentralPoint)->set_eulerAngles(angles);
        UpdateRotationLock();
        // Forces one upload although no point has moved. InitMesh uploaded the vertices before
        // CalculateInitialOffsets shifted them to the centre, so the displayed mesh would
        // otherwise keep the unshifted positions until the first deformation.
        m_FirstUpdate = true;
    }

    // Puts the object and mesh in place within this call rather than one frame later. Without
    // reference points, as outside play mode, it returns at once.
    Update();

    if (m_ReferencePoints)
    {
        // The points are not children of this object, so their active state has to be matched to
        // the component's by hand.
        const bool active = get_enabled();
        for (int32_t i = 0; i < m_ReferencePoints->Count(); ++i)
            if (Ref<api::GameObject> go = (*m_ReferencePoints)[i]->get_GameObject())
                go->SetActive(active);
    }
}

// Harmless before the body exists, since SetupCollisions returns when there are no reference
// points.
void QuavelMesh::OnEnable() { SetupCollisions(); }

void QuavelMesh::OnDestroy()
{
    // The container is a separate object that was never parented to this one, so it would outlive
    // the component. The points are its children and go with it.
    if (m_ReferencePointParent)
        api::Object::Destroy(m_ReferencePointParent);
}

void QuavelMesh::OnValidate()
{
    // Does nothing once a mesh has been made, so a change of some other setting does not rebuild
    // it here.
    if (m_SourceMesh && !m_Mesh)
        RefreshMesh();
}

void QuavelMesh::RefreshMesh()
{
    if (!m_SourceMesh)
        return;
    // Reloading the vertices first is essential: CalculateInitialOffsets subtracts the centre from
    // the arrays in place, and without fresh data a second refresh would shift them again.
    // UpdateMesh at the end acts in play mode only.
    InitVertices();
    InitMesh();
    if (m_ReferencePoints)
    {
        CalculateInitialOffsets();
        CalculateWeightingValues();
    }
    UpdateMesh();
}

void QuavelMesh::InitVertices()
{
    if (!m_SourceMesh)
        return;
    // The two arrays must be distinct. m_Vertices is the working copy that UpdateMesh overwrites,
    // m_InitialVertexPositions holds the rest shape it starts from; sharing one array would make
    // each deformation pile up on the last.
    m_Vertices = m_SourceMesh->get_vertices();
    m_InitialVertexPositions = m_SourceMesh->get_vertices();
    m_Colors = m_SourceMesh->get_colors();
    m_TexCoords = m_SourceMesh->get_uv();
    m_UV1 = m_SourceMesh->get_uv1();
    m_UV2 = m_SourceMesh->get_uv2();
    m_Triangles = m_SourceMesh->get_triangles();
    m_Normals = m_SourceMesh->get_normals();
    for (int32_t i = 0; i < m_Vertices->GetLength(); ++i)
    {
        (*m_Vertices)[i] = Vector3::Scale((*m_Vertices)[i], m_MeshScale);
        (*m_InitialVertexPositions)[i] = Vector3::Scale((*m_InitialVertexPositions)[i], m_MeshScale);
    }
}

void QuavelMesh::InitMesh()
{
    Ref<api::MeshFilter> filter = GetComponent<api::MeshFilter>();
    // A new mesh is made for this object and given to the filter, so the deformation never writes
    // into m_SourceMesh, which other objects may use.
    m_Mesh = zx::New<api::Mesh>();
    m_Mesh->set_name(QuavelConcat(get_gameObject()->get_name(), " QuavelMesh Mesh"));
    m_Mesh->MarkDynamic();
    filter->set_sharedMesh(m_Mesh);
    m_Mesh->Clear();
    // The vertices go in before the triangles, because triangle indices are checked against the
    // vertices already present.
    m_Mesh->set_vertices(m_Vertices);
    m_Mesh->set_uv(m_TexCoords);
    m_Mesh->set_uv1(m_UV1);
    m_Mesh->set_uv2(m_UV2);
    m_Mesh->set_triangles(m_Triangles);
    m_Mesh->set_colors(m_Colors);
    m_Mesh->set_normals(m_Normals);
    m_Mesh->RecalculateBounds();
}

void QuavelMesh::BuildStyle(api::Bounds meshBounds)
{
    switch (m_Style)
    {
    case PhysicsStyle::Circle: CreateRigidBodiesCircle(meshBounds); break;
    case PhysicsStyle::Sphere: CreateRigidBodiesSphere(meshBounds); break;
    case PhysicsStyle::Rectangle: CreateRigidBodiesRectangle(meshBounds); break;
    case PhysicsStyle::Cube: CreateRigidBodiesCube(meshBounds); break;
    case PhysicsStyle::Triangle: CreateRigidBodiesTriangle(meshBounds); break;
    case PhysicsStyle::Pyramid: CreateRigidBodiesPyramid(meshBounds); break;
    case PhysicsStyle::Free: CreateRigidBodiesFree(meshBounds); break;
    default: break; // an unknown style builds nothing
    }
}

namespace
{
// The neighbour pairs of a layout of `outer` points, as list indices (the central point is 0): the box-like
// styles' edges, the ring of the Circle and Free styles (closed only with two points or more), and for the
// Sphere each point's predecessor on its meridian and its twin on the meridian before.
std::vector<std::pair<int, int>> QuavelNeighbourPairs(QuavelMesh::PhysicsStyle style,
                                                      const std::vector<QuavelLayoutPoint>& layout, int outer)
{
    using Style = QuavelMesh::PhysicsStyle;
    // Numbers refer to m_ReferencePoints, where outer points start at 1. The build and the editor
    // preview both take their pairs from here, so the drawn lines match the joints; the sphere's
    // joints are made separately in QuavelBuildLayout by the same rule.
    switch (style)
    {
    case Style::Triangle: return {{1, 2}, {2, 3}, {3, 1}};
    case Style::Rectangle:
    case Style::Pyramid: return {{1, 2}, {2, 3}, {3, 4}, {4, 1}};
    case Style::Cube:
        return {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7}, {7, 8}, {8, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 8}};
    case Style::Circle:
    case Style::Free:
    {
        std::vector<std::pair<int, int>> ring;
        // Four outer points give {2, 1}, {3, 2}, {4, 3} and then the closing {4, 1}. With one
        // point or none the loop is not entered and the ring stays empty.
        for (int j = 2; j <= outer; ++j)
            ring.push_back({j, j - 1});
        if (outer >= 2)
            ring.push_back({outer, 1});
        return ring;
    }
    case Style::Sphere:
    {
        std::vector<std::pair<int, int>> pairs;
        // `inMeridian` counts the points so far on the current meridian and `largest` is the
        // longest meridian met. Once the first meridian is complete, `largest` is the distance in
        // the list between a point and its twin on the meridian before.
        int largest = 0, inMeridian = 0;
        for (size_t i = 0; i < layout.size(); ++i)
        {
            const int index = int(i) + 1;
            if (i > 0 && layout[i].meridian != layout[i - 1].meridian)
                inMeridian = 0;
            if (inMeridian > 0)
                pairs.push_back({index - 1, index});
            // With 5 points to a meridian, the first point of meridian 1 has index 6 and is paired
            // with 6 - 5 = 1, the first point of meridian 0. Meridian 0 itself has nothing before
            // it.
            if (layout[i].meridian > 0)
                pairs.push_back({index - largest, index});
            // Raised after the point's pairs are made, so that the point does not count itself.
            largest = std::max(largest, ++inMeridian);
        }
        return pairs;
    }
    default: return {};
    }
}

// The central point, then the layout's outer points, each joined to the centre as it is made.
void QuavelBuildLayout(QuavelMesh& q, QuavelMesh::PhysicsStyle style, const api::Bounds& bounds)
{
    // The centre has to be the first point added. Index 0 means the centre to the weighting loops,
    // UpdateMesh and the neighbour pairs. It gets no collider, so its radius of 0 is not used.
    q.m_CentralPoint = q.AddReferencePoint(q.m_SoftBodyPivotOffset, 0.0f, false);
    const std::vector<QuavelLayoutPoint> layout = QuavelLayout(q, style, bounds);
    const bool sphereNeighbours = style == QuavelMesh::PhysicsStyle::Sphere && q.m_AttachNeighbors;
    int largestMeridian = 0;
    int inMeridian = 0;
    Ref<ReferencePoint> previous;
    for (size_t i = 0; i < layout.size(); ++i)
    {
        // Makes the points in layout order, which keeps list index i + 1 equal to the layout's
        // entry i. Each outer point carries its own spring to the centre.
        Ref<ReferencePoint> point = q.AddReferencePoint(layout[i].position, layout[i].radius, true);
        q.AttachPoint(point, q.m_CentralPoint);
        if (i > 0 && layout[i].meridian != layout[i - 1].meridian)
        {
            // Forgetting the previous point at the start of a meridian keeps the last point of one
            // meridian from being joined to the first of the next.
            inMeridian = 0;
            previous = nullptr;
        }
        if (sphereNeighbours)
        {
            if (previous)
                q.AttachPoint(previous, point);
            // The new point is already in the list, so Count() - 1 is its own index. Subtracting
            // the meridian length gives its twin: 6 - 5 = 1 for the first point of the second
            // meridian when each has 5.
            if (layout[i].meridian > 0)
                q.AttachPoint((*q.m_ReferencePoints)[q.m_ReferencePoints->Count() - 1 - largestMeridian], point);
        }
        previous = point;
        largestMeridian = api::Mathf::Max(largestMeridian, ++inMeridian);
    }
}

// Neighbour joints of the styles that make them after all points (every style but the Sphere).
void QuavelJoinNeighbours(QuavelMesh& q, QuavelMesh::PhysicsStyle style)
{
    if (!q.m_AttachNeighbors)
        return;
    // The point count less one is the number of outer points, which is what closes the ring of the
    // Circle and Free styles. The empty layout is enough here because these styles do not look at
    // it.
    for (const auto& [p, r] : QuavelNeighbourPairs(style, {}, q.m_ReferencePoints->Count() - 1))
        q.AttachPoint((*q.m_ReferencePoints)[p], (*q.m_ReferencePoints)[r]);
}
} // namespace

void QuavelMesh::CreateRigidBodiesCircle(api::Bounds meshBounds)
{
    QuavelBuildLayout(*this, PhysicsStyle::Circle, meshBounds);
    QuavelJoinNeighbours(*this, PhysicsStyle::Circle);
}

// No call to QuavelJoinNeighbours: the sphere's neighbour springs are made while its points are
// being built.
void QuavelMesh::CreateRigidBodiesSphere(api::Bounds meshBounds) { QuavelBuildLayout(*this, PhysicsStyle::Sphere, meshBounds); }

void QuavelMesh::CreateRigidBodiesRectangle(api::Bounds meshBounds)
{
    QuavelBuildLayout(*this, PhysicsStyle::Rectangle, meshBounds);
    QuavelJoinNeighbours(*this, PhysicsStyle::Rectangle);
}

void QuavelMesh::CreateRigidBodiesCube(api::Bounds meshBounds)
{
    QuavelBuildLayout(*this, PhysicsStyle::Cube, meshBounds);
    QuavelJoinNeighbours(*this, PhysicsStyle::Cube);
}

void QuavelMesh::CreateRigidBodiesTriangle(api::Bounds meshBounds)
{
    QuavelBuildLayout(*this, PhysicsStyle::Triangle, meshBounds);
    QuavelJoinNeighbours(*this, PhysicsStyle::Triangle);
}

void QuavelMesh::CreateRigidBodiesPyramid(api::Bounds meshBounds)
{
    QuavelBuildLayout(*this, PhysicsStyle::Pyramid, meshBounds);
    QuavelJoinNeighbours(*this, PhysicsStyle::Pyramid);
}

void QuavelMesh::CreateRigidBodiesFree(api::Bounds meshBounds)
{
    (void)meshBounds;
    // Entry 0 is the centre and later entries are outer points. The radius stored for entry 0 is
    // not read, and the mesh bounds play no part, as positions and radii are taken as stored.
    m_CentralPoint = AddReferencePoint((*m_FreeModeBodyPositions)[0], 0.0f, false);
    m_CentralPoint->SetKinematic((*m_FreeModeBodyKinematic)[0]);
    for (int32_t i = 1; i < m_FreeModeBodyPositions->Count(); ++i)
    {
        Ref<ReferencePoint> point = AddReferencePoint((*m_FreeModeBodyPositions)[i], (*m_FreeModeBodyRadii)[i], true);
        AttachPoint(point, m_CentralPoint);
        point->SetKinematic((*m_FreeModeBodyKinematic)[i]);
    }
    QuavelJoinNeighbours(*this, PhysicsStyle::Free);
}

// Creates one body of the soft mesh, turning the given position by m_SoftBodyRotation and then
// taking it from the mesh object's space to the world. It needs the container and the list to
// exist already, as Awake makes them before building.
Ref<ReferencePoint> QuavelMesh::AddReferencePoint(Vector3 position, float radius, bool addCollider)
{
    const Vector3 p = api::Quaternion::Euler(m_SoftBodyRotation) * position;
    // Taken before the point is appended, so it equals the point's later place in
    // m_ReferencePoints. The forwarder component keeps the same number, which stays valid as long
    // as the list is not reordered.
    const int32_t index = m_ReferencePoints->Count();
    Ref<api::GameObject> self = get_gameObject();
    Ref<api::GameObject> go = zx::New<api::GameObject>(
        zx::String::Concat(QuavelConcat(self->get_name(), " Ref Point "), zx::Str(std::to_string(index))));
    Ref<api::Transform> t = go->get_transform();
    t->set_parent(m_ReferencePointParent->get_transform());
    t->set_position(get_transform()->TransformPoint(p));
    go->set_layer(self->get_layer());
    go->set_tag(self->get_tag());

    Ref<QuavelMeshReferencePoint> forwarder = go->AddComponent<QuavelMeshReferencePoint>();
    forwarder->ParentQuavelMesh = self;
    forwarder->Index = index;

    Ref<ReferencePoint> point;
    if (!m_2DMode)
    {
        if (addCollider)
        {
            Ref<api::SphereCollider> collider = go->AddComponent<api::SphereCollider>();
            collider->set_radius(radius);
            collider->set_sharedMaterial(m_PhysicsMaterial);
        }
        Ref<api::Rigidbody> body = go->AddComponent<api::Rigidbody>();
        // Adds the rotation lock to whatever constraints the body already has. The points are
        // placed and sprung by position alone, so they need no spin of their own.
        // UpdateRotationLock later replaces these bits on the centre with the m_LockRotation
        // settings.
        body->set_constraints(static_cast<api::RigidbodyConstraints>(static_cast<int32_t>(body->get_constraints()) |
                                                                     static_cast<int32_t>(api::RigidbodyConstraints::FreezeRotation)));
        point = zx::New<ReferencePoint>(body);
    }
    else
    {
        if (addCollider)
        {
            Ref<api::CircleCollider2D> collider = go->AddComponent<api::CircleCollider2D>();
            collider->set_radius(radius);
            collider->set_sharedMaterial(m_PhysicsMaterial2D);
        }
        Ref<api::Rigidbody2D> body = go->AddComponent<api::Rigidbody2D>();
        body->set_fixedAngle(true);
        point = zx::New<ReferencePoint>(body);
    }
    m_ReferencePoints->Add(point);
    return point;
}

// Ties point1 to the place it holds now relative to point2. The spring sits on point1's object, so
// UpdateJoints and Scale find each spring exactly once when they go through the points. Both
// points must therefore be in position before the call.
void QuavelMesh::AttachPoint(Ref<ReferencePoint> point1, Ref<ReferencePoint> point2)
{
    Ref<api::Transform> t1 = QuavelPointTransform(point1);
    Ref<api::Transform> t2 = QuavelPointTransform(point2);
    // Used as an anchor in point2's space. This plain difference is enough because the points have
    // not been turned at build time. A point at (0.25, 0, 0) with its centre at the origin gets
    // the anchor (0.25, 0, 0).
    const Vector3 anchor = t1->get_localPosition() - t2->get_localPosition();
    if (!m_2DMode)
    {
        Ref<api::SpringJoint> joint = point1->get_GameObject()->AddComponent<api::SpringJoint>();
        joint->set_connectedBody(point2->get_Body3D());
        joint->set_connectedAnchor(anchor);
        // With both distances at zero the spring rests exactly when point1 is on the anchor; any
        // displacement from the built shape pulls it back.
        joint->set_minDistance(0.0f);
        joint->set_maxDistance(0.0f);
        joint->set_spring(m_Stiffness);
        joint->set_damper(m_DampingRatio);
    }
    else
    {
        Ref<api::SpringJoint2D> joint = point1->get_GameObject()->AddComponent<api::SpringJoint2D>();
        joint->set_connectedBody(point2->get_Body2D());
        joint->set_connectedAnchor(api::Vector2(anchor.x, anchor.y));
        joint->set_distance(0.0f);
        joint->set_collideConnected(m_CollideConnected);
        // In 2D the stiffness setting is a frequency, in 3D a spring constant. The same
        // m_Stiffness therefore gives a different firmness in the two modes.
        joint->set_frequency(m_Stiffness);
        joint->set_dampingRatio(m_DampingRatio);
    }
}

void QuavelMesh::UpdateRotationLock()
{
    if (!m_CentralPoint)
        return;
    if (!m_2DMode)
    {
        Ref<api::Rigidbody> body = m_CentralPoint->get_Body3D();
        int32_t c = static_cast<int32_t>(body->get_constraints());
        // Sets or clears one bit and leaves the others alone, so that switching a lock off also
        // undoes it on a body that already has it, such as the full rotation lock from
        // AddReferencePoint.
        auto apply = [&c](bool on, api::RigidbodyConstraints bit) {
            c = on ? (c | static_cast<int32_t>(bit)) : (c & ~static_cast<int32_t>(bit));
        };
        apply(m_LockRotationX, api::RigidbodyConstraints::FreezeRotationX);
        apply(m_LockRotationY, api::RigidbodyConstraints::FreezeRotationY);
        apply(m_LockRotationZ, api::RigidbodyConstraints::FreezeRotationZ);
        apply(m_LockTranslationX, api::RigidbodyConstraints::FreezePositionX);
        apply(m_LockTranslationY, api::RigidbodyConstraints::FreezePositionY);
        apply(m_LockTranslationZ, api::RigidbodyConstraints::FreezePositionZ);
        body->set_constraints(static_cast<api::RigidbodyConstraints>(c));
        body->set_isKinematic(m_CentralBodyKinematic);
    }
    else
    {
        Ref<api::Rigidbody2D> body = m_CentralPoint->get_Body2D();
        // A 2D body turns about one axis, so m_LockRotationZ alone applies; the translation locks
        // have no effect in this mode.
        body->set_fixedAngle(m_LockRotationZ);
        body->set_isKinematic(m_CentralBodyKinematic);
    }
}

// Records the undeformed state: where each point and attach point rests as seen from the centre,
// and the vertices relative to the centre. UpdateMesh later measures movement against these
// values. The vertex arrays are changed in place, so they must be freshly loaded beforehand.
void QuavelMesh::CalculateInitialOffsets()
{
    Ref<api::Transform> centre = QuavelPointTransform(m_CentralPoint);
    for (int32_t i = 0; i < m_ReferencePoints->Count(); ++i)
    {
        Ref<ReferencePoint> point = (*m_ReferencePoints)[i];
        if (point == m_CentralPoint)
            continue;
        if (Ref<api::GameObject> go = point->get_GameObject())
            point->m_InitialOffset = centre->InverseTransformPoint(go->get_transform()->get_position());
    }
    Ref<api::Transform> self = get_transform();
    for (int32_t i = 0; i < m_AttachPoints->GetLength(); ++i)
    {
        Ref<api::Transform> attach = (*m_AttachPoints)[i];
        // An attach point with a soft body of its own keeps its parent here, since
        // UpdateAttachPoints steers that body through its central point. Others become children of
        // the mesh object and follow it.
        const bool carriesBody = static_cast<bool>(attach->GetComponent<QuavelMesh>());
        (*m_IsAttachPointQuavelMesh)[i] = carriesBody;
        (*m_InitialAttachPointPositions)[i] = centre->InverseTransformPoint(attach->get_position());
        if (!carriesBody)
            attach->set_parent(self);
    }
    // Where the centre lies in mesh space. Update puts the mesh object on the centre, so the
    // vertices have to give way by the same amount. With the centre at (0, 0.5, 0) a vertex at (0,
    // 0.5, 0) becomes (0, 0, 0) and still appears in the same place.
    const Vector3 d = self->InverseTransformPoint(centre->get_position());
    for (int32_t i = 0; i < m_InitialVertexPositions->GetLength(); ++i)
        (*m_InitialVertexPositions)[i] = (*m_InitialVertexPositions)[i] - d;
    for (int32_t i = 0; i < m_Vertices->GetLength(); ++i)
        (*m_Vertices)[i] = (*m_Vertices)[i] - d;
}

void QuavelMesh::InitMass()
{
    if (!m_ReferencePoints)
        return;
    float m = m_Mass;
    if (m_MassStyle == MassStyle::Global)
    {
        int32_t live = 0;
        for (int32_t i = 0; i < m_ReferencePoints->Count(); ++i)
            live += (*m_ReferencePoints)[i]->get_IsDummy() ? 0 : 1;
        // The count includes the centre, although the centre is given m_CentralMass below. With
        // m_Mass = 9 and a cube's 9 points each outer point weighs 1, so the eight of them carry
        // 8.
        m = m_Mass / static_cast<float>(live);
    }
    for (int32_t i = 0; i < m_ReferencePoints->Count(); ++i)
    {
        Ref<ReferencePoint> point = (*m_ReferencePoints)[i];
        if (point->get_IsDummy())
            continue;
        const float mass = point == m_CentralPoint ? m_CentralMass : m;
        if (Ref<api::Rigidbody2D> body = point->get_Body2D())
        {
            body->set_mass(mass);
            body->set_gravityScale(m_GravityScale);
        }
        if (Ref<api::Rigidbody> body = point->get_Body3D())
        {
            body->set_mass(mass);
            body->set_angularDrag(m_AngularDrag);
            body->set_drag(m_Drag);
        }
    }
}

// Fills terms[k] with 1 / distance^m_DistanceExponent for each live point from `first` on, and
// returns their sum, so that term / sum is the point's share. Skipped points are written as 0. The
// caller's buffer needs one entry per reference point, and the position must be relative to the
// centre like m_InitialOffset.
float QuavelMesh::InverseDistanceTerms(Vector3 position, int32_t first, float* terms)
{
    float sum = 0.0f;
    for (int32_t k = 0; k < m_ReferencePoints->Count(); ++k)
    {
        terms[k] = 0.0f;
        Ref<ReferencePoint> point = (*m_ReferencePoints)[k];
        if (k < first || point->get_IsDummy())
            continue;
        const float t = api::Mathf::Pow(Vector3::Distance(position, point->m_InitialOffset), m_DistanceExponent);
        terms[k] = t > 0.0f ? 1.0f / t : kQuavelLargestFloat;
        sum += terms[k];
    }
    return sum;
}

void QuavelMesh::FillAttachPointRow(int32_t row, Vector3 position, int32_t first)
{
    const int32_t points = m_ReferencePoints->Count();
    std::vector<float> terms(static_cast<size_t>(points));
    const float sum = InverseDistanceTerms(position, first, terms.data());
    // Unlike the vertex weights, these shares have no cut-off, so the live points of a row add up
    // to about 1. Skipped columns are left as they are. If no point qualifies the sum is zero, but
    // then nothing is divided by it.
    for (int32_t k = 0; k < points; ++k)
        if (k >= first && !(*m_ReferencePoints)[k]->get_IsDummy())
            (*m_AttachPointWeightings)[row * m_AttachPointWeightingColumns + k] = terms[static_cast<size_t>(k)] / sum;
}

// Builds two row-major tables with one column per reference point, one row per vertex in the first
// and per attach point in the second. Column 0 belongs to the centre and is not filled here: the
// mesh already follows the centre as a whole.
void QuavelMesh::CalculateWeightingValues()
{
    if (m_ReferencePoints)
    {
        const int32_t points = m_ReferencePoints->Count();
        const int32_t vertices = m_Vertices->GetLength();
        // Replaced together with the column count, since a reader works out an element as row *
        // columns + point.
        m_ReferencePointWeightings = zx::Array<float>::New(vertices * points);
        m_ReferencePointWeightingColumns = points;
        // A second run (a refresh in play) lists each vertex once again, not twice.
        for (int32_t k = 0; k < points; ++k)
            (*m_ReferencePoints)[k]->vertexIndices->Clear();
        std::vector<float> terms(static_cast<size_t>(points));
        for (int32_t v = 0; v < vertices; ++v)
        {
            const float sum = InverseDistanceTerms((*m_Vertices)[v], 1, terms.data());
            for (int32_t k = 1; k < points; ++k)
            {
                Ref<ReferencePoint> point = (*m_ReferencePoints)[k];
                if (point->get_IsDummy())
                    continue;
                // Distances of 1 and 2 with exponent 2 give terms 1 and 0.25, hence shares 0.8 and
                // 0.2. The table gets (0.8 - 0.2) / 0.8 = 0.75 and 0. The cut-off is subtracted so
                // that the weight rises from zero at the threshold instead of jumping.
                const float w = terms[static_cast<size_t>(k)] / sum;
                (*m_ReferencePointWeightings)[v * points + k] = api::Mathf::Clamp01((w - kQuavelListCutOff) / 0.8f);
                // The per-point list lets UpdateMesh visit just the vertices a point moves, not
                // the whole table. A vertex whose shares are all below the cut-off is in no list
                // and stays at its rest position relative to the centre.
                if (w >= kQuavelListCutOff)
                    point->vertexIndices->Add(v);
            }
        }
    }
    if (m_AttachPoints && m_ReferencePoints)
    {
        const int32_t attachCount = m_AttachPoints->GetLength();
        m_AttachPointWeightingColumns = m_ReferencePoints->Count();
        m_AttachPointWeightings = zx::Array<float>::New(attachCount * m_AttachPointWeightingColumns);
        for (int32_t e = 0; e < attachCount; ++e)
            FillAttachPointRow(e, (*m_AttachPoints)[e]->get_localPosition(), 1);
    }
}

// Keeps the points of one body from pushing each other apart, which would work against the
// springs, as their colliders may overlap at rest.
void QuavelMesh::SetupCollisions()
{
    if (!m_ReferencePoints)
        return;
    const int32_t count = m_ReferencePoints->Count();
    if (m_2DMode)
    {
        // Pairs cannot be ignored one by one in 2D: the points' layer must not collide with itself.
        int32_t live = 0;
        for (int32_t i = 0; i < count; ++i)
            live += (*m_ReferencePoints)[i]->get_IsDummy() ? 0 : 1;
        const int32_t layer = get_gameObject()->get_layer();
        if (live >= 2 && !api::Physics2D::GetIgnoreLayerCollision(layer, layer))
            api::Debug::LogError(QuavelLayerError(layer));
        return;
    }
    // Entries of dummy points remain empty and are passed over below, as is any point whose body
    // has no collider.
    std::vector<Ref<api::Collider>> colliders(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<ReferencePoint> point = (*m_ReferencePoints)[i];
        if (!point->get_IsDummy())
            colliders[static_cast<size_t>(i)] = zx::As<api::Collider>(point->get_Body3D()->get_collider());
    }
    for (int32_t i = 0; i < count; ++i)
        for (int32_t j = 0; j < count; ++j)
            if (i != j && colliders[static_cast<size_t>(i)] && colliders[static_cast<size_t>(j)])
                api::Physics::IgnoreCollision(colliders[static_cast<size_t>(i)], colliders[static_cast<size_t>(j)]);
}

// ---- Per frame ----

bool QuavelMesh::IsOuterPoint(int32_t index) { return index != 0 && !(*m_ReferencePoints)[index]->get_IsDummy(); }

float QuavelMesh::ReferencePointWeighting(int32_t vertex, int32_t point) const
{
    // The column is checked on its own because a too large one would silently read the next row. A
    // too large vertex is caught afterwards by the length test: with 2 rows of 5 columns, vertex 2
    // gives an index of at least 10.
    if (!m_ReferencePointWeightings || point < 0 || point >= m_ReferencePointWeightingColumns || vertex < 0)
        return 0.0f;
    const int32_t at = vertex * m_ReferencePointWeightingColumns + point;
    return at < m_ReferencePointWeightings->GetLength() ? (*m_ReferencePointWeightings)[at] : 0.0f;
}

float QuavelMesh::AttachPointWeighting(int32_t attachPoint, int32_t point) const
{
    if (!m_AttachPointWeightings || point < 0 || point >= m_AttachPointWeightingColumns || attachPoint < 0)
        return 0.0f;
    const int32_t at = attachPoint * m_AttachPointWeightingColumns + point;
    return at < m_AttachPointWeightings->GetLength() ? (*m_AttachPointWeightings)[at] : 0.0f;
}

// The object is moved onto the centre before the deformation is worked out, so the mesh, whose
// vertices are relative to the centre, appears around it. The centre is driven by physics and the
// mesh object follows; a position set directly on the object is overwritten here.
void QuavelMesh::Update()
{
    if (!m_ReferencePoints)
        return;
    Ref<api::Transform> centre = QuavelPointTransform(m_CentralPoint);
    Ref<api::Transform> self = get_transform();
    self->set_position(centre->get_position());
    self->set_rotation(centre->get_rotation());
    UpdateMesh();
    // Cleared after UpdateMesh, which reads it to force the first upload.
    m_FirstUpdate = false;
}

// Works out how far each point has strayed from its rest offset and, if any of them changed,
// rebuilds the vertices as rest position plus weighted displacements. A body that moves or turns
// as a whole causes no change, so a settled one costs no mesh upload.
void QuavelMesh::UpdateMesh()
{
    if (!api::Application::get_isPlaying() || !m_ReferencePoints)
        return;
    bool changed = m_FirstUpdate;
    Ref<api::Transform> centre = QuavelPointTransform(m_CentralPoint);
    const int32_t count = m_ReferencePoints->Count();
    Vector3* offsets = m_ReferencePointOffsets->Data();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<ReferencePoint> point = (*m_ReferencePoints)[i];
        if (i == 0 || point->get_IsDummy())
        {
            // The centre is the origin of the measurement and a dummy has no transform, so both
            // count as not displaced.
            offsets[i] = Vector3(0, 0, 0);
            continue;
        }
        const Vector3 o = centre->InverseTransformPoint(QuavelPointTransform(point)->get_position()) - point->m_InitialOffset;
        // On a skip the stored offset stays, so later frames are compared with the value the mesh
        // was last built from.
        if (!m_FirstUpdate && o == offsets[i])
            continue;
        offsets[i] = o;
        changed = true;
    }
    if (!changed)
        return;

    Vector3* vertices = m_Vertices->Data();
    const Vector3* rest = m_InitialVertexPositions->Data();
    const int32_t vertexCount = m_InitialVertexPositions->GetLength();
    // Starting again from the rest shape keeps displacements from adding up over the frames. It
    // also returns vertices to rest when their points have moved back.
    std::copy(rest, rest + vertexCount, vertices);
    const float* weights = m_ReferencePointWeightings->Data();
    const int32_t columns = m_ReferencePointWeightingColumns;
    for (int32_t k = 1; k < count; ++k)
    {
        Ref<ReferencePoint> point = (*m_ReferencePoints)[k];
        if (point->get_IsDummy())
            continue;
        const Vector3 offset = offsets[k];
        zx::List<int32_t>& list = *point->vertexIndices;
        for (int32_t n = 0; n < list.Count(); ++n)
        {
            const int32_t v = list[n];
            // A point displaced by (0, -0.1, 0) moves a vertex of weight 0.75 by (0, -0.075, 0).
            // Several points add their shares to the same vertex.
            vertices[v] = vertices[v] + offset * weights[v * columns + k];
        }
    }
    m_Mesh->set_vertices(m_Vertices);
    m_Mesh->RecalculateBounds();
    if (m_RecalculateNormals)
        m_Mesh->RecalculateNormals();
    ++m_MeshUploads;
    // Attach points are refreshed along with the mesh only. While the offsets are unchanged,
    // ordinary ones are carried by their parent, the mesh object.
    UpdateAttachPoints();
}

// Moves each attach point by the weighted displacements of the outer points, starting from its
// rest position. It reads m_ReferencePointOffsets, so UpdateMesh must have refreshed that array
// first.
void QuavelMesh::UpdateAttachPoints()
{
    if (!api::Application::get_isPlaying())
        return;
    const int32_t attachCount = m_AttachPoints->GetLength();
    if (attachCount == 0)
        return;
    const int32_t count = m_ReferencePoints->Count();
    for (int32_t e = 0; e < attachCount; ++e)
    {
        Vector3 d(0, 0, 0);
        for (int32_t k = 1; k < count; ++k)
            if (!(*m_ReferencePoints)[k]->get_IsDummy())
                d = d + (*m_ReferencePointOffsets)[k] * AttachPointWeighting(e, k);
        Ref<api::Transform> attach = (*m_AttachPoints)[e];
        Ref<api::Transform> moved = attach;
        if ((*m_IsAttachPointQuavelMesh)[e])
        {
            // For an attached soft body its centre is moved rather than its object, because that
            // body's own Update would put the object back on the centre. Making the centre
            // kinematic stops physics from pulling it away from the place assigned here.
            Ref<ReferencePoint> otherCentre = attach->GetComponent<QuavelMesh>()->m_CentralPoint;
            moved = QuavelPointTransform(otherCentre);
            moved->set_parent(get_transform());
            otherCentre->SetKinematic(true);
        }
        moved->set_localPosition((*m_InitialAttachPointPositions)[e] + d);
    }
}

// ---- Moving, turning, scaling ----

void QuavelMesh::SetPosition(Vector3 position, bool resetVelocity)
{
    // Taken once before the loop, as the centre is among the points moved. With the centre at x =
    // 1 and a target of 4, all points shift by 3 and the shape and springs keep their state. The
    // mesh object itself follows in the next Update.
    const Vector3 delta = position - QuavelPointTransform(m_CentralPoint)->get_position();
    for (int32_t i = 0; i < m_ReferencePoints->Count(); ++i)
    {
        Ref<ReferencePoint> point = (*m_ReferencePoints)[i];
        if (point->get_IsDummy())
            continue;
        Ref<api::Transform> t = QuavelPointTransform(point);
        t->set_position(t->get_position() + delta);
        if (!resetVelocity)
            continue;
        // Clearing the motion lets the body arrive at rest. Without it the points carry on with
        // the speed they had before the move.
        if (Ref<api::Rigidbody2D> body = point->get_Body2D())
        {
            body->set_angularVelocity(0.0f);
            body->set_velocity(api::Vector2(0, 0));
        }
        else if (Ref<api::Rigidbody> body3 = point->get_Body3D())
        {
            body3->set_angularVelocity(Vector3(0, 0, 0));
            body3->set_velocity(Vector3(0, 0, 0));
        }
    }
}

void QuavelMesh::SetKinematic(bool isKinematic, bool centralPointOnly)
{
    if (centralPointOnly)
    {
        if (!m_CentralPoint->get_IsDummy())
            m_CentralPoint->SetKinematic(isKinematic);
        return;
    }
    for (int32_t i = 0; i < m_ReferencePoints->Count(); ++i)
        if (!(*m_ReferencePoints)[i]->get_IsDummy())
            (*m_ReferencePoints)[i]->SetKinematic(isKinematic);
}

void QuavelMesh::Rotate(Vector3 eulerAngleChange)
{
    Ref<api::Transform> centre = QuavelPointTransform(m_CentralPoint);
    // The outer points merely change position, so the centre's own orientation must be turned
    // separately; it is what Update passes on to the mesh.
    centre->set_localEulerAngles(centre->get_localEulerAngles() + eulerAngleChange);
    // The pivot is the mesh object's position, which Update keeps on the centre. The spring
    // anchors are in the centre's space and turn with it, so the springs to the centre are not
    // stretched by the turn.
    const Vector3 c = get_transform()->get_position();
    const api::Quaternion turn = api::Quaternion::Euler(eulerAngleChange);
    for (int32_t i = 0; i < m_ReferencePoints->Count(); ++i)
    {
        Ref<ReferencePoint> point = (*m_ReferencePoints)[i];
        if (point->get_IsDummy())
            continue;
        Ref<api::Transform> t = QuavelPointTransform(point);
        t->set_position(c + turn * (t->get_position() - c));
    }
}

void QuavelMesh::Scale(float scaleRatio)
{
    const int32_t count = m_ReferencePoints->Count();
    // World positions are saved first, because scaling the container below already moves its
    // children.
    std::vector<Vector3> before(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        if (Ref<api::GameObject> go = (*m_ReferencePoints)[i]->get_GameObject())
            before[static_cast<size_t>(i)] = go->get_transform()->get_position();
    Ref<api::Transform> self = get_transform();
    self->set_localScale(self->get_localScale() * scaleRatio);
    Ref<api::Transform> container = m_ReferencePointParent->get_transform();
    container->set_localScale(container->get_localScale() * scaleRatio);
    // The first point, the centre, is the fixed point of the scaling. An outer point 0.5 away from
    // it lands 1.0 away for a ratio of 2, whatever the container's scaling did to it in between.
    const Vector3 p0 = count > 0 ? before[0] : Vector3(0, 0, 0);
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<api::GameObject> go = (*m_ReferencePoints)[i]->get_GameObject();
        if (!go)
            continue;
        go->get_transform()->set_position(p0 + (before[static_cast<size_t>(i)] - p0) * scaleRatio);
        if (m_2DMode)
        {
            zx::Ref<zx::Array<Ref<api::SpringJoint2D>>> joints = go->GetComponents<api::SpringJoint2D>();
            // The anchors hold the rest distance of the springs. Left at the old size they would
            // pull the enlarged body back to its former shape.
            for (int32_t j = 0; j < joints->GetLength(); ++j)
                (*joints)[j]->set_connectedAnchor((*joints)[j]->get_connectedAnchor() * scaleRatio);
        }
        else
        {
            zx::Ref<zx::Array<Ref<api::SpringJoint>>> joints = go->GetComponents<api::SpringJoint>();
            for (int32_t j = 0; j < joints->GetLength(); ++j)
                (*joints)[j]->set_connectedAnchor((*joints)[j]->get_connectedAnchor() * scaleRatio);
        }
    }
}

// ---- Queries and forces ----

bool QuavelMesh::IsGrounded(api::LayerMask groundLayer, int32_t minGroundedBodies)
{
    int32_t grounded = 0;
    for (int32_t i = 0; i < m_ReferencePoints->Count(); ++i)
    {
        Ref<ReferencePoint> point = (*m_ReferencePoints)[i];
        if (point->get_IsDummy())
            continue;
        bool touches = false;
        if (Ref<api::Rigidbody> body = point->get_Body3D())
        {
            Ref<api::Component> collider = body->get_collider();
            // The centre is built without a collider, so it cannot count as grounded.
            if (!collider)
                continue;
            Ref<api::SphereCollider> sphere = zx::As<api::SphereCollider>(collider);
            const float radius = sphere->get_radius();
            // The probe has the collider's own size and sits a tenth of the radius lower: 0.025
            // for a radius of 0.25. That small reach finds ground the collider rests on without
            // quite overlapping it.
            const Vector3 centre = sphere->get_bounds().get_center() + Vector3(0, -0.1f * radius, 0);
            touches = api::Physics::CheckSphere(centre, radius, groundLayer.m_Mask);
        }
        else if (Ref<api::Rigidbody2D> body2 = point->get_Body2D())
        {
            Ref<api::Component> collider = body2->get_gameObject()->GetComponent<api::Collider2D>();
            if (!collider)
                continue;
            const float radius = zx::Ref<api::CircleCollider2D>(zx::As<api::CircleCollider2D>(collider))->get_radius();
            const Vector3 p = body2->get_transform()->get_position();
            const api::Vector2 centre(p.x, p.y + -0.1f * radius);
            touches = static_cast<bool>(api::Physics2D::OverlapCircle(centre, radius, groundLayer.m_Mask));
        }
        if (touches && ++grounded >= minGroundedBodies)
            return true;
    }
    return false;
}

// The force is applied to each body in full, not divided among them, so the push on the whole
// grows with the number of points unless centralPointOnly is set.
void QuavelMesh::AddForce(Vector3 force, bool centralPointOnly)
{
    if (!m_ReferencePoints)
        return;
    for (int32_t i = 0; i < m_ReferencePoints->Count(); ++i)
    {
        Ref<ReferencePoint> point = (*m_ReferencePoints)[i];
        if (centralPointOnly && point != m_CentralPoint)
            continue;
        if (Ref<api::Rigidbody2D> body = point->get_Body2D())
            body->AddForce(api::Vector2(force.x, force.y));
        if (Ref<api::Rigidbody> body = point->get_Body3D())
            body->AddForce(force);
    }
}

// Acts on 3D bodies alone; with a body built in 2D mode this overload has no effect, unlike the
// one without a mode.
void QuavelMesh::AddForce(Vector3 force, bool centralPointOnly, api::ForceMode mode)
{
    if (!m_ReferencePoints)
        return;
    for (int32_t i = 0; i < m_ReferencePoints->Count(); ++i)
    {
        Ref<ReferencePoint> point = (*m_ReferencePoints)[i];
        if (centralPointOnly && point != m_CentralPoint)
            continue;
        if (Ref<api::Rigidbody> body = point->get_Body3D())
            body->AddForce(force, mode);
    }
}

void QuavelMesh::AddTorque(Vector3 torque, bool centreOnly)
{
    if (!m_ReferencePoints)
        return;
    for (int32_t i = 0; i < m_ReferencePoints->Count(); ++i)
    {
        Ref<ReferencePoint> point = (*m_ReferencePoints)[i];
        if (centreOnly && point != m_CentralPoint)
            continue;
        if (Ref<api::Rigidbody2D> body = point->get_Body2D())
            body->AddTorque(torque.x);
        if (Ref<api::Rigidbody> body = point->get_Body3D())
            body->AddTorque(torque);
    }
}

// The 2D arguments are used for 3D bodies as well, in the plane z = 0 of the world.
void QuavelMesh::AddForceAtPosition(api::Vector2 force, api::Vector2 position)
{
    if (!m_ReferencePoints)
        return;
    for (int32_t i = 0; i < m_ReferencePoints->Count(); ++i)
    {
        Ref<ReferencePoint> point = (*m_ReferencePoints)[i];
        if (Ref<api::Rigidbody2D> body = point->get_Body2D())
            body->AddForceAtPosition(force, position);
        if (Ref<api::Rigidbody> body = point->get_Body3D())
            body->AddForceAtPosition(Vector3(force.x, force.y, 0), Vector3(position.x, position.y, 0));
    }
}

// AttachPoint copies stiffness and damping into the springs when they are made, so later changes
// of m_Stiffness or m_DampingRatio take effect only through this call. Both joint kinds are looked
// up; the kind not used by the mode yields an empty list.
void QuavelMesh::UpdateJoints()
{
    if (!m_ReferencePoints)
        return;
    for (int32_t i = 0; i < m_ReferencePoints->Count(); ++i)
    {
        Ref<ReferencePoint> point = (*m_ReferencePoints)[i];
        if (point->get_IsDummy())
            continue;
        Ref<api::GameObject> go = point->get_GameObject();
        zx::Ref<zx::Array<Ref<api::SpringJoint2D>>> joints2 = go->GetComponents<api::SpringJoint2D>();
        for (int32_t j = 0; j < joints2->GetLength(); ++j)
        {
            (*joints2)[j]->set_frequency(m_Stiffness);
            (*joints2)[j]->set_dampingRatio(m_DampingRatio);
        }
        zx::Ref<zx::Array<Ref<api::SpringJoint>>> joints = go->GetComponents<api::SpringJoint>();
        for (int32_t j = 0; j < joints->GetLength(); ++j)
        {
            (*joints)[j]->set_spring(m_Stiffness);
            (*joints)[j]->set_damper(m_DampingRatio);
        }
    }
}

void QuavelMesh::WakeUp()
{
    if (!m_ReferencePoints)
        return;
    for (int32_t i = 0; i < m_ReferencePoints->Count(); ++i)
    {
        Ref<ReferencePoint> point = (*m_ReferencePoints)[i];
        if (Ref<api::Rigidbody2D> body = point->get_Body2D())
            body->WakeUp();
        if (Ref<api::Rigidbody> body = point->get_Body3D())
            body->WakeUp();
    }
}

// ---- Attach points ----

void QuavelMesh::ResizeAttachPoints()
{
    // The target size comes from m_NumAttachPoints, so the caller sets that first. Entries up to
    // the smaller of the two sizes are kept, and shrinking drops the rest.
    const int32_t n = m_NumAttachPoints;
    Ref<zx::Array<Ref<api::Transform>>> points = zx::Array<Ref<api::Transform>>::New(n);
    Ref<zx::Array<bool>> carries = zx::Array<bool>::New(n);
    Ref<zx::Array<Vector3>> initial = zx::Array<Vector3>::New(n);
    for (int32_t i = 0; i < n; ++i)
    {
        if (m_AttachPoints && i < m_AttachPoints->GetLength())
            (*points)[i] = (*m_AttachPoints)[i];
        if (m_IsAttachPointQuavelMesh && i < m_IsAttachPointQuavelMesh->GetLength())
            (*carries)[i] = (*m_IsAttachPointQuavelMesh)[i];
        if (m_InitialAttachPointPositions && i < m_InitialAttachPointPositions->GetLength())
            (*initial)[i] = (*m_InitialAttachPointPositions)[i];
    }
    m_AttachPoints = points;
    m_IsAttachPointQuavelMesh = carries;
    m_InitialAttachPointPositions = initial;
    if (m_AttachPointWeightings)
    {
        const int32_t oldColumns = m_AttachPointWeightingColumns;
        const int32_t oldRows = oldColumns > 0 ? m_AttachPointWeightings->GetLength() / oldColumns : 0;
        // The table is row-major, so its elements move when the column count changes and must be
        // copied by row and column. Going from 2 to 3 rows of 5 columns, old row 1 is again at 5
        // to 9, and the new row from 10 on is left for FillAttachPointRow.
        const int32_t columns = m_ReferencePoints ? m_ReferencePoints->Count() : oldColumns;
        Ref<zx::Array<float>> table = zx::Array<float>::New(n * columns);
        for (int32_t e = 0; e < std::min(n, oldRows); ++e)
            for (int32_t k = 0; k < std::min(columns, oldColumns); ++k)
                (*table)[e * columns + k] = (*m_AttachPointWeightings)[e * oldColumns + k];
        m_AttachPointWeightings = table;
        m_AttachPointWeightingColumns = columns;
    }
}

// Adds an attach point to a body that has already been built, doing for one entry what Awake does
// for all. The central point and the weight table must exist.
void QuavelMesh::AddAttachPoint(Ref<api::Transform> newAttachedObject)
{
    ++m_NumAttachPoints;
    ResizeAttachPoints();
    const int32_t e = m_NumAttachPoints - 1;
    (*m_AttachPoints)[e] = newAttachedObject;
    const bool carriesBody = static_cast<bool>(newAttachedObject->GetComponent<QuavelMesh>());
    (*m_IsAttachPointQuavelMesh)[e] = carriesBody;
    (*m_InitialAttachPointPositions)[e] =
        QuavelPointTransform(m_CentralPoint)->InverseTransformPoint(newAttachedObject->get_position());
    // Parenting precedes the weighting below, because that reads the local position and needs it
    // in the mesh object's space.
    if (!carriesBody)
        newAttachedObject->set_parent(get_transform());
    // The table is made by CalculateWeightingValues during the build, so it is absent until then.
    if (!m_AttachPointWeightings)
        zx::ThrowNullReference();
    // Here the central point takes part too, with a weight of its own.
    FillAttachPointRow(e, newAttachedObject->get_localPosition(), 0);
}

// ---- Editor aids ----

void QuavelMesh::AddFreeModeBodyDefinition(Vector3 position, float radius, bool kinematic)
{
    if (!m_FreeModeBodyPositions)
        m_FreeModeBodyPositions = zx::New<zx::List<Vector3>>();
    if (!m_FreeModeBodyRadii)
        m_FreeModeBodyRadii = zx::New<zx::List<float>>();
    if (!m_FreeModeBodyKinematic)
        m_FreeModeBodyKinematic = zx::New<zx::List<bool>>();
    // The rotation is worked into the stored position. AddReferencePoint turns stored positions by
    // m_SoftBodyRotation too, so a caller that wants the same place back has to clear that setting
    // afterwards, as OnCopyToFreeModeSelected does.
    m_FreeModeBodyPositions->Add(api::Quaternion::Euler(m_SoftBodyRotation) * position);
    m_FreeModeBodyRadii->Add(radius);
    m_FreeModeBodyKinematic->Add(kinematic);
}

void QuavelMesh::OnCopyToFreeModeSelected()
{
    if (!m_SourceMesh)
        return;
    m_FreeModeBodyPositions = zx::New<zx::List<Vector3>>();
    m_FreeModeBodyRadii = zx::New<zx::List<float>>();
    m_FreeModeBodyKinematic = zx::New<zx::List<bool>>();
    if (m_Style == PhysicsStyle::Free)
        return;
    // Read while m_Style, the pivot offset and the rotation still have their old values; they are
    // reset at the end, after the definitions have been derived from them.
    std::vector<QuavelLayoutPoint> layout = QuavelLayout(*this, m_Style, m_SourceMesh->get_bounds());
    // The copy lists each face's corners by rows, the build goes round them.
    if (m_Style == PhysicsStyle::Rectangle || m_Style == PhysicsStyle::Cube)
        for (size_t face = 0; face + 3 < layout.size(); face += 4)
            std::swap(layout[face + 2], layout[face + 3]);
    // The centre goes in first, because entry 0 is what CreateRigidBodiesFree takes as the central
    // point.
    AddFreeModeBodyDefinition(m_SoftBodyPivotOffset, 0.0f, m_CentralBodyKinematic);
    for (const QuavelLayoutPoint& p : layout)
        AddFreeModeBodyDefinition(p.position, p.radius, false);
    // Pivot and rotation are now contained in the stored positions. Leaving the rotation set would
    // turn the points a second time at the build.
    m_SoftBodyPivotOffset = Vector3(0, 0, 0);
    m_SoftBodyRotation = Vector3(0, 0, 0);
    m_Style = PhysicsStyle::Free;
}

void QuavelMesh::DrawSphereWithCentreConnection(Vector3 position, float radius, api::Color color)
{
    const api::Matrix4x4 toWorld = get_transform()->get_localToWorldMatrix();
    const api::Quaternion turn = api::Quaternion::Euler(m_SoftBodyRotation);
    // Rotation first, then the object's transform, as in AddReferencePoint, so the preview shows
    // where the point will be created.
    const Vector3 at = toWorld.MultiplyPoint(turn * position);
    api::Gizmos::set_color(color);
    api::Gizmos::DrawWireSphere(at, radius);
    api::Gizmos::set_color(api::Color(1, 1, 1, 1));
    api::Gizmos::DrawLine(at, toWorld.MultiplyPoint(turn * m_SoftBodyPivotOffset));
}

void QuavelMesh::DrawCentreConnection(Vector3 position, Vector3 centre)
{
    const api::Matrix4x4 toWorld = get_transform()->get_localToWorldMatrix();
    const api::Quaternion turn = api::Quaternion::Euler(m_SoftBodyRotation);
    api::Gizmos::set_color(api::Color(1, 1, 1, 1));
    api::Gizmos::DrawLine(toWorld.MultiplyPoint(turn * position), toWorld.MultiplyPoint(turn * centre));
}

void QuavelMesh::DrawCentreConnectionUnrotated(Vector3 position, Vector3 centre)
{
    const api::Matrix4x4 toWorld = get_transform()->get_localToWorldMatrix();
    api::Gizmos::set_color(api::Color(1, 1, 1, 1));
    api::Gizmos::DrawLine(toWorld.MultiplyPoint(position), toWorld.MultiplyPoint(centre));
}

void QuavelMesh::OnDrawGizmosSelected()
{
    // In play mode real points exist, and the preview would show the starting layout rather than
    // the deformed body.
    if (api::Application::get_isPlaying() || !m_SourceMesh)
        return;
    DrawLayoutPreview();
}

void QuavelMesh::DrawLayoutPreview()
{
    if (m_Style == PhysicsStyle::Free)
    {
        if (!m_FreeModeBodyPositions || m_FreeModeBodyPositions->Count() == 0)
            return;
        for (int32_t i = 0; i < m_FreeModeBodyPositions->Count(); ++i)
            DrawCentreConnectionUnrotated((*m_FreeModeBodyPositions)[i], (*m_FreeModeBodyPositions)[0]);
        return;
    }
    const api::Bounds bounds = m_SourceMesh->get_bounds();
    const Vector3 size = Vector3::Scale(bounds.get_size(), m_MeshScale);
    const api::Matrix4x4 toWorld = get_transform()->get_localToWorldMatrix();
    api::Gizmos::set_color(api::Color(0, 0, 1, 1));
    // Marks the pivot with a sphere of a tenth of the mesh's smallest side: a size of (1, 2, 3)
    // gives a radius of 0.1, while a completely flat mesh gives 0.
    api::Gizmos::DrawWireSphere(toWorld.MultiplyPoint(api::Quaternion::Euler(m_SoftBodyRotation) * m_SoftBodyPivotOffset),
                                0.1f * std::min({size.x, size.y, size.z}));
    const std::vector<QuavelLayoutPoint> layout = QuavelLayout(*this, m_Style, bounds);
    for (const QuavelLayoutPoint& p : layout)
        DrawSphereWithCentreConnection(p.position, p.radius, api::Color(0, 1, 0, 1));
    const bool round = m_Style == PhysicsStyle::Circle || m_Style == PhysicsStyle::Sphere;
    // For the round styles the neighbour lines stand for optional joints and are hidden when these
    // are off. The other styles draw their edges regardless, as an outline of the shape.
    if (round && !m_AttachNeighbors)
        return;
    // Pair numbers count the centre as 0, whereas the layout starts with the first outer point,
    // hence the subtraction of 1. The range test keeps pairs that name no layout entry from
    // reading outside the vector.
    for (const auto& [p, q] : QuavelNeighbourPairs(m_Style, layout, int(layout.size())))
        if (p >= 1 && q >= 1 && p <= int(layout.size()) && q <= int(layout.size()))
            DrawCentreConnection(layout[size_t(p - 1)].position, layout[size_t(q - 1)].position);
}

void RegisterQuavelMeshClasses(const char* image)
{
    // The numbers given to the names have to agree with the enumerators' values in C++, since the
    // same setting is used by name in the runtime and by value in BuildStyle.
    zx::RegisterEnum<QuavelMesh::PhysicsStyle>(image, "", "QuavelMesh/PhysicsStyle",
                                               {{"Circle", 0}, {"Sphere", 1}, {"Rectangle", 2}, {"Cube", 3},
                                                {"Triangle", 4}, {"Pyramid", 5}, {"Free", 6}});
    zx::RegisterEnum<QuavelMesh::MassStyle>(image, "", "QuavelMesh/MassStyle", {{"Global", 0}, {"PerBody", 1}});
    zx::RegisterClass<QuavelMesh, api::DuruZizezodov>(image, "", "QuavelMesh");
}

} // namespace game
