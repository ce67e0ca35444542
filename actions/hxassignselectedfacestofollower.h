#pragma once

// Records the facets selected on the active Geometry Editor's figure (the
// target) on a fitted figure, or a conditional graft modifier, the user picks:
// as the facets it grafts to (`graft`, weld points) or as the facets hidden
// while it is fitted (self-cull facets on a graft modifier of the target
// itself). The counts of the target's mesh are recorded with them. Does
// nothing while another tool is active or when the current node is no figure;
// reports a missing node, shape or selection as a selection error.
void assignSelectedFacesToFollower(bool graft);
