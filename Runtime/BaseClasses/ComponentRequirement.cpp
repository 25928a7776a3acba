// The component rule table and its queries. Rules are stored on the named class and on every class
// derived from it, so queries never walk the class hierarchy.
#include "Runtime/BaseClasses/ComponentRequirement.h"

#include <map>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"

namespace
{
// Maps a class identifier to the identifiers its rules name.
typedef std::map<int, std::set<int>> ClassTable;

ClassTable* s_RequiredComponents = nullptr;
ClassTable* s_ConflictingComponents = nullptr;
std::set<int>* s_AllowMultipleInclusion = nullptr;
// Kept apart from the container pointers because creating and filling are separate steps: runtime
// initialization only creates empty containers, and the first query fills them, when class names
// can be resolved.
bool s_Built = false;

// Creates the containers when runtime initialization has not (tests, tools).
void EnsureContainers()
{
    // One pointer stands for all three containers, since they are created and deleted together.
    if (s_RequiredComponents == nullptr)
        ComponentRequirements::StaticInitialize();
}

// Only `classID` is spread to its descendants; the stored value stays the single identifier given
// as `otherClassID`. A descendant gathers the rules of each listed base, and the sets absorb
// repeats.
void AddToDerivedClasses(ClassTable& table, int classID, int otherClassID)
{
    std::vector<int> derived;
    if (classID != -1)
        Object::FindAllDerivedClasses(classID, derived, false);
    for (int d : derived)
        table[d].insert(otherClassID);
    table[classID].insert(otherClassID);
}

void AddRequiredClassIMPL(const char* className, const char* requiredClassName)
{
    AddToDerivedClasses(*s_RequiredComponents, Object::StringToClassID(className),
                        Object::StringToClassID(requiredClassName));
}

void AddConflictingClassIMPL(const char* className, const char* conflictingClassName)
{
    const int classID = Object::StringToClassID(className);
    const int conflictingID = Object::StringToClassID(conflictingClassName);
    // A name that resolves to no class drops the whole rule, so -1 is never stored as a key or a
    // value in the conflict table.
    if (classID == -1 || conflictingID == -1)
        return;
    AddToDerivedClasses(*s_ConflictingComponents, classID, conflictingID);
}

// Conflicts are looked up from one side only, so each pair has to be stored under both classes.
void AddConflictBothWays(const char* a, const char* b)
{
    AddConflictingClassIMPL(a, b);
    AddConflictingClassIMPL(b, a);
}

// The constructor of this static object registers the two callbacks, so nothing has to call them
// by name.
RegisterRuntimeInitializeAndCleanup s_ComponentRequirementsCallbacks(ComponentRequirements::StaticInitialize,
                                                                     ComponentRequirements::StaticDestroy, 0);
}  // namespace

void ComponentRequirements::StaticInitialize()
{
    // Makes a second call harmless: EnsureContainers may already have created the containers
    // before runtime initialization arrives here.
    if (s_RequiredComponents != nullptr)
        return;
    s_RequiredComponents = new ClassTable();
    s_ConflictingComponents = new ClassTable();
    s_AllowMultipleInclusion = new std::set<int>();
}

// Ends the life of every set handed out by reference from the queries below. The pointers are
// reset so that a later start creates new containers.
void ComponentRequirements::StaticDestroy()
{
    delete s_RequiredComponents;
    delete s_ConflictingComponents;
    delete s_AllowMultipleInclusion;
    s_RequiredComponents = nullptr;
    s_ConflictingComponents = nullptr;
    s_AllowMultipleInclusion = nullptr;
    // The class registry may differ on the next start (tests restart it).
    s_Built = false;
}

void InitComponentRequirements()
{
    EnsureContainers();
    if (s_Built)
        return;
    s_Built = true;
    s_RequiredComponents->clear();
    s_ConflictingComponents->clear();
    s_AllowMultipleInclusion->clear();

    static const char* const kNeedTransform[] = {
        "Renderer", "MeshFilter", "ParticleAnimator", "EllipsoidParticleEmitter", "WorldParticleCollider",
        "ParticleSystem", "ParticleSystemRenderer", "Camera", "Light", "SpriteRenderer", "Rigidbody",
        "Rigidbody2D", "Collider2D", "Joint2D", "GUIElement", "AudioSource", "AudioListener", "AudioReverbZone",
        "TextMesh", "Collider", "Halo", "Cloth"};
    // Rules are direct only and are not followed further: Joint is given Rigidbody below, and
    // Rigidbody is given Transform here, but nothing copies Transform into Joint's set. A class
    // named in several rules collects them, so TextMesh ends up with both Transform and
    // MeshRenderer.
    for (const char* name : kNeedTransform)
        AddRequiredClassIMPL(name, "Transform");
    AddRequiredClassIMPL("Joint2D", "Rigidbody2D");
    static const char* const kAudioFilters[] = {"AudioLowPassFilter", "AudioEchoFilter", "AudioDistortionFilter",
                                                "AudioReverbFilter", "AudioHighPassFilter", "AudioChorusFilter"};
    for (const char* name : kAudioFilters)
        AddRequiredClassIMPL(name, "AudioBehaviour");
    AddRequiredClassIMPL("TextMesh", "MeshRenderer");
    AddRequiredClassIMPL("Joint", "Rigidbody");
    AddRequiredClassIMPL("ConstantForce", "Rigidbody");
    AddRequiredClassIMPL("FlareLayer", "Camera");
    AddRequiredClassIMPL("GUILayer", "Camera");
    AddRequiredClassIMPL("Canvas", "RectTransform");
    AddRequiredClassIMPL("ClothRenderer", "InteractiveCloth");
    AddRequiredClassIMPL("SkinnedCloth", "SkinnedMeshRenderer");

    AddConflictBothWays("MeshFilter", "SpriteRenderer");
    AddConflictBothWays("MeshRenderer", "SpriteRenderer");
    static const char* const k3D[] = {"Rigidbody", "Collider", "Joint", "ConstantForce"};
    static const char* const k2D[] = {"Rigidbody2D", "Collider2D", "Joint2D"};
    // Four 3D names against three 2D names give 12 pairs, each stored in both directions.
    for (const char* a : k3D)
        for (const char* b : k2D)
            AddConflictBothWays(a, b);

    static const char* const kMultiple[] = {
        "SpringJoint2D", "DistanceJoint2D", "HingeJoint2D", "SliderJoint2D", "WheelJoint2D", "HingeJoint",
        "FixedJoint", "CharacterJoint", "ConfigurableJoint", "SpringJoint", "AudioSource", "OffMeshLink", "Skybox",
        "DuruZizezodov", "NetworkView", "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider",
        "CircleCollider2D", "BoxCollider2D", "EdgeCollider2D", "PolygonCollider2D"};
    // No derived classes are added here, unlike the two rule tables, so a new class that may
    // appear several times has to be listed by its own name.
    for (const char* name : kMultiple)
        s_AllowMultipleInclusion->insert(Object::StringToClassID(name));
}

const std::set<int>& FindRequiredComponentsForComponent(int classID)
{
    InitComponentRequirements();
    // Indexing creates an empty set for a class without rules, so even a lookup can modify the
    // table. The reference stays valid while other classes are added, because map nodes do not
    // move, and ends with StaticDestroy.
    return (*s_RequiredComponents)[classID];
}

const std::set<int>& FindConflictingComponents(int classID)
{
    InitComponentRequirements();
    // Creates an empty set on a miss, as the query above does, with the same lifetime for the
    // returned reference.
    return (*s_ConflictingComponents)[classID];
}

bool DoesComponentAllowMultipleInclusion(int classID)
{
    InitComponentRequirements();
    return s_AllowMultipleInclusion->count(classID) != 0;
}
