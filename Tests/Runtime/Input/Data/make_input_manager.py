#!/usr/bin/env python3
"""Writes the stored form of the input manager's default layout, field by field with struct, independently
of the engine's transfer routines. Run from this folder: python3 make_input_manager.py"""
import struct


def text(value):
    encoded = value.encode()
    return struct.pack('<i', len(encoded)) + encoded + b'\0' * (-len(encoded) % 4)


def axis(name, negative='', positive='', alt_negative='', alt_positive='', gravity=0.0, dead=0.001,
         sensitivity=0.1, snap=False, invert=False, kind=0, which=0, joystick=0):
    out = text(name) + text('') + text('')
    out += text(negative) + text(positive) + text(alt_negative) + text(alt_positive)
    out += struct.pack('<fff', gravity, dead, sensitivity)
    out += struct.pack('<??xx', snap, invert)
    return out + struct.pack('<iii', kind, which, joystick)


def key_axis(name, positive, negative, alt_positive, alt_negative):
    return axis(name, negative, positive, alt_negative, alt_positive, 3.0, 0.001, 3.0, snap=True)


def button(name, positive, alt_positive=''):
    return axis(name, '', positive, '', alt_positive, 1000.0, 0.001, 1000.0)


def mouse(name, which):
    return axis(name, dead=0.0, sensitivity=0.1, kind=1, which=which)


def controller(name, which, invert=False):
    return axis(name, gravity=0.0, dead=0.19, sensitivity=1.0, invert=invert, kind=2, which=which)


AXES = [
    key_axis('Horizontal', 'right', 'left', 'd', 'a'),
    key_axis('Vertical', 'up', 'down', 'w', 's'),
    button('Fire1', 'left ctrl', 'mouse 0'),
    button('Fire2', 'left alt', 'mouse 1'),
    button('Fire3', 'left cmd', 'mouse 2'),
    button('Jump', 'space'),
    mouse('Mouse X', 0),
    mouse('Mouse Y', 1),
    mouse('Mouse ScrollWheel', 2),
    controller('Horizontal', 0),
    controller('Vertical', 1, invert=True),
    button('Fire1', 'joystick button 0'),
    button('Fire2', 'joystick button 1'),
    button('Fire3', 'joystick button 2'),
    button('Jump', 'joystick button 3'),
    button('Submit', 'return', 'joystick button 0'),
    button('Submit', 'enter', 'space'),
    button('Cancel', 'escape', 'joystick button 1'),
]

with open('input_manager.bin', 'wb') as f:
    f.write(struct.pack('<i', len(AXES)) + b''.join(AXES))
