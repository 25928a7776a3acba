// TreeBinaryTree: the terrain's trees in a two-way space partition over their world positions. Inner nodes
// split their trees by a vertical plane; leaves hold a bounded number of trees and own the billboard mesh
// that draws them all at once from afar.
#pragma once

#include <memory>
#include <vector>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Terrain/TreeDatabase.h"

class Mesh;

class TreeBinaryTree
{
public:
    explicit TreeBinaryTree(TreeDatabase* database) : database(database) {}
    ~TreeBinaryTree();
    TreeBinaryTree(const TreeBinaryTree&) = delete;
    TreeBinaryTree& operator=(const TreeBinaryTree&) = delete;

    bool IsLeaf() const { return !left && !right; }
    // Destroys the leaf's billboard mesh, when it has one.
    void DestroyMesh();

    TreeDatabase* database;
    std::vector<int> instances;
    AABB bounds = AABB::zero;
    Mesh* mesh = nullptr;
    int visibleSortCell = -1;
    int sortCell = 0;
    // 0: no valid billboard mesh; 1: built and used this frame; -1: built, not yet used this frame.
    int meshState = 0;
    // How often the billboard indices were ordered (for the renderer's checks).
    int sortCount = 0;
    Plane splitPlane;
    std::vector<int> supportedPrototypes;
    std::unique_ptr<TreeBinaryTree> left;  // the trees in front of the plane
    std::unique_ptr<TreeBinaryTree> right; // the others
};

namespace TreeBinaryTreeBuilder
{
// A new root covering every instance of the database.
std::unique_ptr<TreeBinaryTree> Build(TreeDatabase& database, const Vector3f& position, const Vector3f& size,
                                      int maxPerLeaf);
// Inserts the database's last instance; false when its leaf is full and the caller must rebuild.
bool AddLastTree(TreeBinaryTree& node, const Vector3f& position, const Vector3f& size, int maxPerLeaf);
void Split(TreeBinaryTree& node, const Vector3f& position, const Vector3f& size, int maxPerLeaf);

// World root position of an instance.
Vector3f RootPosition(const TreeInstance& tree, const Vector3f& position, const Vector3f& size);
AABB CalculateBounds(const std::vector<TreeInstance>& instances, const std::vector<int>& indices,
                     const std::vector<TreeDatabase::Prototype>& prototypes, const Vector3f& position,
                     const Vector3f& size);
AABB CalculatePosBounds(const std::vector<TreeInstance>& instances, const std::vector<int>& indices,
                        const Vector3f& position, const Vector3f& size);
void EncapsulateBounds(AABB& box, const TreeInstance& tree, const std::vector<TreeDatabase::Prototype>& prototypes,
                       const Vector3f& position, const Vector3f& size);
std::vector<int> CalculateSupportedInstances(const std::vector<TreeInstance>& instances,
                                             const std::vector<int>& indices,
                                             const std::vector<TreeDatabase::Prototype>& prototypes);
} // namespace TreeBinaryTreeBuilder
