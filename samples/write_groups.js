// Writes the groups the Geometry Editor has no slot for: a selection set's
// members, a rigidity group's lists and facet visibility by index. Bad input
// throws an error the script can catch, and nothing of the call is written.
//   hxhost --script samples/write_groups.js
// expect: Crown: 0,1,2,3
// expect: Head: 2 participants, references 100,101
// expect: Refused: RangeError: The facets: index 99999 is out of range \(0 to 2447\)\.
// expect: write_groups: all written
var shape = Host.shape("Mannequin");

shape.setSelectionSetMembers(2, "Crown", [3, 1, 2, 0]);     // stored ascending
Host.print("Crown: " + shape.getSelectionSetMembers(2, "Crown"));

// Only the lists named change; the facet lists are this shape's.
shape.setRigidityGroup("Head", {participants: [0, 1], references: [100, 101]});
var head = shape.getRigidityGroup("Head");
Host.print("Head: " + head.participants.length + " participants, references " + head.references);

shape.setFacetsHidden([0, 1, 2], true);                    // hidden facets are deselected too
shape.setFacetsHidden([2], false);
if (shape.getHiddenFacets().join(",") != "0,1")
    throw "hidden: " + shape.getHiddenFacets();

// All input is checked before anything is written: facet 5 stays shown.
try {
    shape.setFacetsHidden([5, 99999], true);
} catch (e) {
    Host.print("Refused: " + e);
}
if (shape.getHiddenFacets().join(",") != "0,1")
    throw "a refused call hid facets: " + shape.getHiddenFacets();
Host.print("write_groups: all written");
0;
