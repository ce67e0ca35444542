// An OBJ file with faulty faces, imported by a script run: what is left out
// is said once, by line, on standard error, and the rest is read.
// expect: Imported the OBJ file "[^"]*faces-left-out.obj" without what could not be read:
// expect: line 8: the face is left out: it refers to vertex 9, but the file has 4
// expect: line 9: the face refers to normal 2, but the file has 1: that value is left out
// expect: obj_left_out: 2 facets
// expect-no: Imported the OBJ file .*Imported the OBJ file

var name = Host.importObj("faces-left-out.obj");
if (name === "" || Host.lastError() !== "")
    throw "failed: the file is imported (" + Host.lastError() + ")";
Host.print("obj_left_out: " + Host.mesh(name).getNumFacets() + " facets");
