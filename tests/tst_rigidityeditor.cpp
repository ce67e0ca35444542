// The rigidity group editor: which subject the Rigidity Group Editor...
// command opens it for, and editing in the dialog through its widgets.
#include "hxmodalanswer.h"
#include "hxtestfixture.h"

#include "actions/hxpgeditrigiditygroupsaction.h"
#include "pane/hxgeometrygrouplistmodel.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxapp.h>
#include <hx/hxcamera.h>
#include <hx/hxclassfactory.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxfitting.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxplugin.h>
#include <hx/hxproperty.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxrigiditygroupseditordlg.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>
#include <hx/hxviewportmgr.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

// Declared here because the test calls the entry point directly, without loading a library. The C
// linkage must match the definition, or the name isn't found when linking.
extern "C" HxPlugin* getPluginDefinition();

namespace {
// action() uses these values as indexes into its `nodes` array, so the order here and there must
// stay the same.
enum Subject { BoneOfSkinnedFigure, FigureWithoutSkin, RigidFollower, Camera, PlainNode, NothingSelected };

// Each row of the editor's list, its columns joined by blanks: "name
// participants references" for a figure, "name reference-facets" for a rigid
// follow node.
QStringList rows(const QWidget* dialog)
{
    // A dialog without the list gives no rows instead of a crash, so the comparison in the test
    // reports it.
    QStringList out;
    const auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("RigidityGroupList"));
    for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        QStringList cells;
        // The list's own column count decides how many cells a row has: three for a figure, as in
        // "Hands 2 2", two for a rigid follow node, as in "Ring 2".
        for (int c = 0; c < list->columnCount(); ++c)
            cells << item->text(c);
        out << cells.join(QLatin1Char(' '));
    }
    return out;
}

QStringList shapeGroups(const HxShape* shape)
{
    // One line per group, as "name: participants / references". The group the tests start with
    // reads "Hands: 0 3 / 4 7"; an empty list leaves its side blank, as in "Toes: 1 2 6 / ".
    QStringList out;
    for (const HxRigidityGroup* g : shape->getRigidityGroups()) {
        QStringList rigid, reference;
        for (int v : g->getRigidVertexIndexes())
            rigid << QString::number(v);
        for (int v : g->getReferenceVertexIndexes())
            reference << QString::number(v);
        // All three texts go in with one call, so a percent sign in a group's name is not taken
        // for a place marker.
        out << QStringLiteral("%1: %2 / %3").arg(g->getName(), rigid.join(' '), reference.join(' '));
    }
    return out;
}
} // namespace

// Every row of every test gets a new environment and scene from init() and gives them up in
// cleanup(), so edits never carry over. Tests that need the editor put it into m_dialog, which the
// helpers button(), select() and typeAndClick() use without checking; they may be called only
// after that.
class TestRigidityEditor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void action_data();
    void action();
    void editing_data();
    void editing();
    void followerReference_data();
    void followerReference();
    void followerWithoutTarget();
    void groupTreeFollowsTheEditor_data();
    void groupTreeFollowsTheEditor();

private:
    QPushButton* button(const char* name) const;
    void select(const QString& rowName) const;
    // Types `text` into the name field and clicks `buttonName`; the texts of any message boxes it showed.
    QStringList typeAndClick(const QString& text, const char* buttonName) const;
    // A rigid follow node "Ring" following facets 3 and 4 of the figure, with
    // a vertex list of its group's that it never uses, placed at (5, 5, 0).
    HxRigidFollowNode* addRing(bool withTarget, int vertexCount);

    // The environment is declared before the dialog, so the dialog goes first even if cleanup()
    // has not run.
    std::unique_ptr<HxTestEnvironment> m_env;
    // Filled anew by init() for the scene of the current environment. What it refers to must not
    // be kept from one row to the next.
    HxTestScene m_scene;
    std::unique_ptr<HxRigidityGroupsEditorDlg> m_dialog;
};

void TestRigidityEditor::init()
{
    m_env = std::make_unique<HxTestEnvironment>(true);
    m_scene = HxTestScene::build(m_env->scene());
    // From here on the figure's shape has the one rigidity group "Hands", with participants 0 and
    // 3 and references 4 and 7. The expected rows below all start from it.
    m_scene.addGroups();
}

void TestRigidityEditor::cleanup()
{
    // The dialog was given the environment's window and works on its scene, so it has to go before
    // them.
    m_dialog.reset();
    m_env.reset();
    // Checked after each row, so that nothing left over here can answer a window of the next row.
    QCOMPARE(HxModalAnswer::pending(), 0);
}

void TestRigidityEditor::action_data()
{
    // An empty `warning` means no message box, an empty `listed` means no editor. Rows with both
    // empty expect the command to do nothing at all.
    QTest::addColumn<int>("subject");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<bool>("canCreate");

    const QString figureText =
        QStringLiteral("This action requires a figure in the scene, with geometry, to be selected.");
    // Counts, not indexes: Hands has two participants and two references.
    QTest::newRow("a bone opens its figure's groups")
        << int(BoneOfSkinnedFigure) << QString() << QStringList{QStringLiteral("Hands 2 2")} << true;
    QTest::newRow("a figure without skin binding") << int(FigureWithoutSkin) << figureText << QStringList() << false;
    // Its reference facets on the figure, never the group's vertex lists.
    QTest::newRow("a rigid follow node's group")
        << int(RigidFollower) << QString() << QStringList{QStringLiteral("Ring 2")} << false;
    QTest::newRow("nothing selected") << int(NothingSelected)
                                      << QStringLiteral("This action requires an object in the scene to be selected.")
                                      << QStringList() << false;
    // A camera and a plain node are neither opened nor complained about, unlike an empty
    // selection.
    QTest::newRow("a camera") << int(Camera) << QString() << QStringList() << false;
    QTest::newRow("a plain node") << int(PlainNode) << QString() << QStringList() << false;
}

void TestRigidityEditor::action()
{
    QFETCH(int, subject);
    QFETCH(QString, warning);
    QFETCH(QStringList, listed);
    QFETCH(bool, canCreate);

    // Only this row binds the figure to a skin. The others leave it out, which is just what the
    // row for a figure without skin needs.
    if (subject == BoneOfSkinnedFigure)
        m_scene.object->addModifier(new HxSkinBinding);
    // The follower and the camera are in the scene for every row; only the selection differs. The
    // group has one rigid vertex but two reference facets, so the "2" in the expected "Ring 2" can
    // only be the number of facets.
    auto* follower = new HxRigidFollowNode(QStringLiteral("Ring"));
    follower->getGroup()->setRigidVertexIndexes({5});
    follower->getFollowTargetControl()->setValue(m_scene.figure);
    const int facets[] = {3, 4};
    follower->getGroup()->setReferenceFacetIndexes(m_scene.shape, facets, 2);
    m_env->scene()->addNode(follower);
    auto* camera = new HxCamera(QStringLiteral("Camera"));
    m_env->scene()->addNode(camera);
    // In the order of Subject: the chest bone is 0, and the null pointer at 5 clears the
    // selection.
    HxNode* nodes[] = {m_scene.chest, m_scene.figure, follower, camera, m_scene.prop, nullptr};
    m_env->scene()->setPrimarySelection(nodes[subject]);

    HxPGEditRigidityGroupsAction action;
    QStringList warnings;
    QStringList seenRows;
    QString dialogName;
    bool createShown = false;
    // executeAction() doesn't return while a modal window is open, so whatever is to be known
    // about the window has to be read in the second function, while it is up. The result is
    // compared below with the number of windows expected.
    const int opened = HxModalAnswer::whileRunning(
        [&] { action.executeAction(); },
        [&](QWidget* modal) {
            // A message box is noted as "title: text" and confirmed. Any other window is taken for
            // the editor: its state is copied out and it is cancelled, so the scene stays as it
            // was.
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                warnings << box->windowTitle() + QStringLiteral(": ") + box->text();
                HxModalAnswer::press(QStringLiteral("OK"))(modal);
                return;
            }
            dialogName = modal->objectName();
            seenRows = rows(modal);
            // isVisibleTo() tells whether the button would show along with the dialog, so the
            // answer doesn't depend on the dialog being on the screen yet.
            createShown = modal->findChild<QPushButton*>(QStringLiteral("CreateButton"))->isVisibleTo(modal);
            HxModalAnswer::cancel()(modal);
        });
    QCOMPARE(warnings, warning.isEmpty() ? QStringList() : QStringList{QStringLiteral("Selection Error: ") + warning});
    QCOMPARE(seenRows, listed);
    // One window for a warning or for the editor, none for the camera and the plain node. A
    // warning followed by the editor would give 2 and fail.
    QCOMPARE(opened, warning.isEmpty() && listed.isEmpty() ? 0 : 1);
    if (!listed.isEmpty()) {
        // Without an editor these two were never set, so they are compared only if one was
        // expected.
        QCOMPARE(dialogName, QStringLiteral("RigidityGroupsEditorDlg"));
        QCOMPARE(createShown, canCreate);
    }
}

QPushButton* TestRigidityEditor::button(const char* name) const
{
    auto* b = m_dialog->findChild<QPushButton*>(QLatin1String(name));
    return b;
}

void TestRigidityEditor::select(const QString& rowName) const
{
    auto* list = m_dialog->findChild<QTreeWidget*>(QStringLiteral("RigidityGroupList"));
    const QList<QTreeWidgetItem*> found = list->findItems(rowName, Qt::MatchExactly, 0);
    // Exactly one row may have the name. On a mismatch the macro returns from this helper, so
    // first() is never called on an empty list.
    QCOMPARE(found.size(), 1);
    list->setCurrentItem(found.first());
}

QStringList TestRigidityEditor::typeAndClick(const QString& text, const char* buttonName) const
{
    auto* edit = m_dialog->findChild<QLineEdit*>(QStringLiteral("RigidityGroupName"));
    // This replaces what the field held, for instance the name of the group selected before.
    edit->setText(text);
    QStringList shown;
    QPushButton* b = button(buttonName);
    // A message box opened by the click would block it, so the click runs under whileRunning() and
    // the box is confirmed from there. An empty result means that the click went through without a
    // message.
    HxModalAnswer::whileRunning([&] { QTest::mouseClick(b, Qt::LeftButton); },
                                [&](QWidget* modal) {
                                    auto* box = qobject_cast<QMessageBox*>(modal);
                                    // A window that isn't a message box is listed by its object
                                    // name, so an unexpected one shows up in the failed
                                    // comparison.
                                    shown << (box ? box->text() : modal->objectName());
                                    HxModalAnswer::press(QStringLiteral("OK"))(modal);
                                });
    return shown;
}

void TestRigidityEditor::editing_data()
{
    // Both flags in all four combinations, because dropping a deletion is a different case from
    // dropping an edit.
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("deleteHands");
    QTest::newRow("OK applies") << true << false;
    QTest::newRow("OK applies a deletion") << true << true;
    QTest::newRow("Cancel drops") << false << false;
    QTest::newRow("Cancel drops a deletion") << false << true;
}

void TestRigidityEditor::editing()
{
    QFETCH(bool, accept);
    QFETCH(bool, deleteHands);
    const QStringList before = shapeGroups(m_scene.shape);
    // The whole state of the shape before the dialog opens. It is compared again just before the
    // closing button, and it is the expected result after Cancel.
    QCOMPARE(before, QStringList{QStringLiteral("Hands: 0 3 / 4 7")});
    m_dialog = std::make_unique<HxRigidityGroupsEditorDlg>(m_scene.shape, m_scene.figure, m_env->window(),
                                                           QStringLiteral("RigidityGroupsEditorDlg"));
    m_dialog->show();
    // The clicks below go to real widgets, so the window has to be on the screen first.
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));

    QCOMPARE(typeAndClick(QStringLiteral("Feet"), "CreateButton"), QStringList());
    // A new group comes last and starts without members.
    QCOMPARE(rows(m_dialog.get()), (QStringList{QStringLiteral("Hands 2 2"), QStringLiteral("Feet 0 0")}));
    QCOMPARE(typeAndClick(QStringLiteral("Hands"), "CreateButton"),
             QStringList{QStringLiteral("A rigidity group named \"Hands\" already exists.")});

    // The selected vertices become the new group's participants.
    m_scene.mesh->selectElements(2, {1, 2, 6}, true);
    select(QStringLiteral("Feet"));
    QTest::mouseClick(button("SetParticipantsButton"), Qt::LeftButton);
    // Three vertices are selected, so Feet gets three participants; its references and the other
    // group stay as they are.
    QCOMPARE(rows(m_dialog.get()), (QStringList{QStringLiteral("Hands 2 2"), QStringLiteral("Feet 3 0")}));

    // A taken name is refused; a free one renames.
    QCOMPARE(typeAndClick(QStringLiteral("Hands"), "RenameButton"),
             QStringList{QStringLiteral("A rigidity group named \"Hands\" already exists.")});
    // A refused rename leaves both the name and the members alone.
    QCOMPARE(rows(m_dialog.get()), (QStringList{QStringLiteral("Hands 2 2"), QStringLiteral("Feet 3 0")}));
    QCOMPARE(typeAndClick(QStringLiteral("Toes"), "RenameButton"), QStringList());

    // The references of Hands taken from the selection, then selected again from the group.
    select(QStringLiteral("Hands"));
    // Vertices 1, 2 and 6 are still selected from above, so Hands now has three references instead
    // of 4 and 7. This must come before the next click, which replaces the selection with the
    // participants 0 and 3.
    QTest::mouseClick(button("SetReferencesButton"), Qt::LeftButton);
    QTest::mouseClick(button("SelectParticipantsButton"), Qt::LeftButton);
    QCOMPARE(m_scene.mesh->getSelectedElements(2), (QVariantList{0, 3}));
    QCOMPARE(rows(m_dialog.get()), (QStringList{QStringLiteral("Hands 2 3"), QStringLiteral("Toes 3 0")}));
    // A group created and deleted again leaves nothing.
    QCOMPARE(typeAndClick(QStringLiteral("Spare"), "CreateButton"), QStringList());
    // No row is selected in between: creating a group makes it the current one, so Delete takes
    // Spare and not Hands.
    QTest::mouseClick(button("DeleteButton"), Qt::LeftButton);
    QCOMPARE(rows(m_dialog.get()), (QStringList{QStringLiteral("Hands 2 3"), QStringLiteral("Toes 3 0")}));
    if (deleteHands) {
        select(QStringLiteral("Hands"));
        QTest::mouseClick(button("DeleteButton"), Qt::LeftButton);
        QCOMPARE(rows(m_dialog.get()), QStringList{QStringLiteral("Toes 3 0")});
    }
    // Nothing reaches the shape before OK.
    QCOMPARE(shapeGroups(m_scene.shape), before);

    QDialogButtonBox* box = m_dialog->getButtonBox();
    QTest::mouseClick(box->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
    QCOMPARE(m_dialog->result(), accept ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QStringList expected = before;
    if (accept) {
        // The sum of the edits above: Hands keeps participants 0 and 3 and has the new references
        // 1, 2 and 6; Feet, created empty, has become Toes with participants 1, 2 and 6. Hands
        // comes first, so removeFirst() drops it for the rows that delete it.
        expected = QStringList{QStringLiteral("Hands: 0 3 / 1 2 6"), QStringLiteral("Toes: 1 2 6 / ")};
        if (deleteHands)
            expected.removeFirst();
    }
    QCOMPARE(shapeGroups(m_scene.shape), expected);
}

HxRigidFollowNode* TestRigidityEditor::addRing(bool withTarget, int vertexCount)
{
    // Callers don't delete the returned node; it has been added to the scene.
    auto* ring = new HxRigidFollowNode(QStringLiteral("Ring"));
    m_env->scene()->addNode(ring);
    // Two vertices that the editor must neither show nor change. followerReference() compares them
    // again at the end.
    ring->getGroup()->setRigidVertexIndexes({5, 6});
    if (withTarget)
        ring->getFollowTargetControl()->setValue(m_scene.figure);
    // The vertex count the node remembers of its target. The figure has 14, so a node given 99
    // holds a reference that doesn't fit and isn't following.
    ring->setVertexCount(vertexCount);
    const int facets[] = {3, 4};
    ring->getGroup()->setReferenceFacetIndexes(m_scene.shape, facets, 2);
    // Placed last, after the reference is set, so a later check for (5, 5, 0) shows whether
    // writing a new reference moved the node.
    ring->setWSPos(QVector3D(5, 5, 0));
    return ring;
}

void TestRigidityEditor::followerReference_data()
{
    // Facets are written only if they were both taken and accepted. The last row accepts without
    // taking, where OK must not refresh the outdated count.
    QTest::addColumn<bool>("take"); // the selected facets taken as the reference
    QTest::addColumn<bool>("accept");
    QTest::newRow("OK writes the facets taken") << true << true;
    QTest::newRow("Cancel drops them") << true << false;
    // A reference that no longer fits its mesh is not written again as if it did.
    QTest::newRow("OK without taking keeps the reference") << false << true;
}

// For a rigid follow node the editor shows and edits what the node follows:
// its reference facets on the figure, not its group's vertex lists.
void TestRigidityEditor::followerReference()
{
    QFETCH(bool, take);
    QFETCH(bool, accept);
    // Taken when the figure had other counts: it does not follow now.
    HxRigidFollowNode* ring = addRing(true, 99);
    // The starting point matters: only a node that isn't following can show that writing a
    // reference makes it follow again.
    QVERIFY(!ring->isFollowing());
    m_dialog = std::make_unique<HxRigidityGroupsEditorDlg>(ring->getGroup(), m_env->window(),
                                                           QStringLiteral("RigidityGroupsEditorDlg"));
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));

    // Name and number of facets. The group also has two vertices, so it takes the column title
    // checked below to tell what is being counted.
    QCOMPARE(rows(m_dialog.get()), QStringList{QStringLiteral("Ring 2")});
    const auto* list = m_dialog->findChild<QTreeWidget*>(QStringLiteral("RigidityGroupList"));
    QCOMPARE(list->headerItem()->text(1), QStringLiteral("Reference Facets"));
    QCOMPARE(m_dialog->findChild<QLabel*>(QStringLiteral("RigidityGroupSubject"))->text(),
             QStringLiteral("Facets of \"Figure\" that \"Ring\" follows."));
    // Only the reference can be edited for a follower, so these two are all that is left of the
    // group buttons. isVisible() gives the real state, as the dialog has been on the screen since
    // the wait above.
    for (const char* name : {"SetReferencesButton", "SelectReferencesButton"})
        QVERIFY2(button(name)->isVisible() && button(name)->isEnabled(), name);
    for (const char* name : {"SetParticipantsButton", "SelectParticipantsButton", "RenameButton", "CreateButton",
                             "DeleteButton"})
        QVERIFY2(!button(name)->isVisible(), name);
    QVERIFY(!m_dialog->findChild<QLineEdit*>(QStringLiteral("RigidityGroupName"))->isVisible());

    // Its facets are selected on the figure's mesh, in place of what was; vertices stay as they were.
    m_scene.select(0, {0});
    // A vertex is selected along with a facet, to show that the button replaces the selected
    // facets and nothing else.
    m_scene.select(2, {5});
    QTest::mouseClick(button("SelectReferencesButton"), Qt::LeftButton);
    // Facet 0 is gone and the group's facets 3 and 4 have taken its place, while vertex 5 below is
    // still selected.
    QCOMPARE(m_scene.mesh->getSelectedElements(0), (QVariantList{3, 4}));
    QCOMPARE(m_scene.mesh->getSelectedElements(2), QVariantList{5});

    if (take) {
        // Another selection than the group's own, and of another size, so that the row changes
        // from 2 to 3.
        m_scene.select(0, {0, 1, 2});
        QTest::mouseClick(button("SetReferencesButton"), Qt::LeftButton);
        QCOMPARE(rows(m_dialog.get()), QStringList{QStringLiteral("Ring 3")});
    }
    // Nothing reaches the node before OK.
    QCOMPARE(ring->getGroup()->getReferenceFacetIndexes(m_scene.shape), (QVector<int>{3, 4}));

    QDialogButtonBox* box = m_dialog->getButtonBox();
    QTest::mouseClick(box->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
    // The checks below all hang on this: a reference taken but cancelled, or accepted but not
    // taken, leaves the node as addRing() made it.
    const bool written = take && accept;
    QCOMPARE(ring->getGroup()->getReferenceFacetIndexes(m_scene.shape), written ? QVector<int>({0, 1, 2}) : QVector<int>({3, 4}));
    // Writing the reference also takes the figure's present vertex count, 14, in place of the 99.
    // That is what lets the node follow again.
    QCOMPARE(ring->getVertexCount(), written ? 14 : 99);
    QCOMPARE(ring->isFollowing(), written);
    // Re-anchored where it stands; the vertex lists were never touched.
    QCOMPARE(ring->getWSPos(), QVector3D(5, 5, 0));
    QCOMPARE(ring->getGroup()->getRigidVertexIndexes(), (QVector<int>{5, 6}));
}

void TestRigidityEditor::followerWithoutTarget()
{
    // The vertex count is right this time, so the missing target is all that sets this node apart
    // from a working one.
    HxRigidFollowNode* ring = addRing(false, 14);
    m_dialog = std::make_unique<HxRigidityGroupsEditorDlg>(ring->getGroup(), m_env->window(),
                                                           QStringLiteral("RigidityGroupsEditorDlg"));
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    // The group still holds facets 3 and 4, as the last check shows, but without a target there is
    // no mesh to count them on.
    QCOMPARE(rows(m_dialog.get()), QStringList{QStringLiteral("Ring 0")});
    QCOMPARE(m_dialog->findChild<QLabel*>(QStringLiteral("RigidityGroupSubject"))->text(),
             QStringLiteral("\"Ring\" follows no object with geometry."));
    QVERIFY(!button("SetReferencesButton")->isEnabled());
    QVERIFY(!button("SelectReferencesButton")->isEnabled());
    // OK with nothing to edit must not write the empty view back over the stored facets.
    QTest::mouseClick(m_dialog->getButtonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QCOMPARE(ring->getGroup()->getReferenceFacetIndexes(m_scene.shape), (QVector<int>{3, 4}));
}

void TestRigidityEditor::groupTreeFollowsTheEditor_data()
{
    // Words for the steps to take. "rename" and "create" are searched for in the text and can be
    // combined; "members", "delete" and "select" must be the whole text.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QStringList>("tree"); // "name participants references", as the pane lists them
    // -1 stands for a tree without a group named Hands, as after renaming or deleting it.
    QTest::addColumn<int>("participantsState"); // Hands' Participants row: 0 none selected, 2 all
    QTest::addColumn<int>("shapeChanges");
    const QStringList before{QStringLiteral("Hands 2 2")};
    // Feet is created last but expected first in the tree, so its order is not that of creation.
    // Both edits reach the shape together on OK, hence one change and not two.
    QTest::newRow("renamed and one created")
        << "rename create" << true << QStringList{QStringLiteral("Feet 0 0"), QStringLiteral("Fists 2 2")} << -1 << 1;
    // The vertices that become the participants are still selected when the tree is read, so all
    // of them count as selected.
    QTest::newRow("members changed") << "members" << true << QStringList{QStringLiteral("Hands 3 2")} << 2 << 1;
    QTest::newRow("deleted") << "delete" << true << QStringList() << -1 << 1;
    // OK without an edit must not announce a change.
    QTest::newRow("nothing changed") << "" << true << before << 0 << 0;
    QTest::newRow("cancelled") << "rename create" << false << before << 0 << 0;
    // A selection made from the editor shows at once, and changes no group.
    QTest::newRow("participants selected") << "select" << false << before << 2 << 0;
}

// The Geometry Editor's group tree shows what the editor did as soon as it
// is done, without waiting for another change of the tool.
void TestRigidityEditor::groupTreeFollowsTheEditor()
{
    QFETCH(QString, edit);
    QFETCH(bool, accept);
    QFETCH(QStringList, tree);
    QFETCH(int, participantsState);
    QFETCH(int, shapeChanges);

    HxViewportMgr* tools = m_env->window()->getViewportMgr();
    // The tools are made from the plug-in's own factories, so the one found below is created just
    // as in a host.
    tools->createTools(getPluginDefinition()->getClassFactories());
    auto* tool = qobject_cast<HxPolygonGroupEditorTool*>(tools->findTool(QStringLiteral("HxPolygonGroupEditorTool")));
    QVERIFY(tool);
    tools->setActiveTool(tool);
    // The node and the kind of element are set before the pane is asked for, so the model starts
    // out with the figure's groups.
    tool->setNode(m_scene.figure);
    tool->setSelectionGeometryType(HxPolygonSelectionTool::VERTEX_SELECTION);
    QWidget* pane = tool->getOptionsWidget();
    // Events posted during the set-up are delivered now, so that the pane is up to date before its
    // model is read.
    QCoreApplication::sendPostedEvents();
    const QAbstractItemModel* model = pane->findChild<QTreeView*>(QStringLiteral("GeometryEditorTreeView"))->model();
    // The tree's rigidity groups in the form of the `tree` column. Posted events are delivered
    // first, since there is no event loop running between the steps of the test.
    auto shown = [&] {
        QCoreApplication::sendPostedEvents();
        // Looked up afresh on every call, as indexes may not outlive a change of the model. If the
        // category isn't there the result is empty, the same as for a category without groups.
        QModelIndex category;
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->index(r, 0).data().toString() == QLatin1String("Rigidity Groups"))
                category = model->index(r, 0);
        }
        QStringList out;
        for (int r = 0; category.isValid() && r < model->rowCount(category); ++r) {
            const QModelIndex group = model->index(r, 0, category);
            // Below each group, row 0 holds the participants and row 1 the references.
            auto count = [&](int part) {
                return model->index(part, HxGeometryGroupListModel::CountColumn, group).data().toString();
            };
            out << QStringLiteral("%1 %2 %3").arg(group.data().toString(), count(0), count(1));
        }
        return out;
    };
    auto handsParticipantsState = [&]() {
        QCoreApplication::sendPostedEvents();
        // The search has to be recursive because groups lie below their category. It stops at the
        // first hit, which is enough as only one group is named Hands.
        const QModelIndexList found = model->match(model->index(0, 0), Qt::DisplayRole, QStringLiteral("Hands"), 1,
                                                   Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty())
            return -1;
        // Row 0 is the group's Participants row. Its state tells how much of it is selected on the
        // mesh.
        return model->index(0, HxGeometryGroupListModel::AddColumn, found.first())
            .data(HxGeometryGroupListModel::GroupStateRole)
            .toInt();
    };
    QCOMPARE(shown(), QStringList{QStringLiteral("Hands 2 2")});
    // Set up only now, so that changes announced while the tool was being prepared aren't counted.
    QSignalSpy shapeChanged(tool, &HxPolygonSelectionTool::currentShapeChanged);

    // The dialog gets the shape and the figure but not the tool, so the tree has to learn of the
    // edits by itself.
    m_dialog = std::make_unique<HxRigidityGroupsEditorDlg>(m_scene.shape, m_scene.figure, m_env->window(),
                                                           QStringLiteral("RigidityGroupsEditorDlg"));
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    select(QStringLiteral("Hands"));
    // Renaming comes before creating, because a created group becomes the current one and the
    // rename would then hit Feet instead of Hands.
    if (edit.contains("rename"))
        QCOMPARE(typeAndClick(QStringLiteral("Fists"), "RenameButton"), QStringList());
    if (edit.contains("create"))
        QCOMPARE(typeAndClick(QStringLiteral("Feet"), "CreateButton"), QStringList());
    if (edit == "members") {
        // This selection becomes the participants and stays in place, which is why the row expects
        // them all selected.
        m_scene.select(2, {1, 2, 6});
        QTest::mouseClick(button("SetParticipantsButton"), Qt::LeftButton);
    }
    if (edit == "delete")
        QTest::mouseClick(button("DeleteButton"), Qt::LeftButton);
    // This changes the selection on the mesh at once, not a group, so the Cancel that follows
    // doesn't undo it: state 2 and no change of the shape.
    if (edit == "select")
        QTest::mouseClick(button("SelectParticipantsButton"), Qt::LeftButton);
    QTest::mouseClick(m_dialog->getButtonBox()->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                      Qt::LeftButton);

    // Read straight after the closing click, with nothing else done to the tool, so a tree that
    // waits for the next change fails here.
    QCOMPARE(shown(), tree);
    QCOMPARE(handsParticipantsState(), participantsState);
    QCOMPARE(shapeChanged.count(), shapeChanges);
}

QTEST_MAIN(TestRigidityEditor)
#include "tst_rigidityeditor.moc"
