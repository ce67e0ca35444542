#pragma once

#include <hx/hxbasicdialog.h>

#include <QPointer>
#include <QVector>

class HxFacetMesh;
class HxNode;
class HxRigidFollowNode;
class HxRigidityGroup;
class HxShape;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// Edits rigidity groups: either every group of a figure's shape, or what a
// rigid follow node follows.
// For a figure, a row per group shows its name and its participant and
// reference vertex counts. Groups can be created, renamed to a name no other
// group has, deleted, and given the vertices selected now on the mesh as
// participants or references; their vertices can be selected on the mesh.
// For a rigid follow node, its one row shows the node and how many reference
// facets it follows on its follow target's current shape; they can be taken
// from the facets selected now on that mesh and selected on it. OK writes
// them as the node's reference (the node re-anchors where it stands) and
// gives the node the mesh's vertex count.
// The edits are made on a working copy and applied when OK is pressed;
// Cancel drops them (selections made from the dialog stay, as selections do).
// Selections made from the dialog, and OK's changes to a shape's groups, are
// announced to the tools editing that shape (HxPolygonSelectionTool::announceShapeEdit).
class HX_CORE_EXPORT HxRigidityGroupsEditorDlg : public HxBasicDialog
{
    Q_OBJECT
public:
    // The groups of `shape`, whose vertices are those of `figure`'s current mesh.
    HxRigidityGroupsEditorDlg(HxShape* shape, HxNode* figure, QWidget* parent, const QString& name);
    // A rigid follow node's group: what the node follows. Any other group
    // shows its vertex counts, with no mesh to take them from.
    HxRigidityGroupsEditorDlg(HxRigidityGroup* group, QWidget* parent, const QString& name);
    ~HxRigidityGroupsEditorDlg() override;

    // The working copy, row by row: name, participants, references.
    int getNumRows() const { return m_rows.size(); }
    QString getRowName(int row) const { return m_rows.value(row).name; }

public slots:
    void accept() override;

private:
    struct Row
    {
        QPointer<HxRigidityGroup> group; // null for a group created here
        QString name;
        QVector<int> rigid;
        QVector<int> reference; // a rigid follow node's: facets
    };

    void build(bool wholeShape);
    void refresh();
    int currentRow() const;
    // The row names other than `except`'s hold `name`.
    bool nameTaken(const QString& name, int except) const;
    bool checkName(const QString& name, int except);
    // The shape the lists index and its facet mesh.
    HxShape* shape() const;
    HxFacetMesh* mesh() const;
    // Elements of the mesh selected now: vertices, or for a rigid follow node facets.
    QVector<int> selectedElements() const;
    void selectElements(const QVector<int>& elements);
    void applyToShape();
    void applyToFollower();

    void createGroup();
    void renameGroup();
    void deleteGroup();
    void setFromSelection(bool references);
    void selectMembers(bool references);

    QPointer<HxShape> m_shape;
    QPointer<HxNode> m_node;
    // Set for a rigid follow node's group; m_shape is then its target's shape.
    QPointer<HxRigidFollowNode> m_follower;
    bool m_referenceTaken = false;
    QList<Row> m_rows;
    QList<QPointer<HxRigidityGroup>> m_deleted;
    QTreeWidget* m_list = nullptr;
    QLabel* m_subject = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QPushButton* m_create = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_setRigid = nullptr;
    QPushButton* m_setReference = nullptr;
    QPushButton* m_selectRigid = nullptr;
    QPushButton* m_selectReference = nullptr;
};
