// One OBJ file per face group of the sample figure, each read back and
// checked: its facet count and every corner's position, facet by facet; then
// hidden facets left out, a facet list, and the errors.
// expect: obj_parts: [0-9]+ groups, all cases passed
// expect-no: failed

function check(ok, what) {
    if (!ok)
        throw "failed: " + what + (Host.lastError() ? " (" + Host.lastError() + ")" : "");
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

var shape = Host.shape("Mannequin");
var mesh = shape.getMesh();
var P = mesh.getPositions(), C = mesh.getFacetCorners();

// The part read back holds the facets in order, with the same corner positions.
function checkPart(file, facets, what) {
    var name = Host.importObj(file);
    check(name, what + " is read back");
    var part = Host.mesh(name);
    check(part.getNumFacets() == facets.length, what + ": " + part.getNumFacets() + " facets, not " + facets.length);
    var used = {};
    for (var i = 0; i < facets.length; ++i)
        for (var c = 0; c < 4; ++c)
            if (C[4 * facets[i] + c] >= 0)
                used[C[4 * facets[i] + c]] = true;
    check(part.getNumVertices() == Object.keys(used).length, what + ": only the vertices its facets use");
    var P2 = part.getPositions(), C2 = part.getFacetCorners();
    for (var i = 0; i < facets.length; ++i) {
        for (var c = 0; c < 4; ++c) {
            var a = C[4 * facets[i] + c], b = C2[4 * i + c];
            check((a < 0) == (b < 0), what + ": facet " + i + " has as many corners");
            for (var k = 0; a >= 0 && k < 3; ++k)
                check(Math.abs(P[3 * a + k] - P2[3 * b + k]) < 1e-5, what + ": facet " + i + " corner " + c + " is where it was");
        }
    }
    check(part.getFaceGroupNames().indexOf(what) >= 0 || what.indexOf(" ") >= 0, what + ": the group comes along");
}

var groups = shape.getFaceGroupNames(), written = 0;
for (var g = 0; g < groups.length; ++g) {
    var facets = shape.getFaceGroupFacets(groups[g]);
    if (facets.length == 0)
        continue;
    var file = "script_part_" + groups[g] + ".obj";
    check(Host.exportObj(file, "Mannequin", {faceGroup: groups[g]}), groups[g] + " is written");
    checkPart(file, facets, groups[g]);
    ++written;
}

// Hidden facets are written unless left out.
var head = shape.getFaceGroupFacets("Head");
shape.setFacetsHidden(head.slice(0, 3), true);
check(Host.exportObj("script_part_shown.obj", "Mannequin", {faceGroup: "Head", visibleOnly: true}), "the shown head is written");
checkPart("script_part_shown.obj", head.slice(3), "shown head");
check(Host.exportObj("script_part_list.obj", "Mannequin", {facets: [5, 3, 3]}), "a facet list is written");
checkPart("script_part_list.obj", [3, 5], "facet list");

check(!Host.exportObj("script_part_none.obj", "Mannequin", {faceGroup: "Nope"})
      && Host.lastError() == "Cannot export the OBJ file \"script_part_none.obj\": the node \"Mannequin\" has no face group \"Nope\"",
      "an unknown group is refused");
check(!Host.exportObj("script_part_none.obj", "Mannequin", {facets: [1], faceGroup: "Head"}) && /not both/.test(Host.lastError()),
      "two choices are refused");
check(!Host.exportObj("script_part_none.obj", "", {facets: [1]}) && /none is named/.test(Host.lastError()), "a part of no node is refused");
throws(function () { Host.exportObj("script_part_none.obj", "Mannequin", {facets: [1e6]}); },
       /RangeError: Host.exportObj: facets: index 1000000 is out of range/, "a facet past the end");
throws(function () { Host.exportObj("script_part_none.obj", "Mannequin", {group: "Head"}); },
       /ReferenceError: Host.exportObj: options: no key "group"/, "an unknown option");
Host.print("obj_parts: " + written + " groups, all cases passed");
