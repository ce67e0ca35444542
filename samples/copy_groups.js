// Carries the selection, the hidden facets and the groups of one panel to
// another of the same topology (samples/two_panels.hxscene: "Left" and
// "Right" are the same 3 x 2 grid of quads, "Strip" a smaller one).
//   hxhost --script samples/copy_groups.js samples/two_panels.hxscene
// expect: Right: Flap 1,2, Window 4, selected 3,4, hidden 0
// expect: Refused: Error: Cannot copy from "Left" to "Strip": The meshes are not of the same topology\. The facet counts differ: 6 and 2\.
// expect: copy_groups: copied
var left = Host.shape("Left");
left.getMesh().selectElements(0, [3, 4], true);
left.setFacetsHidden([0], true);

// By kind and name; "all" takes every group of the source.
Host.copyGroups("Left", "Right", {selection: true, hidden: true,
                                  groups: [{kind: "faceGroup", name: "Flap"}, {kind: "facetSet", name: "Window"}]});
var right = Host.shape("Right");
Host.print("Right: Flap " + right.getFaceGroupFacets("Flap") + ", Window " + right.getSelectionSetMembers(0, "Window")
           + ", selected " + right.getMesh().getSelectedElements(0) + ", hidden " + right.getHiddenFacets());

try {
    Host.copyGroups("Left", "Strip", {groups: "all"});
} catch (e) {
    Host.print("Refused: " + e);
}
if (Host.shape("Strip").getFaceGroupNames().join(",") != "default")
    throw "a refused copy wrote groups";
Host.print("copy_groups: copied");
0;
