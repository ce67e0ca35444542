/*
 * Builds new shapes and nodes by duplicating a facet mesh and editing the duplicate, so the source
 * mesh stays as it was. Taking a part deletes the unlisted facets first, then tidies vertices and
 * corner values, and wraps the result in a shape last. Copying a node fills a detached object with
 * shapes, then groups, then morphs, and attaches it to the scene once nothing can fail any more.
 */
#include "app/hxscriptparts.h"

#include "app/hxscriptgeometry.h"

#include <hx/hxcornerattributes.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxgrouptransfer.h>
#include <hx/hxmorph.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>

#include <QHash>

namespace {

// Keeps only the shared values the corners still use, renumbered in order of first use.
HxCornerAttributes compacted(const HxCornerAttributes& in)
{
    // Starting from a copy gives the index arrays their full length for the writes by k, and lets
    // corners with a negative index, which the loop skips, keep it.
    HxCornerAttributes out = in;
    auto compact = [](const QVector<qint32>& indices, const QVector<float>& values, int per, QVector<qint32>& outIndices,
                      QVector<float>& outValues) {
        QHash<qint32, qint32> renumber;
        outValues.clear();
        for (int k = 0; k < indices.size(); ++k) {
            const qint32 i = indices[k];
            if (i < 0)
                continue;
            // With two values per entry, indices 5, 2, 5, -1 become 0, 1, 0, -1, and the values
            // kept are those at 10, 11, 4, 5. The new number must be taken before the values are
            // appended, as it comes from the current size.
            auto it = renumber.find(i);
            if (it == renumber.end()) {
                it = renumber.insert(i, qint32(outValues.size() / per));
                for (int c = 0; c < per; ++c)
                    outValues << values[per * i + c];
            }
            outIndices[k] = it.value();
        }
    };
    compact(in.texCoordIndices, in.texCoords, 2, out.texCoordIndices, out.texCoords);
    compact(in.normalIndices, in.normals, 3, out.normalIndices, out.normals);
    return out;
}

void copySurfaces(const HxFacetShape& from, HxFacetShape& to)
{
    // Surfaces are paired by position, and the shorter list ends the copying.
    for (int i = 0; i < from.getNumMaterials() && i < to.getNumMaterials(); ++i) {
        const HxMaterial* a = from.getMaterial(i);
        HxMaterial* b = to.getMaterial(i);
        b->setLabel(a->getLabel());
        b->setColor(a->getColor());
        b->setLibraryEntry(a->getLibraryEntry());
    }
    for (auto it = from.getMaterialTypes().cbegin(); it != from.getMaterialTypes().cend(); ++it)
        to.setMaterialType(it.key(), it.value());
}

} // namespace

std::unique_ptr<HxFacetShape> hxPartShape(const HxFacetShape& shape, const QVector<int>& facets)
{
    const HxFacetMesh* mesh = shape.getFacetMesh();
    HxSharedPtr<HxFacetMesh> copy(static_cast<HxFacetMesh*>(mesh->duplicate(0, qPrintable(mesh->getName()))));
    // The entries must be valid facet numbers of this mesh, as they index the flags directly. For
    // five facets and a list of 1 and 3, the doomed ones are 0, 2 and 4.
    QVector<char> keep(mesh->getNumFacets(), 0);
    for (int f : facets)
        keep[f] = 1;
    QVector<int> doomed;
    for (int f = 0; f < keep.size(); ++f) {
        if (!keep[f])
            doomed << f;
    }
    copy->removeFacetList(doomed.size(), doomed.constData(), nullptr, true);
    // Vertices no facet used before the removal stay with removeFacetList; a part has none.
    if (HxSharedPtr<HxFacetMesh> tidy = copy->removeUnusedVertices(false, nullptr, false))
        copy = tidy;
    // This has to follow the facet removal: before it, corners of doomed facets would still hold
    // on to values that the part does not use.
    if (const HxCornerAttributes* corners = copy->getCornerAttributes())
        copy->setCornerAttributes(compacted(*corners));
    auto part = std::make_unique<HxFacetShape>(shape.getName(), copy.get());
    copySurfaces(shape, *part);
    return part;
}

HxNode* hxDuplicateNode(HxNode* node, const QString& name, QString* error)
{
    const QString kind = hxScriptNodeKind(node);
    // The object is dereferenced below without a null test, which relies on this check.
    if (kind != QLatin1String("prop")) {
        *error = QStringLiteral("Node \"%1\" is a %2: only a node with an object of its own (a prop) is copied.").arg(node->getName(), kind);
        return nullptr;
    }
    const HxObject* object = node->getObject();
    auto* copyObject = new HxObject(object->getName());
    QVector<QPair<HxFacetShape*, HxFacetShape*>> shapes;
    for (int i = 0; i < object->getNumShapes(); ++i) {
        auto* shape = qobject_cast<HxFacetShape*>(object->getShape(i));
        const HxFacetMesh* mesh = shape ? shape->getFacetMesh() : nullptr;
        if (!mesh)
            continue;
        auto* copyShape = new HxFacetShape(shape->getName(), static_cast<HxFacetMesh*>(mesh->duplicate(0, qPrintable(mesh->getName()))));
        copySurfaces(*shape, *copyShape);
        copyObject->addShape(copyShape);
        shapes.append(qMakePair(shape, copyShape));
        // Shapes without a facet mesh are skipped, so positions can shift: a current shape at 2
        // behind one skipped shape lands at 1. Hence the match by pointer and the use of the last
        // position.
        if (object->getCurrentShape() == shape)
            copyObject->setCurrentShape(copyObject->getNumShapes() - 1);
    }
    // Regions, selection sets and rigidity groups, with the selection and hidden
    // facets, go as the group transfer copies them: every kind the table lists.
    for (const auto& pair : qAsConst(shapes)) {
        HxGroupTransfer::Request request;
        request.selection = true;
        request.hidden = true;
        request.groups = HxGroupTransfer::groupsOf(*pair.first);
        const QString why = HxGroupTransfer::copy(*pair.first, *pair.second, request);
        if (!why.isEmpty()) {
            // The copied object has no node yet, so the scene itself needs no undoing.
            delete copyObject;
            *error = QStringLiteral("Cannot copy the groups of \"%1\": %2").arg(node->getName(), why);
            return nullptr;
        }
    }
    for (HxModifierIterator it = object->modifierIterator(); it.hasNext();) {
        const auto* morph = qobject_cast<const HxMorph*>(it.next());
        if (!morph)
            continue;
        auto* copy = new HxMorph(morph->getName());
        copy->setLabel(morph->getLabel());
        // Deltas are stored sparsely: k walks the list of affected vertices, while the delta
        // itself is looked up by vertex number.
        for (int k = 0; k < morph->getNumDeltas(); ++k) {
            const int v = morph->getDeltaVerticesPtr()[k];
            copy->setDelta(v, morph->getDelta(v));
        }
        copy->setValue(morph->getValue());
        copy->setFavorite(morph->isFavorite());
        copyObject->addModifier(copy);
    }
    copyObject->setSubDivisionLevel(object->getSubDivisionLevel());

    auto* copy = new HxNode(name);
    copy->setLabel(name);
    copy->setObject(copyObject);
    if (HxNode* parent = node->getNodeParent())
        parent->addNodeChild(copy);
    else
        hxScene->addNode(copy);
    // Set after the node is attached, so that it overrides whatever attaching does to the
    // position.
    copy->setWSPos(node->getWSPos());
    copy->setVisible(node->isVisible());
    return copy;
}
