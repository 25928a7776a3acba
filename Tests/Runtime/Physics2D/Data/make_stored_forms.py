#!/usr/bin/env python3
"""Writes the stored forms of the 2D physics classes, laid out field by field with struct, independently
of the engine's transfer routines. Run from this folder: python3 make_stored_forms.py"""
import struct


def pptr(file_id=0, path_id=0):
    return struct.pack('<ii', file_id, path_id)


def settings():
    out = struct.pack('<ff', 0.0, -9.81)          # m_Gravity
    out += pptr()                                 # m_DefaultMaterial
    out += struct.pack('<ii', 8, 3)               # velocity and position iterations
    out += struct.pack('<11f', 1.0, 0.2, 8.0, 100.0, 360.0, 0.01, 0.2, 0.75, 0.5, 0.01, 2.0)
    out += struct.pack('<???x', True, True, False)  # the three switches, then alignment
    out += struct.pack('<I', 32) + struct.pack('<32I', *([0xFFFFFFFF] * 32))
    return out


def material(name, friction, bounciness):
    encoded = name.encode()
    out = struct.pack('<i', len(encoded)) + encoded + b'\0' * (-len(encoded) % 4)
    return out + struct.pack('<ff', friction, bounciness)


def rigidbody():
    out = pptr()                                            # m_GameObject
    out += struct.pack('<ffff', 2.5, 0.1, 0.2, -1.0)        # mass, drags, gravity scale
    out += struct.pack('<??BBBxxx', True, False, 1, 2, 1)   # fixed angle ... collision detection, align
    return out


def box_collider():
    out = pptr() + struct.pack('<Bxxx', 1)      # m_GameObject, m_Enabled
    out += pptr() + struct.pack('<?xxx', True)  # m_Material, m_IsTrigger
    return out + struct.pack('<ffff', 2.0, 3.0, 0.5, -0.5)


def circle_collider():
    out = pptr() + struct.pack('<Bxxx', 1)
    out += pptr() + struct.pack('<?xxx', False)
    return out + struct.pack('<fff', 0.75, 1.0, 2.0)


if __name__ == '__main__':
    for name, data in [('physics2d_settings.bin', settings()),
                       ('physics_material2d.bin', material('Ice', 0.05, 0.3)),
                       ('rigidbody2d.bin', rigidbody()),
                       ('box_collider2d.bin', box_collider()),
                       ('circle_collider2d.bin', circle_collider())]:
        with open(name, 'wb') as f:
            f.write(data)
