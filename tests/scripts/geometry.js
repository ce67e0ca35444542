// Geometry as flat arrays: positions, facet corners, edge ends, facet
// centres and normals of the sample figure read whole and by index, checked
// against each other; positions written; the display mesh read at a
// subdivision level and with a morph applied.
// expect: geometry: all cases passed
// expect-no: failed

function check(ok, what) {
    if (!ok)
        throw "failed: " + what;
}
function throws(f, pattern, what) {
    try {
        f();
    } catch (e) {
        check(pattern.test(String(e)), what + ": " + e);
        return;
    }
    check(false, what + " throws");
}
function near(a, b) {
    return Math.abs(a - b) < 1e-4;
}

var node = Scene.findNode("Mannequin");
var shape = Host.shape("Mannequin");
var mesh = shape.getMesh();
var nv = mesh.getNumVertices(), nf = mesh.getNumFacets(), ne = mesh.getNumEdges();

var P = mesh.getPositions();
var C = mesh.getFacetCorners();
var E = mesh.getEdgeEnds();
check(P.length == 3 * nv && C.length == 4 * nf && E.length == 2 * ne, "one number per coordinate, corner and end");
check(typeof P[0] == "number" && P instanceof Array, "plain arrays of numbers");

// By index: the same numbers as the whole, in the order asked.
var some = mesh.getPositions([nv - 1, 0]);
check(some.length == 6 && some[0] == P[3 * (nv - 1)] && some[5] == P[2], "positions by index");
var corners = mesh.getFacetCorners([3]);
check(corners.join() == C.slice(12, 16).join(), "corners by index");

var triangles = 0;
for (var f = 0; f < nf; ++f) {
    for (var k = 0; k < 4; ++k) {
        var v = C[4 * f + k];
        check((v >= 0 && v < nv) || (k == 3 && v == -1), "facet " + f + " corner " + k + " is a vertex: " + v);
    }
    triangles += C[4 * f + 3] < 0;
}
for (var e = 0; e < ne; ++e)
    check(mesh.findEdge(E[2 * e], E[2 * e + 1]) == e, "edge " + e + " joins its ends");

// Centres are the mean of the corners; normals are unit length and face away
// from the other facets' centre on this closed-ish figure at least sometimes.
var centres = mesh.getFacetCentres();
var normals = mesh.getFacetNormals();
check(centres.length == 3 * nf && normals.length == 3 * nf, "three numbers per facet");
for (var f = 0; f < nf; ++f) {
    var n = C[4 * f + 3] < 0 ? 3 : 4;
    for (var k = 0; k < 3; ++k) {
        var sum = 0;
        for (var c = 0; c < n; ++c)
            sum += P[3 * C[4 * f + c] + k];
        check(near(sum / n, centres[3 * f + k]), "facet " + f + " centre");
    }
    var len = Math.sqrt(normals[3 * f] * normals[3 * f] + normals[3 * f + 1] * normals[3 * f + 1] + normals[3 * f + 2] * normals[3 * f + 2]);
    check(near(len, 1), "facet " + f + " normal is unit length: " + len);
    // Perpendicular to its first edge.
    var d = 0;
    for (var k = 0; k < 3; ++k)
        d += normals[3 * f + k] * (P[3 * C[4 * f + 1] + k] - P[3 * C[4 * f] + k]);
    check(Math.abs(d) < 1e-3, "facet " + f + " normal is across its edge");
}

// Bad indices are refused by name, nothing read.
throws(function () { mesh.getFacetCorners([0, nf]); }, /RangeError: mesh.getFacetCorners: facets\[1\] \d+ is out of range \(0 to \d+\)/, "a facet past the end");
throws(function () { mesh.getPositions([-1]); }, /RangeError: mesh.getPositions: vertices\[0\] -1 is out of range/, "a negative vertex");
throws(function () { mesh.getEdgeEnds([0.5]); }, /TypeError: mesh.getEdgeEnds: edges\[0\] must be a whole number/, "an edge that is no index");

// Writing: the listed vertices move, the others stay.
shape.setPositions([P[0], P[1] + 1, P[2], 7, 8, 9], [0, 5]);
var moved = mesh.getPositions();
check(near(moved[1], P[1] + 1) && moved[15] == 7 && moved[17] == 9 && moved[3] == P[3], "positions written by index");
shape.setPositions(P);
check(mesh.getPositions().join() == P.join(), "positions written whole");
throws(function () { shape.setPositions([1, 2], [0]); }, /RangeError: shape.setPositions: positions holds 2 numbers, not 3 for each of 1 vertices/, "a short list");
throws(function () { shape.setPositions([NaN, 0, 0], [0]); }, /RangeError: shape.setPositions: positions\[0\] must be a finite number/, "a NaN");
check(mesh.getPositions().join() == P.join(), "nothing written by a refused call");

// The display mesh: the base at level 0 with no morph dialled, refined at level 1.
var morphs = Host.morphs("Mannequin");
for (var i = 0; i < morphs.length; ++i)
    morphs[i].setValue(0);
check(node.getSubdivisionLevel() == 0, "level 0 at first");
check(node.getDisplayMesh().getPositions().join() == P.join(), "the display mesh is the base mesh");
node.setSubdivisionLevel(1);
check(node.getSubdivisionLevel() == 1, "level 1 set");
var refined = node.getDisplayMesh();
var level1 = refined.getNumFacets();
check(refined.getNumFacets() == 4 * (nf - triangles) + 3 * triangles, "level 1 splits each quad in four: " + refined.getNumFacets());
check(refined.getFacetCorners().length == 4 * refined.getNumFacets(), "the refined corners read");
throws(function () { node.setSubdivisionLevel(9); }, /RangeError: node.setSubdivisionLevel \("Mannequin"\): level 9 is not 0 to 4/, "a level too deep");
throws(function () { Scene.findNode("Hat").getDisplayMesh(); }, /ReferenceError: node.getDisplayMesh \("Hat"\): the node has no object/, "a node without an object");
// A display mesh held past its rebuild is gone, and says so; the new one reads.
node.setSubdivisionLevel(2);
check(node.getDisplayMesh().getNumFacets() == 4 * level1, "level 2 splits each facet of level 1 in four");
throws(function () { refined.getNumFacets(); }, /deleted/, "a display mesh rebuilt since");
node.setSubdivisionLevel(0);

var belly = Host.morph("Mannequin", "Belly");
belly.setValue(1);
var shown = node.getDisplayMesh().getPositions();
var deltaVertices = belly.getDeltaVertices();
check(deltaVertices.length > 0, "the morph moves vertices");
for (var i = 0; i < deltaVertices.length; ++i) {
    var v = deltaVertices[i], d = belly.getDeltaOfVertex(v);
    for (var k = 0; k < 3; ++k)
        check(near(shown[3 * v + k], P[3 * v + k] + d[k]), "vertex " + v + " shown moved by its delta");
}
check(mesh.getPositions().join() == P.join(), "the base mesh keeps its positions");
Host.print("geometry: all cases passed");
