// RectanglePacker: a binary tree of free rectangles that hands out leaves for rectangles of given sizes
// (the atlas packer's placement).
#pragma once

#include <memory>

namespace RectanglePacker
{
class Node
{
public:
    Node() = default;
    Node(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}

    // The leaf given to a rectangle of w x h with padding p, or null when none fits. With `alignTo4` a
    // split lands on a multiple of 4 and leftovers below 4 are not split off.
    Node* Insert(float w, float h, float p, bool alignTo4);
    // Deletes both subtrees and clears the used flag.
    void Reset();
    bool IsLeaf() const { return !left && !right; }

    std::unique_ptr<Node> left;
    std::unique_ptr<Node> right;
    float x = 0, y = 0, width = 0, height = 0;
    bool used = false;
};
} // namespace RectanglePacker
