// A dialog that asks something and has no answer ends the script with an
// error naming it.
// expect-status: nonzero
// expect: dialog_unanswered.js:7: Error: No answer for dialog "Create Face Group": Name:
// expect-no: after the dialog
Host.selectNode("Mannequin");
new HxPGECreateFaceGroupAction().executeAction();
Host.print("after the dialog");
