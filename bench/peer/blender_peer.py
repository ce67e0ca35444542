# The peer's side of bench/peer/run: one row of work timed inside Blender, on
# the same grids the project's benchmarks build (same vertex order, facet
# order, corners and group layout).
#   blender -b --factory-startup --python blender_peer.py -- ROW DIR [REPS]
# ROW is setup, open, save, join, subdivide, delete, import, select or transfer; DIR holds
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


# bench/bench_selectops.cpp: 1000 x 1000 quads 1.0 apart centred on x = 0,
# the left and right halves on two surfaces.
SELECT_SIDE = 1000


def select_grid():
    obj = grid("grid", SELECT_SIDE, 1.0, lambda x, y: int(x >= SELECT_SIDE // 2), lambda x, y: 0)
    me = obj.data
    co = array.array('f', [0.0]) * (3 * len(me.vertices))
    me.vertices.foreach_get("co", co)
    co[0::3] = array.array('f', [c - SELECT_SIDE / 2 for c in co[0::3]])
    me.vertices.foreach_set("co", co)
    me.update()
    return obj


def set_selection(obj, faces, edges, verts, mode):
    """Object mode: exactly these elements selected; then edit mode in `mode`."""
    bpy.ops.object.mode_set(mode='OBJECT')
    me = obj.data
    for items, chosen in ((me.polygons, faces), (me.edges, edges), (me.vertices, verts)):
        flags = array.array('b', [0]) * len(items)
        for i in chosen:
            flags[i] = 1
        items.foreach_set("select", flags)
    bpy.context.tool_settings.mesh_select_mode = mode
    bpy.ops.object.mode_set(mode='EDIT')


def row_select(folder, reps):
    """Each Select operator on the selection bench_selectops starts it from,
    set up untimed before each repetition."""
    clear_scene()
    obj = select_grid()
    select_only([obj], obj)
    me = obj.data
    side, n = SELECT_SIDE, SELECT_SIDE + 1
    half = side // 2
    block_faces = [y * side + x for y in range(half) for x in range(half)]
    block_verts = [y * n + x for y in range(half + 1) for x in range(half + 1)]
    in_block = set(block_verts)
    ends = array.array('i', [0]) * (2 * len(me.edges))
    me.edges.foreach_get("vertices", ends)
    block_edges = [e for e in range(len(me.edges)) if ends[2 * e] in in_block and ends[2 * e + 1] in in_block]
    corner = [0, 1, n + 1, n]
    corner_edges = [e for e in range(len(me.edges)) if ends[2 * e] in corner and ends[2 * e + 1] in corner]
    middle = (side // 2) * n + side // 2  # corner 0 of facet (500, 500); its edge 0 runs to the next vertex
    loop_edge = [e for e in range(len(me.edges)) if sorted(ends[2 * e:2 * e + 2]) == [middle, middle + 1]]
    face_mode, edge_mode = (False, False, True), (False, True, False)
    block = (block_faces, block_edges, block_verts, face_mode)
    one_face = ([0], corner_edges, corner, face_mode)
    one_edge = ([], loop_edge, [middle, middle + 1], edge_mode)
    ops = {
        "more": (block, lambda: bpy.ops.mesh.select_more(use_face_step=False)),
        "less": (block, lambda: bpy.ops.mesh.select_less(use_face_step=False)),
        "linked": (one_face, lambda: bpy.ops.mesh.select_linked(delimit=set())),
        "linked_material": (one_face, lambda: bpy.ops.mesh.select_linked(delimit={'MATERIAL'})),
        "loop": (one_edge, lambda: bpy.ops.mesh.loop_multi_select(ring=False)),
        "similar_normal": (block, lambda: bpy.ops.mesh.select_similar(type='NORMAL', threshold=10.0 / 180.0)),
        "mirror": (block, lambda: bpy.ops.mesh.select_mirror(axis={'X'}, extend=False)),
        "invert": (block, lambda: bpy.ops.mesh.select_all(action='INVERT')),
    }
    out = {}
    for name, (start, op) in ops.items():
        ms = []
        for _ in range(reps):
            set_selection(obj, *start)
            ms.append(timed(op))
        out[name] = ms
        out[name + "_selected"] = me.total_edge_sel if start[3] == edge_mode else me.total_face_sel
    bpy.ops.object.mode_set(mode='OBJECT')
    return out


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


# bench/bench_proximitytransfer.cpp: a body tube of 1000 rings of 1000 quads
# (radius 1000 / 2 pi, height 1000), 20 face groups in bands of rings, 10
# surfaces around, vertex group "Left" (x < 0); a garment tube of 447 x 447
# quads 0.5 farther out. Vertex (a, r) is r * around + a; facet (a, r) has
# corners v, v1, v1 + around, v + around, v1 the next vertex around.
def tube(name, around, rings, radius, height):
    import math
    n = around * (rings + 1)
    co = array.array('f', [0.0]) * (3 * n)
    angles = [2.0 * math.pi * a / around for a in range(around)]
    co[0::3] = array.array('f', [radius * math.sin(t) for r in range(rings + 1) for t in angles])
    co[1::3] = array.array('f', [height * r / rings for r in range(rings + 1) for t in angles])
    co[2::3] = array.array('f', [radius * math.cos(t) for r in range(rings + 1) for t in angles])
    facets = around * rings
    first = array.array('i', [r * around + a for r in range(rings) for a in range(around)])
    nxt = array.array('i', [r * around + (a + 1) % around for r in range(rings) for a in range(around)])
    loops = array.array('i', [0]) * (4 * facets)
    loops[0::4] = first
    loops[1::4] = nxt
    loops[2::4] = array.array('i', [v + around for v in nxt])
    loops[3::4] = array.array('i', [v + around for v in first])
    me = bpy.data.meshes.new(name)
    me.vertices.add(n)
    me.vertices.foreach_set("co", co)
    me.loops.add(4 * facets)
    me.loops.foreach_set("vertex_index", loops)
    me.polygons.add(facets)
    me.polygons.foreach_set("loop_start", array.array('i', range(0, 4 * facets, 4)))
    me.polygons.foreach_set("loop_total", array.array('i', [4]) * facets)
    me.update(calc_edges=True)
    obj = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def transfer_meshes():
    import math
    body = tube("Body", 1000, 1000, 1000 / (2 * math.pi), 1000.0)
    me = body.data
    for k in range(10):
        me.materials.append(bpy.data.materials.new("surface%d" % k))
    me.polygons.foreach_set("material_index", array.array('i', [a * 10 // 1000 for r in range(1000) for a in range(1000)]))
    # The face groups as the face datum the modifier carries: smooth shading in alternate bands.
    me.polygons.foreach_set("use_smooth", array.array('b', [(r * 20 // 1000) % 2 for r in range(1000) for a in range(1000)]))
    co = array.array('f', [0.0]) * (3 * len(me.vertices))
    me.vertices.foreach_get("co", co)
    left = [v for v in range(len(me.vertices)) if co[3 * v] < 0.0]
    body.vertex_groups.new(name="Left").add(left, 1.0, 'REPLACE')
    garment = tube("Garment", 447, 447, 1000 / (2 * math.pi) + 0.5, 1000.0)
    garment.vertex_groups.new(name="Left")
    return body, garment


def row_transfer(folder, reps):
    """Data Transfer onto the garment: nearest face for face data (smooth
    shading, Freestyle marks), nearest vertex for vertex groups, within 2."""
    clear_scene()
    body, garment = transfer_meshes()
    bpy.context.evaluated_depsgraph_get()  # both meshes evaluated once, untimed
    ms = []
    smooth = 0
    for _ in range(reps):
        def transfer():
            mod = garment.modifiers.new("DataTransfer", 'DATA_TRANSFER')
            mod.object = body
            mod.use_max_distance = True
            mod.max_distance = 2.0
            mod.use_poly_data = True
            mod.data_types_polys = {'SMOOTH', 'FREESTYLE_FACE'}
            mod.poly_mapping = 'NEAREST'
            mod.use_vert_data = True
            mod.data_types_verts = {'VGROUP_WEIGHTS'}
            mod.vert_mapping = 'NEAREST'
            mod.layers_vgroup_select_src = 'ALL'
            mod.layers_vgroup_select_dst = 'NAME'
            depsgraph = bpy.context.evaluated_depsgraph_get()
            transfer.result = garment.evaluated_get(depsgraph).data

        ms.append(timed(transfer))
        flags = array.array('b', [0]) * len(transfer.result.polygons)
        transfer.result.polygons.foreach_get("use_smooth", flags)
        smooth = sum(flags)
        garment.modifiers.remove(garment.modifiers["DataTransfer"])
        bpy.context.evaluated_depsgraph_get()
    return {"ms": ms, "cold_ms": ms[0], "facets": len(garment.data.polygons), "smooth_facets": smooth}


def main():
    args = sys.argv[sys.argv.index("--") + 1:]
    row, folder = args[0], args[1]
    reps = int(args[2]) if len(args) > 2 else 3
    out = globals()["row_" + row](folder, reps)
    out["row"] = row
    print("HXPEER " + json.dumps(out), flush=True)


main()
