// A copy of a panel with every record of its shape, then a facet deleted on
// the copy and the renumbering checked from geometry read in the script.
// expect: duplicate: all cases passed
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
function records(shape) {
    return shape.getRecords(true).map(function (r) {
        return r.kind + " " + r.record + " " + r.elementType + ": " + r.indices.join(",");
    }).join("\n");
}

var left = Host.shape("Left");
left.getMesh().selectElements(0, [3], true);
left.setFacetsHidden([5], true);
check(Host.duplicateNode("Left", "Copy") == "Copy", "the copy is named");
var copy = Host.shape("Copy");
check(records(copy) == records(left), "the copy holds every record of the shape:\n" + records(copy) + "\n---\n" + records(left));
check(Scene.findNode("Copy").getPosition().join() == Scene.findNode("Left").getPosition().join(), "at the same place");
check(Scene.findNode("Copy").getKind() == "prop", "a prop");

throws(function () { Host.duplicateNode("Nope", "X"); }, /ReferenceError: Host.duplicateNode: there is no node "Nope"\./, "an unknown node");
throws(function () { Host.duplicateNode("Left", "Right"); }, /Error: Host.duplicateNode: there is a node "Right" already\./, "a name taken");

// Delete facet 0 of the copy; the original keeps its own.
var P = left.getMesh().getPositions(), C = left.getMesh().getFacetCorners(), E = left.getMesh().getEdgeEnds();
var flap = left.getFaceGroupFacets("Flap");
Host.selectNode("Copy");
copy.getMesh().clearSelection(0);
copy.getMesh().selectElements(0, [0], true);
var r = Host.execute(new HxPGDeleteSelectedFacetsAction());
check(r.outcome == "ran", "the delete ran: " + JSON.stringify(r));
var mesh = Host.shape("Copy").getMesh();
check(mesh.getNumFacets() == 5 && left.getMesh().getNumFacets() == 6, "one facet fewer on the copy only");
// Facet k of the copy is facet k + 1 of the original: its corners stand where those did.
var P2 = mesh.getPositions(), C2 = mesh.getFacetCorners();
for (var f = 0; f < 5; ++f)
    for (var c = 0; c < 4; ++c)
        for (var k = 0; C2[4 * f + c] >= 0 && k < 3; ++k)
            check(P2[3 * C2[4 * f + c] + k] == P[3 * C[4 * (f + 1) + c] + k], "facet " + f + " corner " + c + " renumbered");
// Every edge of the copy joins two points an edge of the original joins.
var pairs = {};
function key(P, a, b) {
    var s = [P.slice(3 * a, 3 * a + 3).join(), P.slice(3 * b, 3 * b + 3).join()].sort();
    return s.join(" ");
}
for (var e = 0; 2 * e < E.length; ++e)
    pairs[key(P, E[2 * e], E[2 * e + 1])] = true;
var E2 = mesh.getEdgeEnds();
check(E2.length < E.length, "edges went with the facet");
for (var e = 0; 2 * e < E2.length; ++e)
    check(key(P2, E2[2 * e], E2[2 * e + 1]) in pairs, "edge " + e + " of the copy is one of the original's");
// Groups renumbered with the facets: the flap moved down by one, the hidden facet too.
var copyFlap = Host.shape("Copy").getFaceGroupFacets("Flap");
check(copyFlap.join() == flap.filter(function (f) { return f > 0; }).map(function (f) { return f - 1; }).join(),
      "the face group renumbered: " + copyFlap + " from " + flap);
check(Host.shape("Copy").getHiddenFacets().join() == "4", "the hidden facet renumbered");
Host.print("duplicate: all cases passed");
