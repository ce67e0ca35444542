#include "actions/hxpgdeletefacetsaction.h"

#include "actions/hxpgactionhelpers.h"
#include "plugin/hxgeometryeditorconstants.h"

#include <hx/hxindexchangeset.h>
#include <hx/hxnode.h>
#include <hx/hxshape.h>
#include <hx/hxundostacklock.h>

#include <QMessageBox>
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
    HxGeometrySubject subject;
    HxSharedPtr<HxGeometry> duplicate;
    if (subject.find())
        duplicate = HxSharedPtr<HxGeometry>(subject.mesh->duplicate(HxGeometry::DuplicateAll, nullptr));
    const HxSharedPtr<HxFacetMesh> copy(qobject_cast<HxFacetMesh*>(duplicate.get()));
    const QVector<int> facets = copy ? markedFacets(*subject.mesh, m_facetFlagMask) : QVector<int>();
    if (facets.isEmpty()) {
        hxShowSelectionError<HxPGDeleteFacetsAction>(hxPromptParent(), subjectText);
        return;
    }
    if (facets.size() == subject.mesh->getNumFacets()) {
        hxShowSelectionError<HxPGDeleteFacetsAction>(hxPromptParent(),
                                                     tr("It is not possible to delete all of the facets."));
        return;
    }
    if (!hxApp || hxApp->showPrompts()) {
        const QString question = tr("You are about to delete %1 polygon(s), and any internal vertices, from the base "
                                    "geometry.\nThis cannot be undone! Would you like to continue?")
                                     .arg(facets.size());
        if (QMessageBox::question(hxPromptParent(), text(), question, QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes)
            return;
        // The question ran an event loop: the scene may have changed under it.
        if (!subject.isIntact()) {
            hxShowSelectionError<HxPGDeleteFacetsAction>(hxPromptParent(), subjectText);
            return;
        }
    }

    HxUndoStackLock undoLock;
    HxIndexChangeSet changes;
    HxBusyCursorScope busy;
    copy->beginEdit(false);
    const int removed = copy->removeFacetList(facets.size(), facets.constData(), &changes, true);
    copy->finishEdit();
    if (removed == 0 && changes.setMeshAndRemap(subject.node, subject.object, subject.shape, copy.get()) == 0)
        hxMarkAssetModified(subject.node);
}
