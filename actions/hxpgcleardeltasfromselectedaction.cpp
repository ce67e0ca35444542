#include "actions/hxpgcleardeltasfromselectedaction.h"

#include "actions/hxpgactionhelpers.h"
#include "actions/hxselectionrunner.h"
#include "plugin/hxgeometryeditorconstants.h"

#include <hx/hxanonymouslog.h>
#include <hx/hxapp.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxmorph.h>
#include <hx/hxobject.h>
#include <hx/hxpolygonselectiontool.h>
#include <hx/hxprogress.h>
#include <hx/hxproperty.h>

#include <QPointer>

#include <memory>
#include <optional>

namespace {

// Holds the interface still while the morphs change: redraws locked, the
// busy cursor up, the usage log paused and the progress shown. All of it is
// undone when the run is left, by an exception too, in the order the
// command gives: redraws, cursor, progress, log.
class MorphEditRun
{
public:
    MorphEditRun()
    {
        m_redraws.emplace();
        m_busy.emplace();
        if (HxAnonymousLog* log = hxAnonymousLog)
            log->pauseLogging(true);
    }
    ~MorphEditRun()
    {
        m_redraws.reset();
        m_busy.reset();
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
    std::optional<HxRedrawLockScope> m_redraws;
    std::optional<HxBusyCursorScope> m_busy;
    std::unique_ptr<HxProgress> m_progress;
};

} // namespace

HxPGClearDeltasFromSelectedAction::HxPGClearDeltasFromSelectedAction()
    : HxGroupedAction(tr("Clear Selected Deltas from Favorites"), tr("Removes the selected vertices from the Favorite Morphs"),
                      QLatin1String(HxGeometryEditor::c_groupMorphEditing))
{
    setObjectName(QLatin1String(HxGeometryEditor::Class::ClearDeltasFromSelected.name));
}

HxPGClearDeltasFromSelectedAction::~HxPGClearDeltasFromSelectedAction() = default;

void HxPGClearDeltasFromSelectedAction::executeAction()
{
    const QString missing =
        tr("This action requires geometry with favorite morphs to be selected in the geometry tool.");
    // Any polygon selection tool will do. The mesh is held while in use: the
    // progress lets the event loop run.
    auto run = hxSelectionRunner<HxPGClearDeltasFromSelectedAction>(HxSelectionRunner::OverMainWindow);
    if (!run.findTool(HxPolygonSelectionTool::staticMetaObject, missing) || !run.findObject(missing)
        || !run.findMesh(missing) || !run.require(run.mesh()->getNumVertices() >= 1, missing))
        return;
    HxObject* object = run.object();
    HxFacetMesh* mesh = run.mesh();

    QList<QPointer<HxMorph>> favorites;
    for (HxModifierIterator it = object->modifierIterator(); it.hasNext();) {
        auto* morph = qobject_cast<HxMorph*>(it.next());
        const HxProperty* value = morph ? morph->getValueControl() : nullptr;
        if (value && value->isFavorite())
            favorites.append(morph);
    }
    if (!run.require(!favorites.isEmpty(), missing))
        return;

    MorphEditRun hold;
    HxProgress* progress = hold.startProgress(tr("Filtering morphs by selection..."), favorites.size());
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
