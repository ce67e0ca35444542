/*
 * Passes a command's text and description on to HxAction and adds nothing else.
 */
#include "actions/hxpolygongroupeditoraction.h"

HxPolygonGroupEditorAction::HxPolygonGroupEditorAction(const QString& text, const QString& description)
    : HxAction(text, description)
{
}

HxPolygonGroupEditorAction::~HxPolygonGroupEditorAction() = default;
