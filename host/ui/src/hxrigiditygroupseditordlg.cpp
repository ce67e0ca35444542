/*
 * Edits rigidity groups on a working copy: the constructors fill m_rows, the buttons for names and
 * members change those rows, and accept() writes them back to the groups. If the single group
 * passed in belongs to a rigid follow node, m_follower is set and the dialog deals in facets;
 * otherwise it deals in vertices. The list widget shows the rows in the same order, so one index
 * serves both and refresh() has to follow each change of m_rows. The mesh's selection is the
 * exception to the working copy: selectMembers() changes it at once.
 */
#include <hx/hxrigiditygroupseditordlg.h>

#include <hx/hxfacetmesh.h>
#include <hx/hxnode.h>
#include <hx/hxpolygonselectiontool.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxshape.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

HxRigidityGroupsEditorDlg::HxRigidityGroupsEditorDlg(HxShape* shape, HxNode* figure, QWidget* parent,
                                                     const QString& name)
    : HxBasicDialog(parent, name), m_shape(shape), m_node(figure)
{
    if (shape) {
        // Each row keeps the group it came from beside copies of its name and vertex lists, so
        // cancelling leaves the groups as they were.
        for (HxRigidityGroup* group : shape->getRigidityGroups())
            m_rows.append({group, group->getName(), group->getRigidVertexIndexes(), group->getReferenceVertexIndexes()});
    }
    build(true);
}

HxRigidityGroupsEditorDlg::HxRigidityGroupsEditorDlg(HxRigidityGroup* group, QWidget* parent, const QString& name)
    : HxBasicDialog(parent, name)
{
    // The cast gives null for a parent of another type, and that choice between facets and
    // vertices holds for the dialog's whole life.
    m_follower = group ? qobject_cast<HxRigidFollowNode*>(group->parent()) : nullptr;
    if (m_follower) {
        // The node follows only its reference facets on its target's current
        // shape, and the scene file keeps only those.
        m_shape = HxShape::getCurrentShapeForNode(m_follower->getFollowTarget());
        const QVector<int> facets = m_shape ? group->getReferenceFacetIndexes(m_shape) : QVector<int>();
        // The participants stay empty, as a follower's row has no use for them.
        m_rows.append({group, m_follower->getLabel(), {}, facets});
    } else if (group) {
        m_rows.append({group, group->getName(), group->getRigidVertexIndexes(), group->getReferenceVertexIndexes()});
    }
    build(false);
}

HxRigidityGroupsEditorDlg::~HxRigidityGroupsEditorDlg() = default;

// Builds the widgets for all modes and hides what the current one doesn't use, so the other
// methods can use each widget without a null check. m_follower and m_rows must be set before the
// call.
void HxRigidityGroupsEditorDlg::build(bool wholeShape)
{
    setWindowTitle(tr("Rigidity Groups"));
    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    int line = 0;
    if (m_follower) {
        const QString node = m_follower->getLabel();
        const HxNode* target = m_follower->getFollowTarget();
        m_subject = new QLabel(mesh() ? tr("Facets of \"%1\" that \"%2\" follows.").arg(target->getLabel(), node)
                                      : tr("\"%1\" follows no object with geometry.").arg(node));
        m_subject->setObjectName(QStringLiteral("RigidityGroupSubject"));
        m_subject->setWordWrap(true);
        grid->addWidget(m_subject, line++, 0, 1, 2);
    }
    m_list = new QTreeWidget;
    m_list->setObjectName(QStringLiteral("RigidityGroupList"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels(m_follower ? QStringList{tr("Name"), tr("Reference Facets")}
                                       : QStringList{tr("Name"), tr("Participants"), tr("References")});
    grid->addWidget(m_list, line++, 0, 1, 2);
    m_nameEdit = new QLineEdit;
    m_nameEdit->setObjectName(QStringLiteral("RigidityGroupName"));

    auto button = [&](const char* objectName, const QString& text) {
        auto* b = new QPushButton(text);
        b->setObjectName(QLatin1String(objectName));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter in the name
        // field could then press one of them.
        b->setAutoDefault(false);
        return b;
    };
    // The commands of the typed name sit beside it, the vertex lists' in pairs below.
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(m_nameEdit, 1);
    m_create = button("CreateButton", tr("Create"));
    m_rename = button("RenameButton", tr("Rename"));
    m_delete = button("DeleteButton", tr("Delete"));
    for (QPushButton* b : {m_create, m_rename, m_delete})
        nameRow->addWidget(b);
    grid->addLayout(nameRow, line++, 0, 1, 2);
    m_setRigid = button("SetParticipantsButton", tr("Set Participants from Selection"));
    m_setReference = button("SetReferencesButton", tr("Set References from Selection"));
    m_selectRigid = button("SelectParticipantsButton", tr("Select Participants"));
    m_selectReference = button("SelectReferencesButton", tr("Select References"));
    grid->addWidget(m_setRigid, line, 0);
    // Without the participants' buttons, the references' two share a row.
    grid->addWidget(m_setReference, line, m_follower ? 0 : 1);
    grid->addWidget(m_selectRigid, line + 1, 0);
    grid->addWidget(m_selectReference, m_follower ? line : line + 1, 1);
    // A rigid follow node has exactly its one group.
    m_create->setVisible(wholeShape);
    m_delete->setVisible(wholeShape);
    // A rigid follow node uses neither vertex list, and its row is named after the node.
    for (QWidget* w : std::initializer_list<QWidget*>{m_nameEdit, m_rename, m_setRigid, m_selectRigid})
        w->setVisible(!m_follower);
    addWidget(content, 1);

    connect(m_create, &QPushButton::clicked, this, &HxRigidityGroupsEditorDlg::createGroup);
    connect(m_rename, &QPushButton::clicked, this, &HxRigidityGroupsEditorDlg::renameGroup);
    connect(m_delete, &QPushButton::clicked, this, &HxRigidityGroupsEditorDlg::deleteGroup);
    connect(m_setRigid, &QPushButton::clicked, this, [this] { setFromSelection(false); });
    connect(m_setReference, &QPushButton::clicked, this, [this] { setFromSelection(true); });
    connect(m_selectRigid, &QPushButton::clicked, this, [this] { selectMembers(false); });
    connect(m_selectReference, &QPushButton::clicked, this, [this] { selectMembers(true); });
    // Keeps the name field and the buttons in step with the current row. Rename and Delete need
    // just a row; the four buttons that read or set the selection need a mesh as well, so the
    // second loop narrows what the first one set.
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] {
        const int row = currentRow();
        if (row >= 0)
            m_nameEdit->setText(m_rows[row].name);
        const bool any = row >= 0;
        for (QPushButton* b : {m_rename, m_delete, m_setRigid, m_setReference, m_selectRigid, m_selectReference})
            b->setEnabled(any);
        const bool withMesh = any && mesh();
        for (QPushButton* b : {m_setRigid, m_setReference, m_selectRigid, m_selectReference})
            b->setEnabled(withMesh);
    });
    // The list is filled after the connections are made, so that choosing the first row already
    // runs the handler above. An empty list has no row to choose and would leave the buttons
    // enabled, hence the signal emitted by hand.
    refresh();
    if (!m_rows.isEmpty())
        m_list->setCurrentItem(m_list->topLevelItem(0));
    else
        emit m_list->currentItemChanged(nullptr, nullptr);
}

void HxRigidityGroupsEditorDlg::refresh()
{
    // Has to be read before clear(), which takes the current item away. Making the row current
    // again also puts its stored name back into the name field.
    const int keep = currentRow();
    m_list->clear();
    for (const Row& row : m_rows) {
        const QString references = QString::number(row.reference.size());
        new QTreeWidgetItem(m_list, m_follower ? QStringList{row.name, references}
                                               : QStringList{row.name, QString::number(row.rigid.size()), references});
    }
    if (keep >= 0 && keep < m_rows.size())
        m_list->setCurrentItem(m_list->topLevelItem(keep));
}

int HxRigidityGroupsEditorDlg::currentRow() const
{
    return m_list->currentItem() ? m_list->indexOfTopLevelItem(m_list->currentItem()) : -1;
}

// Compares exactly, including case. `except` is the row being renamed, which may keep its own
// name; -1 exempts none.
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

// With a node given, its current shape is looked up at each call, so the selection is read from
// and written to the shape in use at that moment. The result can be null, which mesh() passes on.
HxShape* HxRigidityGroupsEditorDlg::shape() const
{
    return m_node ? HxShape::getCurrentShapeForNode(m_node) : m_shape.data();
}

// Null without a shape and also when its geometry is not a facet mesh; callers have to check.
HxFacetMesh* HxRigidityGroupsEditorDlg::mesh() const
{
    const HxShape* s = shape();
    return s ? qobject_cast<HxFacetMesh*>(s->getGeometry()) : nullptr;
}

// Reads the selection off the mesh's flag bytes, testing one bit and ignoring the others. The
// indexes come out ascending: with elements 2 and 5 selected, {2, 5}. Without a mesh, or with
// nothing selected, the list is empty.
QVector<int> HxRigidityGroupsEditorDlg::selectedElements() const
{
    QVector<int> out;
    const HxFacetMesh* m = mesh();
    if (!m)
        return out;
    const bool facets = m_follower;
    const int n = facets ? m->getNumFacets() : m->getNumVertices();
    const quint8* flags = facets ? m->getFacetFlagsPtr() : m->getVertexFlagsPtr();
    const quint8 bit = facets ? HxFacetMesh::c_facetSelected : HxVertexMesh::c_vertexSelected;
    for (int i = 0; i < n; ++i) {
        if (flags[i] & bit)
            out.append(i);
    }
    return out;
}

void HxRigidityGroupsEditorDlg::selectElements(const QVector<int>& elements)
{
    HxFacetMesh* m = mesh();
    if (!m)
        return;
    // Has to follow the same test as selectedElements(), or facet numbers would be applied to
    // vertices and the reverse.
    const int type = m_follower ? 0 : 2;
    // Cleared first, so the row's members replace the previous selection instead of joining it.
    m->clearSelection(type);
    QVariantList list;
    for (int i : elements)
        list.append(i);
    m->selectElements(type, list, true);
    HxPolygonSelectionTool::announceShapeEdit(shape(), false);
}

void HxRigidityGroupsEditorDlg::createGroup()
{
    const QString name = m_nameEdit->text().trimmed();
    if (!checkName(name, -1))
        return;
    // The null group marks a row that has no group yet; applyToShape() creates one on accept.
    m_rows.append({nullptr, name, {}, {}});
    refresh();
    // refresh() goes back to the row that was current before, so the new last row is chosen
    // afterwards.
    m_list->setCurrentItem(m_list->topLevelItem(m_rows.size() - 1));
}

void HxRigidityGroupsEditorDlg::renameGroup()
{
    const int row = currentRow();
    const QString name = m_nameEdit->text().trimmed();
    // An unchanged name returns quietly before the checks, so pressing Rename without an edit
    // brings up no warning.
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
    // Just remembered here and removed from the shape on accept. A row created in this session has
    // no group and simply disappears.
    if (m_rows[row].group)
        m_deleted.append(m_rows[row].group);
    m_rows.removeAt(row);
    refresh();
    // The row that moved up into the gap becomes current, or the new last one: deleting row 2 of
    // three leaves two rows, and min(2, 1) picks row 1.
    if (!m_rows.isEmpty())
        m_list->setCurrentItem(m_list->topLevelItem(qMin(row, m_rows.size() - 1)));
}

void HxRigidityGroupsEditorDlg::setFromSelection(bool references)
{
    const int row = currentRow();
    if (row < 0)
        return;
    (references ? m_rows[row].reference : m_rows[row].rigid) = selectedElements();
    // Stays set once a follower's references were taken, even if taken empty; applyToFollower()
    // writes nothing without it.
    m_referenceTaken = m_referenceTaken || (m_follower && references);
    refresh();
}

void HxRigidityGroupsEditorDlg::selectMembers(bool references)
{
    const int row = currentRow();
    if (row >= 0)
        selectElements(references ? m_rows[row].reference : m_rows[row].rigid);
}

void HxRigidityGroupsEditorDlg::accept()
{
    // The rows are written before the base class accepts the dialog, so whoever continues after it
    // finds the groups up to date.
    if (m_follower)
        applyToFollower();
    else
        applyToShape();
    HxBasicDialog::accept();
}

// Works in three passes whose order matters: removals free their names, changed names move to
// temporary ones, and the last pass creates groups and sets the final names and members. `changed`
// gathers whether anything differed, so an untouched dialog announces nothing.
void HxRigidityGroupsEditorDlg::applyToShape()
{
    bool changed = false;
    for (const QPointer<HxRigidityGroup>& group : m_deleted) {
        // The guarded pointer is null if the group was deleted elsewhere in the meantime.
        if (group && m_shape) {
            m_shape->removeRigidityGroup(group);
            changed = true;
        }
    }
    // Renames go through a name no row uses, so that two groups can swap names.
    for (const Row& row : m_rows) {
        if (row.group && row.group->getName() != row.name) {
            // To swap A and B, the first group becomes "\x01B" and the second "\x01A"; the last
            // pass then sets B and A without the two ever sharing a name.
            row.group->setName(QStringLiteral("\x01%1").arg(row.name));
            changed = true;
        }
    }
    for (const Row& row : m_rows) {
        HxRigidityGroup* group = row.group;
        if (!group && m_shape) {
            group = new HxRigidityGroup(row.name);
            // A refused group still belongs to this function and is deleted here; the remaining
            // rows are processed all the same.
            if (!m_shape->addRigidityGroup(group)) {
                delete group;
                continue;
            }
            changed = true;
        }
        if (!group)
            continue;
        // Compared before the setters run, since afterwards the lists would always match. Names
        // need no test here: the pass above has noted them.
        changed = changed || group->getRigidVertexIndexes() != row.rigid
                  || group->getReferenceVertexIndexes() != row.reference;
        group->setName(row.name);
        group->setRigidVertexIndexes(row.rigid);
        group->setReferenceVertexIndexes(row.reference);
    }
    if (changed)
        HxPolygonSelectionTool::announceShapeEdit(m_shape, true);
}

void HxRigidityGroupsEditorDlg::applyToFollower()
{
    HxRigidityGroup* group = m_rows.isEmpty() ? nullptr : m_rows.first().group.data();
    // No node is set in this mode, so mesh() is the geometry of m_shape, the shape the facet
    // numbers are written for below.
    const HxFacetMesh* m = mesh();
    // Only a reference taken here is written: numbers read when the dialog
    // opened may no longer fit the mesh, and writing them would hide that.
    if (!m_referenceTaken || !m_follower || !group || !m)
        return;
    const QVector<int>& facets = m_rows.first().reference;
    // Recorded together with the facets, so the count and the numbers describe the same mesh.
    m_follower->setVertexCount(m->getNumVertices());
    group->setReferenceFacetIndexes(m_shape, facets.constData(), facets.size());
}
