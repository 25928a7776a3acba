// Two-Level Segregated Fit pools: constant-time allocation and release inside one memory area whose
// start holds the control structure. Block sizes are multiples of 8, from 24 bytes to 4 GiB.
#pragma once

#include <cstddef>

typedef void* tlsf_t;
// Called for every block of a pool in address order.
typedef void (*tlsf_walker)(void* block, size_t size, int used, void* user);

// Bytes of the control structure plus the pool's own overhead; a pool needs 24 bytes more.
size_t tlsf_overhead();

// Places the control structure at `memory` (8-byte aligned) and makes the rest one free block.
// Null, with a printed message, when the area is too small or too large.
tlsf_t tlsf_create(void* memory, size_t bytes);
// The memory belongs to the caller: nothing to release.
void tlsf_destroy(tlsf_t tlsf);

void* tlsf_malloc(tlsf_t tlsf, size_t size);
void tlsf_free(tlsf_t tlsf, void* block);
// Size 0 releases and answers null; a failure leaves the block as it was.
void* tlsf_realloc(tlsf_t tlsf, void* block, size_t size);
// Usable bytes of a live block.
size_t tlsf_block_size(const void* block);

// 0 when consistent, else minus the number of failed checks.
int tlsf_check_heap(tlsf_t tlsf);
// Null walker: prints every block to standard output.
void tlsf_walk_heap(tlsf_t tlsf, tlsf_walker walker, void* user);
