#pragma once

#include <QStandardItem>

#include <memory>

class HxFacetMesh;

// The weight cell of a vertex row: shows the vertex's subdivision weight and
// writes an edited weight straight into the mesh.
class HxVertexWeightItem : public QStandardItem
{
public:
    static constexpr int Type = QStandardItem::UserType + 143;

    // Reads the vertex's weight when `mesh` is not null.
    HxVertexWeightItem(HxFacetMesh* mesh, int vertex);
    ~HxVertexWeightItem() override;

    int type() const override;
    // Display and edit role only: takes a value that reads as a number of at
    // least 0 and that the mesh accepts; anything else leaves cell and mesh as
    // they were. Other roles are ignored.
    void setData(const QVariant& value, int role = Qt::UserRole + 1) override;

    int getVertex() const;
    float getWeight() const;
    // Null once the mesh is deleted.
    HxFacetMesh* getMesh() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
