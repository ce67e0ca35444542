// The rigidity group editor: which subject the Rigidity Group Editor...
// command opens it for, and editing in the dialog through its widgets.
#include "hxmodalanswer.h"
#include "hxtestfixture.h"

#include "actions/hxpgeditrigiditygroupsaction.h"

#include <hx/hxapp.h>
#include <hx/hxcamera.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxfitting.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxrigiditygroupseditordlg.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {
enum Subject { BoneOfSkinnedFigure, FigureWithoutSkin, RigidFollower, Camera, PlainNode, NothingSelected };

// "name participants references" per row of the editor's list.
QStringList rows(const QWidget* dialog)
{
    QStringList out;
    const auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("RigidityGroupList"));
    for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        out << QStringLiteral("%1 %2 %3").arg(item->text(0), item->text(1), item->text(2));
    }
    return out;
}

QStringList shapeGroups(const HxShape* shape)
{
    QStringList out;
    for (const HxRigidityGroup* g : shape->getRigidityGroups()) {
        QStringList rigid, reference;
        for (int v : g->getRigidVertexIndexes())
            rigid << QString::number(v);
        for (int v : g->getReferenceVertexIndexes())
            reference << QString::number(v);
        out << QStringLiteral("%1: %2 / %3").arg(g->getName(), rigid.join(' '), reference.join(' '));
    }
    return out;
}
} // namespace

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

private:
    QPushButton* button(const char* name) const;
    void select(const QString& rowName) const;
    // Types `text` into the name field and clicks `buttonName`; the texts of any message boxes it showed.
    QStringList typeAndClick(const QString& text, const char* buttonName) const;

    std::unique_ptr<HxTestEnvironment> m_env;
    HxTestScene m_scene;
    std::unique_ptr<HxRigidityGroupsEditorDlg> m_dialog;
};

void TestRigidityEditor::init()
{
    m_env = std::make_unique<HxTestEnvironment>(true);
    m_scene = HxTestScene::build(m_env->scene());
    m_scene.addGroups();
}

void TestRigidityEditor::cleanup()
{
    m_dialog.reset();
    m_env.reset();
    QCOMPARE(HxModalAnswer::pending(), 0);
}

void TestRigidityEditor::action_data()
{
    QTest::addColumn<int>("subject");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<bool>("canCreate");

    const QString figureText =
        QStringLiteral("This action requires a figure in the scene, with geometry, to be selected.");
    QTest::newRow("a bone opens its figure's groups")
        << int(BoneOfSkinnedFigure) << QString() << QStringList{QStringLiteral("Hands 2 2")} << true;
    QTest::newRow("a figure without skin binding") << int(FigureWithoutSkin) << figureText << QStringList() << false;
    QTest::newRow("a rigid follow node's group")
        << int(RigidFollower) << QString() << QStringList{QStringLiteral("RigidFollow 1 0")} << false;
    QTest::newRow("nothing selected") << int(NothingSelected)
                                      << QStringLiteral("This action requires an object in the scene to be selected.")
                                      << QStringList() << false;
    QTest::newRow("a camera") << int(Camera) << QString() << QStringList() << false;
    QTest::newRow("a plain node") << int(PlainNode) << QString() << QStringList() << false;
}

void TestRigidityEditor::action()
{
    QFETCH(int, subject);
    QFETCH(QString, warning);
    QFETCH(QStringList, listed);
    QFETCH(bool, canCreate);

    if (subject == BoneOfSkinnedFigure)
        m_scene.object->addModifier(new HxSkinBinding);
    auto* follower = new HxRigidFollowNode(QStringLiteral("Ring"));
    follower->getGroup()->setRigidVertexIndexes({5});
    m_env->scene()->addNode(follower);
    auto* camera = new HxCamera(QStringLiteral("Camera"));
    m_env->scene()->addNode(camera);
    HxNode* nodes[] = {m_scene.chest, m_scene.figure, follower, camera, m_scene.prop, nullptr};
    m_env->scene()->setPrimarySelection(nodes[subject]);

    HxPGEditRigidityGroupsAction action;
    QStringList warnings;
    QStringList seenRows;
    QString dialogName;
    bool createShown = false;
    const int opened = HxModalAnswer::whileRunning(
        [&] { action.executeAction(); },
        [&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                warnings << box->windowTitle() + QStringLiteral(": ") + box->text();
                HxModalAnswer::press(QStringLiteral("OK"))(modal);
                return;
            }
            dialogName = modal->objectName();
            seenRows = rows(modal);
            createShown = modal->findChild<QPushButton*>(QStringLiteral("CreateButton"))->isVisibleTo(modal);
            HxModalAnswer::cancel()(modal);
        });
    QCOMPARE(warnings, warning.isEmpty() ? QStringList() : QStringList{QStringLiteral("Selection Error: ") + warning});
    QCOMPARE(seenRows, listed);
    QCOMPARE(opened, warning.isEmpty() && listed.isEmpty() ? 0 : 1);
    if (!listed.isEmpty()) {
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
    QCOMPARE(found.size(), 1);
    list->setCurrentItem(found.first());
}

QStringList TestRigidityEditor::typeAndClick(const QString& text, const char* buttonName) const
{
    auto* edit = m_dialog->findChild<QLineEdit*>(QStringLiteral("RigidityGroupName"));
    edit->setText(text);
    QStringList shown;
    QPushButton* b = button(buttonName);
    HxModalAnswer::whileRunning([&] { QTest::mouseClick(b, Qt::LeftButton); },
                                [&](QWidget* modal) {
                                    auto* box = qobject_cast<QMessageBox*>(modal);
                                    shown << (box ? box->text() : modal->objectName());
                                    HxModalAnswer::press(QStringLiteral("OK"))(modal);
                                });
    return shown;
}

void TestRigidityEditor::editing_data()
{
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
    QCOMPARE(before, QStringList{QStringLiteral("Hands: 0 3 / 4 7")});
    m_dialog = std::make_unique<HxRigidityGroupsEditorDlg>(m_scene.shape, m_scene.figure, m_env->window(),
                                                           QStringLiteral("RigidityGroupsEditorDlg"));
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));

    QCOMPARE(typeAndClick(QStringLiteral("Feet"), "CreateButton"), QStringList());
    QCOMPARE(rows(m_dialog.get()), (QStringList{QStringLiteral("Hands 2 2"), QStringLiteral("Feet 0 0")}));
    QCOMPARE(typeAndClick(QStringLiteral("Hands"), "CreateButton"),
             QStringList{QStringLiteral("A rigidity group named \"Hands\" already exists.")});

    // The selected vertices become the new group's participants.
    m_scene.mesh->selectElements(2, {1, 2, 6}, true);
    select(QStringLiteral("Feet"));
    QTest::mouseClick(button("SetParticipantsButton"), Qt::LeftButton);
    QCOMPARE(rows(m_dialog.get()), (QStringList{QStringLiteral("Hands 2 2"), QStringLiteral("Feet 3 0")}));

    // A taken name is refused; a free one renames.
    QCOMPARE(typeAndClick(QStringLiteral("Hands"), "RenameButton"),
             QStringList{QStringLiteral("A rigidity group named \"Hands\" already exists.")});
    QCOMPARE(rows(m_dialog.get()), (QStringList{QStringLiteral("Hands 2 2"), QStringLiteral("Feet 3 0")}));
    QCOMPARE(typeAndClick(QStringLiteral("Toes"), "RenameButton"), QStringList());

    // The references of Hands taken from the selection, then selected again from the group.
    select(QStringLiteral("Hands"));
    QTest::mouseClick(button("SetReferencesButton"), Qt::LeftButton);
    QTest::mouseClick(button("SelectParticipantsButton"), Qt::LeftButton);
    QCOMPARE(m_scene.mesh->getSelectedElements(2), (QVariantList{0, 3}));
    QCOMPARE(rows(m_dialog.get()), (QStringList{QStringLiteral("Hands 2 3"), QStringLiteral("Toes 3 0")}));
    // A group created and deleted again leaves nothing.
    QCOMPARE(typeAndClick(QStringLiteral("Spare"), "CreateButton"), QStringList());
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
        expected = QStringList{QStringLiteral("Hands: 0 3 / 1 2 6"), QStringLiteral("Toes: 1 2 6 / ")};
        if (deleteHands)
            expected.removeFirst();
    }
    QCOMPARE(shapeGroups(m_scene.shape), expected);
}

QTEST_MAIN(TestRigidityEditor)
#include "tst_rigidityeditor.moc"
