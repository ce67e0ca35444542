#include <hx/hxundostack.h>

#include <hx/hxshapedata.h>

#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <vector>

namespace {
// What one entry of the table keeps of one owner.
struct KindState
{
    const HxShapeDataKind* kind = nullptr;
    std::unique_ptr<HxRecordState> state;
};

// Everything the table's entries keep of one owner (a shape, object or node).
struct OwnerStates
{
    QPointer<QObject> owner;
    std::vector<KindState> kinds;

    int effects() const
    {
        int e = 0;
        for (const KindState& k : kinds)
            e |= k.kind->effects();
        return e;
    }
    bool fits() const
    {
        return owner && std::all_of(kinds.begin(), kinds.end(), [this](const KindState& k) { return k.kind->fits(owner, *k.state); });
    }
};
} // namespace

struct HxUndoStack::StepData
{
    // The other side of what changed, owner by owner.
    std::vector<OwnerStates> owners;
    // A node the step added, top-level (no parent) or under a node that was
    // there before; while the step is undone it is out of the scene and the
    // step owns it.
    struct AddedNode
    {
        QPointer<HxNode> node;
        QPointer<HxNode> parent;
        bool hasParent = false;
    };
    QVector<AddedNode> addedNodes;
    bool nodesOut = false;

    StepData() = default;
    StepData(const StepData&) = delete;
    StepData& operator=(const StepData&) = delete;
    ~StepData()
    {
        if (!nodesOut)
            return;
        for (const AddedNode& added : qAsConst(addedNodes)) {
            if (added.node && !added.node->parent())
                delete added.node.data();
        }
    }

    bool isEmpty() const { return owners.empty() && addedNodes.isEmpty(); }

    // Everything the step would write to.
    QSet<const QObject*> targets() const
    {
        QSet<const QObject*> out;
        for (const OwnerStates& o : owners)
            out << o.owner.data();
        for (const AddedNode& added : addedNodes)
            out << added.node.data();
        out.remove(nullptr);
        return out;
    }

    // An owner the step names is gone, or no longer fits what the step holds.
    bool isBroken() const
    {
        for (const OwnerStates& o : owners) {
            if (!o.fits())
                return true;
        }
        for (const AddedNode& added : addedNodes) {
            if (!added.node || (added.hasParent && !added.parent))
                return true;
        }
        return false;
    }

    qint64 bytes() const
    {
        qint64 n = 0;
        for (const OwnerStates& o : owners) {
            for (const KindState& k : o.kinds)
                n += k.state->bytes();
        }
        return n;
    }
};

// One step on the stack. The change is already made when it is pushed, so
// its first redo does nothing.
class HxUndoCommand : public QUndoCommand
{
public:
    HxUndoCommand(HxUndoStack* stack, std::unique_ptr<HxUndoStack::StepData> data, const QString& text)
        : QUndoCommand(text), m_stack(stack), m_data(std::move(data))
    {
    }

    void undo() override { run(true); }
    void redo() override
    {
        if (std::exchange(m_pushed, false))
            return;
        run(false);
    }

    HxUndoStack::StepData* data() const { return m_data.get(); }
    std::unique_ptr<HxUndoStack::StepData> take() { return std::move(m_data); }

private:
    void run(bool undo)
    {
        if (m_data && m_stack)
            m_stack->applyStep(*m_data, undo);
    }

    HxUndoStack* m_stack;
    std::unique_ptr<HxUndoStack::StepData> m_data;
    bool m_pushed = true;
};

namespace {

void collectNodes(HxNode* node, QVector<HxNode*>& out)
{
    out << node;
    for (int i = 0; i < node->getNumNodeChildren(); ++i)
        collectNodes(node->getNodeChild(i), out);
}

// Every node at any depth.
QVector<HxNode*> nodesOf(const HxScene* scene)
{
    QVector<HxNode*> out;
    for (int i = 0; scene && i < scene->getNumNodes(); ++i)
        collectNodes(scene->getNode(i), out);
    return out;
}

bool hasModalDialog()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) && QApplication::activeModalWidget();
}

} // namespace

struct HxUndoStack::Private
{
    QPointer<HxScene> scene;
    // What the last commit saw.
    bool seen = false;
    QSet<const HxNode*> nodes;
    std::unordered_map<const QObject*, OwnerStates> owners;

    bool locked = false;
    // Commands do nothing while the stack is rebuilt.
    bool replaying = false;
    bool applying = false;
    bool syncing = false;
    bool commitPosted = false;
    Qt::MouseButtons buttons = Qt::NoButton;

    void rebase()
    {
        nodes.clear();
        for (const HxNode* n : nodesOf(scene))
            nodes << n;
        owners.clear();
        HxShapeData::forEachOwner(scene, [this](const HxShapeDataKind& kind, QObject* owner) {
            OwnerStates& o = owners[owner];
            o.owner = owner;
            o.kinds.push_back({&kind, kind.capture(owner)});
        });
        seen = true;
    }

    void forget()
    {
        owners.clear();
        seen = false;
    }
};

HxUndoStack::HxUndoStack(HxScene* scene, QObject* parent) : QUndoStack(parent), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("HxUndoStack"));
    d->scene = scene;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
    connect(this, &QUndoStack::cleanChanged, this, [this] {
        if (!d->replaying)
            syncSceneModified();
    });
    if (scene) {
        connect(scene, &HxScene::modifiedChanged, this, [this](bool modified) {
            if (d->syncing || d->replaying)
                return;
            if (modified && isClean()) {
                // Marked by a command that records no step: there is no saved state to go back to.
                resetClean();
            } else if (!modified && !isClean()) {
                // Saved: what is pending is in the file too.
                if (!d->locked && !d->applying)
                    record(QString(), true, false);
                setClean();
            }
        });
    }
}

HxUndoStack::~HxUndoStack()
{
    d->replaying = true;
    clear();
}

void HxUndoStack::syncSceneModified()
{
    if (!d->scene)
        return;
    d->syncing = true;
    d->scene->setModified(!isClean());
    d->syncing = false;
}

namespace {
HxUndoCommand* commandAt(const QUndoStack* stack, int i)
{
    return static_cast<HxUndoCommand*>(const_cast<QUndoCommand*>(stack->command(i)));
}
} // namespace

bool HxUndoStack::commit(const QString& name, bool force)
{
    if (d->applying || d->replaying || !d->scene)
        return false;
    if (d->locked)
        return false; // taken in when the lock goes
    if (!force && (m_gestureDepth > 0 || hasModalDialog()))
        return false;
    return record(name, true, true);
}

bool HxUndoStack::commitPending()
{
    // What changed before a gesture starts is recorded, but it is not what the user just did: no status line.
    if (d->applying || d->replaying || !d->scene || d->locked || m_gestureDepth > 0 || hasModalDialog())
        return false;
    return record(QString(), true, false);
}

bool HxUndoStack::record(const QString& name, bool recording, bool announce, bool nameIfUnclear)
{
    if (!d->seen) {
        d->rebase();
        return false;
    }
    auto step = std::make_unique<StepData>();
    HxUndoNames names;
    // What changed without a step that can undo it: the steps that write to it go.
    QSet<const QObject*> changed;
    std::unordered_map<const QObject*, size_t> at; // owner -> its place in step->owners
    // What the last commit saw of a kind's records on an owner; null when it saw none (new).
    auto seenState = [this](const HxShapeDataKind& kind, const QObject* owner) -> const HxRecordState* {
        auto it = d->owners.find(owner);
        if (it == d->owners.end())
            return nullptr;
        for (const KindState& k : it->second.kinds) {
            if (k.kind == &kind)
                return k.state.get();
        }
        return nullptr;
    };
    // Element numbers changed: what changed with them (records renumbered
    // after them) cannot be undone apart from them, so none of it is
    // recorded, nor named.
    bool renumbered = false;
    HxShapeData::forEachOwner(d->scene, [&](const HxShapeDataKind& kind, QObject* owner) {
        const HxRecordState* was = seenState(kind, owner);
        renumbered = renumbered || (was && kind.renumbers(*was, owner));
    });
    const bool naming = recording && !renumbered;

    HxShapeData::forEachOwner(d->scene, [&](const HxShapeDataKind& kind, QObject* owner) {
        const HxRecordState* was = seenState(kind, owner);
        if (!was)
            return; // new (imported, or made by a command): nothing to compare with
        bool numbers = false;
        std::unique_ptr<HxRecordState> delta = kind.compare(*was, owner, naming ? &names : nullptr, &numbers);
        if (numbers) {
            renumbered = true;
            changed << owner;
        }
        if (!delta)
            return;
        changed << owner;
        auto place = at.find(owner);
        if (place == at.end()) {
            place = at.emplace(owner, step->owners.size()).first;
            step->owners.push_back({owner, {}});
        }
        step->owners[place->second].kinds.push_back({&kind, std::move(delta)});
    });
    QSet<const QObject*> unrecorded;
    if (!naming) {
        unrecorded = changed;
        step->owners.clear();
    }
    // Only the root of a new subtree is recorded: its children come and go with it.
    for (HxNode* node : nodesOf(d->scene)) {
        HxNode* parent = node->getNodeParent();
        if (d->nodes.contains(node) || (parent && !d->nodes.contains(parent)))
            continue;
        if (recording) {
            step->addedNodes.append({node, parent, parent != nullptr});
            names.add(1, tr("Add %1").arg(node->getName()));
        }
    }
    dropSteps(unrecorded);
    // There is no saved state to go back to.
    if (!unrecorded.isEmpty())
        resetClean();

    bool pushed = false;
    QString text;
    if (recording && !step->isEmpty()) {
        text = name.isEmpty() || (nameIfUnclear && !names.isEmpty()) ? names.text() : name;
        if (text.isEmpty())
            text = tr("Change");
        push(new HxUndoCommand(this, std::move(step), text));
        pushed = true;
    }
    d->rebase();
    syncSceneModified();
    if (pushed && announce)
        emit stepRecorded(text);
    return pushed;
}

void HxUndoStack::dropSteps(QSet<const QObject*> touched)
{
    // A dropped step takes with it every step that writes what it wrote, so
    // that what is left can be undone and redone in order; a step whose
    // subject is gone goes too.
    const int n = count();
    std::vector<bool> drop(size_t(n), false);
    bool any = false;
    for (bool grew = true; grew;) {
        grew = false;
        for (int i = 0; i < n; ++i) {
            if (drop[size_t(i)])
                continue;
            const StepData* data = commandAt(this, i)->data();
            const QSet<const QObject*> targets = data ? data->targets() : QSet<const QObject*>();
            if (!data || data->isBroken() || targets.intersects(touched)) {
                drop[size_t(i)] = true;
                touched.unite(targets);
                grew = any = true;
            }
        }
    }
    if (!any)
        return;
    std::vector<Kept> kept;
    int at = 0;
    for (int i = 0; i < n; ++i) {
        if (drop[size_t(i)])
            continue;
        if (i < index())
            ++at;
        HxUndoCommand* c = commandAt(this, i);
        kept.push_back({c->take(), c->text()});
    }
    replay(kept, at, -1, undoLimit());
}

void HxUndoStack::replay(std::vector<Kept>& kept, int at, int clean, int limit)
{
    d->replaying = true;
    clear();
    if (limit != undoLimit())
        setUndoLimit(limit);
    for (Kept& k : kept)
        push(new HxUndoCommand(this, std::move(k.data), k.text));
    if (clean >= 0 && clean <= count()) {
        setIndex(clean);
        setClean();
    }
    setIndex(at);
    if (clean < 0)
        resetClean();
    d->replaying = false;
    syncSceneModified();
}

void HxUndoStack::setHistoryLimit(int limit)
{
    limit = std::max(limit, 0);
    if (limit == undoLimit())
        return;
    if (count() == 0) {
        setUndoLimit(limit);
        return;
    }
    // Keep the newest steps: the oldest done ones go first, then the newest undone ones.
    const int n = count();
    int first = 0;
    int last = n;
    if (limit > 0 && n > limit) {
        first = std::min(n - limit, index());
        last = first + limit;
    }
    std::vector<Kept> kept;
    for (int i = first; i < last; ++i) {
        HxUndoCommand* c = commandAt(this, i);
        kept.push_back({c->take(), c->text()});
    }
    const int clean = cleanIndex() >= first && cleanIndex() <= last ? cleanIndex() - first : -1;
    replay(kept, index() - first, clean, limit);
}

qint64 HxUndoStack::getStepMemory(int i) const
{
    if (i < 0 || i >= count())
        return 0;
    const StepData* data = commandAt(this, i)->data();
    return data ? data->bytes() : 0;
}

void HxUndoStack::reset()
{
    d->replaying = true;
    clear();
    d->replaying = false;
    d->rebase();
    syncSceneModified();
}

void HxUndoStack::beginGesture()
{
    if (m_gestureDepth == 0)
        commitPending();
    ++m_gestureDepth;
}

void HxUndoStack::endGesture(const QString& name, bool nameIfUnclear)
{
    if (m_gestureDepth == 0)
        return;
    if (--m_gestureDepth > 0 || d->applying || d->replaying || !d->scene || d->locked || hasModalDialog())
        return;
    record(name, true, true, nameIfUnclear);
}

static QPointer<HxUndoStack> s_current;

HxUndoStack* HxUndoStack::current()
{
    return s_current.data();
}

void HxUndoStack::setCurrent(HxUndoStack* stack)
{
    s_current = stack;
}

void HxUndoStack::lock()
{
    if (m_locks++ == 0)
        locked();
}

void HxUndoStack::unlock()
{
    if (m_locks > 0 && --m_locks == 0)
        unlocked();
}

void HxUndoStack::locked()
{
    // What was done before the lock is recorded on its own.
    if (!d->applying && !d->replaying && d->scene)
        record(QString(), true, false);
    d->locked = true;
}

void HxUndoStack::unlocked()
{
    d->locked = false;
    if (!d->applying && !d->replaying && d->scene)
        record(QString(), false, false);
}

void HxUndoStack::undo()
{
    if (d->locked || d->applying || d->replaying)
        return;
    record(QString(), true, false);
    const int before = index();
    QUndoStack::undo();
    if (index() < before)
        emit stepApplied(text(index()), true);
}

void HxUndoStack::redo()
{
    if (d->locked || d->applying || d->replaying)
        return;
    record(QString(), true, false);
    const int before = index();
    QUndoStack::redo();
    if (index() > before)
        emit stepApplied(text(before), false);
}

namespace {
// Posted at low priority, and once more when it arrives: the widgets' own
// posted work for the same input (an item editor commits its text that way) runs first.
const QEvent::Type c_commitEvent = QEvent::Type(QEvent::registerEventType());

class CommitEvent : public QEvent
{
public:
    explicit CommitEvent(bool last) : QEvent(c_commitEvent), last(last) {}
    const bool last;
};
} // namespace

void HxUndoStack::requestCommit()
{
    if (d->commitPosted)
        return;
    d->commitPosted = true;
    QCoreApplication::postEvent(this, new CommitEvent(false), Qt::LowEventPriority);
}

bool HxUndoStack::event(QEvent* event)
{
    if (event->type() != c_commitEvent)
        return QUndoStack::event(event);
    if (!static_cast<CommitEvent*>(event)->last) {
        QCoreApplication::postEvent(this, new CommitEvent(true), Qt::LowEventPriority);
        return true;
    }
    d->commitPosted = false;
    // A button still held: the gesture (a brush stroke, a drag) goes on until it is released.
    if (d->buttons == Qt::NoButton)
        commit();
    return true;
}

bool HxUndoStack::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // The first button down ends the gesture before it; propagation shows the same event again.
        const bool idle = d->buttons == Qt::NoButton;
        d->buttons = static_cast<QMouseEvent*>(event)->buttons();
        if (idle)
            commitPending();
        break;
    }
    case QEvent::MouseButtonRelease:
        d->buttons = static_cast<QMouseEvent*>(event)->buttons();
        if (d->buttons == Qt::NoButton)
            requestCommit();
        break;
    case QEvent::KeyPress:
        if (d->buttons == Qt::NoButton)
            commitPending();
        requestCommit();
        break;
    case QEvent::Wheel:
        requestCommit();
        break;
    case QEvent::Hide:
        // A dialog closed: the code that opened it goes on to make its change, then control returns.
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isModal())
            requestCommit();
        break;
    default:
        break;
    }
    return QUndoStack::eventFilter(watched, event);
}

void HxUndoStack::applyStep(StepData& step, bool undo)
{
    if (d->replaying || d->applying)
        return;
    d->applying = true;
    // Let go of what the last commit saw first, so that writing the scene's arrays does not copy them.
    d->forget();
    QSet<HxShape*> touched;
    QSet<HxShape*> regrouped;
    for (OwnerStates& o : step.owners) {
        // All of an owner's records or none.
        if (!o.fits())
            continue;
        const int effects = o.effects();
        auto* shape = qobject_cast<HxFacetShape*>(o.owner.data());
        HxFacetMesh* mesh = shape ? shape->getFacetMesh() : nullptr;
        const bool bracket = mesh && (effects & ~HxShapeDataKind::FlagEffect);
        if (bracket)
            mesh->beginEdit(false);
        for (KindState& k : o.kinds) {
            const bool swapped = k.kind->swap(o.owner, *k.state);
            HX_ASSERT(swapped); // fits() said it would
            Q_UNUSED(swapped);
        }
        if (bracket)
            mesh->finishEdit();
        else if (mesh)
            mesh->emitChanged();
        if (!shape)
            continue;
        if (effects & HxShapeDataKind::SurfaceEffect)
            shape->emitMaterialListChanged();
        touched << shape;
        if (effects & ~HxShapeDataKind::FlagEffect)
            regrouped << shape;
    }
    if (d->scene && !step.addedNodes.isEmpty()) {
        for (const StepData::AddedNode& added : qAsConst(step.addedNodes)) {
            HxNode* node = added.node;
            if (!node)
                continue;
            if (undo) {
                // The node leaves the scene: a primary selection in it would dangle.
                for (const HxNode* n = d->scene->getPrimarySelection(); n; n = n->getNodeParent()) {
                    if (n == node) {
                        d->scene->setPrimarySelection(nullptr);
                        break;
                    }
                }
                if (added.parent)
                    added.parent->takeNodeChild(node);
                else
                    d->scene->takeNode(node);
            } else if (added.parent) {
                added.parent->addNodeChild(node, true);
            } else {
                d->scene->addNode(node);
            }
        }
        step.nodesOut = undo;
    }
    d->rebase();
    d->applying = false;

    emit shapesRestored(touched, regrouped);
}

HxUndoGesture::HxUndoGesture(const QString& name, bool nameIfUnclear)
    : m_stack(HxUndoStack::current()), m_name(name), m_nameIfUnclear(nameIfUnclear)
{
    if (m_stack)
        m_stack->beginGesture();
}

HxUndoGesture::~HxUndoGesture()
{
    if (m_stack)
        m_stack->endGesture(m_name, m_nameIfUnclear);
}
