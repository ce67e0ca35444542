/*
 * Follows the current node down to its object, shape and mesh, and tells listeners which of these
 * changed. Changes at any level lead back to refreshCurrent, which compares each level with what
 * it last saw and moves the connections to the new one. The group lists are read from the current
 * shape on each call and are empty when it has none to offer.
 */
#include <hx/hxpolygonselectiontool.h>

#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxshape.h>

HxPolygonSelectionTool::HxPolygonSelectionTool(const QString& name) : HxViewTool(name) {}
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

void HxPolygonSelectionTool::setNode(HxNode* node)
{
    if (node != m_node) {
        // Drops all connections from the former node, so its later changes no longer refresh this
        // tool.
        if (m_node)
            disconnect(m_node, nullptr, this, nullptr);
        m_node = node;
        if (node) {
            connect(node, &HxNode::objectChanged, this, &HxPolygonSelectionTool::refreshCurrent);
            connect(node, &QObject::destroyed, this, &HxPolygonSelectionTool::refreshCurrent);
        }
        emit currentNodeChanged(node);
    }
    // Runs even for the same node, and after currentNodeChanged, so object and shape signals
    // follow the node's.
    refreshCurrent();
}

// Works from the object down to the mesh, since each level is looked up through the one above; a
// null level makes those below null too.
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
        // m_shape is not refreshed yet here; listeners that need the shape should wait for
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
            // Only facet shapes report a replaced mesh; that signal brings control back here with
            // the shape unchanged.
            if (auto* facetShape = qobject_cast<HxFacetShape*>(shape))
                connect(facetShape, &HxFacetShape::geometryChanged, this, &HxPolygonSelectionTool::refreshCurrent);
        }
    }

    // A new mesh under the same shape is a change of topology.
    QObject* mesh = shape ? shape->getGeometry() : nullptr;
    const bool meshChanged = m_mesh.differsFrom(mesh);
    if (meshChanged) {
        if (m_mesh.ptr)
            disconnect(m_mesh.ptr, nullptr, this, nullptr);
        m_mesh.set(mesh);
        // Edits inside the same mesh are passed straight on, without a refresh.
        if (auto* vm = qobject_cast<HxVertexMesh*>(mesh))
            connect(vm, &HxVertexMesh::topologyChanged, this, &HxPolygonSelectionTool::currentTopologyChanged);
    }

    // Sent last, when shape and mesh are both up to date. A new shape usually brings a new mesh,
    // but then only the shape signal goes out.
    if (shapeChanged)
        emit currentShapeChanged(shape);
    else if (meshChanged)
        emit currentTopologyChanged();
}

// Values out of range or equal to the present type are ignored without a signal.
void HxPolygonSelectionTool::setSelectionGeometryType(int type)
{
    if (type < FACET_SELECTION || type > VERTEX_SELECTION || type == m_geometryType)
        return;
    m_geometryType = type;
    emit selectionGeometryTypeChanged(type);
}

// Adds to the base class's number, so a change there shows here as well.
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

// Shared by the three lists below; a null shape or one that is not a facet shape gives an empty
// list.
static QStringList selectionGroupNames(const HxShape* shape, HxFacetShape::SelectionKind kind)
{
    const auto* facetShape = qobject_cast<const HxFacetShape*>(shape);
    return facetShape ? facetShape->getSelectionGroupNames(kind) : QStringList();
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
