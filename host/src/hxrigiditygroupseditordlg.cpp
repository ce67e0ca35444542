/*
 * Edits rigidity groups on a working copy: the constructors read the groups into m_rows, the
 * create, rename, delete and set buttons change the dialog's own data, and accept() writes the
 * result back. Row i of m_rows is top-level item i of m_list, and refresh() rebuilds the list
 * after each edit to keep that true. The whole-shape form can create and delete groups, the
 * single-group form can not. The two select buttons act on the mesh at once, without waiting for
 * accept().
 */
#include <hx/hxrigiditygroupseditordlg.h>

#include <hx/hxfacetmesh.h>
#include <hx/hxnode.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxshape.h>

#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

HxRigidityGroupsEditorDlg::HxRigidityGroupsEditorDlg(HxShape* shape, HxNode* figure, QWidget* parent,
                                                     const QString& name)
    : HxBasicDialog(parent, name), m_shape(shape), m_node(figure)
{
    if (shape) {
        for (HxRigidityGroup* group : shape->getRigidityGroups())
            m_rows.append({group, group->getName(), group->getRigidVertexIndexes(), group->getReferenceVertexIndexes()});
    }
    build(true);
}

// m_shape stays unset in this form, so accept() neither adds nor removes groups, and mesh()
// depends on m_node alone. A group whose parent is not a rigid follow node therefore has no mesh,
// and its vertex buttons stay disabled.
HxRigidityGroupsEditorDlg::HxRigidityGroupsEditorDlg(HxRigidityGroup* group, QWidget* parent, const QString& name)
    : HxBasicDialog(parent, name)
{
    if (group) {
        m_rows.append({group, group->getName(), group->getRigidVertexIndexes(), group->getReferenceVertexIndexes()});
        // A rigid follow node's group: its vertices are those of the node it follows.
        if (auto* owner = qobject_cast<HxRigidFollowNode*>(group->parent()))
            m_node = owner->getFollowTarget();
    }
    build(false);
}

HxRigidityGroupsEditorDlg::~HxRigidityGroupsEditorDlg() = default;

void HxRigidityGroupsEditorDlg::build(bool wholeShape)
{
    setWindowTitle(tr("Rigidity Groups"));
    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    m_list = new QTreeWidget;
    m_list->setObjectName(QStringLiteral("RigidityGroupList"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({tr("Name"), tr("Participants"), tr("References")});
    grid->addWidget(m_list, 0, 0, 1, 2);
    m_nameEdit = new QLineEdit;
    m_nameEdit->setObjectName(QStringLiteral("RigidityGroupName"));
    grid->addWidget(m_nameEdit, 1, 0, 1, 2);

    auto button = [&](const char* objectName, const QString& text, int row, int column) {
        auto* b = new QPushButton(text);
        b->setObjectName(QLatin1String(objectName));
        // Keeps Enter in the name field from pressing one of these buttons, as dialogs do with
        // auto-default ones.
        b->setAutoDefault(false);
        grid->addWidget(b, row, column);
        return b;
    };
    m_create = button("CreateButton", tr("Create"), 2, 0);
    m_rename = button("RenameButton", tr("Rename"), 2, 1);
    m_delete = button("DeleteButton", tr("Delete"), 3, 0);
    m_setRigid = button("SetParticipantsButton", tr("Set Participants from Selection"), 4, 0);
    m_setReference = button("SetReferencesButton", tr("Set References from Selection"), 4, 1);
    m_selectRigid = button("SelectParticipantsButton", tr("Select Participants"), 5, 0);
    m_selectReference = button("SelectReferencesButton", tr("Select References"), 5, 1);
    // A rigid follow node has exactly its one group.
    m_create->setVisible(wholeShape);
    m_delete->setVisible(wholeShape);
    addWidget(content, 1);

    connect(m_create, &QPushButton::clicked, this, &HxRigidityGroupsEditorDlg::createGroup);
    connect(m_rename, &QPushButton::clicked, this, &HxRigidityGroupsEditorDlg::renameGroup);
    connect(m_delete, &QPushButton::clicked, this, &HxRigidityGroupsEditorDlg::deleteGroup);
    connect(m_setRigid, &QPushButton::clicked, this, [this] { setFromSelection(false); });
    connect(m_setReference, &QPushButton::clicked, this, [this] { setFromSelection(true); });
    connect(m_selectRigid, &QPushButton::clicked, this, [this] { selectMembers(false); });
    connect(m_selectReference, &QPushButton::clicked, this, [this] { selectMembers(true); });
    // Also runs when refresh() clears and refills the list. With no current row the name field
    // keeps its text, so a name typed for Create is not lost.
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] {
        const int row = currentRow();
        if (row >= 0)
            m_nameEdit->setText(m_rows[row].name);
        const bool any = row >= 0;
        for (QPushButton* b : {m_rename, m_delete, m_setRigid, m_setReference, m_selectRigid, m_selectReference})
            b->setEnabled(any);
        // These four work on mesh vertices, so a row alone is not enough and their state is set a
        // second time.
        const bool withMesh = any && mesh();
        for (QPushButton* b : {m_setRigid, m_setReference, m_selectRigid, m_selectReference})
            b->setEnabled(withMesh);
    });
    refresh();
    // Selecting the first row runs the handler above. An empty list has no change of current item
    // to report, so the signal is emitted by hand to disable the buttons.
    if (!m_rows.isEmpty())
        m_list->setCurrentItem(m_list->topLevelItem(0));
    else
        emit m_list->currentItemChanged(nullptr, nullptr);
}

void HxRigidityGroupsEditorDlg::refresh()
{
    // Must be read before clear(), which drops the current item.
    const int keep = currentRow();
    m_list->clear();
    for (const Row& row : m_rows)
        new QTreeWidgetItem(m_list, {row.name, QString::number(row.rigid.size()), QString::number(row.reference.size())});
    // After a deletion the same number means the following row; if the last row went, nothing is
    // selected here and deleteGroup() chooses one.
    if (keep >= 0 && keep < m_rows.size())
        m_list->setCurrentItem(m_list->topLevelItem(keep));
}

int HxRigidityGroupsEditorDlg::currentRow() const
{
    return m_list->currentItem() ? m_list->indexOfTopLevelItem(m_list->currentItem()) : -1;
}

// The row numbered except is skipped, so a row does not clash with itself; -1 skips none. The
// comparison is case-sensitive.
bool HxRigidityGroupsEditorDlg::nameTaken(const QString& name, int except) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (i != except && m_rows[i].name == name)
            return true;
    }
    return false;
}

bool HxRigidityGroupsEditorDlg::checkName(const QString& name, int except)
{
    if (name.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), tr("A rigidity group needs a name."), QMessageBox::Ok);
        return false;
    }
    if (nameTaken(name, except)) {
        QMessageBox::warning(this, windowTitle(), tr("A rigidity group named \"%1\" already exists.").arg(name),
                             QMessageBox::Ok);
        return false;
    }
    return true;
}

HxFacetMesh* HxRigidityGroupsEditorDlg::mesh() const
{
    // The node wins over the shape: if m_node is set but has no current shape, the result is null
    // and m_shape is not tried.
    const HxShape* shape = m_node ? HxShape::getCurrentShapeForNode(m_node) : m_shape.data();
    return shape ? qobject_cast<HxFacetMesh*>(shape->getGeometry()) : nullptr;
}

QVector<int> HxRigidityGroupsEditorDlg::selectedVertices() const
{
    // Comes out in ascending order, and empty when there is no facet mesh.
    QVector<int> out;
    if (const HxFacetMesh* m = mesh()) {
        const quint8* flags = m->getVertexFlagsPtr();
        for (int v = 0; v < m->getNumVertices(); ++v) {
            if (flags[v] & HxVertexMesh::c_vertexSelected)
                out.append(v);
        }
    }
    return out;
}

void HxRigidityGroupsEditorDlg::selectVertices(const QVector<int>& vertices)
{
    HxFacetMesh* m = mesh();
    if (!m)
        return;
    // Clearing first makes the list replace the mesh's selection instead of adding to it.
    m->clearSelection(2);
    QVariantList list;
    for (int v : vertices)
        list.append(v);
    m->selectElements(2, list, true);
}

void HxRigidityGroupsEditorDlg::createGroup()
{
    const QString name = m_nameEdit->text().trimmed();
    if (!checkName(name, -1))
        return;
    // The null group marks a row for which accept() has yet to make a group.
    m_rows.append({nullptr, name, {}, {}});
    refresh();
    m_list->setCurrentItem(m_list->topLevelItem(m_rows.size() - 1));
}

void HxRigidityGroupsEditorDlg::renameGroup()
{
    const int row = currentRow();
    const QString name = m_nameEdit->text().trimmed();
    // An unchanged name returns silently, before checkName() could show a warning.
    if (row < 0 || name == m_rows[row].name || !checkName(name, row))
        return;
    m_rows[row].name = name;
    refresh();
}

void HxRigidityGroupsEditorDlg::deleteGroup()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // A row created in this dialog has no group yet and simply disappears; an existing group stays
    // in the shape until accept().
    if (m_rows[row].group)
        m_deleted.append(m_rows[row].group);
    m_rows.removeAt(row);
    refresh();
    // Stays at the same position, or moves to the new last row: deleting row 2 of 3 leaves two
    // rows, and qMin(2, 1) selects row 1.
    if (!m_rows.isEmpty())
        m_list->setCurrentItem(m_list->topLevelItem(qMin(row, m_rows.size() - 1)));
}

void HxRigidityGroupsEditorDlg::setFromSelection(bool references)
{
    const int row = currentRow();
    if (row < 0)
        return;
    (references ? m_rows[row].reference : m_rows[row].rigid) = selectedVertices();
    // Brings the vertex counts shown in the list up to date.
    refresh();
}

void HxRigidityGroupsEditorDlg::selectMembers(bool references)
{
    const int row = currentRow();
    if (row >= 0)
        selectVertices(references ? m_rows[row].reference : m_rows[row].rigid);
}

void HxRigidityGroupsEditorDlg::accept()
{
    // Deletions come first, so that their names are free for the renamed and new groups below. A
    // group that was destroyed in the meantime is skipped.
    for (const QPointer<HxRigidityGroup>& group : m_deleted) {
        if (group && m_shape)
            m_shape->removeRigidityGroup(group);
    }
    // Renames go through a name no row uses, so that two groups can swap names.
    for (const Row& row : m_rows) {
        // With A and B swapped, the groups first become \x01B and \x01A, and the next loop then
        // gives each its final name without meeting the other. This also frees an old name for a
        // new group that takes it over.
        if (row.group && row.group->getName() != row.name)
            row.group->setName(QStringLiteral("\x01%1").arg(row.name));
    }
    for (const Row& row : m_rows) {
        HxRigidityGroup* group = row.group;
        if (!group && m_shape) {
            group = new HxRigidityGroup(row.name);
            // The shape takes ownership only on success; a refused group is still ours to delete,
            // and its row is dropped.
            if (!m_shape->addRigidityGroup(group)) {
                delete group;
                continue;
            }
        }
        if (!group)
            continue;
        // Replaces the temporary name from the loop above; for a group just created it changes
        // nothing.
        group->setName(row.name);
        group->setRigidVertexIndexes(row.rigid);
        group->setReferenceVertexIndexes(row.reference);
    }
    HxBasicDialog::accept();
}
