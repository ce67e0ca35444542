// An inventory of the sample scene walked from Scene.getNodes(): every node
// with its kind, parent, children and position as numbers.
// expect: Mannequin figure at 0,0,0
// expect: head bone under neck
// expect: Hat rigid follow node under head
// expect: Shirt follower at
// expect: inventory: 9 nodes, all cases passed
// expect-no: failed

function check(ok, what) {
    if (!ok)
        throw "failed: " + what;
}

var nodes = Scene.getNodes();
check(nodes.length == 9, "nine nodes, bones included: " + nodes.length);
var byName = {};
var kinds = {};
for (var i = 0; i < nodes.length; ++i) {
    var n = nodes[i];
    check(!(n.getName() in byName), "names are unique: " + n.getName());
    byName[n.getName()] = n;
    kinds[n.getKind()] = (kinds[n.getKind()] || 0) + 1;
    var p = n.getPosition();
    check(p.length == 3 && typeof p[0] == "number" && typeof p[2] == "number", "a position is three numbers: " + p);
    var parent = n.getParent();
    var line = n.getName() + " " + n.getKind() + (parent ? " under " + parent.getName() : " at " + p.join());
    Host.print(line);
    if (parent) {
        // The child's local position is its offset from the parent.
        var lp = n.getLocalPosition(), pp = parent.getPosition();
        for (var k = 0; k < 3; ++k)
            check(Math.abs(lp[k] - (p[k] - pp[k])) < 1e-5, n.getName() + ": local position is the offset from the parent");
        var listed = parent.getChildren().map(function (c) { return c.getName(); });
        check(listed.indexOf(n.getName()) >= 0, n.getName() + " is among its parent's children");
    }
    check(Scene.findNode(n.getName()).getName() == n.getName(), "findNode finds " + n.getName());
}
check(kinds["figure"] == 1 && kinds["follower"] == 1 && kinds["bone"] == 6 && kinds["rigid follow node"] == 1,
      "the kinds: " + JSON.stringify(kinds));
// Depth first: a figure comes before its bones.
check(nodes[0].getName() == "Mannequin" && nodes[1].getName() == "hip", "depth first in scene order");
check(byName["Mannequin"].getLabel() != undefined, "a node has a label");
check(byName["hip"].getChildren()[0].getName() == "chest", "children in order");
Host.print("inventory: " + nodes.length + " nodes, all cases passed");
