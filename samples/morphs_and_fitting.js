// Morph values, favourites and deltas, and what the fitted shirt, its collar
// graft and the hat record about the mannequin, read and written by a script.
//   hxhost --script samples/morphs_and_fitting.js
// expect: Belly moves vertex 7 by 0,0,0.25
// expect: Shirt hides 3 facets of the mannequin
// expect: Collar culls 2 facets of the shirt
// expect: Hat sits on 4,5
// expect: Refused: RangeError: Belly: vertex -1 is not a vertex of the mesh
// expect: morphs_and_fitting: all written
var belly = Host.morph("Mannequin", "Belly");
belly.setValue(0.5);
belly.setFavorite(true);
belly.setDeltaOfVertex(7, [0, 0, 0.25]);
Host.print("Belly moves vertex 7 by " + belly.getDeltaOfVertex(7));
belly.setDeltaOfVertex(7, [0, 0, 0]);                       // a null offset drops the delta

// Facets and vertices of the mannequin's mesh, recorded with its counts.
Host.setFitting("Shirt", {hiddenFacets: [10, 11, 12]});
Host.print("Shirt hides " + Host.fitting("Shirt").hiddenFacets.length + " facets of the mannequin");
Host.setFitting("Shirt", {graftFacets: [0, 1], selfCullFacets: [4, 5]}, "Collar");
Host.print("Collar culls " + Host.fitting("Shirt", "Collar").selfCullFacets.length + " facets of the shirt");
Host.setFitting("Hat", {referenceFacets: [4, 5]});
Host.print("Hat sits on " + Host.fitting("Hat").referenceFacets);

try {
    belly.setDeltaOfVertex(-1, [1, 0, 0]);
} catch (e) {
    Host.print("Refused: " + e);
}
Host.print("morphs_and_fitting: all written");
0;
