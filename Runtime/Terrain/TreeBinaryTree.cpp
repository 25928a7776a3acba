// TreeBinaryTree: building the partition by recursive splits, inserting one new tree, and the boxes and
// prototype lists of a set of trees.
#include "Runtime/Terrain/TreeBinaryTree.h"

#include <cmath>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Filters/Mesh/Mesh.h"

TreeBinaryTree::~TreeBinaryTree()
{
    DestroyMesh();
}

void TreeBinaryTree::DestroyMesh()
{
    if (mesh != nullptr)
        DestroySingleObject(mesh);
    mesh = nullptr;
}

namespace TreeBinaryTreeBuilder
{
namespace
{
const AABB& PrototypeBounds(const std::vector<TreeDatabase::Prototype>& prototypes, int index)
{
    // Indices are checked when trees are loaded or added; a stale one counts as a point.
    return index >= 0 && size_t(index) < prototypes.size() ? prototypes[size_t(index)].bounds : AABB::zero;
}
} // namespace

Vector3f RootPosition(const TreeInstance& tree, const Vector3f& position, const Vector3f& size)
{
    return Vector3f(tree.position.x * size.x, tree.position.y * size.y, tree.position.z * size.z) + position;
}

void EncapsulateBounds(AABB& box, const TreeInstance& tree, const std::vector<TreeDatabase::Prototype>& prototypes,
                       const Vector3f& position, const Vector3f& size)
{
    const Vector3f p = RootPosition(tree, position, size);
    const AABB& mesh = PrototypeBounds(prototypes, tree.index);
    const Vector3f c = mesh.GetCenter(), e = mesh.GetExtent();
    const float w = tree.widthScale, h = tree.heightScale;
    box.Encapsulate(p + Vector3f(w * (c.x - e.x), h * (c.y - e.y), w * (c.z - e.z)));
    box.Encapsulate(p + Vector3f(w * (c.x + e.x), h * (c.y + e.y), w * (c.z + e.z)));
}

AABB CalculateBounds(const std::vector<TreeInstance>& instances, const std::vector<int>& indices,
                     const std::vector<TreeDatabase::Prototype>& prototypes, const Vector3f& position,
                     const Vector3f& size)
{
    if (indices.empty())
        return AABB::zero;
    AABB box(RootPosition(instances[size_t(indices[0])], position, size), Vector3f(0, 0, 0));
    for (int index : indices)
        EncapsulateBounds(box, instances[size_t(index)], prototypes, position, size);
    return box;
}

AABB CalculatePosBounds(const std::vector<TreeInstance>& instances, const std::vector<int>& indices,
                        const Vector3f& position, const Vector3f& size)
{
    if (indices.empty())
        return AABB::zero;
    AABB box(RootPosition(instances[size_t(indices[0])], position, size), Vector3f(0, 0, 0));
    for (int index : indices)
        box.Encapsulate(RootPosition(instances[size_t(index)], position, size));
    return box;
}

std::vector<int> CalculateSupportedInstances(const std::vector<TreeInstance>& instances,
                                             const std::vector<int>& indices,
                                             const std::vector<TreeDatabase::Prototype>& prototypes)
{
    std::vector<char> used(prototypes.size(), 0);
    for (int index : indices)
    {
        const int prototype = instances[size_t(index)].index;
        if (prototype >= 0 && size_t(prototype) < used.size())
            used[size_t(prototype)] = 1;
    }
    std::vector<int> out;
    for (size_t i = 0; i < used.size(); ++i)
        if (used[i])
            out.push_back(int(i));
    return out;
}

void Split(TreeBinaryTree& node, const Vector3f& position, const Vector3f& size, int maxPerLeaf)
{
    const std::vector<TreeInstance>& instances = node.database->GetInstances();
    const std::vector<TreeDatabase::Prototype>& prototypes = node.database->GetPrototypes();
    node.bounds = CalculateBounds(instances, node.instances, prototypes, position, size);
    node.supportedPrototypes = CalculateSupportedInstances(instances, node.instances, prototypes);
    if (int(node.instances.size()) <= maxPerLeaf)
        return;
    const AABB roots = CalculatePosBounds(instances, node.instances, position, size);
    const Vector3f extent = roots.GetExtent();
    // Trees on one vertical line cannot be told apart by a vertical plane.
    if (std::fabs(extent.x) < 1e-6f && std::fabs(extent.z) < 1e-6f)
        return;
    const Vector3f normal = extent.x > extent.z ? Vector3f(1, 0, 0) : Vector3f(0, 0, 1);
    Plane plane;
    plane.SetNormalAndPosition(normal, roots.GetCenter());
    std::vector<int> front, back;
    for (int index : node.instances)
    {
        if (plane.GetDistanceToPoint(RootPosition(instances[size_t(index)], position, size)) > 0.0f)
            front.push_back(index);
        else
            back.push_back(index);
    }
    if (front.empty() || back.empty())
        return;
    node.splitPlane = plane;
    node.instances.clear();
    node.supportedPrototypes.clear();
    node.left = std::make_unique<TreeBinaryTree>(node.database);
    node.left->instances = std::move(front);
    node.right = std::make_unique<TreeBinaryTree>(node.database);
    node.right->instances = std::move(back);
    Split(*node.left, position, size, maxPerLeaf);
    Split(*node.right, position, size, maxPerLeaf);
}

std::unique_ptr<TreeBinaryTree> Build(TreeDatabase& database, const Vector3f& position, const Vector3f& size,
                                      int maxPerLeaf)
{
    std::unique_ptr<TreeBinaryTree> root = std::make_unique<TreeBinaryTree>(&database);
    const int count = int(database.GetInstances().size());
    if (count == 0)
        return root;
    root->instances.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        root->instances[size_t(i)] = i;
    Split(*root, position, size, maxPerLeaf);
    return root;
}

bool AddLastTree(TreeBinaryTree& node, const Vector3f& position, const Vector3f& size, int maxPerLeaf)
{
    const std::vector<TreeInstance>& instances = node.database->GetInstances();
    if (instances.empty())
        return false;
    const std::vector<TreeDatabase::Prototype>& prototypes = node.database->GetPrototypes();
    const int last = int(instances.size()) - 1;
    const TreeInstance& tree = instances[size_t(last)];
    EncapsulateBounds(node.bounds, tree, prototypes, position, size);
    if (!node.IsLeaf())
    {
        const bool front = node.splitPlane.GetDistanceToPoint(RootPosition(tree, position, size)) > 0.0f;
        TreeBinaryTree* child = front ? node.left.get() : node.right.get();
        return child != nullptr && AddLastTree(*child, position, size, maxPerLeaf);
    }
    node.visibleSortCell = -1;
    if (node.meshState != 0)
    {
        node.DestroyMesh();
        node.meshState = 0;
    }
    if (node.instances.empty())
    {
        node.instances.push_back(last);
        node.bounds = CalculateBounds(instances, node.instances, prototypes, position, size);
        node.supportedPrototypes = CalculateSupportedInstances(instances, node.instances, prototypes);
        return true;
    }
    if (int(node.instances.size()) >= 2 * maxPerLeaf)
        return false;
    node.instances.push_back(last);
    EncapsulateBounds(node.bounds, tree, prototypes, position, size);
    node.supportedPrototypes = CalculateSupportedInstances(instances, node.instances, prototypes);
    return true;
}
} // namespace TreeBinaryTreeBuilder
