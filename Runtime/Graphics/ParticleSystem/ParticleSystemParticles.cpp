// Sizing, copying and switching on the arrays of a particle buffer.
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"

#include <utility>

namespace
{
// Takes the next count elements of the block as the array's storage. The cursor is passed by
// reference and moves past that slice, so successive calls lay the arrays end to end with no gap
// between them.
template<class T>
void Borrow(dynamic_array<T>& array, uint8_t*& cursor, size_t count)
{
    dynamic_array<T> view(reinterpret_cast<T*>(cursor), count);
    array = std::move(view);
    cursor += count * sizeof(T);
}
} // namespace

// Every per-particle array has to be listed here and in the other methods that walk the arrays.
// One left out would fall out of step with position, whose size is the particle count. New
// elements hold no defined value until the caller writes them.
void ParticleSystemParticles::array_resize(size_t n)
{
    position.resize_uninitialized(n);
    velocity.resize_uninitialized(n);
    animatedVelocity.resize_uninitialized(n);
    rotation.resize_uninitialized(n);
    if (usesRotationalSpeed)
        rotationalSpeed.resize_uninitialized(n);
    size.resize_uninitialized(n);
    color.resize_uninitialized(n);
    randomSeed.resize_uninitialized(n);
    lifetime.resize_uninitialized(n);
    startLifetime.resize_uninitialized(n);
    if (usesAxisOfRotation)
        axisOfRotation.resize_uninitialized(n);
    for (int i = 0; i < numEmitAccumulators; ++i)
        emitAccumulator[i].resize_uninitialized(n);
}

// Overwrites dst and leaves src in place, so the particle count stays the same and the particle at
// dst is lost. Both indices must be below array_size().
void ParticleSystemParticles::element_assign(size_t dst, size_t src)
{
    position[dst] = position[src];
    velocity[dst] = velocity[src];
    animatedVelocity[dst] = animatedVelocity[src];
    rotation[dst] = rotation[src];
    if (usesRotationalSpeed)
        rotationalSpeed[dst] = rotationalSpeed[src];
    size[dst] = size[src];
    color[dst] = color[src];
    randomSeed[dst] = randomSeed[src];
    lifetime[dst] = lifetime[src];
    startLifetime[dst] = startLifetime[src];
    if (usesAxisOfRotation)
        axisOfRotation[dst] = axisOfRotation[src];
    for (int i = 0; i < numEmitAccumulators; ++i)
        emitAccumulator[i][dst] = emitAccumulator[i][src];
}

// Exchanges whole particles, so that an index still refers to one particle across all arrays.
// Swapping only some of them would mix the attributes of two particles.
void ParticleSystemParticles::element_swap(size_t a, size_t b)
{
    std::swap(position[a], position[b]);
    std::swap(velocity[a], velocity[b]);
    std::swap(animatedVelocity[a], animatedVelocity[b]);
    std::swap(rotation[a], rotation[b]);
    if (usesRotationalSpeed)
        std::swap(rotationalSpeed[a], rotationalSpeed[b]);
    std::swap(size[a], size[b]);
    std::swap(color[a], color[b]);
    std::swap(randomSeed[a], randomSeed[b]);
    std::swap(lifetime[a], lifetime[b]);
    std::swap(startLifetime[a], startLifetime[b]);
    if (usesAxisOfRotation)
        std::swap(axisOfRotation[a], axisOfRotation[b]);
    for (int i = 0; i < numEmitAccumulators; ++i)
        std::swap(emitAccumulator[i][a], emitAccumulator[i][b]);
}

// The caller resizes first, since nothing here grows or checks the arrays. With 10 particles and 3
// to add, it resizes to 13 and passes offset 10, and slots 10 to 12 are written.
void ParticleSystemParticles::array_merge_preallocated(const ParticleSystemParticles& other, size_t offset,
                                                       bool withAxis, bool withAccumulators)
{
    const size_t n = other.array_size();
    if (n == 0)
        return;
    auto copy = [&](auto& to, const auto& from) {
        for (size_t i = 0; i < n; ++i)
            to[offset + i] = from[i];
    };
    copy(position, other.position);
    copy(velocity, other.velocity);
    copy(animatedVelocity, other.animatedVelocity);
    copy(rotation, other.rotation);
    if (usesRotationalSpeed)
    {
        // A staged buffer without speeds contributes zero speeds.
        for (size_t i = 0; i < n; ++i)
            rotationalSpeed[offset + i] = other.usesRotationalSpeed ? other.rotationalSpeed[i] : 0.0f;
    }
    copy(size, other.size);
    copy(color, other.color);
    copy(randomSeed, other.randomSeed);
    copy(lifetime, other.lifetime);
    copy(startLifetime, other.startLifetime);
    // With withAxis false the new axis slots keep whatever the resize left there, so the caller
    // has to fill them. A source without axes contributes the same up axis that
    // SetUsesAxisOfRotation gives.
    if (withAxis && usesAxisOfRotation)
    {
        for (size_t i = 0; i < n; ++i)
            axisOfRotation[offset + i] = other.usesAxisOfRotation ? other.axisOfRotation[i] : Vector3f(0, 1, 0);
    }
    // The two buffers may keep different numbers of accumulators. With 2 here and 1 in other,
    // accumulator 0 is copied and accumulator 1 starts at zero.
    if (withAccumulators)
    {
        for (int k = 0; k < numEmitAccumulators; ++k)
            for (size_t i = 0; i < n; ++i)
                emitAccumulator[k][offset + i] = k < other.numEmitAccumulators ? other.emitAccumulator[k][i] : 0.0f;
    }
}

// The order and the optional flags decide where each slice begins, so the flags must be set before
// the call. With every optional array on, a particle takes four vectors and nine 4-byte values,
// the 84 bytes of GetParticleSize(). The block must outlive its use by these arrays.
void ParticleSystemParticles::array_assign_external(void* block, size_t n)
{
    uint8_t* cursor = static_cast<uint8_t*>(block);
    Borrow(position, cursor, n);
    Borrow(velocity, cursor, n);
    Borrow(animatedVelocity, cursor, n);
    Borrow(rotation, cursor, n);
    if (usesRotationalSpeed)
        Borrow(rotationalSpeed, cursor, n);
    Borrow(size, cursor, n);
    Borrow(color, cursor, n);
    Borrow(randomSeed, cursor, n);
    Borrow(lifetime, cursor, n);
    Borrow(startLifetime, cursor, n);
    if (usesAxisOfRotation)
        Borrow(axisOfRotation, cursor, n);
    for (int i = 0; i < numEmitAccumulators; ++i)
        Borrow(emitAccumulator[i], cursor, n);
}

// Calling this again resets every axis to up, including axes already set.
void ParticleSystemParticles::SetUsesAxisOfRotation()
{
    usesAxisOfRotation = true;
    axisOfRotation.resize_uninitialized(array_size());
    for (Vector3f& axis : axisOfRotation)
        axis = Vector3f(0.0f, 1.0f, 0.0f);
}

// The resize leaves the elements undefined, so they are zeroed here. A repeated call discards the
// speeds held so far.
void ParticleSystemParticles::SetUsesRotationalSpeed()
{
    usesRotationalSpeed = true;
    rotationalSpeed.resize_uninitialized(array_size());
    for (float& speed : rotationalSpeed)
        speed = 0.0f;
}

// Repeating the current setting keeps the recorded events. Turning it off empties both buffers, so
// no old event is left to be sent.
void ParticleSystemParticles::SetUsesCollisionEvents(bool uses)
{
    if (uses == usesCollisionEvents)
        return;
    usesCollisionEvents = uses;
    if (!uses)
        collisionEvents.Clear();
}

void ParticleSystemParticles::SetUsesEmitAccumulator(int n)
{
    if (n > kMaxNumEmitAccumulators)
        n = kMaxNumEmitAccumulators;
    if (n < 0)
        n = 0;
    // Only newly added accumulators are zeroed, and those in use keep their values. Going from 1
    // to 2 touches index 1 alone. After lowering the count, the dropped arrays are no longer
    // resized, so raising it again has to size and zero them anew.
    for (int i = numEmitAccumulators; i < n; ++i)
    {
        emitAccumulator[i].resize_uninitialized(array_size());
        for (float& value : emitAccumulator[i])
            value = 0.0f;
    }
    numEmitAccumulators = n;
}

// color and size must be set, while sheetIndex may be null and is then skipped.
void ParticleSystemParticlesTempData::element_swap(size_t a, size_t b)
{
    std::swap(color[a], color[b]);
    std::swap(size[a], size[b]);
    if (sheetIndex)
        std::swap(sheetIndex[a], sheetIndex[b]);
}
