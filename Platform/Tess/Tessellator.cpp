// Tessellator over the GLU tessellator: non-zero winding, triangles only (an edge-flag callback keeps
// GLU from emitting fans and strips).
#include "Platform/Tess/Tessellator.h"

#include <GL/glu.h>

#include <cstring>

namespace tess
{
namespace
{
struct Session
{
    Result* out = nullptr;
    bool failed = false;
};

void TessBegin(GLenum, void*) {}
void TessEdgeFlag(GLboolean, void*) {}
void TessEnd(void*) {}

void TessVertex(void* vertexData, void* user)
{
    Session& s = *static_cast<Session*>(user);
    s.out->triangles.push_back(int(reinterpret_cast<intptr_t>(vertexData)));
}

void TessCombine(GLdouble coords[3], void*[4], GLfloat[4], void** outData, void* user)
{
    Session& s = *static_cast<Session*>(user);
    const int index = int(s.out->vertices.size() / 2);
    s.out->vertices.push_back(float(coords[0]));
    s.out->vertices.push_back(float(coords[1]));
    *outData = reinterpret_cast<void*>(intptr_t(index));
}

void TessError(GLenum, void* user)
{
    static_cast<Session*>(user)->failed = true;
}

using Callback = void (*)();
} // namespace

Tessellator::Tessellator() = default;
Tessellator::~Tessellator() = default;

void Tessellator::AddContour(const void* xy, int stride, int count)
{
    if (xy == nullptr || count <= 0)
        return;
    std::vector<double> contour(size_t(count) * 3, 0.0);
    const unsigned char* bytes = static_cast<const unsigned char*>(xy);
    for (int i = 0; i < count; ++i)
    {
        float p[2];
        std::memcpy(p, bytes + size_t(i) * size_t(stride), sizeof(p));
        contour[size_t(i) * 3] = p[0];
        contour[size_t(i) * 3 + 1] = p[1];
    }
    m_Contours.push_back(std::move(contour));
}

bool Tessellator::Tessellate(Result& out)
{
    out.vertices.clear();
    out.triangles.clear();
    GLUtesselator* tess = gluNewTess();
    if (tess == nullptr)
        return false;
    Session session;
    session.out = &out;
    for (const std::vector<double>& contour : m_Contours)
        for (size_t i = 0; i < contour.size(); i += 3)
        {
            out.vertices.push_back(float(contour[i]));
            out.vertices.push_back(float(contour[i + 1]));
        }
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(&TessBegin));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(&TessEdgeFlag));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&TessVertex));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<Callback>(&TessEnd));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&TessCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(&TessError));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess, 0.0, 0.0, 1.0);
    gluTessBeginPolygon(tess, &session);
    intptr_t index = 0;
    for (std::vector<double>& contour : m_Contours)
    {
        gluTessBeginContour(tess);
        for (size_t i = 0; i < contour.size(); i += 3, ++index)
            gluTessVertex(tess, &contour[i], reinterpret_cast<void*>(index));
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    if (session.failed || out.triangles.size() % 3 != 0)
    {
        out.vertices.clear();
        out.triangles.clear();
        return false;
    }
    return true;
}
} // namespace tess
