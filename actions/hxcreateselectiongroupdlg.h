#pragma once

#include "plugin/hxpluginglobal.h"

#include <hx/hxbasicdialog.h>

#include <memory>

class HxPolygonGroupEditorTool;

// Asks for the name of a new selection set of the element kind being selected
// and creates it on the tool's current shape when the name is neither empty
// nor in use by a set of that kind.
class HX_PLUGIN_EXPORT HxCreateSelectionGroupDlg : public HxBasicDialog
{
    Q_OBJECT
public:
    HxCreateSelectionGroupDlg(QWidget* parent, HxPolygonGroupEditorTool* tool);
    ~HxCreateSelectionGroupDlg() override;

    void accept() override;
    // The name of the group created; empty until one was.
    QString getName() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
