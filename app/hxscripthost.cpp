/*
 * Gives scripts their way into the running program, and runs a script file through to its exit
 * status. hxRunScriptFile reads the file, has hxSetUpScriptEngine fill a new engine with the
 * globals and the Host object, hands Host its arguments and folders, and only then evaluates the
 * text. Host looks nodes up by name in the one global scene and goes through the window for files
 * when there is one. Ordinary file errors come back as a return value with the text in m_error,
 * while entries such as duplicateNode and execute throw into the calling script. execute also
 * brackets each command with a recording by the same answerer that holds the queued answers.
 */
#include "app/hxscripthost.h"

#include "app/hxhostwindow.h"
#include "app/hxobjfile.h"
#include "app/hxscenefile.h"
#include "app/hxscriptdialogs.h"
#include "app/hxscriptentries.h"
#include "app/hxscriptparts.h"
#include "app/hxscriptshape.h"

#include <hx/hxaction.h>
#include <hx/hxapp.h>
#include <hx/hxclassfactory.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxfigure.h>
#include <hx/hxfitting.h>
#include <hx/hxmorph.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxpluginmanager.h>
#include <hx/hxpolygonselectiontool.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>
#include <hx/hxundostack.h>
#include <hx/hxundostacklock.h>
#include <hx/hxviewportmgr.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScriptContext>
#include <QScriptEngine>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <memory>

// The engine is the QObject parent, so the host dies with it and a pointer to it must not be kept
// longer. The window may be null, and each use of m_window here tests it.
HxScriptHost::HxScriptHost(HxHostWindow* window, QScriptEngine* engine)
    : QObject(engine), m_window(window), m_answerer(new HxScriptDialogAnswerer(engine, this))
{
    setObjectName(QStringLiteral("Host"));
}

bool HxScriptHost::load(const QString& file)
{
    // Cleared before the attempt, so that lastError() tells of this call and not of an earlier
    // one.
    m_error.clear();
    // Through the window when there is one: a copy a killed save left is offered, and the answers take the question.
    if (m_window ? m_window->openScene(file, &m_error, true) : HxSceneFile::load(*hxScene, file, &m_error))
        return true;
    // An error is printed and returned, not thrown: the script runs on unless it looks at the
    // result.
    fprintf(stderr, "%s\n", qPrintable(m_error));
    return false;
}

bool HxScriptHost::save(const QString& file)
{
    m_error.clear();
    QStringList leftOut;
    // A save can succeed and still leave records out. Those are listed on stderr, one line each,
    // and the call returns true with lastError() empty. adoptFile runs only after a successful
    // save, so a failed one does not tie the scene to the new file.
    if (HxSceneFile::save(*hxScene, file, &m_error, &leftOut)) {
        HxSceneFile::adoptFile(*hxScene, file);
        for (const QString& record : qAsConst(leftOut))
            fprintf(stderr, "%s\n", qPrintable(QStringLiteral("Saved \"%1\" without %2: its element numbers do not fit the mesh they index.")
                                                    .arg(QDir::toNativeSeparators(file), record)));
        return true;
    }
    fprintf(stderr, "%s\n", qPrintable(m_error));
    return false;
}

QString HxScriptHost::importObj(const QString& file)
{
    m_error.clear();
    // Through the window when there is one: selected and framed as the menu command does.
    QString leftOut;
    HxNode* node = m_window ? m_window->importObjFile(file, false, &m_error, &leftOut)
                            : HxObjFile::importFile(*hxScene, file, &m_error, &leftOut);
    // Printed whenever there is such a text; it does not make the import fail.
    if (!leftOut.isEmpty())
        fprintf(stderr, "%s\n", qPrintable(leftOut));
    if (!node) {
        fprintf(stderr, "%s\n", qPrintable(m_error));
        return QString();
    }
    // Scripts find nodes by name: the new one gets a name of its own.
    const QString base = node->getName();
    // The loop ends when looking the name up gives this very node. With another "Chair" found
    // first, the new node becomes "Chair 2", and if that is found elsewhere too, "Chair 3". The
    // number is put after the saved base each time, so the suffixes do not pile up as "Chair 2 3".
    for (int n = 2; hxScene->findNode(node->getName()) != node; ++n)
        node->setName(QStringLiteral("%1 %2").arg(base).arg(n));
    return node->getName();
}

// Works as a chain of steps in which m_error is the flag: a step that fails fills it, the later
// ones run only while it is empty, and the end prints it once. The two early returns differ: they
// come from the checks of the script's own values and leave m_error empty.
bool HxScriptHost::exportObj(const QString& file, const QString& nodeName, const QVariant& options)
{
    m_error.clear();
    QList<HxObjFile::Object> objects;
    // Owns the cut-down shape that the object list refers to by a bare pointer, so it has to be
    // declared out here and live until exportObjects has returned.
    std::unique_ptr<HxFacetShape> part;
    QVariantMap map;
    // The order matters, as the code below picks the keys by position: 0 is facets, 1 is
    // faceGroup, 2 is visibleOnly.
    const QStringList keys{QStringLiteral("facets"), QStringLiteral("faceGroup"), QStringLiteral("visibleOnly")};
    if (options.isValid() && !options.isNull() && !hxScriptKeys(context(), options, keys, QStringLiteral("Host.exportObj: options"), &map))
        return false;
    if (nodeName.isEmpty()) {
        objects = HxObjFile::sceneObjects(*hxScene, true);
        if (objects.isEmpty())
            m_error = QStringLiteral("Cannot export the OBJ file \"%1\": no object is visible").arg(file);
        else if (!map.isEmpty())
            m_error = QStringLiteral("Cannot export the OBJ file \"%1\": a part is written of one node, and none is named").arg(file);
    } else if (HxNode* node = hxScene->findNode(nodeName)) {
        objects = HxObjFile::nodeObject(node);
        if (objects.isEmpty())
            m_error = QStringLiteral("Cannot export the OBJ file \"%1\": the node \"%2\" has no mesh").arg(file, nodeName);
    } else {
        m_error = QStringLiteral("Cannot export the OBJ file \"%1\": there is no node named \"%2\"").arg(file, nodeName);
    }
    if (m_error.isEmpty() && !map.isEmpty()) {
        // There is a first object here: options without a node name, and a node without a mesh,
        // have both set m_error above.
        const HxFacetShape& shape = *objects.first().shape;
        const HxFacetMesh* mesh = shape.getFacetMesh();
        QVector<int> facets;
        if (map.contains(keys[0]) && map.contains(keys[1])) {
            m_error = QStringLiteral("Cannot export the OBJ file \"%1\": give facets or faceGroup, not both").arg(file);
        } else if (map.contains(keys[0])) {
            if (!hxScriptIndices(context(), map.value(keys[0]), mesh->getNumFacets(), QStringLiteral("Host.exportObj: facets"), &facets))
                return false;
        } else if (map.contains(keys[1])) {
            const HxSelectionGroup* group = mesh->findFaceGroup(map.value(keys[1]).toString());
            if (group)
                facets = group->getIndices();
            else
                m_error = QStringLiteral("Cannot export the OBJ file \"%1\": the node \"%2\" has no face group \"%3\"")
                              .arg(file, nodeName, map.value(keys[1]).toString());
        } else {
            // Neither a list nor a group was given, so visibleOnly starts from every facet.
            for (int f = 0; f < mesh->getNumFacets(); ++f)
                facets << f;
        }
        // Hidden facets are dropped from whichever choice was made above, so visibleOnly combines
        // with facets or with faceGroup.
        if (map.value(keys[2]).toBool()) {
            const quint8* flags = mesh->getFacetFlagsPtr();
            facets.erase(std::remove_if(facets.begin(), facets.end(), [flags](int f) { return flags[f] & HxFacetMesh::c_facetHidden; }),
                         facets.end());
        }
        // unique only drops equal neighbours, so the sort must come first: 7, 3, 7 becomes 3, 7, 7
        // and then 3, 7. The part thus lists each facet once, in ascending order, whatever order
        // the script gave.
        std::sort(facets.begin(), facets.end());
        facets.erase(std::unique(facets.begin(), facets.end()), facets.end());
        if (m_error.isEmpty() && facets.isEmpty())
            m_error = QStringLiteral("Cannot export the OBJ file \"%1\": no facet of \"%2\" is chosen").arg(file, nodeName);
        if (m_error.isEmpty()) {
            part = hxPartShape(shape, facets);
            objects.first().shape = part.get();
        }
    }
    if (m_error.isEmpty() && HxObjFile::exportObjects(objects, file, &m_error))
        return true;
    fprintf(stderr, "%s\n", qPrintable(m_error));
    return false;
}

QString HxScriptHost::duplicateNode(const QString& nodeName, const QString& newName)
{
    HxNode* node = hxScene->findNode(nodeName);
    if (!node) {
        hxScriptRefuse(context(), QScriptContext::ReferenceError, QStringLiteral("Host.duplicateNode: there is no node \"%1\".").arg(nodeName));
        return QString();
    }
    // The name must be free because the entries here find nodes by name alone; a second node of
    // the same name could not be told apart.
    if (newName.isEmpty() || hxScene->findNode(newName)) {
        hxScriptRefuse(context(), QScriptContext::UnknownError,
                       newName.isEmpty() ? QStringLiteral("Host.duplicateNode: the copy needs a name.")
                                         : QStringLiteral("Host.duplicateNode: there is a node \"%1\" already.").arg(newName));
        return QString();
    }
    QString error;
    // Opened only after the name checks, so a call refused for its names starts no gesture. It
    // stays open until the function returns and so spans the whole copy.
    HxUndoGesture step(QStringLiteral("Duplicate"));
    HxNode* copy = hxDuplicateNode(node, newName, &error);
    if (!copy) {
        hxScriptRefuse(context(), QScriptContext::UnknownError, QStringLiteral("Host.duplicateNode: %1").arg(error));
        return QString();
    }
    return copy->getName();
}

bool HxScriptHost::selectNode(const QString& name)
{
    m_error.clear();
    HxNode* node = hxScene->findNode(name);
    if (!node) {
        m_error = QStringLiteral("There is no node \"%1\".").arg(name);
        return false;
    }
    // Done only once the node is found, so an unknown name leaves the selection as it was.
    // Clearing comes before selecting, or the node would lose its own selection again.
    hxScene->selectAllNodes(false);
    node->select(true);
    // Without a window nothing draws, so the tool is told at once rather than at the next redraw.
    if (auto* selection = qobject_cast<HxPolygonSelectionTool*>(tool()))
        selection->setNode(node);
    return true;
}

HxNode* HxScriptHost::knownNode(const QString& name, const char* entry) const
{
    // context() is null when the caller is C++ and not a script; then there is nothing to throw
    // into and the null result is the only sign.
    HxNode* node = hxScene->findNode(name);
    if (!node && context())
        context()->throwError(QScriptContext::ReferenceError,
                              QStringLiteral("Host.%1: there is no node \"%2\".").arg(QLatin1String(entry), name));
    return node;
}

QObject* HxScriptHost::mesh(const QString& nodeName) const
{
    const HxShape* shape = HxShape::getCurrentShapeForNode(knownNode(nodeName, "mesh"));
    return shape ? qobject_cast<HxFacetMesh*>(shape->getGeometry()) : nullptr;
}

QVariantList HxScriptHost::morphs(const QString& nodeName) const
{
    QVariantList out;
    HxNode* node = knownNode(nodeName, "morphs");
    HxObject* object = node ? node->getObject() : nullptr;
    if (!object)
        return out;
    // Walks all modifiers of the object and keeps the morphs, so a position in the result is not a
    // position among the modifiers.
    for (HxModifierIterator it = object->modifierIterator(); it.hasNext();) {
        if (auto* m = qobject_cast<HxMorph*>(it.next()))
            out << QVariant::fromValue<QObject*>(m);
    }
    return out;
}

QObject* HxScriptHost::morph(const QString& nodeName, const QString& morphName) const
{
    // The search goes through morphs(), so an unknown node is reported under that entry's name.
    // When two morphs share a name, the first in modifier order is taken.
    for (const QVariant& m : morphs(nodeName)) {
        if (m.value<QObject*>()->objectName() == morphName)
            return m.value<QObject*>();
    }
    return nullptr;
}

namespace {
QVariantList toList(const QVector<int>& indices)
{
    QVariantList list;
    for (int i : indices)
        list << i;
    return list;
}

// The part that figures and conditional grafts have in common; fittingData adds two more keys for
// a graft.
QVariantMap fittingMap(const HxFittingData& data)
{
    return {{QStringLiteral("targetFacets"), data.getFollowTargetFaceCount()},
            {QStringLiteral("targetVertices"), data.getFollowTargetVertexCount()},
            {QStringLiteral("hiddenFacets"), toList(data.getFollowTargetHiddenFaces())},
            {QStringLiteral("weldPoints"), toList(data.getWeldPoints())}};
}
} // namespace

QScriptValue HxScriptHost::fitting(const QString& nodeName, const QString& modifierName) const
{
    if (!knownNode(nodeName, "fitting"))
        return engine()->uncaughtException();
    // An empty variant would reach the script as undefined.
    const QVariant data = fittingData(nodeName, modifierName);
    return data.isValid() ? engine()->toScriptValue(data) : engine()->nullValue();
}

// The node's class decides the form of the result. A rigid follow node is answered first and
// ignores modifierName; a figure gives its own data for an empty name and otherwise that of the
// graft so named. An invalid variant means there is nothing to tell, and fitting() turns it into
// null.
QVariant HxScriptHost::fittingData(const QString& nodeName, const QString& modifierName) const
{
    HxNode* node = hxScene->findNode(nodeName);
    if (auto* follower = qobject_cast<HxRigidFollowNode*>(node)) {
        const HxNode* target = follower->getFollowTarget();
        const HxShape* shape = HxShape::getCurrentShapeForNode(target);
        // The keys are there even when the node follows nothing: a missing target or parent gives
        // an empty name, and a target without a shape an empty list of facets.
        return QVariantMap{{QStringLiteral("followTarget"), target ? target->getName() : QString()},
                           {QStringLiteral("parent"), follower->getNodeParent() ? follower->getNodeParent()->getName() : QString()},
                           {QStringLiteral("vertexCount"), follower->getVertexCount()},
                           {QStringLiteral("facetCount"), follower->getFacetCount()},
                           {QStringLiteral("referenceFacets"), toList(shape ? follower->getGroup()->getReferenceFacetIndexes(shape) : QVector<int>())},
                           {QStringLiteral("following"), follower->isFollowing()}};
    }
    auto* figure = qobject_cast<HxFigure*>(node);
    if (!figure)
        return QVariant();
    if (modifierName.isEmpty())
        return fittingMap(figure->getFittingData());
    const HxObject* object = figure->getObject();
    // The test of object sits in the loop condition, so a figure without one falls through to the
    // invalid result. A modifier of another class is passed over even if its name matches.
    for (int i = 0; object && i < object->getNumModifiers(); ++i) {
        auto* graft = qobject_cast<HxConditionalGraftModifier*>(object->getModifier(i));
        if (!graft || graft->getName() != modifierName)
            continue;
        QVariantMap map = fittingMap(graft->getFittingData());
        map.insert(QStringLiteral("selfCullFacets"), toList(graft->getSelfCullFaces()));
        // A count, unlike selfCullFacets beside it, which is a list of indices.
        map.insert(QStringLiteral("selfCullTargetFacets"), graft->getSelfCullTargetFacetCount());
        return map;
    }
    return QVariant();
}

QObject* HxScriptHost::tool() const
{
    return m_window && m_window->getViewportMgr() ? m_window->getViewportMgr()->getActiveTool() : nullptr;
}

void HxScriptHost::print(const QString& text) const
{
    // Qt::endl also flushes, so the line is out before the script goes on.
    QTextStream(stdout) << text << Qt::endl;
}

void HxScriptHost::answer(const QVariant& value)
{
    // Refused values throw only when a script made the call. An invalid variant, as undefined
    // gives, has no text to quote and is worded as "nothing".
    if (!m_answerer->queueAnswer(value) && context()) {
        context()->throwError(QScriptContext::TypeError,
                              QStringLiteral("Host.answer takes a button text, a finite number or {text: \"...\"}, not %1.")
                                  .arg(value.isValid() ? value.toString() : QStringLiteral("nothing")));
    }
}

void HxScriptHost::answerCancel()
{
    m_answerer->queueCancel();
}

QScriptValue HxScriptHost::execute(const QScriptValue& actionValue)
{
    auto* action = qobject_cast<HxAction*>(actionValue.toQObject());
    // Only a string is looked up as a command name; any other value that is not an action ends in
    // the error below.
    if (!action && actionValue.isString())
        action = qobject_cast<HxAction*>(hxApp->findAction(actionValue.toString()));
    if (!action) {
        return context()->throwError(QScriptContext::ReferenceError,
                                     actionValue.isString() ? QStringLiteral("Host.execute: there is no command \"%1\".").arg(actionValue.toString())
                                                            : QStringLiteral("Host.execute: %1 is no command.").arg(actionValue.toString()));
    }
    QScriptValue out = engine()->newObject();
    // Must come before isEnabled(), which otherwise tells of the state at the last update.
    action->updateAvailability();
    if (!action->isEnabled()) {
        // The command is not run, but the result carries the same four keys as after a run, so a
        // script can read them without checking first.
        out.setProperty(QStringLiteral("outcome"), QStringLiteral("unavailable"));
        const QString reason = action->getUnavailableReason();
        out.setProperty(QStringLiteral("message"), reason.isEmpty() ? action->statusTip() : reason);
        out.setProperty(QStringLiteral("status"), QString());
        out.setProperty(QStringLiteral("dialogs"), engine()->newArray());
        return out;
    }
    QString status;
    // The lambda writes to a local variable by reference, so the connection has to be gone before
    // this function returns by any path.
    const QMetaObject::Connection watch = connect(hxApp, &HxApp::statusLineChanged, this, [&status](const QString& text) { status = text; });
    m_answerer->startRecording();
    action->executeAction();
    // The record is taken and the connection cut before the exception test, so the early return
    // leaves neither behind.
    const QList<HxScriptDialogAnswerer::Shown> shown = m_answerer->takeRecord();
    disconnect(watch);
    if (engine()->hasUncaughtException())
        return engine()->uncaughtException();
    // Stands when the command opened no dialog at all.
    QString outcome = QStringLiteral("ran");
    QString message;
    QScriptValue dialogs = engine()->newArray(uint(shown.size()));
    for (int i = 0; i < shown.size(); ++i) {
        const HxScriptDialogAnswerer::Shown& d = shown[i];
        QScriptValue entry = engine()->newObject();
        entry.setProperty(QStringLiteral("title"), d.title);
        entry.setProperty(QStringLiteral("text"), d.text);
        entry.setProperty(QStringLiteral("cancelled"), d.cancelled);
        dialogs.setProperty(quint32(i), entry);
        // A cancel ends the command whatever came before; a warning last is
        // its refusal. The message is what decided it, or what a message box said.
        if (outcome == QLatin1String("cancelled"))
            continue;
        // Each dialog overwrites the outcome of the one before until one is cancelled. A message
        // box "A" and then a warning box "B" give "refused" with "B"; a cancelled dialog "C" after
        // them gives "cancelled" with "C", and later ones are only listed.
        if (d.cancelled)
            outcome = QStringLiteral("cancelled");
        else
            outcome = d.warning ? QStringLiteral("refused") : QStringLiteral("ran");
        // An accepted dialog that is no message box leaves the earlier message standing.
        if (d.cancelled || d.messageBox)
            message = d.text;
    }
    out.setProperty(QStringLiteral("outcome"), outcome);
    out.setProperty(QStringLiteral("message"), message);
    out.setProperty(QStringLiteral("status"), status);
    out.setProperty(QStringLiteral("dialogs"), dialogs);
    return out;
}

HxScriptHost* hxSetUpScriptEngine(QScriptEngine& engine, HxHostWindow* window, const HxPluginManager& plugins)
{
    hxInstallScriptEntries();
    // Before the classes register, so that their own pointer types keep their checked casts.
    HxClassFactory::secureEngine(&engine);
    QScriptValue global = engine.globalObject();
    global.setProperty(QStringLiteral("App"), HxClassFactory::scriptObject(&engine, hxApp));
    global.setProperty(QStringLiteral("Scene"), HxClassFactory::scriptObject(&engine, hxScene));
    global.setProperty(QStringLiteral("MainWindow"), HxClassFactory::scriptObject(&engine, window));
    global.setProperty(QStringLiteral("Viewports"), HxClassFactory::scriptObject(&engine, window ? window->getViewportMgr() : nullptr));
    // Owned by the engine through its parent, so callers must not delete the returned pointer.
    auto* host = new HxScriptHost(window, &engine);
    global.setProperty(QStringLiteral("Host"), HxClassFactory::scriptObject(&engine, host));
    for (HxClassFactory* factory : plugins.getClassFactories())
        factory->registerClass(&engine);
    return host;
}

int hxRunScriptFile(const QString& file, HxHostWindow* window, const HxPluginManager& plugins, const HxScriptInputs& inputs)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        fprintf(stderr, "Cannot read script \"%s\": %s\n", qPrintable(file), qPrintable(in.errorString()));
        return 1;
    }
    // Declared before the lock and the result, so it is destroyed after both; the host goes with
    // it.
    QScriptEngine engine;
    HxScriptHost* host = hxSetUpScriptEngine(engine, window, plugins);
    {
        QStringList folders = inputs.folders;
        folders << QFileInfo(file).absolutePath();
        if (!inputs.sceneFile.isEmpty())
            folders << QFileInfo(inputs.sceneFile).absolutePath();
        // Both are set before evaluate, as the script may ask for them from its first line.
        host->setArgs(inputs.args);
        host->setFolders(folders);
    }
    // A script's changes are not undo steps; they clear the history of what they touch.
    HxUndoStackLock noSteps;
    // The file name is passed along so that the engine can name the script in its error
    // information.
    const QScriptValue result = engine.evaluate(QString::fromUtf8(in.readAll()), file);
    if (engine.hasUncaughtException()) {
        fprintf(stderr, "%s:%d: %s\n", qPrintable(file), engine.uncaughtExceptionLineNumber(),
                qPrintable(engine.uncaughtException().toString()));
        return 1;
    }
    // A fraction is cut off, so a script ending in 2.7 exits with 2. A text such as "3" or the
    // value true is no number and gives 0.
    return result.isNumber() ? result.toInt32() : 0;
}
