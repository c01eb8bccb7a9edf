"""Covers: the convex polygons of a picture, in fractions of its box, outside which it is clear.

A renderer that draws triangles fills only these, which spares blending the clear parts of a large
picture (the corners of a round glow, the gaps of a ring of rays) on every frame it is shown.
Polygons that meet share the points of their common edge exactly, so no seam opens between them.
"""

import math

# Texels beyond the drawn shape that may still take colour: its antialiased edge and the one
# texel a linear filter reads across, with one to spare.
PAD = 3


def _clip(polygon):
    """The convex polygon cut to the box (0..1 both ways)."""
    def cut(points, inside, cross):
        out = []
        for i, p in enumerate(points):
            q = points[(i + 1) % len(points)]
            if inside(p):
                out.append(p)
            if inside(p) != inside(q):
                a, b = sorted((p, q))  # the same edge cut the same way whichever polygon it is in
                out.append(cross(a, b))
        return out

    def along(a, b, t):
        return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)

    points = list(polygon)
    for axis in (0, 1):
        for edge, keep in ((0.0, lambda v, e: v >= e), (1.0, lambda v, e: v <= e)):
            if not points:
                return []
            points = cut(points, lambda p, a=axis, e=edge, k=keep: k(p[a], e),
                         lambda a, b, ax=axis, e=edge: along(a, b, (e - a[ax]) / (b[ax] - a[ax])))
    return points


def _rounded(polygons):
    out = []
    for polygon in polygons:
        points = []
        for x, y in _clip(polygon):
            p = [round(min(max(x, 0.0), 1.0), 5), round(min(max(y, 0.0), 1.0), 5)]
            if not points or p != points[-1]:
                points.append(p)
        while len(points) > 1 and points[0] == points[-1]:
            points.pop()
        if len(points) >= 3:
            out.append(points)
    return out


def _around(cx, cy, radius, angles):
    return [(cx + radius * math.cos(a), cy + radius * math.sin(a)) for a in angles]


def disc(size, radius=None, sides=32):
    """A round picture `size` texels across whose colour ends at `radius` (default: the box's edge)."""
    radius = size / 2 if radius is None else radius
    r = (radius + PAD) / math.cos(math.pi / sides) / size
    return _rounded([_around(0.5, 0.5, r, [2 * math.pi * i / sides for i in range(sides)])])


def rays(size, count, r_in, r_out, width_deg, disc_radius, turn=0, sides=48):
    """A ring of `count` rays as svg.rays draws them (`width_deg` wide at `r_out`, a third of that
    at `r_in`) from the centre of a picture `size` texels across, over a round glow of
    `disc_radius`: the glow's polygon, and one quad a ray outside it."""
    # A ray's side is straight, from a third of its half width at r_in to all of it at r_out:
    # each quad keeps PAD texels off it at both ends of the part outside the glow, so all along.
    h = math.radians(width_deg / 2)
    ax, ay = r_in * math.cos(h / 3), r_in * math.sin(h / 3)
    dx, dy = r_out * math.cos(h) - ax, r_out * math.sin(h) - ay
    a, b, c = dx * dx + dy * dy, 2 * (ax * dx + ay * dy), ax * ax + ay * ay - disc_radius ** 2
    t = (-b + math.sqrt(b * b - 4 * a * c)) / (2 * a)
    side_at_disc = math.atan2(ay + t * dy, ax + t * dx)
    half = max(h + math.asin(PAD / r_out), side_at_disc + math.asin(PAD / disc_radius))
    period = 2 * math.pi / count
    angles, gap = [], 2 * half
    for i in range(count):
        a = math.radians(turn) + i * period
        angles += [a - half, a + half]
        between = period - 2 * half
        steps = max(1, math.ceil(between / (2 * math.pi / sides)))
        angles += [a + half + between * j / steps for j in range(1, steps)]
        gap = max(gap, between / steps)
    inner = (disc_radius + PAD) / math.cos(gap / 2) / size
    outer = (r_out + PAD) / math.cos(half) / size
    polygons = [_around(0.5, 0.5, inner, angles)]
    for i in range(count):
        a = math.radians(turn) + i * period
        left, right = _around(0.5, 0.5, inner, [a - half, a + half])
        polygons.append([left] + _around(0.5, 0.5, outer, [a - half, a + half]) + [right])
    return _rounded(polygons)
