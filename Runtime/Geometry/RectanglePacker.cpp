// RectanglePacker: insertion into the tree of free rectangles.
#include "Runtime/Geometry/RectanglePacker.h"

namespace RectanglePacker
{
// Position and size are kept, so a reset root can be filled again over the same area.
void Node::Reset()
{
    left.reset();
    right.reset();
    used = false;
}

// The left subtree is tried before the right one. The returned node still belongs to the tree, so
// it dangles once an ancestor is reset.
Node* Node::Insert(float w, float h, float p, bool alignTo4)
{
    Node* node = this;
    // Descends iteratively: a tree of many splits must not exhaust the stack.
    while (true)
    {
        if (!node->IsLeaf())
        {
            if (Node* found = node->left->Insert(w, h, p, alignTo4))
                return found;
            node = node->right.get();
            continue;
        }
        if (node->used)
            return nullptr;
        if (node->width - p + 0.5f < w || node->height - p + 0.5f < h)
            return nullptr;
        const float dw = node->width - w, dh = node->height - h;
        if ((dw <= 2 * p && dh <= 2 * p) || (alignTo4 && dw < 4 && dh < 4))
        {
            node->used = true;
            return node;
        }
        // The axis with more left over is cut first. A 30 x 20 request with p = 1 in a free 100 x
        // 100 cuts height to 21, then width to 31, and the 31 x 21 leaf is marked used.
        if (dw > dh)
        {
            int s = int(w + p);
            if (alignTo4)
                s = (s + 3) & ~3;
            node->left = std::make_unique<Node>(node->x, node->y, w + p, node->height);
            node->right = std::make_unique<Node>(node->x + float(s), node->y, node->width - float(s), node->height);
        }
        else
        {
            int s = int(h + p);
            if (alignTo4)
                s = (s + 3) & ~3;
            node->left = std::make_unique<Node>(node->x, node->y, node->width, h + p);
            node->right = std::make_unique<Node>(node->x, node->y + float(s), node->width, node->height - float(s));
        }
        node = node->left.get();
    }
}
} // namespace RectanglePacker
