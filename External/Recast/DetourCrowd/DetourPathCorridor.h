// An agent's corridor: the polygons from the one holding its position to the one holding its
// target, kept short and valid as both move. The merges fold a local search into the corridor.
#pragma once

#include "External/Recast/Detour/DetourNavMeshQuery.h"

// Keeps an agent's position, its target and an owned array of polygon references between them. The
// array's used length and capacity are separate fields, so the first and last polygon come from
// the length alone. Validity and partiality are bits in one flag byte, set from outside without
// touching the path. The mesh revision is a plain stored number that callers write and read back.
class dtPathCorridor
{
public:
    dtPathCorridor();
    ~dtPathCorridor();
    // A member-wise copy would leave two corridors holding the same m_path pointer, so copying is
    // ruled out.
    dtPathCorridor(const dtPathCorridor&) = delete;
    dtPathCorridor& operator=(const dtPathCorridor&) = delete;

    // Allocates the path; empty, valid, at the mesh's revision.
    bool init(const dtNavMesh* nav, int maxPath);
    void reset(dtPolyRef ref, const float* pos);
    void setCorridor(const float* target, const dtNavMeshQuery* navquery, const dtPolyRef* path, int npath, bool partial);
    dtStatus findCorners(float* cornerVerts, unsigned char* cornerFlags, dtPolyRef* cornerPolys, int* ncorners,
                         int maxCorners, const dtNavMeshQuery* navquery) const;
    void optimizePathVisibilitySimple(const float* next, const dtNavMeshQuery* navquery, const dtQueryFilter* filter);
    bool optimizePathTopology(dtNavMeshQuery* navquery, const dtQueryFilter* filter);
    bool moveOverOffmeshConnection(dtPolyRef offMeshConRef, float* startPos, float* endPos, const dtNavMeshQuery* navquery);
    void movePosition(const float* npos, const dtNavMeshQuery* navquery, const dtQueryFilter* filter);
    void moveTargetPosition(const float* npos, const dtNavMeshQuery* navquery, const dtQueryFilter* filter);
    void setToEnd();
    void freePath();

    bool isPathStale() const;
    void SetPathStale(bool stale);
    bool isValid() const { return (m_flags & kValid) != 0; }
    // Changes one bit and keeps the other: with m_flags at 3, clearing validity leaves 2, so the
    // corridor still counts as partial.
    void SetPathValid(bool valid) { m_flags = valid ? (m_flags | kValid) : (m_flags & ~kValid); }
    bool isPathPartial() const { return (m_flags & kPartial) != 0; }
    void SetPathPartial(bool partial) { m_flags = partial ? (m_flags | kPartial) : (m_flags & ~kPartial); }

    const float* getPos() const { return m_pos; }
    const float* getTarget() const { return m_target; }
    // Gives 0 for an empty corridor, so the array is not read when nothing is in it.
    dtPolyRef getFirstPoly() const { return m_npath ? m_path[0] : 0; }
    dtPolyRef getLastPoly() const { return m_npath ? m_path[m_npath - 1] : 0; }
    // Only the first getPathCount() entries are part of the corridor; getMaxPath() is the room in
    // the array.
    const dtPolyRef* getPath() const { return m_path; }
    int getPathCount() const { return m_npath; }
    int getMaxPath() const { return m_maxPath; }
    unsigned int getRevision() const { return m_revision; }
    void setRevision(unsigned int revision) { m_revision = revision; }

private:
    // Each flag is a distinct bit so that both can be held at once.
    static const unsigned char kValid = 1;
    static const unsigned char kPartial = 2;

    float m_pos[3];
    float m_target[3];
    const dtNavMesh* m_nav;
    dtPolyRef* m_path;
    int m_npath;
    int m_maxPath;
    unsigned char m_flags;
    unsigned int m_revision;
};

int dtMergeCorridorStartMoved(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited, int nvisited);
int dtMergeCorridorEndMoved(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited, int nvisited);
int dtMergeCorridorStartShortcut(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited, int nvisited);
