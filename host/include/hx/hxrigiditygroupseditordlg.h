#pragma once

#include <hx/hxbasicdialog.h>

#include <QPointer>
#include <QVector>

class HxFacetMesh;
class HxNode;
class HxRigidityGroup;
class HxShape;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// Edits rigidity groups: either every group of a figure's shape, or the one
// group of a rigid follow node. A row per group shows its name and its
// participant and reference vertex counts. Groups can be created (figure
// only), renamed to a name no other group has, deleted (figure only), and
// given the vertices selected now on the mesh as participants or
// references; their vertices can be selected on the mesh. The edits are
// made on a working copy and applied when OK is pressed; Cancel drops them
// (vertex selections made from the dialog stay, as selections do).
class HX_CORE_EXPORT HxRigidityGroupsEditorDlg : public HxBasicDialog
{
    Q_OBJECT
public:
    // The groups of `shape`, whose vertices are those of `figure`'s current mesh.
    HxRigidityGroupsEditorDlg(HxShape* shape, HxNode* figure, QWidget* parent, const QString& name);
    // One group (a rigid follow node's); its vertices are those of the mesh
    // of the node it follows, when the group belongs to such a node.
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
        QVector<int> reference;
    };

    void build(bool wholeShape);
    void refresh();
    int currentRow() const;
    // The row names other than `except`'s hold `name`.
    bool nameTaken(const QString& name, int except) const;
    bool checkName(const QString& name, int except);
    HxFacetMesh* mesh() const;
    QVector<int> selectedVertices() const;
    void selectVertices(const QVector<int>& vertices);

    void createGroup();
    void renameGroup();
    void deleteGroup();
    void setFromSelection(bool references);
    void selectMembers(bool references);

    QPointer<HxShape> m_shape;
    QPointer<HxNode> m_node;
    QList<Row> m_rows;
    QList<QPointer<HxRigidityGroup>> m_deleted;
    QTreeWidget* m_list = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QPushButton* m_create = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_setRigid = nullptr;
    QPushButton* m_setReference = nullptr;
    QPushButton* m_selectRigid = nullptr;
    QPushButton* m_selectReference = nullptr;
};
