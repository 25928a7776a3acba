// Vector2f: a plain pair of floats (hot spots, texture coordinates), stored as "x" then "y".
#pragma once

struct Vector2f
{
    float x = 0.0f;
    float y = 0.0f;

    Vector2f() = default;
    Vector2f(float inX, float inY) : x(inX), y(inY) {}

    bool operator==(const Vector2f& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Vector2f& other) const { return !(*this == other); }

    static const char* GetTypeString() { return "Vector2f"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};
