// Dialogs that commands open while a script runs take the script's answers;
// warnings nobody answered go to standard error, and element types outside
// 0 to 2 are refused.
// expect: Selection Error: This action requires a node with geometry, as well as some of its faces, to be selected.
// expect: Name Exists: The name entered already exists. Please enter another name.
// expect: dialog answers: all cases passed
// expect-no: Empty Name

function check(ok, what) {
    if (!ok)
        throw "failed: " + what;
}
// The error the call throws, or "" when it throws none.
function errorOf(call) {
    try {
        call();
    } catch (e) {
        return String(e);
    }
    return "";
}

var fromSelection = new HxPGECreateFaceGroupFromSelectionAction();

// No node: the warning is written out and closed, and the script goes on.
fromSelection.executeAction();
// Answers that do not fit the warning fail the call, naming the box.
Host.answer(2.5);
check(errorOf(function() { fromSelection.executeAction(); })
      == "Error: Dialog \"Selection Error\" (\"This action requires a node with geometry, as well as some of its faces, to be selected.\") takes a button text (OK), not the number 2.5.", "a number for a message box");
Host.answer("Yes");
check(errorOf(function() { fromSelection.executeAction(); })
      == "Error: Dialog \"Selection Error\" (\"This action requires a node with geometry, as well as some of its faces, to be selected.\") has no button \"Yes\"; its buttons are OK.", "a button the box lacks");
Host.answer("OK");
check(errorOf(function() { fromSelection.executeAction(); }) == "", "the box's own button");

Host.selectNode("Mannequin");
var mesh = Host.mesh("Mannequin");
var chosen = mesh.getFaceGroupFacets("Head").slice(0, 4);
mesh.clearSelection(0);
mesh.selectElements(0, chosen, true);

// A name typed into the plug-in's name dialog makes the group.
Host.answer({text: "Shirt"});
fromSelection.executeAction();
check(mesh.getFaceGroupFacets("Shirt").join(",") == chosen.join(","), "the answered name dialog made \"Shirt\"");

// A name the dialog refuses: its warning comes next, then the dialog asks again.
Host.answer({text: "Shirt"});
Host.answer("OK");
Host.answer({text: "Vest"});
fromSelection.executeAction();
check(mesh.getFaceGroupFacets("Vest").join(",") == chosen.join(","), "the second name made \"Vest\"");

// Unanswered, the refusal is written out and the dialog asking again fails the call.
Host.answer({text: "Vest"});
check(errorOf(function() { fromSelection.executeAction(); })
      == "Error: No answer for dialog \"Create Face Group\": Name:", "an unanswered name dialog");

// Cancelled, nothing is made and nothing fails.
var groups = mesh.getFaceGroupNames().join(",");
Host.answerCancel();
fromSelection.executeAction();
check(mesh.getFaceGroupNames().join(",") == groups, "a cancelled name dialog makes no group");
// A number is no name.
Host.answer(7);
check(errorOf(function() { fromSelection.executeAction(); })
      == "Error: Dialog \"Create Face Group\" (\"Name:\") takes a text, not the number 7.", "a number for a name dialog");
check(mesh.getFaceGroupNames().join(",") == groups, "no group after the refused answers");

check(errorOf(function() { Host.answer(true); })
      == "TypeError: Host.answer: value must be a button text, a number or {text: \"...\"}, not true.", "an answer of no kind");

// Element types outside 0 to 2 change nothing and throw.
mesh.clearSelection(2);
mesh.selectElements(2, [3, 5], true);
var refusal = " is not 0 (facets), 1 (edges) or 2 (vertices).";
check(errorOf(function() { mesh.selectElements(3, [0, 1], true); }) == "RangeError: Element type 3" + refusal, "select type 3");
check(errorOf(function() { mesh.clearSelection(-1); }) == "RangeError: Element type -1" + refusal, "clear type -1");
check(errorOf(function() { mesh.getSelectedElements(7); }) == "RangeError: Element type 7" + refusal, "read type 7");
check(mesh.getSelectedElements(2).join(",") == "3,5", "the vertex selection is untouched");

Host.print("dialog answers: all cases passed");
0;
