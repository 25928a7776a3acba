#!/usr/bin/env python3
# The stored form of a default particle system component with no game object, built with Python's struct
# from the stored layout: the main settings, then sixteen module records, each starting with its enabled
# flag and an alignment step. Prints the bytes as a C++ initializer (16 per line).
import struct

out = bytearray()

def put(fmt, *values):
    out.extend(struct.pack('<' + fmt, *values))

def align():
    while len(out) % 4:
        out.append(0)

def pptr():
    put('ii', 0, 0)

def anim(value):
    put('i', 2)                      # two keys
    put('ffff', 0.0, value, 0.0, 0.0)
    put('ffff', 1.0, value, 0.0, 0.0)
    put('ii', 2, 2)                  # clamp before and after

def curve(scalar=1.0):
    put('f', scalar)
    anim(1.0)                        # maximum curve
    anim(0.0)                        # minimum curve
    put('h', 0)                      # constant
    align()

def gradient():
    put('8I', 0xffffffff, 0xffffffff, *([0] * 6))
    put('8H', 0, 65535, *([0] * 6))
    put('8H', 0, 65535, *([0] * 6))
    put('BB', 2, 2)
    align()

def minmax_gradient():
    gradient()
    gradient()
    put('II', 0xffffffff, 0xffffffff)
    put('h', 0)
    align()

def module(enabled):
    put('?', enabled)
    align()

pptr()                                            # m_GameObject
put('fffI????', 5.0, 0.0, 1.0, 0, True, False, True, True)
module(True)                                      # InitialModule
curve(); curve(); minmax_gradient(); curve(); curve()
put('ffi', 0.0, 0.0, 1000)
module(True)                                      # ShapeModule
put('ifff', 4, 1.0, 25.0, 5.0)
put('fff', 1.0, 1.0, 1.0)
put('i', 0)
pptr()
put('?', False); align()
module(True)                                      # EmissionModule
put('i', 0); curve()
put('4H', 30, 30, 30, 30); put('4f', 0, 0, 0, 0); put('B', 0); align()
module(False); curve()                            # SizeModule
module(False); curve()                            # RotationModule
module(False); minmax_gradient()                  # ColorModule
module(False); curve()                            # UVModule
put('iiiif?', 1, 1, 0, 0, 1.0, True); align()
module(False); curve(); curve(); curve(); put('?', False); align()          # VelocityModule
module(False); curve(); curve(); curve(); put('??', False, False); align()  # ForceModule
module(False); put('f', 1.0)                      # ExternalForcesModule
module(False); curve(); curve(); curve(); curve() # ClampVelocityModule
put('??', False, False); align(); put('f', 1.0)
module(False); curve(); put('ff', 0.0, 1.0)       # SizeBySpeedModule
module(False); curve(); put('ff', 0.0, 1.0)       # RotationBySpeedModule
module(False); minmax_gradient(); put('ff', 0.0, 1.0)  # ColorBySpeedModule
module(False); put('i', 0)                        # CollisionModule
for _ in range(6):
    pptr()
put('fffff', 0.0, 1.0, 0.0, 0.0, 0.01); align()
put('Ii', 0xffffffff, 0); align()
put('f?', 0.5, False)
module(False)                                     # SubModule
for _ in range(6):
    pptr()

for i in range(0, len(out), 16):
    print('    ' + ', '.join('0x%02x' % b for b in out[i:i + 16]) + ',')
