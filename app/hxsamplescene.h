#pragma once

class HxScene;
class HxSkeleton;

// The sample figure is drawn up in design units (2.45 tall) and built in
// centimetres (about 172 tall), the scale the viewport's point sizes and the
// camera's planes are made for: centimetres per design unit.
constexpr float hxSampleSceneUnit = 70.0f;

// Builds the scene a first run opens: a figure with bones and a mesh of a few
// thousand quads and triangles carrying groups of every kind, a shirt fitted
// to it (hiding the torso it covers) with a skin binding and a conditional
// graft modifier, and a rigid follow node on its crown. Returns the figure.
HxSkeleton* hxBuildSampleScene(HxScene* scene);
