#include "actions/hxpgdeletefacetsaction.h"

#include "actions/hxselectionrunner.h"
#include "plugin/hxgeometryeditorconstants.h"

#include <hx/hxfacetmesh.h>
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
    const QVector<int> facets = copy ? markedFacets(*run.mesh(), m_facetFlagMask) : QVector<int>();
    if (!run.require(!facets.isEmpty(), subjectText)
        || !run.require(facets.size() != run.mesh()->getNumFacets(),
                        tr("It is not possible to delete all of the facets.")))
        return;

    const QString question = tr("You are about to delete %1 polygon(s), and any internal vertices, from the base "
                                "geometry.\nThis cannot be undone! Would you like to continue?")
                                 .arg(facets.size());
    run.confirmAndInstall(text(), question, HxSelectionRunner::UndoLock | HxSelectionRunner::BusyCursor, [&] {
        HxIndexChangeSet changes;
        copy->beginEdit(false);
        const int removed = copy->removeFacetList(facets.size(), facets.constData(), &changes, true);
        copy->finishEdit();
        if (removed == 0)
            run.installMesh(changes, copy.get());
    });
}
