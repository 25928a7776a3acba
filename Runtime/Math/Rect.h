// RectT: an axis-aligned rectangle by its corner (x, y) and size; Rectf is the float one.
#pragma once

template<class T>
struct RectT
{
    T x = 0;
    T y = 0;
    T width = 0;
    T height = 0;

    RectT() = default;
    RectT(T x_, T y_, T width_, T height_) : x(x_), y(y_), width(width_), height(height_) {}

    T GetXMax() const { return x + width; }
    T GetYMax() const { return y + height; }
    bool operator==(const RectT& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
    bool operator!=(const RectT& other) const { return !(*this == other); }
};

typedef RectT<float> Rectf;
typedef RectT<int> RectInt;
