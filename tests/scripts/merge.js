// The rigidity group editor and the merge of fitted figures on the sample
// scene, run from a script (no questions asked): the editor opens for the
// shirt and for the hat and is answered by its buttons; the shirt merges
// into the figure, which then holds its facets.
// expect: merge: all cases passed

function check(ok, what) {
    if (!ok)
        throw "failed: " + what;
}

// The editor for the fitted shirt (it has a skin binding): its Create button
// with no name typed warns (closed with OK) and leaves the editor open, and
// its Cancel button closes it with no group made.
Host.selectNode("Shirt");
var shirtGroups = Host.shape("Shirt").getRigidityGroupNames().join();
Host.answer("Create");
Host.answer("OK");
Host.answer("Cancel");
new HxPGEditRigidityGroupsAction().executeAction();
check(Host.shape("Shirt").getRigidityGroupNames().join() == shirtGroups, "the cancelled editor made no group");
// The hat's own group, closed with OK: it keeps following the crown.
Host.selectNode("Hat");
Host.answer("OK");
new HxPGEditRigidityGroupsAction().executeAction();
check(Host.fitting("Hat").referenceFacets.length == 48, "the hat keeps the crown");

Host.selectNode("Mannequin");
var facets = Host.mesh("Mannequin").getNumFacets();
var defaultFacets = Host.mesh("Mannequin").getFaceGroupFacets("default").length;
var shirtFacets = Host.mesh("Shirt").getNumFacets();
new HxPGMergeFollowerFacetsAction().executeAction();
var merged = Host.mesh("Mannequin");
check(merged.getNumFacets() == facets + shirtFacets, "the merged facet count: " + merged.getNumFacets());
check(Host.fitting("Hat").following && Host.fitting("Hat").referenceFacets.length == 48,
      "the hat still follows the crown, whose facets kept their numbers");
check(Scene.findNode("Shirt") === null, "the shirt left the scene");
var inDefault = merged.getFaceGroupFacets("default");
check(inDefault.length == defaultFacets + shirtFacets && inDefault[inDefault.length - 1] == facets + shirtFacets - 1,
      "the shirt's facets join the default face group at the end");

// Nothing follows the figure now: the command refuses, and the script answers its warning.
Host.answer("OK");
new HxPGMergeFollowerFacetsAction().executeAction();
check(Host.mesh("Mannequin").getNumFacets() == facets + shirtFacets, "a second merge changes nothing");
Host.print("merge: all cases passed");
