// A face group of the top 10 % of the sample figure's facets by height (Y
// is up), from facet centres read in one call.
// expect: top: [0-9]+ facets, all cases passed
// expect-no: failed

function check(ok, what) {
    if (!ok)
        throw "failed: " + what;
}

var shape = Host.shape("Mannequin");
var mesh = shape.getMesh();
var n = mesh.getNumFacets();
var c = mesh.getFacetCentres();
var order = [];
for (var f = 0; f < n; ++f)
    order.push(f);
order.sort(function (a, b) { return c[3 * b + 1] - c[3 * a + 1]; });
var top = order.slice(0, Math.ceil(n / 10)).sort(function (a, b) { return a - b; });
shape.createFaceGroup("Top", top);
var group = shape.getFaceGroupFacets("Top");
check(group.join() == top.join(), "the group holds the top tenth");
var lowest = Infinity, highestOther = -Infinity;
for (var f = 0; f < n; ++f) {
    if (group.indexOf(f) >= 0)
        lowest = Math.min(lowest, c[3 * f + 1]);
    else
        highestOther = Math.max(highestOther, c[3 * f + 1]);
}
check(lowest >= highestOther, "no facet outside is higher: " + lowest + " < " + highestOther);
check(group.length > 0 && group.length * 10 >= n, "a tenth or a little more: " + group.length + " of " + n);
Host.print("top: " + group.length + " facets, all cases passed");
