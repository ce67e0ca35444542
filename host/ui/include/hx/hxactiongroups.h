#pragma once

// The host's action groups: the host files each action under its group (by
// default its menu), and tools name their sub-menus alike. Plug-ins refer to
// these where they file commands under the same group.
namespace HxActionGroups {
inline constexpr char c_selectionType[] = "Selection Type";
inline constexpr char c_geometryEditing[] = "Geometry Editing";
inline constexpr char c_geometryAssignment[] = "Geometry Assignment";
} // namespace HxActionGroups
