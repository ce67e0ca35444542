// Commands run from a script with what each did: ran, refused with the
// warning the person would have seen, cancelled, or not run because it is
// greyed, with the reason its status tip shows.
// expect: commands: all cases passed
// expect-no: failed

function check(ok, what) {
    if (!ok)
        throw "failed: " + what;
}

Host.selectNode("Mannequin");
var mesh = Host.mesh("Mannequin");

// Refused: the warning's text comes back, and the dialog is listed.
var r = Host.execute(new HxPGDeleteUnusedVerticesAction());
check(r.outcome == "refused" && r.message == "No unused vertices detected.", "a refusal: " + JSON.stringify(r));
check(r.dialogs.length == 1 && r.dialogs[0].title == "Selection Error" && !r.dialogs[0].cancelled, "its warning: " + JSON.stringify(r.dialogs));

// Ran: the name dialog answered makes the group.
var fromSelection = new HxPGECreateFaceGroupFromSelectionAction();
mesh.clearSelection(0);
mesh.selectElements(0, [0, 1], true);
Host.answer({text: "Picked"});
r = Host.execute(fromSelection);
check(r.outcome == "ran" && r.message == "", "a command that ran: " + JSON.stringify(r));
check(mesh.getFaceGroupFacets("Picked").join() == "0,1", "it made the group");

// Cancelled: nothing made.
var groups = mesh.getFaceGroupNames().join();
Host.answerCancel();
r = Host.execute(fromSelection);
check(r.outcome == "cancelled" && r.dialogs[0].title == "Create Face Group" && r.dialogs[0].cancelled, "a cancel: " + JSON.stringify(r));
check(mesh.getFaceGroupNames().join() == groups, "a cancelled command makes nothing");

// Greyed: not run, with the reason; the action says so before it is run.
mesh.clearSelection(0);
r = Host.execute("HxFacetSelReverseWindingOrderAction");
check(r.outcome == "unavailable" && r.message == "Select the facets to change first." && r.dialogs.length == 0,
      "a greyed command: " + JSON.stringify(r));
mesh.selectElements(0, [3], true);
r = Host.execute("HxFacetSelReverseWindingOrderAction");
check(r.outcome == "ran", "the same command once it can apply: " + JSON.stringify(r));

// Unknown commands are named.
try {
    Host.execute("HxNoSuchAction");
    check(false, "an unknown command throws");
} catch (e) {
    check(String(e) == "ReferenceError: Host.execute: there is no command \"HxNoSuchAction\".", "an unknown command: " + e);
}
Host.print("commands: all cases passed");
