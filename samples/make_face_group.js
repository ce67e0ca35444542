// Makes a face group "Face" from ten facets of the sample figure's head,
// saves the scene, opens the saved file again and checks the group.
//   hxhost --script samples/make_face_group.js
var file = "make_face_group.hxscene";

Host.selectNode("Mannequin");
var mesh = Host.mesh("Mannequin");
mesh.clearSelection(0);
var head = mesh.getFaceGroupFacets("Head");
var chosen = head.slice(0, 10);
mesh.selectElements(0, chosen, true);

var tool = Viewports.activeTool();
tool.createFaceGroup("Face");
tool.addSelectedFacetsToFaceGroup("Face");
if (!Host.save(file))
    throw "could not save: " + Host.lastError();

// A fresh look at the file: the group holds exactly the chosen facets.
if (!Host.load(file))
    throw "could not open " + file + ": " + Host.lastError();
var facets = Host.mesh("Mannequin").getFaceGroupFacets("Face");
if (facets.join(",") != chosen.join(","))
    throw "face group holds " + facets.join(",") + " instead of " + chosen.join(",");
Host.print("Face group \"Face\" saved with " + facets.length + " facets in " + file);
0;
