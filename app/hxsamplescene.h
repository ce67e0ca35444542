#pragma once

class HxScene;
class HxSkeleton;

// Builds the scene a first run opens: a figure with bones and a mesh of a few
// thousand quads and triangles carrying groups of every kind, a shirt fitted
// to it (hiding the torso it covers) with a skin binding and a conditional
// graft modifier, and a rigid follow node on its crown. Returns the figure.
HxSkeleton* hxBuildSampleScene(HxScene* scene);
