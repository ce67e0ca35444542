// An element type outside 0 to 2 ends the script with an error.
// expect-status: nonzero
// expect: bad_element_type.js:6: RangeError: Element type 3 is not 0 \(facets\), 1 \(edges\) or 2 \(vertices\).
// expect-no: after the call
var mesh = Host.mesh("Mannequin");
mesh.selectElements(3, [0], true);
Host.print("after the call");
