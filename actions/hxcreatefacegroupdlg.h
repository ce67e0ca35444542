#pragma once

#include "plugin/hxpluginglobal.h"

#include <hx/hxbasicdialog.h>

#include <memory>

class HxPolygonGroupEditorTool;

// Asks for the name of a new face group and creates it on the tool's current
// shape when the name is neither empty nor in use.
class HX_PLUGIN_EXPORT HxCreateFaceGroupDlg : public HxBasicDialog
{
    Q_OBJECT
public:
    HxCreateFaceGroupDlg(QWidget* parent, HxPolygonGroupEditorTool* tool);
    ~HxCreateFaceGroupDlg() override;

    void accept() override;
    // The name of the group created; empty until one was.
    QString getName() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
