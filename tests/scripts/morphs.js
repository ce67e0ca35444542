// The sample figure's morphs reached from a script, and the two morph and
// weight commands run with their dialogs answered: deltas of the selected
// vertices cleared from the favourites, weights set on the selected edges
// and vertices, and the morphs kept through a save and a load.
// expect: Selection Error: This action requires geometry with favorite morphs to be selected in the geometry tool\.
// expect: morphs: all cases passed

function check(ok, what) {
    if (!ok)
        throw "failed: " + what;
}
function names(list) {
    var out = [];
    for (var i = 0; i < list.length; ++i)
        out.push(list[i].getName() + (list[i].isFavorite() ? "*" : "") + "=" + list[i].getValue());
    return out.join(",");
}

Host.selectNode("Mannequin");
var mesh = Host.mesh("Mannequin");
var tool = Host.tool();
check(names(Host.morphs("Mannequin")) == "Belly*=0.6,HeadSize*=0,Waist=0", "the sample's morphs: " + names(Host.morphs("Mannequin")));
check(Host.morph("Mannequin", "Nose") == null, "no such morph");
try {
    Host.morphs("Nobody");
    check(false, "no such node throws");
} catch (e) {
    check(String(e) == "ReferenceError: Host.morphs: there is no node \"Nobody\".", "no such node is named: " + e);
}

var belly = Host.morph("Mannequin", "Belly");
var waist = Host.morph("Mannequin", "Waist");
var head = Host.morph("Mannequin", "HeadSize");
check(belly.getLabel() == "Belly" && waist.getLabel() == "Narrow Waist", "labels");
var v = belly.getDeltaVertices()[0];
check(belly.getDeltaOfVertex(v)[2] > 0, "the belly moves its first vertex forward");
check(waist.getDeltaVertices().indexOf(v) >= 0, "the waist moves it too");
var bellyCount = belly.getNumDeltas(), waistCount = waist.getNumDeltas(), headCount = head.getNumDeltas();

// The vertex leaves the favourites' deltas; the waist, not a favourite, keeps it.
tool.setSelectionGeometryType(2);
mesh.clearSelection(2);
mesh.selectElements(2, [v], true);
new HxPGClearDeltasFromSelectedAction().executeAction();
check(belly.getDeltaOfVertex(v).join(",") == "0,0,0", "the belly's delta is gone");
check(belly.getNumDeltas() == bellyCount - 1, "only that one");
check(head.getNumDeltas() == headCount, "the head had none there");
check(waist.getNumDeltas() == waistCount, "the waist is no favourite");

// With no favourite the warning is written out and nothing changes.
belly.setFavorite(false);
head.setFavorite(false);
new HxPGClearDeltasFromSelectedAction().executeAction();
belly.setFavorite(true);

// Weights: the number dialog takes the answer; cancelled, nothing changes.
var e0 = mesh.findEdge(0, 1), e1 = mesh.findEdge(1, 2);
tool.setSelectionGeometryType(1);
mesh.clearSelection(1);
mesh.selectElements(1, [e0, e1], true);
Host.answer(2.5);
new HxPGSetSubDWeightAction().executeAction();
check(mesh.getEdgeWeight(0, 1) == 2.5 && mesh.getEdgeWeight(1, 2) == 2.5, "both edges at 2.5");
Host.answerCancel();
new HxPGSetSubDWeightAction().executeAction();
check(mesh.getEdgeWeight(1, 2) == 2.5, "a cancelled dialog changes nothing");
tool.setSelectionGeometryType(2);
mesh.clearSelection(2);
mesh.selectElements(2, [5, 9], true);
Host.answer(10);
new HxPGSetSubDWeightAction().executeAction();
check(mesh.getVertexWeight(5) == 10 && mesh.getVertexWeight(9) == 10, "both vertices infinitely sharp");

// Kept through a file.
belly.setValue(0.25);
if (!Host.save("morphs.hxscene"))
    throw "could not save: " + Host.lastError();
check(Host.load("morphs.hxscene"), "loaded: " + Host.lastError());
check(names(Host.morphs("Mannequin")) == "Belly*=0.25,HeadSize=0,Waist=0", "after a load: " + names(Host.morphs("Mannequin")));
check(Host.morph("Mannequin", "Belly").getNumDeltas() == bellyCount - 1, "the cleared delta stays cleared");

Host.print("morphs: all cases passed");
0;
