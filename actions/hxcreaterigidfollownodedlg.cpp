/*
 * Builds a rigid follow node from a typed name when the dialog is confirmed. An empty name keeps
 * the dialog open; otherwise the node is named, labelled and handed to the scene. The caller
 * fetches it afterwards through getCreatedNode(), which reads a guarded pointer and so doesn't
 * extend the node's life.
 */
#include "actions/hxcreaterigidfollownodedlg.h"

#include <hx/hxnode.h>
#include <hx/hxscene.h>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>

struct HxCreateRigidFollowNodeDlg::Private
{
    QLabel* label = nullptr;
    QLineEdit* nameEdit = nullptr;
    // The scene owns the node; it may delete it before the caller reads it.
    QPointer<HxRigidFollowNode> created;
};

HxCreateRigidFollowNodeDlg::HxCreateRigidFollowNodeDlg(QWidget* parent)
    : HxBasicDialog(parent, QStringLiteral("HxCreateRigidFollowNodeDlg")), d(std::make_unique<Private>())
{
    setWindowTitle(tr("Create Rigid Follow Node"));
    d->label = new QLabel(tr("Name:"));
    d->label->setObjectName(QStringLiteral("HxCreateRigidFollowNodeDlgNameLbl"));
    addWidget(d->label, 0, Qt::Alignment());
    d->nameEdit = new QLineEdit;
    d->nameEdit->setObjectName(QStringLiteral("HxCreateRigidFollowNodeDlgNameLE"));
    addWidget(d->nameEdit, 1, Qt::Alignment());
    setFixedHeight(minimumSizeHint().height());
}

HxCreateRigidFollowNodeDlg::~HxCreateRigidFollowNodeDlg() = default;

HxRigidFollowNode* HxCreateRigidFollowNodeDlg::getCreatedNode() const
{
    return d->created.data();
}

void HxCreateRigidFollowNodeDlg::accept()
{
    // Blanks are part of a name, so the text is taken as typed.
    const QString name = d->nameEdit->text();
    if (name.isEmpty()) {
        QMessageBox::warning(this, tr("Empty Name"), tr("Please enter a name for the Rigid Follow Node."), QMessageBox::Ok,
                             QMessageBox::NoButton);
        return;
    }
    HxScene* scene = hxScene;
    // Without a scene no node is made, yet the dialog still closes as accepted, so callers must
    // test getCreatedNode() for null as well.
    if (scene) {
        auto* node = new HxRigidFollowNode;
        d->created = node;
        node->setName(name);
        // The label is read back from the node after setName(). This comes before addNode(), so
        // that the node enters the scene already bearing its unique label.
        node->setLabel(scene->getUniqueTopLevelLabel(node->getLabel(), node));
        scene->addNode(node);
    }
    HxBasicDialog::accept();
}
