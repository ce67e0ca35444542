// The fitting commands on the sample scene, their dialogs answered by the
// script: the figure dialog by row text and number, the name dialog, and the
// node picker by row (greyed nodes do not count); then a save and a load.
// expect: fitting: all cases passed

function check(ok, what) {
    if (!ok)
        throw "failed: " + what;
}
function errorOf(call) {
    try {
        call();
    } catch (e) {
        return String(e);
    }
    return "";
}

Host.selectNode("Mannequin");
// A node not there is named; nothing to read on one that is there is null.
try {
    Host.fitting("No Such Node");
    check(false, "a missing node throws");
} catch (e) {
    check(String(e) == "ReferenceError: Host.fitting: there is no node \"No Such Node\".", "a missing node is named: " + e);
}
check(Host.fitting("Shirt", "No Such Graft") === null, "a missing graft's fitting data is null");
var mesh = Host.mesh("Mannequin");
var facets = mesh.getNumFacets();
mesh.clearSelection(0);
mesh.selectElements(0, [2, 0, 1], true);

// The shirt's collar, by the row's text: weld points from the selected facets.
Host.answer({text: "Shirt : Open Collar"});
new HxPGESetGraftTargetFacesAction().executeAction();
var collar = Host.fitting("Shirt", "Collar");
check(collar.targetFacets == facets && collar.targetVertices == mesh.getNumVertices(), "the collar's counts");
check(collar.weldPoints.length > 3, "the collar's weld points: " + collar.weldPoints);

// The shirt itself, by row number: its hidden faces become the selection.
var hiddenBefore = Host.fitting("Shirt").hiddenFacets.length;
check(hiddenBefore > 0, "the sample shirt hides the torso it covers");
Host.answer(0);
new HxPGESetAutoHideFacesAction().executeAction();
check(Host.fitting("Shirt").hiddenFacets.join(",") == "0,1,2", "the shirt's hidden faces: " + Host.fitting("Shirt").hiddenFacets);

// A rigid follow node, named in its dialog, placed on the figure and following it.
Host.answer({text: "Badge"});
new HxPGECreateRigidFollowNodeFromSelectionAction().executeAction();
var badge = Host.fitting("Badge");
check(badge && badge.followTarget == "Mannequin" && badge.parent == "Mannequin", "the badge follows the figure");
check(badge.referenceFacets.join(",") == "0,1,2" && badge.following, "the badge's reference: " + badge.referenceFacets);

// The picker offers the sample's hat (row 0, below the head bone) and the badge (row 1).
mesh.clearSelection(0);
mesh.selectElements(0, [5, 6], true);
Host.answer(5);
check(errorOf(function() { new HxPGESetRigidFollowReferenceAction().executeAction(); })
      == "Error: Dialog \"Select Node\" (\"The rigid follow node to follow the 2 selected facets of \"Mannequin\":\") has no row 5; its rows are 0 to 1.", "a row past the picker end");
Host.answer({text: "Mannequin"});
check(errorOf(function() { new HxPGESetRigidFollowReferenceAction().executeAction(); })
      == "Error: Dialog \"Select Node\" (\"The rigid follow node to follow the 2 selected facets of \"Mannequin\":\") has no item \"Mannequin\".", "a node shown only to place the others");
Host.answer(1);
new HxPGESetRigidFollowReferenceAction().executeAction();
check(Host.fitting("Badge").referenceFacets.join(",") == "5,6", "the badge's new reference");
check(Host.fitting("Hat").referenceFacets.length == 48, "the hat keeps the crown");

// Everything survives a save and a load.
check(Host.save("fitting.hxscene"), "saved: " + Host.lastError());
check(Host.load("fitting.hxscene"), "loaded: " + Host.lastError());
check(Host.fitting("Shirt").hiddenFacets.join(",") == "0,1,2", "the shirt's hidden faces after a load");
check(Host.fitting("Shirt", "Collar").weldPoints.join(",") == collar.weldPoints.join(","), "the collar after a load");
check(Host.fitting("Badge").referenceFacets.join(",") == "5,6" && Host.fitting("Badge").following, "the badge after a load");
Host.print("fitting: all cases passed");
