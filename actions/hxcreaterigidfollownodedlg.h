#pragma once

#include <hx/hxbasicdialog.h>

#include <memory>

class HxRigidFollowNode;
class QLabel;
class QLineEdit;

// Asks for the name of a new rigid follow node. OK with a name creates the
// node, labels it uniquely in the scene and adds it to the scene (which owns
// it); an empty name is refused over the dialog, which stays open.
class HxCreateRigidFollowNodeDlg : public HxBasicDialog
{
    Q_OBJECT
public:
    explicit HxCreateRigidFollowNodeDlg(QWidget* parent);
    ~HxCreateRigidFollowNodeDlg() override;

    // The node created on OK; null before, and once it is deleted.
    HxRigidFollowNode* getCreatedNode() const;

    void accept() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
