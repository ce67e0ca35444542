// A checkerboard surface on a 200 x 200 grid read from an OBJ file: every
// other facet by its centre, written by index in one call.
// expect: checkerboard: 20000 of 40000, all cases passed
// expect-no: failed

function check(ok, what) {
    if (!ok)
        throw "failed: " + what;
}

var name = Host.importObj("script_grid200.obj");
check(name, "the grid is read: " + Host.lastError());
var shape = Host.shape(name);
var mesh = shape.getMesh();
check(mesh.getNumFacets() == 40000, "40000 facets");
var c = mesh.getFacetCentres(), black = [];
for (var f = 0; f < mesh.getNumFacets(); ++f) {
    // The grid lies in the X-Z plane: Y is up.
    if ((Math.floor(c[3 * f]) + Math.floor(c[3 * f + 2])) % 2 == 0)
        black.push(f);
}
shape.createSurface("Black", black);
var surface = shape.getSurfaceFacets("Black");
check(surface.join() == black.join(), "the surface holds the black facets");
// No two facets sharing an edge are both black.
var isBlack = {};
for (var i = 0; i < surface.length; ++i)
    isBlack[surface[i]] = true;
var corners = mesh.getFacetCorners(), byEdge = {};
for (var f = 0; f < mesh.getNumFacets(); ++f) {
    for (var k = 0; k < 4; ++k) {
        var a = corners[4 * f + k], b = corners[4 * f + (k + 1) % 4];
        var key = Math.min(a, b) + "-" + Math.max(a, b);
        if (key in byEdge)
            check(isBlack[f] != isBlack[byEdge[key]], "facets " + f + " and " + byEdge[key] + " differ");
        byEdge[key] = f;
    }
}
var counts = shape.getGroupCounts().surfaces;
check(counts["Black"].total == 20000, "the tree counts the surface: " + JSON.stringify(counts["Black"]));
Host.print("checkerboard: " + surface.length + " of " + mesh.getNumFacets() + ", all cases passed");
