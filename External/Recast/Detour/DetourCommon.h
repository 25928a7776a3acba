// Small vector helpers on float triples (x, y, z; y up) and the 2D geometry tests of the navigation
// core, which work on the x/z plane.
#pragma once

#include <cmath>
#include <cstdint>

// Supplies the arithmetic of the navigation code: small templates, operations on vectors of three
// floats, and declarations of the larger tests defined in DetourCommon.cpp. Vector helpers take
// raw pointers and write through the first one, so the caller must provide room for three floats.
// Helpers here with 2D in their name read components 0 and 2 only. Distances and lengths also come
// squared, so that comparisons can do without a root.
static const float DT_FLT_MAX = 3.4028235e38f;

template <class T> inline T dtMin(T a, T b) { return a < b ? a : b; }
template <class T> inline T dtMax(T a, T b) { return a > b ? a : b; }
template <class T> inline T dtAbs(T a) { return a < 0 ? -a : a; }
template <class T> inline T dtSqr(T a) { return a * a; }
// A NaN fails both comparisons and comes back unchanged, so callers that convert the result to an
// integer must deal with NaN themselves.
template <class T> inline T dtClamp(T v, T mn, T mx) { return v < mn ? mn : (v > mx ? mx : v); }
template <class T> inline void dtSwap(T& a, T& b) { T t = a; a = b; b = t; }
inline float dtMathSqrtf(float x) { return std::sqrt(x); }

inline void dtVcopy(float* d, const float* a) { d[0] = a[0]; d[1] = a[1]; d[2] = a[2]; }
inline void dtVset(float* d, float x, float y, float z) { d[0] = x; d[1] = y; d[2] = z; }
inline void dtVadd(float* d, const float* a, const float* b) { d[0] = a[0] + b[0]; d[1] = a[1] + b[1]; d[2] = a[2] + b[2]; }
// Components are written one after another from the same index of the inputs, so d may be the same
// vector as a or b.
inline void dtVsub(float* d, const float* a, const float* b) { d[0] = a[0] - b[0]; d[1] = a[1] - b[1]; d[2] = a[2] - b[2]; }
inline void dtVscale(float* d, const float* a, float s) { d[0] = a[0] * s; d[1] = a[1] * s; d[2] = a[2] * s; }
// d = a + b * s
inline void dtVmad(float* d, const float* a, const float* b, float s) { d[0] = a[0] + b[0] * s; d[1] = a[1] + b[1] * s; d[2] = a[2] + b[2] * s; }
// d = a + (b - a) * t
inline void dtVlerp(float* d, const float* a, const float* b, float t)
{
    d[0] = a[0] + (b[0] - a[0]) * t; d[1] = a[1] + (b[1] - a[1]) * t; d[2] = a[2] + (b[2] - a[2]) * t;
}
// Grows a bounding box: seed mn with a first point, as dtVmax needs for mx, then feed in the
// others.
inline void dtVmin(float* mn, const float* v) { mn[0] = dtMin(mn[0], v[0]); mn[1] = dtMin(mn[1], v[1]); mn[2] = dtMin(mn[2], v[2]); }
inline void dtVmax(float* mx, const float* v) { mx[0] = dtMax(mx[0], v[0]); mx[1] = dtMax(mx[1], v[1]); mx[2] = dtMax(mx[2], v[2]); }
inline float dtVdot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline float dtVdot2D(const float* a, const float* b) { return a[0] * b[0] + a[2] * b[2]; }
// The 2D cross product on x/z, with the sign that is positive when v lies toward +x of a u
// pointing along +z. The polygon tests depend on this sign.
inline float dtVperp2D(const float* u, const float* v) { return u[2] * v[0] - u[0] * v[2]; }
inline float dtVlenSqr(const float* v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }
inline float dtVlen(const float* v) { return dtMathSqrtf(dtVlenSqr(v)); }
inline float dtVdistSqr(const float* a, const float* b) { return dtSqr(b[0] - a[0]) + dtSqr(b[1] - a[1]) + dtSqr(b[2] - a[2]); }
inline float dtVdist(const float* a, const float* b) { return dtMathSqrtf(dtVdistSqr(a, b)); }
inline float dtVdist2DSqr(const float* a, const float* b) { return dtSqr(b[0] - a[0]) + dtSqr(b[2] - a[2]); }
inline float dtVdist2D(const float* a, const float* b) { return dtMathSqrtf(dtVdist2DSqr(a, b)); }
// Needs a vector of non-zero length, since it divides by that length.
inline void dtVnormalize(float* v)
{
    const float d = 1.0f / dtMathSqrtf(dtVlenSqr(v));
    v[0] *= d; v[1] *= d; v[2] *= d;
}
// Points closer than 1/16384 count as equal.
inline bool dtVequal(const float* a, const float* b)
{
    static const float thr = dtSqr(1.0f / 16384.0f);
    return dtVdistSqr(a, b) < thr;
}
// Twice the signed area on x/z. With a (0,0), b (0,1) and c (1,0) the result is 1 for an area of
// 0.5; swapping b and c gives -1.
inline float dtTriArea2D(const float* a, const float* b, const float* c)
{
    const float abx = b[0] - a[0], abz = b[2] - a[2];
    const float acx = c[0] - a[0], acz = c[2] - a[2];
    return acx * abz - abx * acz;
}
// Boxes that only touch count as overlapping, because a gap needs a strict comparison.
// dtOverlapBounds follows the same rule.
inline bool dtOverlapQuantBounds(const uint16_t* amin, const uint16_t* amax, const uint16_t* bmin, const uint16_t* bmax)
{
    return !(amin[0] > bmax[0] || amax[0] < bmin[0] || amin[1] > bmax[1] || amax[1] < bmin[1] ||
             amin[2] > bmax[2] || amax[2] < bmin[2]);
}
inline bool dtOverlapBounds(const float* amin, const float* amax, const float* bmin, const float* bmax)
{
    return !(amin[0] > bmax[0] || amax[0] < bmin[0] || amin[1] > bmax[1] || amax[1] < bmin[1] ||
             amin[2] > bmax[2] || amax[2] < bmin[2]);
}
// Copies the highest set bit of v - 1 into all lower bits, then adds 1: 5 becomes 8 and 8 stays 8.
// Zero wraps around and comes back as 0, which a caller sizing a table must handle.
inline unsigned int dtNextPow2(unsigned int v)
{
    v--; v |= v >> 1; v |= v >> 2; v |= v >> 4; v |= v >> 8; v |= v >> 16; v++;
    return v;
}
// Rounds down: 8 and 10 both give 3. Zero gives 0, the same as 1.
inline unsigned int dtIlog2(unsigned int v)
{
    unsigned int r = 0;
    while (v >>= 1)
        ++r;
    return r;
}
// Half a turn among eight sides: 1 becomes 5 and 7 becomes 3.
inline int dtOppositeTile(int side) { return (side + 4) & 0x7; }

void dtClosestPtPointTriangle(float* closest, const float* p, const float* a, const float* b, const float* c);
bool dtClosestHeightPointTriangle(const float* p, const float* a, const float* b, const float* c, float& h);
bool dtPointInPolygon(const float* pt, const float* verts, int nverts);
bool dtDistancePtPolyEdgesSqr(const float* pt, const float* verts, int nverts, float* ed, float* et);
float dtDistancePtSegSqr2D(const float* pt, const float* p, const float* q, float& t);
bool dtIntersectSegmentPoly2D(const float* p0, const float* p1, const float* verts, int nverts,
                              float& tmin, float& tmax, int& segMin, int& segMax);
bool dtIntersectSegSeg2D(const float* ap, const float* aq, const float* bp, const float* bq, float& s, float& t);
bool dtOverlapPolyPoly2D(const float* polya, int npolya, const float* polyb, int npolyb);
// Side (0..7) of the box in which p lies on x/z, 0xFF when inside.
unsigned char dtClassifyPoint(const float* p, const float* bmin, const float* bmax);
