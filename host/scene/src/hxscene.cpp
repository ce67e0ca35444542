/*
 * Holds a scene's top-level nodes and answers questions about the whole tree by recursing from
 * them through their children. The latest scene constructed is kept in a file-level pointer, which
 * instance() and the script runner read. A listed node carries a destroyed() watch that drops it
 * from the list, so code that deletes listed nodes walks a copy. Post-create scripts are stored by
 * key and run one at a time, each in an engine of its own.
 */
#include <hx/hxscene.h>

#include <hx/hxclassfactory.h>

#include <hx/hxnode.h>

#include <QScriptEngine>
#include <QSet>

static HxScene* s_scene = nullptr;

HxScene::HxScene(QObject* parent) : QObject(parent)
{
    s_scene = this;
}

HxScene::~HxScene()
{
    // Deleting the selected node below fires its watch, which would emit to listeners of a
    // half-destroyed scene.
    disconnect(this, &HxScene::primarySelectionChanged, nullptr, nullptr);
    qDeleteAll(QList<HxNode*>(m_nodes));
    // A scene built later may have taken over the pointer, and that one must stay.
    if (s_scene == this)
        s_scene = nullptr;
}

HxScene* HxScene::instance()
{
    return s_scene;
}

void HxScene::addNode(HxNode* node)
{
    if (!node || m_nodes.contains(node))
        return;
    // A node has one place in the tree; left with its old parent, it would be reached twice by the
    // recursive walks.
    if (HxNode* parent = node->getNodeParent())
        parent->takeNodeChild(node);
    node->setParent(this);
    m_nodes.append(node);
    // By the time destroyed() arrives the object is no longer an HxNode: compare addresses only.
    connect(node, &QObject::destroyed, this, [this, node] { m_nodes.removeAll(node); });
}

// On true the caller owns the node, which no longer has a parent. Null or a node that is not
// top-level gives false and changes nothing.
bool HxScene::takeNode(HxNode* node)
{
    if (!node || !m_nodes.removeOne(node))
        return false;
    disconnect(node, &QObject::destroyed, this, nullptr);
    node->setParent(nullptr);
    return true;
}

// Leaves out the label of except alone; the labels of its children still count.
static void collectLabels(const HxNode* node, const HxNode* except, QSet<QString>& out)
{
    if (node != except)
        out.insert(node->getLabel());
    for (int i = 0; i < node->getNumNodeChildren(); ++i)
        collectLabels(node->getNodeChild(i), except, out);
}

// Labels at every depth count as taken. With "Cube" and "Cube 2" in use, asking for "Cube" gives
// "Cube 3".
QString HxScene::getUniqueTopLevelLabel(const QString& label, const HxNode* node) const
{
    QSet<QString> taken;
    for (const HxNode* n : m_nodes)
        collectLabels(n, node, taken);
    if (!taken.contains(label))
        return label;
    for (int i = 2;; ++i) {
        const QString candidate = QStringLiteral("%1 %2").arg(label).arg(i);
        if (!taken.contains(candidate))
            return candidate;
    }
}

static void collectSkeletons(const HxNode* node, QList<HxSkeleton*>& out)
{
    if (auto* figure = qobject_cast<HxSkeleton*>(const_cast<HxNode*>(node)))
        out.append(figure);
    for (int i = 0; i < node->getNumNodeChildren(); ++i)
        collectSkeletons(node->getNodeChild(i), out);
}

QListIterator<HxSkeleton*> HxScene::skeletonListIterator() const
{
    QList<HxSkeleton*> figures;
    for (const HxNode* n : m_nodes)
        collectSkeletons(n, figures);
    // The iterator keeps its own copy of the list, so it outlives the local and does not follow
    // later changes to the scene.
    return QListIterator<HxSkeleton*>(figures);
}

void HxScene::setModified(bool modified)
{
    if (modified == m_modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

HxNode* HxScene::getPrimarySelection() const
{
    return m_primary.data();
}

void HxScene::setPrimarySelection(HxNode* node)
{
    if (node == m_primary)
        return;
    // Only this watch goes: the node list keeps its own watch on the node.
    disconnect(m_primaryWatch);
    m_primary = node;
    if (node) {
        // A node deleted while selected leaves no primary selection behind.
        m_primaryWatch = connect(node, &QObject::destroyed, this, [this] { emit primarySelectionChanged(nullptr); });
    }
    emit primarySelectionChanged(node);
}

HxNode* HxScene::findNode(const QString& name) const
{
    for (HxNode* n : m_nodes) {
        if (n->getName() == name)
            return n;
        if (HxNode* found = n->findNodeChild(name, true))
            return found;
    }
    return nullptr;
}

void HxScene::clear()
{
    // Done before the deletion, so listeners hear of the cleared selection once, while the nodes
    // still exist.
    setPrimarySelection(nullptr);
    qDeleteAll(QList<HxNode*>(m_nodes));
}

void HxScene::registerNodePostCreateScript(const QString& key, const QString& script)
{
    m_postCreateScripts[key].append(script);
}

void HxScene::clearNodePostCreateScripts(const QString& key)
{
    m_postCreateScripts.remove(key);
}

bool HxScene::executeNodePostCreateScript(HxNode* node, const QString& key, const QVariantList& args)
{
    // Works on a copy, so a script that registers or clears scripts does not disturb the loop.
    const QStringList scripts = s_scene ? s_scene->m_postCreateScripts.value(key) : QStringList();
    bool ok = true;
    for (const QString& script : scripts) {
        QScriptEngine engine;
        HxClassFactory::secureEngine(&engine);
        engine.globalObject().setProperty(QStringLiteral("node"), HxClassFactory::scriptObject(&engine, node));
        engine.globalObject().setProperty(QStringLiteral("key"), key);
        QScriptValue array = engine.newArray(uint(args.size()));
        for (int i = 0; i < args.size(); ++i) {
            const QVariant& v = args[i];
            // Script numbers are doubles, exact only up to 2^53: 9007199254740993 would arrive as
            // 9007199254740992. Hence 64-bit integers are passed as strings.
            const bool wide = v.type() == QVariant::ULongLong || v.type() == QVariant::LongLong;
            array.setProperty(quint32(i), wide ? QScriptValue(v.toString()) : qScriptValueFromValue(&engine, v));
        }
        engine.globalObject().setProperty(QStringLiteral("args"), array);
        engine.evaluate(script);
        // A failing script does not stop those after it; it only turns the result to false. A key
        // without scripts gives true.
        if (engine.hasUncaughtException()) {
            qWarning("Post-create script for %s failed: %s", qPrintable(key),
                     qPrintable(engine.uncaughtException().toString()));
            ok = false;
        }
    }
    return ok;
}

static void selectTree(HxNode* node, bool on)
{
    node->select(on);
    for (int i = 0; i < node->getNumNodeChildren(); ++i)
        selectTree(node->getNodeChild(i), on);
}

void HxScene::selectAllNodes(bool on)
{
    for (HxNode* n : QList<HxNode*>(m_nodes))
        selectTree(n, on);
    if (!on)
        setPrimarySelection(nullptr);
}
