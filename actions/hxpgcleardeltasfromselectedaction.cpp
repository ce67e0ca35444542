#include "actions/hxpgcleardeltasfromselectedaction.h"

#include "plugin/hxgeometryeditorconstants.h"

#include <hx/hxanonymouslog.h>
#include <hx/hxapp.h>
#include <hx/hxmainwindow.h>
#include <hx/hxmorph.h>
#include <hx/hxobject.h>
#include <hx/hxpolygonselectiontool.h>
#include <hx/hxprogress.h>
#include <hx/hxproperty.h>
#include <hx/hxshape.h>
#include <hx/hxvertexmesh.h>
#include <hx/hxviewportmgr.h>

#include <QMessageBox>
#include <QPointer>

#include <memory>

namespace {

// Holds the interface still while the morphs change: redraws locked, the
// busy cursor up, the usage log paused and the progress shown. All of it is
// undone when the run is left, by an exception too, in the order the
// command gives: redraws, cursor, progress, log.
class MorphEditRun
{
public:
    explicit MorphEditRun(HxViewportMgr* viewports) : m_viewports(viewports)
    {
        if (m_viewports)
            m_viewports->lockRedraws();
        if (HxApp* app = hxApp)
            app->setBusyCursor();
        if (HxAnonymousLog* log = hxAnonymousLog)
            log->pauseLogging(true);
    }
    ~MorphEditRun()
    {
        if (m_viewports)
            m_viewports->unlockRedraws();
        if (HxApp* app = hxApp)
            app->clearBusyCursor();
        m_progress.reset();
        if (HxAnonymousLog* log = hxAnonymousLog)
            log->pauseLogging(false);
    }
    MorphEditRun(const MorphEditRun&) = delete;
    MorphEditRun& operator=(const MorphEditRun&) = delete;

    HxProgress* startProgress(const QString& text, int steps)
    {
        m_progress = std::make_unique<HxProgress>(text, steps, false, true);
        return m_progress.get();
    }

private:
    QPointer<HxViewportMgr> m_viewports;
    std::unique_ptr<HxProgress> m_progress;
};

} // namespace

HxPGClearDeltasFromSelectedAction::HxPGClearDeltasFromSelectedAction()
    : HxGroupedAction(tr("Clear Selected Deltas from Favorites"), tr("Removes the selected vertices from the Favorite Morphs"),
                      QLatin1String(HxGeometryEditor::c_groupMorphEditing))
{
    setObjectName(QLatin1String(HxGeometryEditor::ClassName::ClearDeltasFromSelected));
}

HxPGClearDeltasFromSelectedAction::~HxPGClearDeltasFromSelectedAction() = default;

void HxPGClearDeltasFromSelectedAction::executeAction()
{
    HxMainWindow* window = HxApp::getInterface();
    auto fail = [window] {
        QMessageBox::warning(window, tr("Selection Error"),
                             tr("This action requires geometry with favorite morphs to be selected in the geometry tool."),
                             QMessageBox::Ok);
    };

    HxViewportMgr* viewports = window ? window->getViewportMgr() : nullptr;
    auto* tool = viewports ? qobject_cast<HxPolygonSelectionTool*>(viewports->getActiveTool()) : nullptr;
    HxObject* object = tool ? tool->getCurrentObject() : nullptr;
    HxShape* shape = tool ? tool->getCurrentShape() : nullptr;
    if (!object || !shape)
        return fail();

    // Held while in use: the progress lets the event loop run.
    const HxSharedPtr<HxVertexMesh> mesh(qobject_cast<HxVertexMesh*>(shape->getGeometry()));
    if (!mesh)
        return fail();
    if (mesh->getNumVertices() < 1)
        return fail();

    QList<QPointer<HxMorph>> favorites;
    for (HxModifierIterator it = object->modifierIterator(); it.hasNext();) {
        auto* morph = qobject_cast<HxMorph*>(it.next());
        const HxProperty* value = morph ? morph->getValueControl() : nullptr;
        if (value && value->isFavorite())
            favorites.append(morph);
    }
    if (favorites.isEmpty())
        return fail();

    MorphEditRun run(viewports);
    HxProgress* progress = run.startProgress(tr("Filtering morphs by selection..."), favorites.size());
    for (const QPointer<HxMorph>& morph : qAsConst(favorites)) {
        progress->step(1);
        // A morph deleted while the progress let events through is passed over.
        if (!morph)
            continue;
        hxApp->statusLine(QStringLiteral("Processing: ") + morph->getLabel(), true);
        // Read at each morph, not once: an edit let through with the events
        // may have moved the flag bytes.
        morph->clearDeltasOnVertexSelection(mesh->getNumVertices(), mesh->getVertexFlagsPtr(), true, true);
    }
}
