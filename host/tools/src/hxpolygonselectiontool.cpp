/*
 * Follows the chain from node to object to current shape to mesh, and edits the selection and the
 * hidden flags of the mesh at its end. refreshCurrent() is the one place that re-reads object,
 * shape and mesh: setNode() and the signals of the watched objects lead there, and it moves the
 * connections and announces what differs. The edit methods look up a mesh and usually a list of
 * elements, change the mesh, emit signals and call drawnDataChanged(). They do nothing when there
 * is no shape or its geometry is not an HxFacetMesh.
 */
#include <hx/hxpolygonselectiontool.h>

#include <hx/hxgeometryregion.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxmenu.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxselectops.h>
#include <hx/hxshape.h>
#include <hx/hxviewportmgr.h>

HxPolygonSelectionTool::HxPolygonSelectionTool(const QString& name) : HxViewTool(name)
{
    // The Select commands' adjacency belongs to one mesh's topology.
    connect(this, &HxPolygonSelectionTool::currentShapeChanged, this, [this] { m_adjacency.reset(); });
    // Covers the cases where the shape stays but its mesh is replaced or changes its own topology,
    // for which currentShapeChanged is not emitted.
    connect(this, &HxPolygonSelectionTool::currentTopologyChanged, this, [this] { m_adjacency.reset(); });
}

HxPolygonSelectionTool::~HxPolygonSelectionTool() = default;

HxNode* HxPolygonSelectionTool::getCurrentNode() const
{
    return m_node.data();
}

HxShape* HxPolygonSelectionTool::getCurrentShape() const
{
    return m_shape.ptr.data();
}

HxObject* HxPolygonSelectionTool::getCurrentObject() const
{
    return m_object.ptr.data();
}

// Without a node this is the zero vector, which a caller cannot tell from an object at the origin.
QVector3D HxPolygonSelectionTool::getCurrentObjectWSPos() const
{
    return m_node ? m_node->getObjectWSPos() : QVector3D();
}

// Setting the node already held skips the rewiring and currentNodeChanged but still runs
// refreshCurrent(), which picks up changes further down the chain. Null is accepted and empties
// the whole chain.
void HxPolygonSelectionTool::setNode(HxNode* node)
{
    if (node != m_node) {
        // Drops every connection from the old node to this tool, including any made outside this
        // method. Otherwise the old node's signals would go on calling refreshCurrent().
        if (m_node)
            disconnect(m_node, nullptr, this, nullptr);
        m_node = node;
        if (node) {
            connect(node, &HxNode::objectChanged, this, &HxPolygonSelectionTool::refreshCurrent);
            connect(node, &QObject::destroyed, this, &HxPolygonSelectionTool::refreshCurrent);
        }
        // Sent before refreshCurrent(), so a listener that asks for the object or shape at this
        // point still gets those of the previous node.
        emit currentNodeChanged(node);
    }
    refreshCurrent();
}

// Each level is compared with the one last stored; where it differs, the old one is disconnected,
// the new one stored, connected and announced. The order is top down because each level is read
// from the one above: without an object, shape and mesh become null as well. A call that finds
// nothing changed emits nothing.
void HxPolygonSelectionTool::refreshCurrent()
{
    HxObject* object = m_node ? m_node->getObject() : nullptr;
    if (m_object.differsFrom(object)) {
        if (m_object.ptr)
            disconnect(m_object.ptr, nullptr, this, nullptr);
        m_object.set(object);
        if (object) {
            connect(object, &HxObject::currentShapeChanged, this, &HxPolygonSelectionTool::refreshCurrent);
            connect(object, &QObject::destroyed, this, &HxPolygonSelectionTool::refreshCurrent);
        }
        // Listeners run before m_shape and m_mesh are brought up to date, so getCurrentShape()
        // still returns the former shape here. Code that needs the new one has to wait for
        // currentShapeChanged.
        emit currentObjectChanged(object);
    }

    HxShape* shape = object ? object->getCurrentShape() : nullptr;
    const bool shapeChanged = m_shape.differsFrom(shape);
    if (shapeChanged) {
        if (m_shape.ptr)
            disconnect(m_shape.ptr, nullptr, this, nullptr);
        m_shape.set(shape);
        if (shape) {
            connect(shape, &QObject::destroyed, this, &HxPolygonSelectionTool::refreshCurrent);
            // Only facet shapes are watched for a replaced mesh. For other shapes the mesh
            // comparison below still works, but it has to wait until something else calls
            // refreshCurrent().
            if (auto* facetShape = qobject_cast<HxFacetShape*>(shape)) {
                connect(facetShape, &HxFacetShape::geometryChanged, this, &HxPolygonSelectionTool::refreshCurrent);
                connect(facetShape, &HxFacetShape::topologyRemapped, this, &HxPolygonSelectionTool::remapTopology);
            }
        }
    }

    // A new mesh under the same shape is a change of topology.
    QObject* mesh = shape ? shape->getGeometry() : nullptr;
    const bool meshChanged = m_mesh.differsFrom(mesh);
    if (meshChanged) {
        if (m_mesh.ptr)
            disconnect(m_mesh.ptr, nullptr, this, nullptr);
        m_mesh.set(mesh);
        // A mesh edited in place stays the same object, so its topologyChanged is passed on
        // directly instead of relying on the comparison above.
        if (auto* vm = qobject_cast<HxVertexMesh*>(mesh))
            connect(vm, &HxVertexMesh::topologyChanged, this, &HxPolygonSelectionTool::currentTopologyChanged);
    }

    // At most one of the two is sent: currentShapeChanged already implies a possible new mesh, and
    // the constructor drops the adjacency on either. They come last so that listeners find both
    // m_shape and m_mesh up to date.
    if (shapeChanged)
        emit currentShapeChanged(shape);
    else if (meshChanged)
        emit currentTopologyChanged();
}

void HxPolygonSelectionTool::remapTopology(const HxIndexChangeSet&) {}

// Reaches every polygon selection tool of the default HxViewportMgr whose current shape is this
// one, not just one tool. With regrouped set, currentShapeChanged is sent again for the same
// shape, which also drops each tool's adjacency; otherwise selectionChanged is enough. Nothing is
// announced if the default source is not an HxViewportMgr.
void HxPolygonSelectionTool::announceShapeEdit(HxShape* shape, bool regrouped)
{
    auto* mgr = qobject_cast<HxViewportMgr*>(HxViewportToolSource::getDefault());
    if (!shape || !mgr)
        return;
    for (HxViewTool* tool : mgr->getTools()) {
        auto* selection = qobject_cast<HxPolygonSelectionTool*>(tool);
        if (!selection || selection->getCurrentShape() != shape)
            continue;
        if (regrouped)
            emit selection->currentShapeChanged(shape);
        else
            emit selection->selectionChanged();
        selection->drawnDataChanged();
    }
}

// A type out of range or equal to the current one is ignored without a signal, so a listener may
// set the value it was just given without starting a loop. The test needs FACET_SELECTION to be
// the lowest value and VERTEX_SELECTION the highest.
void HxPolygonSelectionTool::setSelectionGeometryType(int type)
{
    if (type < FACET_SELECTION || type > VERTEX_SELECTION || type == m_geometryType)
        return;
    m_geometryType = type;
    emit selectionGeometryTypeChanged(type);
}

// Stays one above the base class's number, so a change of that number carries through.
int HxPolygonSelectionTool::getOptionsMenuVersion() const
{
    return HxViewTool::getOptionsMenuVersion() + 1;
}

QStringList HxPolygonSelectionTool::getFaceGroupList() const
{
    const HxShape* shape = getCurrentShape();
    const auto* mesh = shape ? qobject_cast<HxFacetMesh*>(shape->getGeometry()) : nullptr;
    return mesh ? mesh->getFaceGroupNames() : QStringList();
}

QStringList HxPolygonSelectionTool::getMaterialGroupList() const
{
    const HxShape* shape = getCurrentShape();
    return shape ? shape->getMaterialNames() : QStringList();
}

static QStringList selectionGroupNames(const HxShape* shape, HxFacetShape::SelectionKind kind)
{
    // The cast gives null for a null shape as well as for one that is not a facet shape, so both
    // end in an empty list.
    const auto* facetShape = qobject_cast<const HxFacetShape*>(shape);
    return facetShape ? facetShape->getSelectionGroupNames(kind) : QStringList();
}

QStringList HxPolygonSelectionTool::getSelectionGroupList(int type) const
{
    // The range is checked before the cast below, which goes by number alone: the tool's selection
    // types and HxFacetShape::SelectionKind have to keep the same values.
    if (type < FACET_SELECTION || type > VERTEX_SELECTION)
        return QStringList();
    return selectionGroupNames(getCurrentShape(), HxFacetShape::SelectionKind(type));
}

QStringList HxPolygonSelectionTool::getFacetSelectionGroupList() const
{
    return selectionGroupNames(getCurrentShape(), HxFacetShape::FacetSelection);
}

QStringList HxPolygonSelectionTool::getEdgeSelectionGroupList() const
{
    return selectionGroupNames(getCurrentShape(), HxFacetShape::EdgeSelection);
}

QStringList HxPolygonSelectionTool::getVertexSelectionGroupList() const
{
    return selectionGroupNames(getCurrentShape(), HxFacetShape::VertexSelection);
}

// Nothing is added without a current shape. The slots named here must work without arguments,
// because HxMenu::activateItem() invokes them by bare name.
void HxPolygonSelectionTool::contextMenu(Hx3DViewport*, HxMenu* menu, const QPoint&)
{
    if (!menu || !getCurrentShape())
        return;
    menu->addItem(tr("Select All"), this, SLOT(selectAll()), 0);
    menu->addItem(tr("Deselect All"), this, SLOT(deselectAll()), 0);
    menu->addItem(tr("Hide Selected"), this, SLOT(hideSelectedFacets()), 0);
    menu->addItem(tr("Show All"), this, SLOT(showAllFacets()), 0);
    // Sets the tool's own items apart from whatever is added to the menu after them.
    menu->addSeparator(0);
}

void HxPolygonSelectionTool::buildOptionsMenu(HxActionMenu* menu) const
{
    if (!menu)
        return;
    HxActionMenu* types = menu->findOrCreateSubMenu(tr("Selection Type"), false);
    // The item count is read again for each insert, so the actions keep the order of this list. An
    // existing submenu of that title is reused, so a second call on the same menu would add the
    // three actions again.
    for (const char* name : {"Hx3DBrushFacetSelectionTypeAction", "Hx3DBrushEdgeSelectionTypeAction",
                             "Hx3DBrushVertexSelectionTypeAction"})
        types->insertAction(QLatin1String(name), types->getNumItems());
}

// Affects the current selection type alone, whereas deselectAll() clears all three. It takes no
// argument, which is what lets the context menu call it.
void HxPolygonSelectionTool::selectAll()
{
    selectAllElements(true);
}

static HxFacetMesh* meshOf(const HxShape* shape)
{
    return shape ? qobject_cast<HxFacetMesh*>(shape->getGeometry()) : nullptr;
}

void HxPolygonSelectionTool::deselectAll()
{
    // Every type: edges chosen earlier would stay selected, unseen in facet mode, and count.
    HxFacetMesh* mesh = meshOf(getCurrentShape());
    if (!mesh)
        return;
    for (int type : {HxFacetMesh::FacetElements, HxFacetMesh::EdgeElements, HxFacetMesh::VertexElements})
        mesh->setAllElementsSelected(type, false);
    emit selectionChanged();
    drawnDataChanged();
}

void HxPolygonSelectionTool::selectAllElements(bool select)
{
    HxFacetMesh* mesh = meshOf(getCurrentShape());
    if (!mesh)
        return;
    // The tool's selection type is handed over as an element kind, so its numbers have to equal
    // HxFacetMesh's FacetElements, EdgeElements and VertexElements.
    mesh->setAllElementsSelected(getSelectionGeometryType(), select);
    emit selectionChanged();
    drawnDataChanged();
}

// Works on the selected facets whatever the current selection type is, so facets chosen earlier
// are hidden even in edge or vertex mode. Both signals go out even when no facet was selected.
void HxPolygonSelectionTool::hideSelectedFacets()
{
    HxFacetMesh* mesh = meshOf(getCurrentShape());
    if (!mesh)
        return;
    mesh->setFacetsHidden(mesh->selectedElements(HxFacetMesh::FacetElements, false), true);
    emit visiblityChanged();
    emit selectionChanged();
    drawnDataChanged();
}

void HxPolygonSelectionTool::showAllFacets()
{
    HxFacetMesh* mesh = meshOf(getCurrentShape());
    if (!mesh)
        return;
    // Passes on just the facets found by their hidden flag. Unlike hideSelectedFacets(), this
    // announces the visibility but no change of selection.
    mesh->setFacetsHidden(mesh->elementsWithFlag(HxFacetMesh::FacetElements, HxFacetMesh::c_facetHidden, false), false);
    emit visiblityChanged();
    drawnDataChanged();
}

namespace {
constexpr int FacetElements = HxFacetMesh::FacetElements;
constexpr int EdgeElements = HxFacetMesh::EdgeElements;
constexpr int VertexElements = HxFacetMesh::VertexElements;

// The result points at the group's own list, not at a copy, so it has to be used before anything
// can change or remove the group. The same holds for the three lookups below.
const QVector<int>* faceGroupFacets(const HxFacetMesh* mesh, const QString& name)
{
    const HxSelectionGroup* group = mesh->findFaceGroup(name);
    return group ? &group->getIndices() : nullptr;
}

const QVector<int>* materialGroupFacets(const HxShape* shape, const HxFacetMesh* mesh, const QString& name)
{
    // Takes two steps because the shape knows the material's name while the mesh keeps the facets
    // by material index.
    const HxSelectionGroup* group = mesh->getMaterialGroup(shape->findMaterialIndex(name));
    return group ? &group->getIndices() : nullptr;
}

const QVector<int>* regionFacets(const HxShape* shape, const QString& label)
{
    // A shape without regions gives null just as an unknown label does, so callers treat both as
    // no such group.
    HxGeometryRegion* root = shape->getGeometryRegion();
    const HxGeometryRegion* region = root ? root->findRegionByLabel(label, true) : nullptr;
    return region ? &region->getRegionFacetList() : nullptr;
}

// kind is one of the element constants above but is cast to a SelectionKind, so those two
// enumerations have to agree in value as well.
const QVector<int>* selectionSetElements(HxShape* shape, int kind, const QString& name)
{
    auto* facetShape = qobject_cast<HxFacetShape*>(shape);
    const HxSelectionGroup* set =
        facetShape ? facetShape->findSelectionGroup(HxFacetShape::SelectionKind(kind), name) : nullptr;
    return set ? &set->getIndices() : nullptr;
}

// Both take the elements found (null: no such group, nothing changes and
// nothing is signalled) on the tool's current facet mesh.
void selectGroup(HxPolygonSelectionTool* tool, HxFacetMesh* mesh, int kind, const QVector<int>* elements, bool select)
{
    if (!mesh || !elements)
        return;
    // The mesh changes before the signal goes out, so listeners that read it see the new
    // selection. The signal is sent even if all the elements were already in the wanted state.
    mesh->setElementsSelected(kind, *elements, select);
    emit tool->selectionChanged();
    tool->drawnDataChanged();
}

void showGroup(HxPolygonSelectionTool* tool, HxFacetMesh* mesh, const QVector<int>* facets, bool visible)
{
    if (!mesh || !facets)
        return;
    const bool deselected = mesh->setFacetsHidden(*facets, visible);
    emit tool->visiblityChanged();
    if (deselected)
        emit tool->selectionChanged();
    tool->drawnDataChanged();
}
} // namespace

void HxPolygonSelectionTool::selectFaceGroupFacets(const QString& name)
{
    HxFacetMesh* mesh = meshOf(getCurrentShape());
    // The lookup dereferences the mesh, so it is skipped when there is none; the null list then
    // makes selectGroup() return.
    selectGroup(this, mesh, FacetElements, mesh ? faceGroupFacets(mesh, name) : nullptr, true);
}

void HxPolygonSelectionTool::deselectFaceGroupFacets(const QString& name)
{
    HxFacetMesh* mesh = meshOf(getCurrentShape());
    selectGroup(this, mesh, FacetElements, mesh ? faceGroupFacets(mesh, name) : nullptr, false);
}

void HxPolygonSelectionTool::selectMaterialGroupFacets(const QString& name)
{
    HxShape* shape = getCurrentShape();
    HxFacetMesh* mesh = meshOf(shape);
    // Testing the mesh is enough for the shape too: meshOf() returns null for a null shape, so a
    // mesh implies a shape.
    selectGroup(this, mesh, FacetElements, mesh ? materialGroupFacets(shape, mesh, name) : nullptr, true);
}

void HxPolygonSelectionTool::deselectMaterialGroupFacets(const QString& name)
{
    HxShape* shape = getCurrentShape();
    HxFacetMesh* mesh = meshOf(shape);
    selectGroup(this, mesh, FacetElements, mesh ? materialGroupFacets(shape, mesh, name) : nullptr, false);
}

void HxPolygonSelectionTool::selectRegionFacets(const QString& label)
{
    HxShape* shape = getCurrentShape();
    HxFacetMesh* mesh = meshOf(shape);
    // The facet numbers come from the shape's regions but are applied to the mesh, so the regions
    // have to describe the mesh now in place.
    selectGroup(this, mesh, FacetElements, mesh ? regionFacets(shape, label) : nullptr, true);
}

void HxPolygonSelectionTool::deselectRegionFacets(const QString& label)
{
    HxShape* shape = getCurrentShape();
    HxFacetMesh* mesh = meshOf(shape);
    selectGroup(this, mesh, FacetElements, mesh ? regionFacets(shape, label) : nullptr, false);
}

// Selects facets whatever the current selection type is, and leaves that type as it was. The edge
// and vertex versions below do the same for their kinds.
void HxPolygonSelectionTool::selectFacetSelectionGroup(const QString& name, bool select)
{
    HxShape* shape = getCurrentShape();
    HxFacetMesh* mesh = meshOf(shape);
    selectGroup(this, mesh, FacetElements, mesh ? selectionSetElements(shape, FacetElements, name) : nullptr, select);
}

void HxPolygonSelectionTool::selectEdgeSelectionGroup(const QString& name, bool select)
{
    HxShape* shape = getCurrentShape();
    HxFacetMesh* mesh = meshOf(shape);
    selectGroup(this, mesh, EdgeElements, mesh ? selectionSetElements(shape, EdgeElements, name) : nullptr, select);
}

void HxPolygonSelectionTool::selectVertexSelectionGroup(const QString& name, bool select)
{
    HxShape* shape = getCurrentShape();
    HxFacetMesh* mesh = meshOf(shape);
    selectGroup(this, mesh, VertexElements, mesh ? selectionSetElements(shape, VertexElements, name) : nullptr, select);
}

void HxPolygonSelectionTool::selectRigidityGroupVertices(const QString& name, bool rigid, bool select)
{
    HxShape* shape = getCurrentShape();
    HxFacetMesh* mesh = meshOf(shape);
    const HxRigidityGroup* group = mesh ? shape->findRigidityGroup(name) : nullptr;
    // The missing group has to be ruled out first, since either branch takes the address of a list
    // inside it. rigid chooses between the group's two vertex lists, and only the chosen one is
    // touched.
    const QVector<int>* vertices = !group ? nullptr : rigid ? &group->getRigidVertexIndexes() : &group->getReferenceVertexIndexes();
    selectGroup(this, mesh, VertexElements, vertices, select);
}

void HxPolygonSelectionTool::setFaceGroupVisibility(const QString& name, bool visible)
{
    HxFacetMesh* mesh = meshOf(getCurrentShape());
    showGroup(this, mesh, mesh ? faceGroupFacets(mesh, name) : nullptr, visible);
}

void HxPolygonSelectionTool::setMaterialGroupVisibility(const QString& name, bool visible)
{
    HxShape* shape = getCurrentShape();
    HxFacetMesh* mesh = meshOf(shape);
    showGroup(this, mesh, mesh ? materialGroupFacets(shape, mesh, name) : nullptr, visible);
}

void HxPolygonSelectionTool::setRegionVisibility(const QString& label, bool visible)
{
    HxShape* shape = getCurrentShape();
    HxFacetMesh* mesh = meshOf(shape);
    showGroup(this, mesh, mesh ? regionFacets(shape, label) : nullptr, visible);
}

void HxPolygonSelectionTool::setFacetSelectionGroupVisibility(const QString& name, bool visible)
{
    HxShape* shape = getCurrentShape();
    HxFacetMesh* mesh = meshOf(shape);
    // Only facet sets are searched, so an edge or vertex set of the same name is not found. If the
    // shape is not an HxFacetShape the lookup gives null, and nothing changes or is signalled.
    showGroup(this, mesh, mesh ? selectionSetElements(shape, FacetElements, name) : nullptr, visible);
}
