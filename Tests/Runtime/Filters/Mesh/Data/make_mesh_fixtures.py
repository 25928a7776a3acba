#!/usr/bin/env python3
"""Writes the stored form of a small raw mesh, laid out field by field with struct, independently of the
engine's transfer routines. Run from this folder: python3 make_mesh_fixtures.py"""
import struct


def string(text):
    encoded = text.encode()
    return struct.pack('<I', len(encoded)) + encoded + b'\0' * (-len(encoded) % 4)


def empty_float_vector():
    # m_NumItems, m_Range, m_Start, m_Data (empty), m_BitSize then alignment
    return struct.pack('<IffI', 0, 0.0, 0.0, 0) + struct.pack('<Bxxx', 0)


def empty_int_vector():
    return struct.pack('<II', 0, 0) + struct.pack('<Bxxx', 0)


def raw_triangle():
    out = string('Tri')
    # m_SubMeshes: one triangle sub-mesh over vertices 0..2 with its box
    out += struct.pack('<I', 1) + struct.pack('<IIiII', 0, 3, 0, 0, 3)
    out += struct.pack('<6f', 0.5, 0.5, 0.0, 0.5, 0.5, 0.0)
    out += struct.pack('<4I', 0, 0, 0, 0)           # m_Shapes: vertices, shapes, channels, fullWeights
    out += struct.pack('<I', 0)                     # m_BindPose
    out += struct.pack('<I', 0)                     # m_BoneNameHashes
    out += struct.pack('<I', 0)                     # m_RootBoneNameHash
    out += struct.pack('<BB???xxx', 0, 0, True, False, False)
    out += struct.pack('<I', 6) + struct.pack('<3H', 0, 1, 2) + b'\0\0'  # m_IndexBuffer, align
    out += struct.pack('<I', 0)                     # m_Skin
    # m_VertexData: position, normal and uv0 in one 32-byte stream
    out += struct.pack('<II', 1 | 2 | 8, 3)
    channels = [(0, 0, 0, 3), (0, 12, 0, 3), (0, 0, 0, 0), (0, 24, 0, 2), (0, 0, 0, 0), (0, 0, 0, 0)]
    out += struct.pack('<I', 6) + b''.join(struct.pack('<4B', *c) for c in channels)
    streams = [(11, 0, 32, 0, 0), (0, 0, 0, 0, 0), (0, 0, 0, 0, 0), (0, 0, 0, 0, 0)]
    out += struct.pack('<I', 4) + b''.join(struct.pack('<IIBBH', *s) for s in streams)
    vertices = [((0, 0, 0), (0, 0, 1), (0, 0)), ((1, 0, 0), (0, 0, 1), (1, 0)), ((0, 1, 0), (0, 0, 1), (0, 1))]
    data = b''.join(struct.pack('<8f', *p, *n, *uv) for p, n, uv in vertices)
    out += struct.pack('<I', len(data)) + data
    # m_CompressedMesh: five float vectors, six integer vectors, all empty
    out += empty_float_vector() * 5 + empty_int_vector() * 6
    out += struct.pack('<6f', 0.5, 0.5, 0.0, 0.5, 0.5, 0.0)  # m_LocalAABB
    out += struct.pack('<i', 0)                               # m_MeshUsageFlags
    return out


with open('raw_triangle_mesh.bin', 'wb') as f:
    f.write(raw_triangle())
