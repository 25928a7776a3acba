#!/usr/bin/env python3
"""Expected values for the pose tests, from an independent double-precision model of the formulas:
joint muscle values of the four decompositions, the two-bone limb solver at half weight, and the
generic root motion of a tilted clip under the orientation, level and keep-original settings.

Writes PoseExpectations.inc beside this script:  python3 make_pose_expectations.py
"""
import math
import os

# ---- quaternions (x, y, z, w) and transforms (t, q, s) ----

def qmul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw,
            aw * bw - ax * bx - ay * by - az * bz)

def conj(q):
    return (-q[0], -q[1], -q[2], q[3])

def norm(q):
    n = math.sqrt(sum(c * c for c in q))
    return tuple(c / n for c in q)

def rotate(q, v):
    r = qmul(qmul(q, (v[0], v[1], v[2], 0.0)), conj(q))
    return r[:3]

def axis_angle(axis, angle):
    n = math.sqrt(sum(c * c for c in axis))
    s = math.sin(angle / 2) / n
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(angle / 2))

def add(a, b):
    return tuple(x + y for x, y in zip(a, b))

def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))

def scale(a, k):
    return tuple(x * k for x in a)

def length(v):
    return math.sqrt(sum(c * c for c in v))

def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])

def dot(a, b):
    return sum(x * y for x, y in zip(a, b))

# Transforms with unit scale: (t, q).
def compose(a, b):
    return (add(a[0], rotate(a[1], b[0])), norm(qmul(a[1], b[1])))

def inv_compose(a, b):
    return (rotate(conj(a[1]), sub(b[0], a[0])), norm(qmul(conj(a[1]), b[1])))

IDENTITY = ((0.0, 0.0, 0.0), (0.0, 0.0, 0.0, 1.0))

# ---- joint muscle values ----

def project(angle, lo, hi):
    if angle < 0:
        return -angle / lo if lo < 0 else (angle if lo > 0 else 0.0)
    return angle / hi if hi > 0 else (angle if hi < 0 else 0.0)

def get_dof(q, pre, post, sgn, lo, hi, kind):
    qa = norm(qmul(qmul(conj(pre), q), post))
    x, y, z, w = qa
    if kind == 3:
        d = z * x - w * y
        angles = (math.atan2(w * x + z * y, z * z + w * w - 0.5), -math.asin(2 * d),
                  math.atan2(y * x + w * z, x * x + w * w - 0.5))
    else:
        t = [x / w, y / w, z / w]
        r = 1 / (1 + t[0] * t[0])
        if kind == 1:
            t = [t[0], (t[1] - t[0] * t[2]) * r, (t[2] + t[0] * t[1]) * r]
        elif kind == 2:
            t = [t[0], (t[1] + t[0] * t[2]) * r, (t[2] - t[0] * t[1]) * r]
        angles = [2 * math.atan(t[i] * (1 if sgn[i] >= 0 else -1)) for i in range(3)]
    return [project(angles[i], lo[i], hi[i]) for i in range(3)]

DOF_Q = norm((0.15, -0.25, 0.35, 1.0))
DOF_PRE = axis_angle((0.3, 1.0, -0.2), 0.4)
DOF_POST = axis_angle((1.0, 0.2, 0.5), -0.3)
DOF_SGN = (1.0, -1.0, 1.0)
DOF_LO = (-0.6, -0.8, -1.4)
DOF_HI = (0.7, 0.9, 1.2)

# ---- two-bone limb at half weight ----

def limb_ik(goal, weight):
    # Root at the origin, top (identity) at the origin, middle one unit along x bent 0.4 rad about z,
    # end one unit along x. Locals as (t, q); nodes 1 top, 2 middle, 3 end.
    local = {1: ((0.0, 0.0, 0.0), (0.0, 0.0, 0.0, 1.0)),
             2: ((1.0, 0.0, 0.0), axis_angle((0, 0, 1), 0.4)),
             3: ((1.0, 0.0, 0.0), (0.0, 0.0, 0.0, 1.0))}

    def globals_of(loc):
        g = {0: IDENTITY}
        for i in (1, 2, 3):
            g[i] = compose(g[i - 1], loc[i])
        return g

    qa0, qb0 = local[1][1], local[2][1]
    # Pre-bend of a joint without axes: tangents (q.xyz / w) scaled by (1, 0, 0.9), back through
    # normalize(v, 1).
    q = local[2][1]
    v = (q[0] / q[3], 0.0, 0.9 * q[2] / q[3])
    local[2] = (local[2][0], norm((v[0], v[1], v[2], 1.0)))
    g = globals_of(local)
    a, b, c = g[1][0], g[2][0], g[3][0]
    ab, bc, ac, at = length(sub(b, a)), length(sub(c, b)), length(sub(c, a)), length(sub(goal, a))
    clamp = lambda x: max(-1.0, min(1.0, x))
    current = math.acos(clamp((ab * ab + bc * bc - ac * ac) / (2 * ab * bc)))
    wanted = math.acos(clamp((ab * ab + bc * bc - at * at) / (2 * ab * bc)))
    n = cross(sub(b, a), sub(c, b))
    bend = axis_angle(n, current - wanted)
    gb = norm(qmul(bend, g[2][1]))
    qb = norm(qmul(conj(g[1][1]), gb))
    qb0s = qb0 if dot(qb0, qb) >= 0 else scale(qb0, -1)
    qb = norm(add(qb0s, scale(sub(qb, qb0s), weight)))
    local[2] = (local[2][0], qb)
    g = globals_of(local)
    u, w2 = sub(g[3][0], a), sub(goal, a)
    axis = cross(u, w2)
    arc = norm((axis[0], axis[1], axis[2], dot(u, w2) + length(u) * length(w2)))
    ga = norm(qmul(arc, g[1][1]))
    qa = norm(qmul(conj(g[0][1]), ga))
    qa0s = qa0 if dot(qa0, qa) >= 0 else scale(qa0, -1)
    qa = norm(add(qa, scale(sub(qa0s, qa), (1 - weight) ** 4)))
    return qa, qb

LIMB_GOAL = (1.2, 0.9, 0.3)

# ---- generic root motion ----

def motion(t):
    return ((2 * t, 0.5 * t, t), norm((0.2 * t, 0.5 * t, 0.0, 1.0)))

def yaw(q):
    return norm((0.0, q[1], 0.0, q[3]))

def root_motion(start, stop, prev_t, cur_t, offset_y, level, keep_q, keep_y, keep_xz):
    half = max(-1.5707954, min(1.5707954, offset_y * math.pi / 180 / 2))
    q_off = norm((0.0, math.tan(half), 0.0, 1.0))
    o = [0.0, level, 0.0]
    if keep_y:
        o[1] -= start[0][1]
    if keep_xz:
        o[0] -= start[0][0]
        o[2] -= start[0][2]
    rot = norm(qmul(q_off, conj(yaw(start[1])))) if keep_q else q_off

    def bake(x):
        return (add(x[0], o), norm(qmul(rot, yaw(x[1]))))

    s2, e2 = bake(start), bake(stop)
    p, c = bake(motion(prev_t)), bake(motion(cur_t))
    return s2, e2, c, p

ROOT_START = ((1.0, 0.2, 3.0), norm((0.1, 0.3, 0.0, 1.0)))

def loop_delta(p, c, s2, e2, wrapped_forward):
    if wrapped_forward:
        return compose(inv_compose(p, e2), inv_compose(s2, c))
    return compose(inv_compose(p, s2), inv_compose(e2, c))

def yaw_post(x):
    q = x[1]
    return (x[0], norm((0.0, q[1] / q[3], 0.0, 1.0)))

def literal(v):
    text = "%.9g" % v
    return text + ("f" if ("." in text or "e" in text) else ".0f")

def fmt(values):
    return ", ".join(literal(v) for v in values)

def main():
    lines = ["// Generated by make_pose_expectations.py from its own model of the formulas; do not edit."]
    for kind in range(4):
        lo, hi = (DOF_LO, DOF_HI) if kind < 3 else ((-2, -2, -2), (2, 2, 2))
        lines.append("const float kDoFType%d[3] = {%s};" % (kind, fmt(get_dof(DOF_Q, DOF_PRE, DOF_POST, DOF_SGN, lo, hi, kind))))
    for name, v in (("kDoFQ", DOF_Q), ("kDoFPreQ", DOF_PRE), ("kDoFPostQ", DOF_POST)):
        lines.append("const float %s[4] = {%s};" % (name, fmt(v)))
    qa, qb = limb_ik(LIMB_GOAL, 0.5)
    lines.append("const float kLimbGoal[3] = {%s};" % fmt(LIMB_GOAL))
    lines.append("const float kLimbHalfTopQ[4] = {%s};" % fmt(qa))
    lines.append("const float kLimbHalfMiddleQ[4] = {%s};" % fmt(qb))
    # Loop, previous 0.1 (time 1.1) and current 0.9 (time 1.9): a backward wrap, under an offset of 30°,
    # level 0.25, keep-original orientation and XZ.
    s2, e2, c, p = root_motion(ROOT_START, motion(1.0), 0.1, 0.9, 30.0, 0.25, True, False, True)
    dx = yaw_post(loop_delta(p, c, s2, e2, False))
    lines.append("const float kRootStartT[3] = {%s};" % fmt(ROOT_START[0]))
    lines.append("const float kRootStartQ[4] = {%s};" % fmt(ROOT_START[1]))
    lines.append("const float kRootMotionXT[3] = {%s};" % fmt(c[0]))
    lines.append("const float kRootMotionXQ[4] = {%s};" % fmt(c[1]))
    lines.append("const float kRootDXT[3] = {%s};" % fmt(dx[0]))
    lines.append("const float kRootDXQ[4] = {%s};" % fmt(dx[1]))
    lines.append("const float kRootStartAdjustedT[3] = {%s};" % fmt(s2[0]))
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "PoseExpectations.inc")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")

if __name__ == "__main__":
    main()
