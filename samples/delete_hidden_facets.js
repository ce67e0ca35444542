// Deletes the hidden facets of a panel, then the vertices no facet uses, and
// checks that the face groups and selection sets follow the new numbers.
//   hxhost --script samples/delete_hidden_facets.js samples/loose_vertices.hxscene
// The panel: three quads in a row, the middle one face group "Flap"; vertices
// 3 and 9 belong to no facet; vertex selection set "Corners" = 0, 4, 8, 9.
function check(ok, what) {
    if (!ok)
        throw "failed: " + what;
}

Host.selectNode("Panel");
var tool = Viewports.activeTool();
tool.setFaceGroupVisibility("Flap", true); // true: the flap is shown now, so it is hidden

// Prompts are off in scripts: the facets go without a question.
new HxPGDeleteHiddenFacetsAction().executeAction();
var mesh = Host.mesh("Panel"); // the panel has a new mesh now
check(mesh.getNumFacets() == 2, "two facets left");
check(mesh.getFaceGroupFacets("Flap").length == 0, "the flap is empty");
check(mesh.getFaceGroupFacets("default").join(",") == "0,1", "the outer quads are facets 0 and 1");

// Deleting vertices always asks; the script answers the question beforehand.
Host.answer("Yes");
new HxPGDeleteUnusedVerticesAction().executeAction();
mesh = Host.mesh("Panel");
check(mesh.getNumVertices() == 8, "eight vertices left");
mesh.clearSelection(2);
tool.selectVertexSelectionGroup("Corners", true);
var corners = mesh.getSelectedElements(2);
check(corners.join(",") == "0,3,7", "\"Corners\" holds " + corners.join(","));
Host.print("Deleted the flap and 2 loose vertices: " + mesh.getNumFacets() + " facets, "
           + mesh.getNumVertices() + " vertices, \"Corners\" = " + corners.join(","));
0;
