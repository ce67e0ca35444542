#pragma once

#include <hx/hxglobal.h>

#include <QString>

class HxFacetMesh;
class HxFacetShape;
class HxShape;

// Renaming a group of a shape, one call per kind, with what names it
// following: a face group's pairing in its node's selection map; a surface's
// material, material selection sets, types and simulation settings. Each
// refuses, with an empty answer and nothing changed, a name its kind already
// has or a group that is not there; otherwise it answers the name the group
// now shows. The caller opens the undo gesture.
HX_CORE_EXPORT QString hxRenameFaceGroup(HxShape* shape, HxFacetMesh* mesh, const QString& old, const QString& name);
HX_CORE_EXPORT QString hxRenameSurface(HxShape* shape, HxFacetMesh* mesh, const QString& old, const QString& name);
HX_CORE_EXPORT QString hxRenameRegion(HxShape* shape, const QString& old, const QString& name);
// `type`: 0 facets, 1 edges, 2 vertices.
HX_CORE_EXPORT QString hxRenameSelectionSet(HxFacetShape* shape, int type, const QString& old, const QString& name);
HX_CORE_EXPORT QString hxRenameRigidityGroup(HxShape* shape, const QString& old, const QString& name);
