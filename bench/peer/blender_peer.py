# The peer's side of bench/peer/run: one row of work timed inside Blender, on
# the same grids the project's benchmarks build (same vertex order, facet
# order, corners and group layout).
#   blender -b --factory-startup --python blender_peer.py -- ROW DIR [REPS]
# ROW is setup, open, save, join, subdivide, delete or import; DIR holds
# grid.blend (written by setup) and grid.obj (written by the project's own
# exporter). Prints one line "HXPEER {json}" with the row's figures.
import array
import ctypes
import json
import os
import sys
import time

import bpy


def clear_scene():
    for o in list(bpy.data.objects):
        bpy.data.objects.remove(o)
    for m in list(bpy.data.meshes):
        bpy.data.meshes.remove(m)
    for m in list(bpy.data.materials):
        bpy.data.materials.remove(m)


def grid(name, side, spacing, surfaces, groups):
    """side x side quads as bench/hxbenchgrid.h makes them: vertex (x, y) is
    y * (side + 1) + x, facet (x, y) has corners v, v + 1, v + side + 2,
    v + side + 1; surfaces(x, y) and groups(x, y) give its surface (material
    slot) and face group (the integer face attribute "face_group")."""
    n = side + 1
    co = array.array('f', [0.0]) * (3 * n * n)
    co[0::3] = array.array('f', [x * spacing for y in range(n) for x in range(n)])
    co[1::3] = array.array('f', [y * spacing for y in range(n) for x in range(n)])
    cells = [(x, y) for y in range(side) for x in range(side)]
    loops = array.array('i', [0]) * (4 * len(cells))
    first = array.array('i', [y * n + x for x, y in cells])
    loops[0::4] = first
    loops[1::4] = array.array('i', [v + 1 for v in first])
    loops[2::4] = array.array('i', [v + n + 1 for v in first])
    loops[3::4] = array.array('i', [v + n for v in first])
    facets = len(cells)
    me = bpy.data.meshes.new(name)
    me.vertices.add(n * n)
    me.vertices.foreach_set("co", co)
    me.loops.add(4 * facets)
    me.loops.foreach_set("vertex_index", loops)
    me.polygons.add(facets)
    me.polygons.foreach_set("loop_start", array.array('i', range(0, 4 * facets, 4)))
    me.polygons.foreach_set("loop_total", array.array('i', [4]) * facets)
    me.update(calc_edges=True)
    s = array.array('i', [surfaces(x, y) for x, y in cells])
    for k in range(max(s) + 1):
        me.materials.append(bpy.data.materials.new("%s_surface%d" % (name, k)))
    me.polygons.foreach_set("material_index", s)
    g = array.array('i', [groups(x, y) for x, y in cells])
    if max(g) > 0:
        me.attributes.new("face_group", 'INT', 'FACE').data.foreach_set("value", g)
    obj = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(obj)
    return obj


# bench/hxbenchscene.h: 1000 x 1000 quads 0.01 apart, four face groups in
# bands of rows, the left and right halves on two surfaces.
def scene_grid():
    return grid("Grid", 1000, 0.01, lambda x, y: int(x >= 500), lambda x, y: (y * 4) // 1000)


# bench/bench_merge.cpp: a figure of 707 x 707 quads and two followers of
# 500 x 500 with 20 face groups and 10 surfaces each, 1.0 apart.
def merge_grids():
    figure = grid("body", 707, 1.0, lambda x, y: 0, lambda x, y: 0)
    followers = [grid(name, 500, 1.0, lambda x, y: x * 10 // 500, lambda x, y: y * 20 // 500)
                 for name in ("shirt", "pants")]
    return figure, followers


# bench/bench_delete.cpp: 1000 x 1000 quads 1.0 apart, 50 face groups, 20
# surfaces, a weight (crease) on every tenth edge; 30 % of the facets
# selected, scattered by the same hash.
def delete_grid():
    obj = grid("grid", 1000, 1.0, lambda x, y: x * 20 // 1000, lambda x, y: y * 50 // 1000)
    me = obj.data
    crease = array.array('f', [0.0]) * len(me.edges)
    crease[::10] = array.array('f', [0.2]) * len(range(0, len(me.edges), 10))
    try:
        me.edges.foreach_set("crease", crease)
    except (AttributeError, TypeError):
        me.attributes.new("crease_edge", 'FLOAT', 'EDGE').data.foreach_set("value", crease)
    selected = array.array('b', [(f * 2654435761 & 0xFFFFFFFF) % 10 < 3 for f in range(len(me.polygons))])
    me.vertices.foreach_set("select", array.array('b', [0]) * len(me.vertices))
    me.edges.foreach_set("select", array.array('b', [0]) * len(me.edges))
    me.polygons.foreach_set("select", selected)
    bpy.context.tool_settings.mesh_select_mode = (False, False, True)
    return obj


def status_kib(key):
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith(key):
                return float(line.split()[1])
    return 0.0


def reset_peak():
    ctypes.CDLL("libc.so.6").malloc_trim(0)
    with open("/proc/self/clear_refs", "w") as clear:
        clear.write("5")


def select_only(objects, active):
    bpy.context.view_layer.update()
    for o in bpy.context.view_layer.objects:
        o.select_set(o in objects)
    bpy.context.view_layer.objects.active = active


def timed(step):
    start = time.perf_counter()
    step()
    return (time.perf_counter() - start) * 1000.0


def row_setup(folder, reps):
    clear_scene()
    obj = scene_grid()
    bpy.ops.wm.save_as_mainfile(filepath=os.path.join(folder, "grid.blend"), compress=False)
    out = {"facets": len(obj.data.polygons), "blend_MB": os.path.getsize(os.path.join(folder, "grid.blend")) / 1e6}
    obj_file = os.path.join(folder, "grid.obj")
    if os.path.exists(obj_file):
        # The project's OBJ of the grid against the grid built here: the same mesh?
        built = array.array('f', [0.0]) * (3 * len(obj.data.vertices))
        obj.data.vertices.foreach_get("co", built)
        bpy.ops.wm.obj_import(filepath=obj_file)
        imported = [o for o in bpy.context.scene.objects if o is not obj][0]
        read = array.array('f', [0.0]) * (3 * len(imported.data.vertices))
        imported.data.vertices.foreach_get("co", read)
        out["same_as_obj"] = (len(read) == len(built) and max(abs(a - b) for a, b in zip(read, built)) < 1e-5
                              and len(imported.data.polygons) == len(obj.data.polygons))
    return out


def row_open(folder, reps):
    path = os.path.join(folder, "grid.blend")
    return {"ms": [timed(lambda: bpy.ops.wm.open_mainfile(filepath=path, load_ui=False)) for _ in range(reps)]}


def row_save(folder, reps):
    bpy.ops.wm.open_mainfile(filepath=os.path.join(folder, "grid.blend"), load_ui=False)
    path = os.path.join(folder, "saved.blend")
    return {"ms": [timed(lambda: bpy.ops.wm.save_as_mainfile(filepath=path, compress=False, copy=True))
                   for _ in range(reps)]}


def row_join(folder, reps):
    ms = []
    facets = 0
    for _ in range(reps):
        clear_scene()
        figure, followers = merge_grids()
        select_only([figure] + followers, figure)
        ms.append(timed(lambda: bpy.ops.object.join()))
        facets = len(figure.data.polygons)
    return {"ms": ms, "facets": facets}


def row_subdivide(folder, reps):
    # One measurement a process: a second one would start from what the
    # allocator kept of the first.
    bpy.context.preferences.system.use_gpu_subdivision = False
    clear_scene()
    obj = scene_grid()
    bpy.context.evaluated_depsgraph_get()  # held at level 0 first
    reset_peak()
    before = status_kib("VmRSS:")

    def subdivide():
        modifier = obj.modifiers.new("Subdivision", 'SUBSURF')
        modifier.levels = 1
        modifier.render_levels = 1
        depsgraph = bpy.context.evaluated_depsgraph_get()
        subdivide.facets = len(obj.evaluated_get(depsgraph).data.polygons)

    ms = timed(subdivide)
    return {"ms": [ms], "peak_added_MiB": (status_kib("VmHWM:") - before) / 1024,
            "held_MiB": (status_kib("VmRSS:") - before) / 1024, "facets": subdivide.facets}


def row_delete(folder, reps):
    ms = []
    facets = 0
    for _ in range(reps):
        clear_scene()
        obj = delete_grid()
        select_only([obj], obj)
        bpy.ops.object.mode_set(mode='EDIT')

        def delete():
            bpy.ops.mesh.delete(type='FACE')
            bpy.context.view_layer.update()  # the display mesh made from the edited one

        ms.append(timed(delete))
        bpy.ops.object.mode_set(mode='OBJECT')
        facets = len(obj.data.polygons)
    return {"ms": ms, "facets": facets}


def row_import(folder, reps):
    path = os.path.join(folder, "grid.obj")
    ms = []
    facets = 0
    for _ in range(reps):
        clear_scene()
        ms.append(timed(lambda: bpy.ops.wm.obj_import(filepath=path)))
        facets = sum(len(o.data.polygons) for o in bpy.context.scene.objects if o.type == 'MESH')
    return {"ms": ms, "facets": facets}


def main():
    args = sys.argv[sys.argv.index("--") + 1:]
    row, folder = args[0], args[1]
    reps = int(args[2]) if len(args) > 2 else 3
    out = globals()["row_" + row](folder, reps)
    out["row"] = row
    print("HXPEER " + json.dumps(out), flush=True)


main()
