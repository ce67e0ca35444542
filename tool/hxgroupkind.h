#pragma once

// The kinds of group the Geometry Editor assigns to, in the order of the
// pane's kind selector. A rigidity group counts twice: by its participants
// and by its references.
namespace HxGroupKind {
enum Kind { FaceGroups, Surfaces, Regions, SelectionSets, Participants, References, Count };
} // namespace HxGroupKind
