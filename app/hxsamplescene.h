#pragma once

class HxScene;
class HxSkeleton;

// Builds the scene a first run opens: a figure with bones and a mesh of a few
// thousand quads and triangles carrying groups of every kind.
HxSkeleton* hxBuildSampleScene(HxScene* scene);
