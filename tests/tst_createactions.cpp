// The ten create-group actions and their five name dialogs, driven through
// the real dialogs on the fixture's figure.
#include "hxmodalanswer.h"
#include "hxtestfixture.h"

#include "actions/hxpgecreatefacegroupaction.h"
#include "actions/hxpgecreatefacegroupfromselectionaction.h"
#include "actions/hxpgecreatematerialgroupaction.h"
#include "actions/hxpgecreatematerialgroupfromselectionaction.h"
#include "actions/hxpgecreateregiongroupaction.h"
#include "actions/hxpgecreateregiongroupfromselectionaction.h"
#include "actions/hxpgecreaterigiditygroupaction.h"
#include "actions/hxpgecreaterigiditygroupfromselectionaction.h"
#include "actions/hxpgecreateselectiongroupaction.h"
#include "actions/hxpgecreateselectiongroupfromselectionaction.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxbasicdialog.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxnode.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxshape.h>
#include <hx/hxviewportmgr.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// Runs the create-group actions as a user would: an action opens a modal name dialog, and an
// answer prepared beforehand fills it in. Since trigger() does not return while the dialog is
// open, the answer must be scheduled first. It notes what it saw in a shared Seen record, which
// the test examines afterwards. run() triggers the action and waits until no answer is pending,
// and names() and members() read the groups back from the mesh or the shape. The kind number picks
// the action, the dialog name and the table rows, so those lists must keep one order.
enum Kind { FaceGroup, Surface, Region, RigidityGroup, SelectionSet };

// Indexed by Kind, so the order must match the enum. Each string serves three times: as the
// dialog's class name, as its object name and as the prefix of its child widgets' names.
const char* const c_dialogNames[] = {"HxCreateFaceGroupDlg", "HxCreateMaterialGroupDlg", "HxCreateRegionGroupDlg",
                                     "HxCreateRigidityGroupDlg", "HxCreateSelectionGroupDlg"};

// Both branches of each conditional are wrapped in a unique_ptr to the base class, because raw
// pointers to two different action classes would have no common type.
std::unique_ptr<HxAction> makeAction(int kind, bool fromSelection)
{
    switch (kind) {
    case FaceGroup:
        return fromSelection ? std::unique_ptr<HxAction>(new HxPGECreateFaceGroupFromSelectionAction)
                             : std::unique_ptr<HxAction>(new HxPGECreateFaceGroupAction);
    case Surface:
        return fromSelection ? std::unique_ptr<HxAction>(new HxPGECreateMaterialGroupFromSelectionAction)
                             : std::unique_ptr<HxAction>(new HxPGECreateMaterialGroupAction);
    case Region:
        return fromSelection ? std::unique_ptr<HxAction>(new HxPGECreateRegionGroupFromSelectionAction)
                             : std::unique_ptr<HxAction>(new HxPGECreateRegionGroupAction);
    case RigidityGroup:
        return fromSelection ? std::unique_ptr<HxAction>(new HxPGECreateRigidityGroupFromSelectionAction)
                             : std::unique_ptr<HxAction>(new HxPGECreateRigidityGroupAction);
    // SelectionSet is handled here, and so would be a number outside the enum. A new kind needs
    // its own case above.
    default:
        return fromSelection ? std::unique_ptr<HxAction>(new HxPGECreateSelectionGroupFromSelectionAction)
                             : std::unique_ptr<HxAction>(new HxPGECreateSelectionGroupAction);
    }
}

// The line edit is named after its dialog: kind 0 gives "HxCreateFaceGroupDlgNameLE". The label
// follows the same pattern with "NameLbl".
QString fieldName(int kind)
{
    return QLatin1String(c_dialogNames[kind]) + QLatin1String("NameLE");
}

// What one run of an action showed.
struct Seen
{
    // The empty default carries meaning: tests read an empty title as proof that no dialog opened,
    // so an answer has to fill it in before doing anything else.
    QString dialogTitle; // empty: no dialog opened
    QString dialogName;
    QString className;
    // True when the dialog answers to its own class name in Qt's meta-object system and also
    // derives from HxBasicDialog.
    bool castsToOwnClassAndHostBase = false;
    QString labelText;
    QString warningTitle; // empty: no warning
    QString warningText;
    // This pointer and `dialog` are compared as addresses after the dialog has closed. The widgets
    // may be gone by then, so do not dereference them.
    QWidget* warningParent = nullptr;
    QWidget* dialog = nullptr;
    // Set when the dialog is still visible after OK, which means that it refused the name.
    bool stayedOpen = false;
    QString textAfter;
};
using SeenPtr = std::shared_ptr<Seen>;

// Answers a message box: records it and presses OK.
HxModalAnswer::Answer recordWarning(const SeenPtr& seen)
{
    // The record is captured as a shared pointer, so it stays alive for as long as the answer
    // does, even when the caller has returned.
    return [seen](QWidget* box) {
        seen->warningTitle = box->windowTitle();
        // A box of another class leaves the text empty but still records its title, so a
        // comparison of the text fails instead of crashing.
        auto* messageBox = qobject_cast<QMessageBox*>(box);
        seen->warningText = messageBox ? messageBox->text() : QString();
        seen->warningParent = box->parentWidget();
        // press() returns an answer, which is called at once on this box. It comes last because OK
        // closes the box, and everything must have been read by then.
        HxModalAnswer::press(QStringLiteral("OK"))(box);
    };
}

// Answers the next name dialog: types `text` into the field of the kind and
// presses OK (or cancels at once), records a warning it raises, and cancels
// the dialog when it stayed open.
void answerNameDialog(const SeenPtr& seen, int kind, const QString& text, bool cancel = false)
{
    // The lambda runs later, inside the dialog's own event loop. Capturing by value copies `text`
    // too, although it is a reference parameter, so nothing refers to the finished call.
    HxModalAnswer::next([=](QWidget* modal) {
        seen->dialogTitle = modal->windowTitle();
        seen->dialogName = modal->objectName();
        seen->className = QLatin1String(modal->metaObject()->className());
        // qt_metacast() returns null for a class name outside the object's inheritance chain. The
        // name is looked up by kind, so a dialog of the wrong kind fails here as well.
        seen->castsToOwnClassAndHostBase = modal->qt_metacast(c_dialogNames[kind]) == modal
                                           && qobject_cast<HxBasicDialog*>(modal) != nullptr;
        seen->dialog = modal;
        auto* label = modal->findChild<QLabel*>(QLatin1String(c_dialogNames[kind]) + QLatin1String("NameLbl"));
        seen->labelText = label ? label->text() : QString();
        auto* dialog = qobject_cast<QDialog*>(modal);
        auto* edit = modal->findChild<QLineEdit*>(fieldName(kind));
        // A window without the expected field is cancelled too, since leaving it open would block
        // the action for good. The title and names are already recorded, so a cancelled run still
        // shows which dialog came up.
        if (!dialog || !edit || cancel) {
            HxModalAnswer::cancel()(modal);
            return;
        }
        edit->setText(text);
        // A warning opens inside OK's click.
        HxModalAnswer::whileRunning([=] { HxModalAnswer::press(QStringLiteral("OK"))(modal); },
                                    recordWarning(seen));
        // The click has returned and a possible warning has been answered, so visibility now tells
        // the outcome: hidden after an accepted name, visible after a refused one.
        seen->stayedOpen = dialog->isVisible();
        seen->textAfter = edit->text();
        // A refused dialog still holds up trigger(). Rejecting it lets the action return without
        // creating a group.
        if (seen->stayedOpen)
            dialog->reject();
    });
}

} // namespace

class TestCreateActions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void nameDialog_data();
    void nameDialog();
    void selectionSetNamesPerElementKind_data();
    void selectionSetNamesPerElementKind();
    void fromSelection_data();
    void fromSelection();
    void toolDeletedWhileDialogOpen_data();
    void toolDeletedWhileDialogOpen();
    void regionOnShapeWithoutRegions();
    void boneAsCurrentNode();
    void selectionErrorWithoutNode_data();
    void selectionErrorWithoutNode();
    void inactiveToolDoesNothing_data();
    void inactiveToolDoesNothing();

private:
    // Triggers the action and waits until every scheduled answer ran.
    void run(HxAction* action);
    QStringList names(int kind, int elementKind = HxFacetShape::FacetSelection) const;
    QVector<int> members(int kind, int elementKind, const QString& name) const;

    std::unique_ptr<HxTestEnvironment> m_env;
    HxTestScene m_scene;
    HxPolygonGroupEditorTool* m_tool = nullptr;
};

// The tool is added to the viewport manager, made active and given a node, in that order, because
// the actions reach it through the manager rather than through a pointer from the test.
// inactiveToolDoesNothing() relies on the same link.
void TestCreateActions::init()
{
    m_env = std::make_unique<HxTestEnvironment>(true);
    m_scene = HxTestScene::build(m_env->scene());
    m_scene.addGroups();
    m_tool = new HxPolygonGroupEditorTool;
    HxViewportMgr* viewports = m_env->window()->getViewportMgr();
    viewports->addTool(m_tool);
    viewports->setActiveTool(m_tool);
    m_tool->setNode(m_scene.figure);
}

void TestCreateActions::cleanup()
{
    // Answers left over from a failed test must be finished before the scene goes, or they could
    // run in the next test.
    QTRY_COMPARE(HxModalAnswer::pending(), 0);
    // The pointer is cleared and not deleted, because init() added the tool to the viewport
    // manager of the environment that is released next.
    m_tool = nullptr;
    m_env.reset();
}

// The wait keeps the event loop running while it polls. If it times out, the macro returns from
// run() only, and the caller goes on to its own checks.
void TestCreateActions::run(HxAction* action)
{
    action->trigger();
    QTRY_COMPARE(HxModalAnswer::pending(), 0);
}

// `elementKind` matters for selection sets alone, which keep one name list for each kind of
// element. Comparisons depend on the order as well: a new group is expected at the end of the
// list.
QStringList TestCreateActions::names(int kind, int elementKind) const
{
    QStringList list;
    switch (kind) {
    case FaceGroup:
        return m_scene.mesh->getFaceGroupNames();
    case Surface:
        return m_scene.shape->getMaterialNames();
    case Region:
        // A shape without a region tree gives an empty list, which regionOnShapeWithoutRegions()
        // needs as a possible state.
        if (const HxGeometryRegion* root = m_scene.shape->getGeometryRegion())
            return root->getLabels();
        return list;
    case RigidityGroup:
        for (const HxRigidityGroup* group : m_scene.shape->getRigidityGroups())
            list << group->getName();
        return list;
    default:
        return m_scene.shape->getSelectionGroupNames(HxFacetShape::SelectionKind(elementKind));
    }
}

// Members of a group in ascending order: facets, rigid vertices, or the set's elements.
QVector<int> TestCreateActions::members(int kind, int elementKind, const QString& name) const
{
    // An unknown name gives the same empty list as an empty group. Compare names() first where the
    // difference matters, as fromSelection() does.
    QVector<int> list;
    switch (kind) {
    case FaceGroup:
        if (const HxSelectionGroup* group = m_scene.mesh->findFaceGroup(name))
            list = group->getIndices();
        break;
    case Surface: {
        // Surfaces are reached in two steps: the shape turns the name into an index, and the mesh
        // holds the facets under that index. A negative index means that there is no such surface.
        const int index = m_scene.shape->findMaterialIndex(name);
        if (index >= 0)
            list = m_scene.mesh->getMaterialGroup(index)->getIndices();
        break;
    }
    case Region: {
        HxGeometryRegion* root = m_scene.shape->getGeometryRegion();
        if (HxGeometryRegion* region = root ? root->findRegionByLabel(name, true) : nullptr)
            list = region->getRegionFacetList();
        break;
    }
    case RigidityGroup:
        if (const HxRigidityGroup* group = m_scene.shape->findRigidityGroup(name))
            list = group->getRigidVertexIndexes();
        break;
    default:
        if (const HxSelectionGroup* set =
                m_scene.shape->findSelectionGroup(HxFacetShape::SelectionKind(elementKind), name))
            list = set->getIndices();
        break;
    }
    // Sorting makes the result independent of the order in which a group stores its members, so
    // the expected lists in the tests must be ascending.
    std::sort(list.begin(), list.end());
    return list;
}

// Six rows for each of the five kinds pin down the rule for names: a name is refused only when it
// is empty or exactly equal to an existing one. Letter case and blanks count as differences.
void TestCreateActions::nameDialog_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("warningTitle"); // empty: the group is created
    QTest::addColumn<QString>("warningText");

    struct KindRow
    {
        const char* label;
        const char* title;
        const char* emptyText;
        const char* existing;
        const char* otherCase;
    };
    // The rows are read with the kind number as index, so they stand in the order of the enum.
    const KindRow kinds[] = {
        {"face group", "Create Face Group", "Please enter a name for the Face Group.", "Top", "top"},
        {"surface", "Create Surface", "Please enter a name for the Surface.", "Skin", "SKIN"},
        // A grandchild of the root: the label is looked for in the whole tree.
        {"region", "Create Region", "Please enter a name for the Region.", "Tip", "tip"},
        {"rigidity group", "Create Rigidity Group", "Please enter a name for the Rigidity Group.", "Hands", "hands"},
        {"selection set", "Create Selection Set", "Please enter a name for the selection set.", "Front", "FRONT"},
    };
    const QString exists = QStringLiteral("Name Exists");
    const QString existsText = QStringLiteral("The name entered already exists. Please enter another name.");
    for (int kind = 0; kind < 5; ++kind) {
        const KindRow& k = kinds[kind];
        const QString existing = QLatin1String(k.existing);
        QTest::addRow("%s: empty", k.label)
            << kind << QString() << false << QStringLiteral("Empty Name") << QString::fromLatin1(k.emptyText);
        QTest::addRow("%s: taken", k.label) << kind << existing << false << exists << existsText;
        // "top" is accepted beside "Top", so the comparison is case-sensitive. The empty warning
        // title makes nameDialog() expect a new group.
        QTest::addRow("%s: other letter case", k.label)
            << kind << QString::fromLatin1(k.otherCase) << false << QString() << QString();
        // " Top" is accepted and must be stored with its blank, which shows that the dialog does
        // not trim the text. For the same reason three blanks count as a name in the next row.
        QTest::addRow("%s: leading blank", k.label)
            << kind << QLatin1Char(' ') + existing << false << QString() << QString();
        QTest::addRow("%s: blanks only", k.label) << kind << QStringLiteral("   ") << false << QString() << QString();
        // "Fresh" would be a valid name, so if no group appears it is because of the cancel and
        // not because of the text.
        QTest::addRow("%s: cancel", k.label) << kind << QStringLiteral("Fresh") << true << QString() << QString();
    }
}

void TestCreateActions::nameDialog()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(bool, cancel);
    QFETCH(QString, warningTitle);
    QFETCH(QString, warningText);
    static const char* const titles[] = {"Create Face Group", "Create Surface", "Create Region",
                                         "Create Rigidity Group", "Create Selection Set"};

    // Taken before the action runs, since the final check compares the whole list and so also
    // notices a lost or renamed group.
    const QStringList before = names(kind);
    auto seen = std::make_shared<Seen>();
    answerNameDialog(seen, kind, text, cancel);
    std::unique_ptr<HxAction> action = makeAction(kind, false);
    run(action.get());

    QCOMPARE(seen->dialogTitle, QString::fromLatin1(titles[kind]));
    QCOMPARE(seen->dialogName, QString::fromLatin1(c_dialogNames[kind]));
    QCOMPARE(seen->className, QString::fromLatin1(c_dialogNames[kind]));
    QVERIFY(seen->castsToOwnClassAndHostBase);
    QCOMPARE(seen->labelText, QStringLiteral("Name:"));
    QCOMPARE(seen->warningTitle, warningTitle);
    QCOMPARE(seen->warningText, warningText);
    if (!warningTitle.isEmpty()) {
        // The warning belongs to the dialog, which stays open with the typed text.
        QCOMPARE(seen->warningParent, seen->dialog);
        // After a refusal the user must be able to correct the name, so the dialog may neither
        // close nor clear the field.
        QVERIFY(seen->stayedOpen);
        QCOMPARE(seen->textAfter, text);
    }
    // An empty warning title alone is not enough: the cancel rows have one too, yet must leave the
    // list as it was.
    const bool created = warningTitle.isEmpty() && !cancel;
    QCOMPARE(names(kind), created ? before + QStringList{text} : before);
}

// Names of selection sets have to be unique within one element kind only. Front is taken for
// facets but free for edges, and Seam is taken for edges but free for vertices.
void TestCreateActions::selectionSetNamesPerElementKind_data()
{
    QTest::addColumn<int>("elementKind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("created");

    QTest::addRow("edges: the facet set's name") << int(HxFacetShape::EdgeSelection) << QStringLiteral("Front") << true;
    QTest::addRow("edges: the edge set's name") << int(HxFacetShape::EdgeSelection) << QStringLiteral("Seam") << false;
    QTest::addRow("vertices: the edge set's name") << int(HxFacetShape::VertexSelection) << QStringLiteral("Seam") << true;
    QTest::addRow("vertices: the vertex set's name") << int(HxFacetShape::VertexSelection) << QStringLiteral("Tips") << false;
    QTest::addRow("facets: the vertex set's name") << int(HxFacetShape::FacetSelection) << QStringLiteral("Tips") << true;
}

void TestCreateActions::selectionSetNamesPerElementKind()
{
    QFETCH(int, elementKind);
    QFETCH(QString, name);
    QFETCH(bool, created);

    // The action takes the element kind from the tool's selection type, so this has to be set
    // before the action is triggered.
    m_tool->setSelectionGeometryType(elementKind);
    // One list for each element kind, indexed by the kind's own value. The loops rely on these
    // values being 0, 1 and 2.
    QStringList before[3];
    for (int k = 0; k < 3; ++k)
        before[k] = names(SelectionSet, k);

    auto seen = std::make_shared<Seen>();
    answerNameDialog(seen, SelectionSet, name);
    std::unique_ptr<HxAction> action = makeAction(SelectionSet, false);
    run(action.get());

    QCOMPARE(seen->warningTitle, created ? QString() : QStringLiteral("Name Exists"));
    // All three lists are checked, so a set filed under the wrong kind shows up. For "Seam" with
    // vertices, the vertex list gains the name and the edge list keeps its single entry.
    for (int k = 0; k < 3; ++k)
        QCOMPARE(names(SelectionSet, k), created && k == elementKind ? before[k] + QStringList{name} : before[k]);
}

// `selected` is both what gets selected and what the new group must hold, so each list has to be
// in ascending order to match members().
void TestCreateActions::fromSelection_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("elementKind"); // the selection geometry type, and what is selected
    QTest::addColumn<QVector<int>>("selected");

    const int F = HxFacetShape::FacetSelection;
    const int E = HxFacetShape::EdgeSelection;
    const int V = HxFacetShape::VertexSelection;
    QTest::addRow("face group") << int(FaceGroup) << F << QVector<int>{0, 1};
    // An empty selection is no error here: the dialog still opens and the result is a group
    // without members.
    QTest::addRow("face group, nothing selected") << int(FaceGroup) << F << QVector<int>{};
    QTest::addRow("surface") << int(Surface) << F << QVector<int>{0, 5};
    QTest::addRow("region") << int(Region) << F << QVector<int>{1, 2};
    QTest::addRow("rigidity group") << int(RigidityGroup) << V << QVector<int>{1, 2};
    QTest::addRow("selection set of facets") << int(SelectionSet) << F << QVector<int>{2, 3};
    QTest::addRow("selection set of edges") << int(SelectionSet) << E << QVector<int>{4, 5};
    QTest::addRow("selection set of vertices") << int(SelectionSet) << V << QVector<int>{5, 6};
}

void TestCreateActions::fromSelection()
{
    QFETCH(int, kind);
    QFETCH(int, elementKind);
    QFETCH(QVector<int>, selected);

    // The type is set ahead of the selection, and both use the same element kind, so the action
    // finds the selected elements under the kind that the tool works with.
    m_tool->setSelectionGeometryType(elementKind);
    m_scene.select(elementKind, selected);
    const QString name = QStringLiteral("New");

    // Cancel creates nothing and adds nothing.
    const QStringList before = names(kind, elementKind);
    auto cancelled = std::make_shared<Seen>();
    answerNameDialog(cancelled, kind, name, true);
    std::unique_ptr<HxAction> action = makeAction(kind, true);
    run(action.get());
    // Without this check an action that opens no dialog at all would pass as a correct cancel.
    QVERIFY(!cancelled->dialogTitle.isEmpty());
    QCOMPARE(names(kind, elementKind), before);

    auto seen = std::make_shared<Seen>();
    answerNameDialog(seen, kind, name);
    // The same action object runs a second time, so a cancelled run must leave behind neither
    // state in the action nor changes to the selection.
    run(action.get());
    QCOMPARE(seen->warningTitle, QString());
    // Needed ahead of the member check, because in the row with nothing selected a missing group
    // would also give an empty member list.
    QCOMPARE(names(kind, elementKind), before + QStringList{name});
    QCOMPARE(members(kind, elementKind, name), selected);
    // The selected vertices become the rigid ones. The reference list starts empty and is left for
    // a later assignment.
    if (kind == RigidityGroup)
        QVERIFY(m_scene.shape->findRigidityGroup(name)->getReferenceVertexIndexes().isEmpty());
}

// The labels only name the rows. They follow the order of the enum, because the loop counter
// becomes the kind.
void TestCreateActions::toolDeletedWhileDialogOpen_data()
{
    QTest::addColumn<int>("kind");
    const char* const labels[] = {"face group", "surface", "region", "rigidity group", "selection set"};
    for (int kind = 0; kind < 5; ++kind)
        QTest::addRow("%s", labels[kind]) << kind;
}

void TestCreateActions::toolDeletedWhileDialogOpen()
{
    QFETCH(int, kind);

    // The dialog closes as confirmed, and neither it nor the action touches the tool.
    m_scene.select(HxFacetShape::FacetSelection, {0, 1});
    // Read from the scene and not through the tool, so the comparison at the end still works once
    // the tool is gone.
    const QStringList before = names(kind);
    // Starts as false, so the test also fails when no dialog opens. Capturing it by reference is
    // possible because run() waits for the answer before this function ends.
    bool accepted = false;
    HxModalAnswer::next([&](QWidget* modal) {
        // The deletion happens while the action is still waiting in trigger(), so both the dialog
        // and the rest of the action have to notice that the tool has gone. Clearing the pointer
        // keeps the test from using it again.
        delete m_tool;
        m_tool = nullptr;
        HxModalAnswer::typeAndAccept(fieldName(kind), QStringLiteral("New"))(modal);
        accepted = !modal->isVisible();
    });
    std::unique_ptr<HxAction> action = makeAction(kind, true);
    run(action.get());
    QVERIFY(accepted);
    QCOMPARE(names(kind), before);
}

// Two runs on a shape without a region tree: one with the name that the root will take, one with a
// free name.
void TestCreateActions::regionOnShapeWithoutRegions()
{
    m_scene.shape->setGeometryRegion(nullptr);
    m_scene.select(HxFacetShape::FacetSelection, {0, 1});
    std::unique_ptr<HxAction> action = makeAction(Region, true);

    // The first region brings the root "Actor" with it, so that name is in use already.
    auto refused = std::make_shared<Seen>();
    answerNameDialog(refused, Region, QStringLiteral("Actor"));
    run(action.get());
    QCOMPARE(refused->warningTitle, QStringLiteral("Name Exists"));
    // A refused name must leave the shape untouched, so the root may be created only together with
    // the first accepted region.
    QVERIFY(!m_scene.shape->getGeometryRegion());

    auto seen = std::make_shared<Seen>();
    answerNameDialog(seen, Region, QStringLiteral("Arm"));
    run(action.get());
    QCOMPARE(seen->warningTitle, QString());
    QCOMPARE(names(Region), (QStringList{QStringLiteral("Actor"), QStringLiteral("Arm")}));
    QCOMPARE(members(Region, 0, QStringLiteral("Arm")), (QVector<int>{0, 1}));
    // Creating the tree distributes all eight facets: the selected 0 and 1 go to Arm, and the
    // remaining six, 2 to 7, stay with the root.
    QCOMPARE(members(Region, 0, QStringLiteral("Actor")), (QVector<int>{2, 3, 4, 5, 6, 7}));
}

// A bone has no facets of its own in this scene setup; the group is looked up in the figure's
// mesh, so the action must go from the current bone to the figure's geometry.
void TestCreateActions::boneAsCurrentNode()
{
    m_tool->setNode(m_scene.chest);
    m_scene.select(HxFacetShape::FacetSelection, {3});
    auto seen = std::make_shared<Seen>();
    answerNameDialog(seen, FaceGroup, QStringLiteral("Chest"));
    std::unique_ptr<HxAction> action = makeAction(FaceGroup, true);
    run(action.get());

    QCOMPARE(seen->dialogTitle, QStringLiteral("Create Face Group"));
    QCOMPARE(members(FaceGroup, 0, QStringLiteral("Chest")), QVector<int>{3});
}

// Ten rows, each kind with and without the selection. inactiveToolDoesNothing_data() calls this
// function for its own table, so a change here affects both tests.
void TestCreateActions::selectionErrorWithoutNode_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("fromSelection");

    const char* const labels[] = {"face group", "surface", "region", "rigidity group", "selection set"};
    for (int kind = 0; kind < 5; ++kind) {
        QTest::addRow("%s", labels[kind]) << kind << false;
        QTest::addRow("%s from selection", labels[kind]) << kind << true;
    }
}

void TestCreateActions::selectionErrorWithoutNode()
{
    QFETCH(int, kind);
    QFETCH(bool, fromSelection);

    m_tool->setNode(nullptr);
    auto seen = std::make_shared<Seen>();
    auto dialogAfterwards = std::make_shared<Seen>();
    // Shared by all calls of the answer below, which captures by value and needs a common count to
    // know whether a window is the first one.
    auto count = std::make_shared<int>(0);
    std::unique_ptr<HxAction> action = makeAction(kind, fromSelection);
    // This answer serves each modal window that opens during trigger(), not just one, so a name
    // dialog that follows the message box is caught as well.
    HxModalAnswer::whileRunning([&] { action->trigger(); }, [=](QWidget* modal) {
        // The old value is compared, so this is true for the first window only, and the count goes
        // up even when the function returns early.
        const bool first = (*count)++ == 0;
        if (first && qobject_cast<QMessageBox*>(modal)) {
            recordWarning(seen)(modal);
            return;
        }
        // A dialog instead of the message box, or after it, is a fault; close it rather than hang.
        (first ? seen : dialogAfterwards)->dialogTitle = modal->windowTitle();
        HxModalAnswer::cancel()(modal);
    });

    // Still empty only if the first window was a message box. If the name dialog came up instead,
    // its title would be here.
    QCOMPARE(seen->dialogTitle, QString());
    QCOMPARE(seen->warningTitle, QStringLiteral("Selection Error"));
    QCOMPARE(seen->warningText,
             fromSelection
                 ? QStringLiteral("This action requires a node with geometry, as well as some of its faces, to be selected.")
                 : QStringLiteral("This action requires a node with geometry to be selected."));
    // No dialog exists yet, so the box belongs to the main window. A warning about a name has the
    // dialog as its parent instead.
    QCOMPARE(seen->warningParent, static_cast<QWidget*>(m_env->window()));
    QCOMPARE(dialogAfterwards->dialogTitle, QString());
}

void TestCreateActions::inactiveToolDoesNothing_data()
{
    selectionErrorWithoutNode_data();
}

void TestCreateActions::inactiveToolDoesNothing()
{
    QFETCH(int, kind);
    QFETCH(bool, fromSelection);

    // The node set in init() stays in place, so the missing active tool is the one difference from
    // a run that works. Unlike a missing node, it must not even raise a message.
    m_env->window()->getViewportMgr()->setActiveTool(nullptr);
    std::unique_ptr<HxAction> action = makeAction(kind, fromSelection);
    QVERIFY2(HxModalAnswer::noneOpens([&] { action->trigger(); }), qPrintable(HxModalAnswer::lastMismatch()));
}

// Runs the private slots of the class as tests. A slot ending in "_data" fills the table for the
// slot of the same name without that ending.
QTEST_MAIN(TestCreateActions)
#include "tst_createactions.moc"
