/*
 * Deletes the facets whose flags match the action's mask. The removal is done on a duplicate of
 * the mesh, which replaces the original only after the user confirms and the removal succeeds, so
 * declining leaves the figure untouched. The facet indices come from the original and are applied
 * to the duplicate, which relies on both having the same facet order.
 */
#include "actions/hxpgdeletefacetsaction.h"

#include "actions/hxpgactionhelpers.h"
#include "actions/hxselectionrunner.h"
#include "plugin/hxgeometryeditorconstants.h"

#include <hx/hxapp.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxnode.h>
#include <hx/hxundostack.h>
#include <hx/hxindexchangeset.h>

#include <QVector>

HxPGDeleteFacetsAction::HxPGDeleteFacetsAction(const QString& text, const QString& description)
    : HxGroupedAction(text, description, tr(HxGeometryEditor::c_groupGeometryEditing))
{
    setObjectName(QString::fromLatin1(metaObject()->className()));
}

HxPGDeleteFacetsAction::~HxPGDeleteFacetsAction() = default;

QVector<int> HxPGDeleteFacetsAction::markedFacets(const HxFacetMesh& mesh, int mask)
{
    // Facet flags are single bytes, so only the mask's low eight bits count: 0x104 tests just
    // 0x04. A facet matches when it has at least one of the bits.
    const quint8 bits = quint8(mask & 0xFF);
    const quint8* flags = mesh.getFacetFlagsPtr();
    QVector<int> facets;
    for (int i = 0; i < mesh.getNumFacets(); ++i) {
        if (flags[i] & bits)
            facets.append(i);
    }
    return facets;
}

void HxPGDeleteFacetsAction::executeAction()
{
    const QString subjectText =
        tr("This action requires an object in the scene, with geometry hidden by the Geometry Editor tool, be selected.");
    auto run = hxSelectionRunner<HxPGDeleteFacetsAction>(HxSelectionRunner::OverDialogParent);
    if (!run.findSceneSubject(subjectText))
        return;
    const HxSharedPtr<HxFacetMesh> copy(
        qobject_cast<HxFacetMesh*>(run.mesh()->duplicate(HxGeometry::DuplicateAll, nullptr)));
    // A failed duplication yields an empty list and so ends in the same message as having no
    // marked facets.
    const QVector<int> facets = copy ? markedFacets(*run.mesh(), m_facetFlagMask) : QVector<int>();
    if (!run.require(!facets.isEmpty(), subjectText)
        || !run.require(facets.size() != run.mesh()->getNumFacets(),
                        tr("It is not possible to delete all of the facets.")))
        return;

    const QString question = tr("You are about to delete %1 polygon(s), and any internal vertices, from the base "
                                "geometry.\nThis cannot be undone! Would you like to continue?")
                                 .arg(facets.size());
    // Vertex count, label and undo steps are taken now, because installing the new mesh can change
    // what the runner and the undo stack return.
    const int verticesBefore = run.mesh()->getNumVertices();
    const QString label = run.node()->getLabel();
    const int steps = hxApp ? hxApp->getUndoStack()->count() : 0;
    // Remains false when the user declines, since the lambda then does not run, and also when
    // removal or installation fails; the report below depends on it.
    bool installed = false;
    run.confirmAndInstall(text(), question, HxSelectionRunner::UndoLock | HxSelectionRunner::BusyCursor, [&] {
        HxIndexChangeSet changes;
        copy->beginEdit(false);
        const int removed = copy->removeFacetList(facets.size(), facets.constData(), &changes, true);
        copy->finishEdit();
        // Zero is the success result of the removal; otherwise the duplicate is not installed.
        installed = removed == 0 && run.installMesh(changes, copy.get());
    });
    if (installed)
        hxReportLastingChange(tr("Deleted %1 from %2")
                                  .arg(hxDescribeFacetsAndVertices(facets.size(), verticesBefore - copy->getNumVertices()), label),
                              steps);
}
