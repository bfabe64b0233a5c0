"""JSON writing and the building blocks of scene and prefab documents, shared by the match
content tools."""


# JSON output: two-space indent, numeric arrays on one line, numbers as short as they can be.


def number(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, int):
        return str(value)
    rounded = round(float(value), 4)
    if rounded == int(rounded):
        return str(int(rounded))
    text = repr(rounded)
    return "0" if text == "-0.0" else text


def scalar(value):
    if value is None:
        return "null"
    if isinstance(value, (bool, int, float)):
        return number(value)
    if isinstance(value, str):
        out = ['"']
        for ch in value:
            if ch in '"\\':
                out.append("\\" + ch)
            elif ord(ch) < 0x20:
                out.append("\\u%04x" % ord(ch))
            else:
                out.append(ch)
        out.append('"')
        return "".join(out)
    raise TypeError("not a JSON scalar: %r" % (value,))


def is_flat(value):
    """A list short and simple enough for one line: numbers, or a few strings."""
    if not isinstance(value, list):
        return False
    if all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in value):
        return len(value) <= 16
    return len(value) <= 3 and all(isinstance(v, str) for v in value)


def dump(value, indent=0):
    pad = "  " * indent
    inner = "  " * (indent + 1)
    if isinstance(value, dict):
        if not value:
            return "{}"
        if all(not isinstance(v, (dict, list)) or is_flat(v) for v in value.values()) and len(value) <= 4:
            line = "{" + ", ".join(scalar(k) + ": " + dump(v) for k, v in value.items()) + "}"
            if len(line) + len(pad) <= 100:
                return line
        items = [inner + scalar(k) + ": " + dump(v, indent + 1) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if not value:
            return "[]"
        if is_flat(value):
            return "[" + ", ".join(scalar(v) for v in value) + "]"
        items = [inner + dump(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return scalar(value)


# ----------------------------------------------------------------------------------------------
# Building blocks of documents.


def vec(*values):
    return [float(v) for v in values]


def ref(path):
    return {"ref": path}


def obj(name, components=None, children=None, position=None, rotation=None, scale=None, tag=None,
        layer=None, active=None):
    o = {"name": name}
    if tag is not None:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = vec(*position)
    if rotation is not None:
        o["rotation"] = vec(*rotation)
    if scale is not None:
        o["scale"] = vec(*scale)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def instance(prefab, name, position=None, rotation=None, overrides=None, tag=None, layer=None):
    o = {"prefab": prefab, "name": name}
    if tag is not None:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if position is not None:
        o["position"] = vec(*position)
    if rotation is not None:
        o["rotation"] = vec(*rotation)
    if overrides:
        o["overrides"] = overrides
    return o


def box_mesh(size):
    return {"primitive": "box", "size": vec(*size)}


def renderer(mesh, materials, cast_shadows=True, receive_shadows=True, blend=None):
    c = {"type": "MeshRenderer", "mesh": mesh, "materials": list(materials)}
    if not cast_shadows:
        c["castShadows"] = False
    if not receive_shadows:
        c["receiveShadows"] = False
    if blend is not None:
        c["blendShapeWeights"] = [float(w) for w in blend]
    return c


def box_collider(size, center=None, trigger=False, material=None):
    c = {"type": "BoxCollider"}
    if trigger:
        c["isTrigger"] = True
    if material is not None:
        c["material"] = material
    if center is not None:
        c["center"] = vec(*center)
    c["size"] = vec(*size)
    return c


def kinematic_body():
    return {"type": "Rigidbody", "useGravity": False, "isKinematic": True}


def block_collider_mesh(size):
    """Vertices and outward-facing triangles of a box centred on the origin."""
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    vertices = [vec(x, y, z) for x in (-hx, hx) for y in (-hy, hy) for z in (-hz, hz)]

    def corner(ix, iy, iz):
        return ix * 4 + iy * 2 + iz

    faces = []  # four corners each, counter-clockwise seen from outside (right-hand rule)
    faces.append([corner(1, 0, 0), corner(1, 1, 0), corner(1, 1, 1), corner(1, 0, 1)])  # +x
    faces.append([corner(0, 0, 0), corner(0, 0, 1), corner(0, 1, 1), corner(0, 1, 0)])  # -x
    faces.append([corner(0, 1, 0), corner(0, 1, 1), corner(1, 1, 1), corner(1, 1, 0)])  # +y
    faces.append([corner(0, 0, 0), corner(1, 0, 0), corner(1, 0, 1), corner(0, 0, 1)])  # -y
    faces.append([corner(0, 0, 1), corner(1, 0, 1), corner(1, 1, 1), corner(0, 1, 1)])  # +z
    faces.append([corner(0, 0, 0), corner(0, 1, 0), corner(1, 1, 0), corner(1, 0, 0)])  # -z
    indices = []
    for a, b, c, d in faces:
        indices += [a, b, c, a, c, d]
    # The rule the collider documents: cross(b - a, c - a) points out of the box.
    for i in range(0, len(indices), 3):
        a, b, c = (vertices[j] for j in indices[i:i + 3])
        n = cross(sub(b, a), sub(c, a))
        centre = [(a[k] + b[k] + c[k]) / 3 for k in range(3)]
        assert dot(n, centre) > 0, "inward triangle in the block collider"
    return vertices, indices


def sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def dot(a, b):
    return sum(a[i] * b[i] for i in range(3))


def particles(**fields):
    c = {"type": "ParticleSystem"}
    c.update(fields)
    return c
