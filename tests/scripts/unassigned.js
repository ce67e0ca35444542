// An "Unassigned" face group of every facet no other group holds, hidden
// ones included, written by index without the selection; and the errors of
// the group writers, each leaving the shape as it was.
// expect: unassigned: 10 hidden of [0-9]+ moved, all cases passed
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

var shape = Host.shape("Mannequin");
var head = shape.getFaceGroupFacets("Head");
// The head's facets go back to the default group, and ten of them are hidden.
shape.emptyFaceGroup("Head");
check(shape.getFaceGroupFacets("Head").length == 0, "the head group is empty");
var loose = shape.getFaceGroupFacets("default");
check(loose.join() == head.join(), "its facets are in the default group");
var hidden = loose.slice(0, 10);
shape.setFacetsHidden(hidden, true);
Host.mesh("Mannequin").clearSelection(0);

shape.createFaceGroup("Unassigned", shape.getFaceGroupFacets("default"));
check(shape.getFaceGroupFacets("Unassigned").join() == head.join(), "every loose facet, hidden or not, is in Unassigned");
check(shape.getFaceGroupFacets("default").length == 0, "the default group is empty");
check(shape.getHiddenFacets().join() == hidden.join(), "the hidden facets stay hidden");
check(shape.getFaceGroupNames().indexOf("Unassigned") >= 0, "the group is listed");

// Errors, nothing written.
var before = JSON.stringify(shape.getGroupCounts());
throws(function () { shape.createFaceGroup("Unassigned"); }, /Error: Node "Mannequin" has a face group "Unassigned" already\./, "a name taken");
throws(function () { shape.createFaceGroup(""); }, /Error: A face group needs a name\./, "an empty name");
throws(function () { shape.createFaceGroup("Far", [0, 99999]); }, /RangeError: shape.createFaceGroup: facets: index 99999 is out of range/, "a facet past the end");
check(shape.getFaceGroupNames().indexOf("Far") < 0, "a refused group is not made");
throws(function () { shape.addToFaceGroup("Nope", [0]); }, /ReferenceError: There is no face group "Nope"\./, "an unknown group");
throws(function () { shape.emptyFaceGroup("default"); }, /Error: The face group "default" is the default one/, "emptying the default group");
throws(function () { shape.removeFaceGroup("default"); }, /Error: The face group "default" is the default one and cannot be removed\./, "removing the default group");
throws(function () { shape.removeSurface("Nope"); }, /ReferenceError: There is no surface "Nope"\./, "an unknown surface");
throws(function () { shape.setRegionFacets("Nope", []); }, /ReferenceError: There is no region "Nope"\./, "an unknown region");
throws(function () { shape.createSelectionSet(0, "Chest Front"); }, /Error: Node "Mannequin" has a facet selection set "Chest Front" already\./, "a set name taken");
throws(function () { shape.createSelectionSet(2, "Tip", [1e6]); }, /RangeError: shape.createSelectionSet: members: index 1000000 is out of range/, "a vertex past the end");
throws(function () { shape.removeSelectionSet(1, "Nope"); }, /ReferenceError: There is no edge selection set "Nope"\./, "an unknown set");
throws(function () { shape.createRigidityGroup("Head"); }, /Error: Node "Mannequin" has a rigidity group "Head" already\./, "a rigidity name taken");
throws(function () { shape.removeRigidityGroup("Nope"); }, /ReferenceError: There is no rigidity group "Nope"\./, "an unknown rigidity group");
check(JSON.stringify(shape.getGroupCounts()) == before, "nothing changed by the refused calls");

// The other kinds by index: made, filled, removed.
shape.createSelectionSet(2, "Tips", [0, 3]);
check(shape.getSelectionSetMembers(2, "Tips").join() == "0,3", "a vertex set made with its members");
shape.removeSelectionSet(2, "Tips");
check(shape.getSelectionSetNames(2).indexOf("Tips") < 0, "and removed");
shape.createRigidityGroup("Hands");
shape.setRigidityGroup("Hands", {participants: [1, 2]});
check(shape.getRigidityGroup("Hands").participants.join() == "1,2", "a rigidity group made and filled");
shape.removeRigidityGroup("Hands");
check(shape.getRigidityGroupNames().indexOf("Hands") < 0, "and removed");
shape.setRegionFacets("Face", hidden);
check(shape.getRegionFacets("Face").join() == hidden.join(), "a region's facets replaced");
shape.removeFaceGroup("Unassigned");
check(shape.getFaceGroupFacets("default").join() == head.join(), "a removed group's facets go to the default group");
Host.print("unassigned: 10 hidden of " + head.length + " moved, all cases passed");
