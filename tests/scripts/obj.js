// OBJ files from a script: a node's object and the visible scene written and
// read back, and the errors a script reads through Host.lastError().
// expect: obj: all cases passed
// expect-no: failed

function check(ok, what) {
    if (!ok)
        throw "failed: " + what + (Host.lastError() ? " (" + Host.lastError() + ")" : "");
}

var mannequin = Host.mesh("Mannequin");
check(Host.exportObj("script_obj_mannequin.obj", "Mannequin"), "the mannequin is written");
var name = Host.importObj("script_obj_mannequin.obj");
check(name == "script_obj_mannequin" && Host.lastError() == "", "the import names its node: " + name);
var read = Host.mesh(name);
check(read.getNumFacets() == mannequin.getNumFacets() && read.getNumVertices() == mannequin.getNumVertices(),
      "the facets and vertices come back");
// The mannequin's default group is empty: a file holds only groups with faces.
check(read.getFaceGroupNames().join() == "Legs,Torso,Head", "the face groups come back: " + read.getFaceGroupNames());
check(read.getFaceGroupFacets("Head").join() == mannequin.getFaceGroupFacets("Head").join(),
      "the head group keeps its facets");
check(Scene.getPrimarySelection().getName() == name, "the imported node is selected");

// A bone writes its figure.
check(Host.exportObj("script_obj_bone.obj", "head"), "a bone writes its figure");
check(Host.mesh(Host.importObj("script_obj_bone.obj")).getNumFacets() == mannequin.getNumFacets(),
      "the bone's file holds the figure");

// Without a node name, every visible object goes into one file.
var all = 0;
var names = ["Mannequin", "Shirt", name];
for (var i = 0; i < names.length; ++i)
    all += Host.mesh(names[i]).getNumFacets();
check(Host.exportObj("script_obj_scene.obj"), "the scene is written");
check(Host.mesh(Host.importObj("script_obj_scene.obj")).getNumFacets() >= all, "the scene's file holds every object");

check(!Host.exportObj("script_obj_none.obj", "Nobody") && /there is no node named "Nobody"/.test(Host.lastError()),
      "an unknown node is refused");
check(!Host.exportObj("script_obj_none.obj", "Hat") && /the node "Hat" has no mesh/.test(Host.lastError()),
      "a node without a mesh is refused");
check(Host.importObj("script_obj_missing.obj") === "" && /Cannot import the OBJ file ".*script_obj_missing.obj"/.test(Host.lastError()),
      "a missing file is refused");
check(Host.importObj("script_obj_mannequin.mtl") === "" && /holds no faces/.test(Host.lastError()),
      "a file without faces is refused");
// A second import of one file: the new node gets a name of its own, and the error is cleared.
check(Host.importObj("script_obj_mannequin.obj") == "script_obj_mannequin 2" && Host.lastError() == "",
      "a second node of the file has a name of its own");
check(Host.mesh("script_obj_mannequin 2").getNumFacets() == mannequin.getNumFacets(), "the second node holds the mesh");
Host.print("obj: all cases passed");
