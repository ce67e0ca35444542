// Reads every kind of group of the sample figure without touching its
// selection, as an exporter would: face groups and surfaces with their facets,
// the region tree, selection sets, rigidity groups, the node selection map,
// and the counts the Geometry Editor's group tree shows.
//   hxhost --script samples/read_groups.js
// expect: Face groups: default 0, Legs 816, Torso 768, Head 864
// expect: Regions: Actor \(0\) .Lower \(768\), Upper \(768\) .Face \(768\)..
// expect: Selection map: Legs -> hip, Torso -> chest, Head -> head
// expect: read_groups: the selection is as it was
var shape = Host.shape("Mannequin");
var mesh = shape.getMesh();
var selectedBefore = mesh.getSelectedElements(0).join(",");

function sizes(names, facetsOf) {
    return names.map(function(name) { return name + " " + facetsOf(name).length; }).join(", ");
}
Host.print("Face groups: " + sizes(shape.getFaceGroupNames(), shape.getFaceGroupFacets));
Host.print("Surfaces: " + sizes(shape.getSurfaceNames(), shape.getSurfaceFacets));

function regions(region) {
    var children = region.children.map(regions);
    return region.name + " (" + region.facets.length + ")" + (children.length ? " [" + children.join(", ") + "]" : "");
}
var tree = shape.getRegionTree();
Host.print("Regions: " + (tree ? regions(tree) : "none"));

var kinds = ["facet", "edge", "vertex"];
for (var type = 0; type < 3; ++type) {
    shape.getSelectionSetNames(type).forEach(function(name) {
        Host.print(kinds[type] + " set " + name + ": " + shape.getSelectionSetMembers(type, name).length + " members");
    });
}
shape.getRigidityGroupNames().forEach(function(name) {
    var group = shape.getRigidityGroup(name);
    Host.print("Rigidity group " + name + ": " + group.participants.length + " participants, "
               + group.references.length + " references");
});
Host.print("Selection map: " + shape.getSelectionMap().map(function(pair) {
    return pair.faceGroup + " -> " + pair.node;
}).join(", "));

// Selected, visible and total, as the group tree's cells and Count column show them.
var counts = shape.getGroupCounts();
for (var kind in counts) {
    for (var group in counts[kind]) {
        var c = counts[kind][group];
        Host.print("  " + kind + " " + group + ": " + c.selected + " selected, " + c.visible + " visible of " + c.total);
    }
}
if (mesh.getSelectedElements(0).join(",") != selectedBefore)
    throw "reading changed the selection";
Host.print("read_groups: the selection is as it was");
0;
