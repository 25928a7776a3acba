// Fuzz target: the occlusion kit's data loader. A refused image carries nothing; an accepted one is run
// through a query, a box test and the shadow culler, and its byte image must be kept exactly. Each input is
// loaded as it came and again with its size and checksum words recomputed, so that mutated records reach the
// record checks and the query instead of stopping at the checksum.
// fuzz-link: velto_occlusionkit velto_foundation
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/OcclusionKit/OcclusionQuery.h"
#include "Tests/Fuzz/Support/FuzzSupport.h"

namespace
{
void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz: occlusion data: %s\n", what);
    std::abort();
}

Matrix4x4f LookDownZ()
{
    Matrix4x4f m;
    m[0] = 1.7f;
    m[5] = 1.7f;
    m[10] = -1.006f;
    m[11] = -1.0f;
    m[14] = -0.6f;
    return m;
}

void Load(const uint8_t* data, size_t size)
{
    Occlusion::Tome* tome = Occlusion::TomeLoader::loadFromBuffer(data, size);
    if (tome == nullptr)
        Fail("the loader answered no tome");
    if (tome->getStatus() != Occlusion::kTomeOk)
    {
        if (tome->getObjectCount() != 0 || tome->getGateCount() != 0)
            Fail("a refused image carries records");
        Occlusion::TomeLoader::freeTome(tome);
        return;
    }
    if (tome->getSize() != size || std::memcmp(tome->getBytes(), data, size) != 0)
        Fail("an accepted image is not kept as it came");
    std::vector<uint8_t> gates(tome->getGateStateSize(), 0xFF);
    Occlusion::GateStateVector states(gates.data(), tome->getGateCount());
    Occlusion::QueryExt query(tome);
    query.setGateStates(&states);
    std::vector<int32_t> out(size_t(tome->getObjectCount()) + 1);
    Occlusion::IndexList list(out.data(), int(out.size()));
    Occlusion::Visibility visibility(&list);
    Occlusion::CameraTransform camera;
    camera.set(LookDownZ(), Vector3f(0, 0, 0));
    if (query.queryPortalVisibility(2, visibility, camera) != Occlusion::kErrorOk)
        Fail("a query over an accepted image failed");
    for (int i = 0; i < list.getSize(); ++i)
        if (out[size_t(i)] < 0 || out[size_t(i)] >= tome->getObjectCount())
            Fail("the query listed an object the data does not have");
    visibility.getOutputBuffer()->testAABBVisibility(Vector3f(-1, -1, -5), Vector3f(1, 1, -4));
    const Vector3f boxes[2] = {Vector3f(-1, -1, -5), Vector3f(1, 1, -4)};
    Occlusion::ShadowCuller culler(tome, &visibility, Vector3f(0, 1, 0), boxes, 1, nullptr);
    if (query.queryStaticShadowCasters(culler, list) != Occlusion::kErrorOk)
        Fail("a shadow query over an accepted image failed");
    Occlusion::TomeLoader::freeTome(tome);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFoundation();
    Load(data, size);
    if (size < Occlusion::kTomeHeaderSize)
        return 0;
    // Sealed again: the size and checksum words say what the bytes are.
    std::vector<uint8_t> sealed(data, data + size);
    const uint32_t length = uint32_t(size);
    std::memcpy(sealed.data() + 8, &length, 4);
    const uint32_t sum = Occlusion::TomeChecksum(sealed.data(), sealed.size());
    std::memcpy(sealed.data() + 12, &sum, 4);
    if (std::memcmp(sealed.data(), data, 16) != 0)
        Load(sealed.data(), sealed.size());
    return 0;
}
