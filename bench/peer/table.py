# Reads what bench/peer/run collected (the project's benchmark JSON and the
# peer's HXPEER lines, per round) and prints one table: per work the medians
# over rounds of the project's figure, Blender's and their per-round ratio,
# and the project's figure over its own plain floor where its benchmark has one.
#   python3 table.py DIR ROUNDS
import json
import os
import statistics
import sys

folder, rounds = sys.argv[1], int(sys.argv[2])


def ours(r, bench):
    path = os.path.join(folder, "r%d_%s.json" % (r, bench))
    with open(path) as f:
        return json.load(f)["benchmarks"]


def time_ms(rows, name):
    """Mean time of the rows of that benchmark (a floor run before and after
    the work counts once, averaged), or of its mean aggregate."""
    hits = [b for b in rows if b["name"].split("/")[0] == name and b.get("aggregate_name", "mean") == "mean"]
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    return statistics.mean(b["real_time"] * scale[b["time_unit"]] for b in hits) if hits else None


def counter(rows, name, key):
    hits = [b[key] for b in rows if b["name"].split("/")[0] == name and key in b]
    return hits[0] if hits else None


def peer(r, row):
    with open(os.path.join(folder, "r%d_%s.peer" % (r, row))) as f:
        for line in f:
            if line.startswith("HXPEER "):
                return json.loads(line[len("HXPEER "):])
    return None


def peer_ms(r, row):
    p = peer(r, row)
    return statistics.mean(p["ms"]) if p else None


def peer_value(r, row, key):
    p = peer(r, row)
    return p.get(key) if p else None


# work, unit, project figure, Blender's figure, the project's floor (or None), what is compared
ROWS = [
    ("open the native file", "ms",
     lambda r: time_ms(ours(r, "scale"), "BM_OpenScene"), lambda r: peer_ms(r, "open"),
     lambda r: counter(ours(r, "scale"), "BM_OpenScene", "x_plain"),
     "bench_scale BM_OpenScene; Blender opens its .blend of the grid"),
    ("save it", "ms",
     lambda r: time_ms(ours(r, "scale"), "BM_SaveScene"), lambda r: peer_ms(r, "save"),
     lambda r: counter(ours(r, "scale"), "BM_SaveScene", "x_plain"),
     "bench_scale BM_SaveScene (synced); Blender saves uncompressed, no sync"),
    ("merge two followers / join", "ms",
     lambda r: time_ms(ours(r, "merge"), "BM_MergeFollowers"), lambda r: peer_ms(r, "join"),
     lambda r: time_ms(ours(r, "merge"), "BM_MergeFollowers") / time_ms(ours(r, "merge"), "BM_PlainWriteOfEveryArray"),
     "bench_merge BM_MergeFollowers; Blender joins the same three meshes"),
    ("subdivision level 1: time", "ms",
     lambda r: 1000 * counter(ours(r, "memory"), "BM_SubdivisionLevelOne", "seconds"), lambda r: peer_ms(r, "subdivide"),
     None, "bench_memory BM_SubdivisionLevelOne; Blender evaluates a Subdivision Surface modifier, level 1"),
    ("subdivision level 1: memory added at the peak", "MiB",
     lambda r: counter(ours(r, "memory"), "BM_SubdivisionLevelOne", "peak_added_MiB"),
     lambda r: peer_value(r, "subdivide", "peak_added_MiB"), None, "resident peak above the scene held at level 0"),
    ("subdivision level 1: memory held afterwards", "MiB",
     lambda r: counter(ours(r, "memory"), "BM_SubdivisionLevelOne", "held_MiB"),
     lambda r: peer_value(r, "subdivide", "held_MiB"), None, "resident after, above the scene held at level 0"),
    ("delete 30 % of facets", "ms",
     lambda r: time_ms(ours(r, "delete"), "BM_DeleteSelectedFacets"), lambda r: peer_ms(r, "delete"),
     lambda r: time_ms(ours(r, "delete"), "BM_DeleteSelectedFacets") / time_ms(ours(r, "delete"), "BM_PlainWriteOfEveryArray"),
     "bench_delete BM_DeleteSelectedFacets; Blender: delete faces in edit mode, depsgraph updated"),
    ("OBJ import", "ms",
     lambda r: time_ms(ours(r, "objimport"), "BM_ImportObj"), lambda r: peer_ms(r, "import"),
     lambda r: time_ms(ours(r, "objimport"), "BM_ImportObj") / time_ms(ours(r, "objimport"), "BM_ReadObjBytes"),
     "bench_objimport BM_ImportObj; Blender's OBJ importer on the same file"),
]

# bench_selectops rows beside Blender's operator on the same grid and selection.
SELECT_ROWS = [
    ("select more (through edges)", "BM_More", "more", "mesh.select_more(use_face_step=False) from a 500 x 500 block"),
    ("select less (through edges)", "BM_Less", "less", "mesh.select_less(use_face_step=False) from the block"),
    ("select linked", "BM_Linked", "linked", "mesh.select_linked(delimit=set()) from one facet"),
    ("select linked, stopped at surfaces", "BM_LinkedStoppedAtSurfaces", "linked_material",
     "mesh.select_linked(delimit={'MATERIAL'}) from one facet"),
    ("select an edge loop", "BM_EdgeLoop", "loop", "mesh.loop_multi_select(ring=False) from one edge"),
    ("select similar normal", "BM_SimilarNormal", "similar_normal", "mesh.select_similar(type='NORMAL') from the block"),
    ("select mirror", "BM_Mirror", "mirror", "mesh.select_mirror(axis={'X'}) of the block, partners found each time"),
    ("invert the selection", "BM_Invert", "invert", "mesh.select_all(action='INVERT') of the block"),
]
for work, bench, op, what in SELECT_ROWS:
    ROWS.append((work, "ms", lambda r, b=bench: time_ms(ours(r, "select"), b),
                 lambda r, o=op: statistics.mean(peer(r, "select")[o]),
                 lambda r, b=bench: counter(ours(r, "select"), b, "x_plain"), "bench_selectops %s; Blender %s" % (bench, what)))

ROWS.append(("transfer groups by proximity, 1M-facet body onto a 200k-facet garment", "ms",
             lambda r: time_ms(ours(r, "transfer"), "BM_TransferByProximity"), lambda r: peer_ms(r, "transfer"),
             lambda r: counter(ours(r, "transfer"), "BM_TransferByProximity", "x_plain"),
             "bench_proximitytransfer BM_TransferByProximity (face groups, surfaces, a vertex set; query built each time); "
             "Blender's Data Transfer modifier (nearest face: smooth and Freestyle flags; nearest vertex: vertex groups)"))
ROWS.append(("the same, query structure kept", "ms",
             lambda r: time_ms(ours(r, "transfer"), "BM_TransferWithQueryKept"), lambda r: peer_ms(r, "transfer"),
             lambda r: counter(ours(r, "transfer"), "BM_TransferWithQueryKept", "x_plain"),
             "bench_proximitytransfer BM_TransferWithQueryKept; Blender as above"))


def median_of(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def fmt(v, unit=""):
    if v is None:
        return "n/a"
    return ("%.0f %s" % (v, unit)).strip() if abs(v) >= 10 else ("%.2f %s" % (v, unit)).strip()


print("| work | project | Blender | project / Blender | project / its floor | compared |")
print("|---|---|---|---|---|---|")
for work, unit, ours_of, peer_of, floor_of, what in ROWS:
    project, blender, ratios, floors = [], [], [], []
    for r in range(1, rounds + 1):
        try:
            p, b = ours_of(r), peer_of(r)
            f = floor_of(r) if floor_of else None
        except (OSError, KeyError, TypeError, ValueError, ZeroDivisionError):
            continue
        project.append(p)
        blender.append(b)
        ratios.append(p / b if p is not None and b else None)
        floors.append(f)
    if not project:
        continue  # a row group not run (HX_PEER_ONLY)
    floor = median_of(floors)
    print("| %s | %s | %s | %s | %s | %s |" % (
        work, fmt(median_of(project), unit), fmt(median_of(blender), unit),
        fmt(median_of(ratios)) + "x" if median_of(ratios) is not None else "n/a",
        fmt(floor) + "x" if floor is not None else "", what))
print()
print("Medians over %d rounds; ratios are medians of the per-round ratios." % rounds)
